#pragma once
// The platform data services a program makes once and hands to the boot: the app-services
// suite (its check passes at once, so the app instance exists from construction), the crash
// reporter, and the managers of rows 31, 32, 34, 35 and 49 for the program's row factories.

#include "platform/data/ABTestManager.h"
#include "platform/data/AppServices.h"
#include "platform/data/DataManagers.h"
#include "platform/data/FeatureFlagsManager.h"
#include "platform/data/KilnRemoteConfig.h"

#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

struct PlatformDataSettings {
    // The designers' flag database in the server's list form (used when no shipped one is given).
    std::vector<FeatureFlagInfoDTO> flagsDatabase;
    // The designers' flag database as the client ships it, with its provider list (validated):
    // when given, the manager starts from it and makes its sources from its provider list.
    std::optional<FeatureFlagsDatabase> shippedFlagsDatabase;
    // The remote-configuration service; the disabled one when empty.
    std::shared_ptr<IRemoteConfigImpl> remoteConfig;
    // Where the flag cache lives; the persistent data folder's "feature_flags_cache" when empty.
    std::filesystem::path featureFlagsCacheFile;
    // The A/B test catalogue; data/client's "ab_tests.json" when empty.
    std::filesystem::path abTestCatalogueFile;
    // When no service is given: the client the designers' "remoteConfigType" selects, over
    // the vendor's services when those are given.
    RemoteConfigType remoteConfigType = RemoteConfigType::None;
    std::shared_ptr<IKilnServices> kilnServices;
    KilnRemoteConfigSettings kilnSettings;
};

class PlatformDataServices final : public IPlatformDataServices {
public:
    explicit PlatformDataServices(PlatformDataSettings settings = {});

    IAppServices& AppServices() override { return m_appServices; }
    ICrashReportHandler& CrashReporter() override { return m_crashReporter; }
    std::shared_ptr<IInAppMessagingManager> MakeInAppMessagingManager(InAppMessagingProvider provider,
                                                                      EventRouter& router) override;
    std::shared_ptr<IRemoteConfigManager> RemoteConfig() override { return m_remoteConfig; }
    std::shared_ptr<IFeatureFlagsManager> FeatureFlags() override { return m_featureFlags; }
    std::shared_ptr<IABTestManager> ABTests() override { return m_abTests; }
    std::shared_ptr<IQZCampaignManager> Campaigns() override { return m_campaigns; }

    pitlune::AppServices& Suite() { return m_appServices; }
    CrashReportHandler& Crash() { return m_crashReporter; }
    const std::shared_ptr<pitlune::FeatureFlagsManager>& Flags() const { return m_featureFlags; }
    const std::shared_ptr<pitlune::CampaignManager>& CampaignManager() const { return m_campaigns; }
    // The in-app messages' services, for the managers made after it is set.
    void SetInAppMessagingServices(marketing::InAppMessagingServices services) { m_inAppServices = std::move(services); }
    const std::shared_ptr<ABTestManager>& ABTestManagerImpl() const { return m_abTests; }

private:
    pitlune::AppServices m_appServices;
    CrashReportHandler m_crashReporter;
    std::shared_ptr<RemoteConfigManager> m_remoteConfig;
    std::shared_ptr<pitlune::FeatureFlagsManager> m_featureFlags;
    std::shared_ptr<ABTestManager> m_abTests;
    std::shared_ptr<pitlune::CampaignManager> m_campaigns = std::make_shared<pitlune::CampaignManager>();
    marketing::InAppMessagingServices m_inAppServices;
};

}  // namespace pitlune
