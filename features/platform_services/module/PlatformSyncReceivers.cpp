#include "features/platform_services/module/PlatformSyncReceivers.h"

#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"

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
