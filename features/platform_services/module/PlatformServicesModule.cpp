#include "features/platform_services/module/PlatformServicesModule.h"

#include "features/platform_services/module/AgeGateScreens.h"
#include "features/platform_services/module/WatchToEarnScreens.h"

#include "app/compose/ScreenTemplates.h"
#include "platform/social/PlatformSocialServices.h"
#include "ui/widgets/UIInfoPopup.h"

namespace pitlune {

namespace {

void InstallPlatformServices(const compose::ModuleParties& parties) {
    if (parties.social != nullptr) {
        UseAgeGateScreens(*parties.social);  // the consent flow's age gates
        parties.social->Settings().openPopup = rows::OpenRewardedAdsConsentPopup;  // who asks the personalised-ads questions
    }
    rows::UseWatchToEarnScreens();  // the watch-to-earn ladder and the personalised-ads questions
    // The notice that an advert could not be shown (none to show, or the advert failed).
    ScreenTemplates::UsePopup(PopupNames::RewardedAdsErrorPopup, [](kiln::GameObject& root) {
        BuildInfoPopup(root, PopupNames::RewardedAdsErrorPopup, "REWARDED_ADS_ERROR_TITLE", "REWARDED_ADS_ERROR_BODY",
                       kiln::Color{0.22f, 0.12f, 0.12f, 1.0f});
    });
}

}  // namespace

compose::FeatureModule PlatformServicesModule() {
    compose::FeatureModule module{"platform services"};
    module.install = InstallPlatformServices;
    return module;
}

}  // namespace pitlune
