#include "features/platform_services/module/PlatformServicesModule.h"

#include "features/platform_services/module/WatchToEarnScreens.h"

namespace pitlune {

namespace {

void InstallPlatformServices(const compose::ModuleParties&) {
    rows::UseWatchToEarnScreens();  // the watch-to-earn ladder and the personalised-ads questions
}

}  // namespace

compose::FeatureModule PlatformServicesModule() {
    compose::FeatureModule module{"platform services"};
    module.install = InstallPlatformServices;
    return module;
}

}  // namespace pitlune
