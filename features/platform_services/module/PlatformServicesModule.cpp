#include "features/platform_services/module/PlatformServicesModule.h"

#include "features/platform_services/module/WatchToEarnScreens.h"

namespace pitlune {

namespace {

void Install(const compose::ModuleParties&) {
    rows::UseWatchToEarnScreens();  // the watch-to-earn ladder and the personalised-ads questions
}

}  // namespace

compose::FeatureModule PlatformServicesModule() {
    compose::FeatureModule module{"platform services"};
    module.install = Install;
    return module;
}

}  // namespace pitlune
