/*
 * Builds the remote config, feature flag and A/B test managers from one settings object, then
 * initialises the app services. The constructor's initialisers call the helpers above it, which
 * prefer a value given in the settings over a default. In-app messaging managers are instead made
 * on request, a new one per call.
 */
#include "platform/data/PlatformDataServices.h"

#include "platform/data/ClientFolders.h"

namespace pitlune {
namespace {

std::filesystem::path CatalogueFile(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    return std::filesystem::path(clientfolders::DataDir()) / ScriptableObjectABTestCatalogue::k_fileName;
}

// Needs a mutable reference because it moves out of the settings: a ready service wins, otherwise
// kilnServices and kilnSettings are given up.
std::shared_ptr<IRemoteConfigImpl> RemoteConfigImpl(PlatformDataSettings& settings) {
    if (settings.remoteConfig) return std::move(settings.remoteConfig);
    return RemoteConfigTypeExtensions::GetImpl(settings.remoteConfigType, std::move(settings.kilnServices),
                                               std::move(settings.kilnSettings));
}

std::shared_ptr<pitlune::FeatureFlagsManager> PlatformFlagsManagerOf(const PlatformDataSettings& settings) {
    auto logger = std::make_shared<QZLogger>("FeatureFlagsManager");
    if (settings.shippedFlagsDatabase) {
        return pitlune::FeatureFlagsManager::FromShippedDatabase(*settings.shippedFlagsDatabase, std::move(logger),
                                                                 settings.featureFlagsCacheFile);
    }
    return std::make_shared<pitlune::FeatureFlagsManager>(settings.flagsDatabase, std::move(logger), settings.featureFlagsCacheFile);
}

}  // namespace

// Members initialise in declaration order, so the remote config has already emptied its fields
// when the flags and the catalogue are built; those two must read only other fields.
PlatformDataServices::PlatformDataServices(PlatformDataSettings settings)
    : m_remoteConfig(std::make_shared<RemoteConfigManager>(RemoteConfigImpl(settings))),
      m_featureFlags(PlatformFlagsManagerOf(settings)),
      m_abTests(std::make_shared<ABTestManager>(std::make_shared<ScriptableObjectABTestCatalogue>(
          ScriptableObjectABTestCatalogue::Load(CatalogueFile(settings.abTestCatalogueFile))))) {
    m_appServices.Initialize();
}

std::shared_ptr<IInAppMessagingManager> PlatformDataServices::MakeInAppMessagingManager(InAppMessagingProvider provider,
                                                                                        EventRouter& router) {
    return std::make_shared<InAppMessaging>(provider, m_inAppServices, router);
}

}  // namespace pitlune
