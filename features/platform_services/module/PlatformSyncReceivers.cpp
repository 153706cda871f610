#include "features/platform_services/module/PlatformSyncReceivers.h"

#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"
#include "base/JsonWire.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/data/PlatformDataServices.h"
#include "wire/core/messages/ContentMessages.h"

namespace pitlune::client {
namespace {

class GameConfigVarsSyncReceiver final : public ISyncRemoteConfig {
public:
    void SetFromSyncResponse(const std::shared_ptr<RemoteConfigDTO>& configVars) override {
        Game::RemoteConfig().SetFromSyncResponse(configVars);
    }
};

}  // namespace

std::shared_ptr<ISyncRemoteConfig> MakeGameRemoteConfigSyncReceiver() {
    return std::make_shared<GameConfigVarsSyncReceiver>();
}

void ConnectRemoteConfigSync(SyncReceivers& receivers) { receivers.remoteConfig = MakeGameRemoteConfigSyncReceiver(); }

}  // namespace pitlune::client

namespace pitlune {
namespace {

// The sync asks the content's feature flags by name (the clubs part, the creator codes).
class SyncFeatureFlags final : public ISyncFeatureFlags {
public:
    explicit SyncFeatureFlags(std::shared_ptr<IFeatureFlagsManager> flags) : m_flags(std::move(flags)) {}
    bool IsFeatureEnabled(std::string_view flag) const override {
        for (const auto& member : base::kWireEnumMembers<FeatureFlagKey>)
            if (base::WireEnumName(member.value) == flag) return m_flags && m_flags->IsFeatureEnabled(member.value);
        return false;
    }

private:
    std::shared_ptr<IFeatureFlagsManager> m_flags;
};

// The parties' data services, kept by the install for every sync of the run.
PlatformDataServices*& SyncData() {
    static PlatformDataServices* data = nullptr;
    return data;
}

void InstallPlatformSync(const compose::ModuleParties& parties) { SyncData() = parties.data; }

void ConnectPlatformSyncParts(SyncReceivers& receivers) {
    // Without the platform's data services every flag stays off (no receiver).
    if (SyncData() != nullptr) receivers.featureFlags = std::make_shared<SyncFeatureFlags>(SyncData()->FeatureFlags());
    client::ConnectRemoteConfigSync(receivers);
}

}  // namespace

compose::FeatureModule PlatformSyncModule() {
    compose::FeatureModule module{"platform sync"};
    module.install = InstallPlatformSync;
    module.connectSync = ConnectPlatformSyncParts;
    return module;
}

}  // namespace pitlune
