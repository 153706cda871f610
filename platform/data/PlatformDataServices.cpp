#include "platform/data/PlatformDataServices.h"

namespace pitlune {

PlatformDataServices::PlatformDataServices(PlatformDataSettings settings)
    : m_remoteConfig(std::make_shared<RemoteConfigManager>(std::move(settings.remoteConfig))),
      m_featureFlags(std::make_shared<pitlune::FeatureFlagsManager>(
          settings.flagsDatabase, std::make_shared<QZLogger>("FeatureFlagsManager"), settings.featureFlagsCacheFile)) {
    m_appServices.Initialize();
}

std::shared_ptr<IInAppMessagingManager> PlatformDataServices::MakeInAppMessagingManager(InAppMessagingProvider provider,
                                                                                        EventRouter& router) {
    return std::make_shared<InAppMessagingManager>(provider, router);
}

}  // namespace pitlune
