// What --dump-wiring prints of the platform rows: each group read through its accessors.

#include "features/platform_services/module/MarketingRow.h"
#include "features/platform_services/module/PlatformServicesRows.h"
#include "features/platform_services/module/SignInRow.h"

#include "features/ftue/module/FirstRunRow.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/ftue/module/FtueRowTypes.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/platform_services/module/PlatformRowTypes.h"

#include "app/game/Game.h"
#include "features/home/IHomeServices.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/social/ads/EditorStrategy.h"
#include "platform/social/ads/MaxAdsStrategy.h"

namespace pitlune {
namespace {

// Names the ad strategy by asking its runtime class. A missing facade is told apart from a facade
// whose provider is still null, and a provider of an unlisted class reads "another strategy", so a
// new strategy needs its own cast here to be named.
std::string StrategyName(ads::QuarnAds* facade) {
    if (facade == nullptr) return "no facade";
    ads::IAdProviderStrategy* provider = facade->Provider();
    if (provider == nullptr) return "not initialised";
    if (dynamic_cast<ads::EditorStrategy*>(provider) != nullptr) return "EditorStrategy";
    if (dynamic_cast<ads::NoAdProviderStrategy*>(provider) != nullptr) return "NoAdProviderStrategy";
    if (dynamic_cast<QuarnPlatform::MaxAdsStrategy*>(provider) != nullptr) return "MaxAdsStrategy";
    return "another strategy";
}

// One handler's progress as text: with CurrentAdIndex 2 and AdCap 5 the boost handler reads "boost
// 2 watched of 5". A type without a handler reads "none" after its name.
std::string Handler(const RewardedAdsRow& row, ads::RewardedAdType type, const char* name) {
    ads::RewardedAdsHandler* handler = row.Handler(type);
    if (handler == nullptr) return std::string(name) + " none";
    return std::string(name) + " " + std::to_string(handler->CurrentAdIndex) + " watched of " + std::to_string(handler->AdCap);
}

// The cast gives null both for an empty row and for a row of another class, so either one prints
// "no row 6".
std::string AdsLine() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    if (row == nullptr) return "ads: no row 6";
    // The manager is tested before the facade because the row can hold a manager made without one.
    // "no watch routine yet" therefore means that no frame has settled the question, while "no
    // facade" means that it was settled without ads.
    const std::string over = row->Manager() == nullptr ? "no watch routine yet" : StrategyName(row->Facade());
    std::string line = "ads: row 6 RewardedAdsManager over " + over + ", " +
                       Handler(*row, ads::RewardedAdType::WatchToEarnAd, "watch to earn") + ", " +
                       Handler(*row, ads::RewardedAdType::BoostAd, "boost") + ", " +
                       Handler(*row, ads::RewardedAdType::CrateTimerAd, "crate timer") + ", syncs taken " +
                       std::to_string(row->SyncsTaken());
    // The consent part is left off when row 9 is empty, so its absence from the line is itself the
    // answer.
    if (IPersonalisedAdsConsentManager* consent = Game::PersonalisedAdsConsentManager()) {
        line += std::string("; row 9 consent asked before: ") + (consent->HasRequestedConsentInThePast() ? "yes" : "no");
    }
    return line;
}

// "active" is the object's own switch, not that of its parents. MakeNotifications creates the
// object switched off, so "inactive" is the normal reading until something activates it.
std::string NotificationsLine() {
    auto* row = dynamic_cast<NotificationsRow*>(Game::NotificationManager());
    if (row == nullptr) return "notifications: no row 3";
    return std::string("notifications: row 3 NotificationManager ") +
           (row->GetGameObject().IsActiveSelf() ? "active" : "inactive") + ", reminders " +
           (row->Manager() != nullptr ? "read" : "none");
}

// Grows one line from three parts: easy races, tutorials and the first-run manager. The first two
// are written whatever they find; the last can end the line early, because each of its reads
// depends on the one before.
std::string FirstRunLine() {
    std::string line = "first run:";
    auto* easy = dynamic_cast<EasyRacesRow*>(Game::EasyRacesManager());
    if (easy == nullptr) {
        line += " no row 7";
    } else if (EasyRacesManager* m = easy->Manager()) {
        // Reached with a manager in hand; a row that has none yet falls to the "without sync"
        // branch, so the two counts are not read through a null pointer.
        line += " row 7 EasyRacesManager " + std::to_string(m->EasyRacesEntered()) + " entered, " +
                std::to_string(m->CurrentEasyRaceIndex()) + " won";
    } else {
        line += " row 7 EasyRacesManager without sync";
    }
    auto* tutorials = dynamic_cast<TutorialsRow*>(Game::TutorialsManager());
    // A tutorials row whose manager is missing prints the same "no row 45" as an empty row.
    if (tutorials != nullptr && tutorials->Manager() != nullptr) {
        line += "; row 45 TutorialsManager " + std::to_string(tutorials->Manager()->SubscribedTriggers().size()) + " triggers";
    } else {
        line += "; no row 45";
    }
    const FirstRunRow* firstRun = ComposedFirstRun();
    if (firstRun == nullptr) return line + "; no first-run manager";
    if (!firstRun->HasConfiguration()) return line + "; first-run manager without a configuration";
    const FTUEManager* manager = firstRun->Manager();
    line += "; first-run manager " + firstRun->ConfigurationName();
    // A configuration can be present while the manager is still null, so the name is added before
    // this test and the manager's state after it.
    if (manager == nullptr) return line + " without a save";
    line += manager->IsFtueRunning() ? " running at " + manager->CurrentStepId() : std::string(" not running");
    std::string loaded;
    // The separator goes in front of every step but the first: steps "a" and "b" give "a > b". An
    // empty list leaves the text empty, and the return below then drops the whole part.
    for (const std::string& step : firstRun->LoadedSteps()) loaded += (loaded.empty() ? "" : " > ") + step;
    return loaded.empty() ? line : line + "; steps loaded: " + loaded;
}

// What the chains did since the boot.
std::string HomeChainsLine() {
    Game* game = Game::Instance();
    // The chains are looked up as a component on the game object, so a missing game and a game
    // without that component both end as "none".
    const HomeScreenChains* chains = game != nullptr ? game->GetGameObject().GetComponent<HomeScreenChains>() : nullptr;
    if (chains == nullptr) return "home chains: none";
    std::string log;
    for (const std::string& entry : chains->Log()) log += (log.empty() ? "" : " > ") + entry;
    return "home chains: " + std::to_string(chains->Arrivals()) + " arrivals, " + std::to_string(chains->Ticks()) +
           " ticks" + (chains->IsHomeShown() ? ", home shown" : "") + "; " + (log.empty() ? "nothing run" : log);
}

std::string HomeLine() {
    std::string line = "home:";
    // The separator follows from the last character: the line ends in ':' until the first entry is
    // added, which gets a space, and later ones get a comma. A missing row keeps its text with "no
    // " in front. An entry ending in ':' would upset this test.
    auto add = [&line](bool present, const std::string& text) {
        line += (line.back() == ':' ? " " : ", ") + (present ? text : "no " + text);
    };
    add(dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager()) != nullptr, "row 33 MainScreensStateManager");
    auto* whatsNew = dynamic_cast<WhatsNewRow*>(Game::WhatsNewPopupManager());
    // The text is built before add looks at the flag, so the pointer has to be tested again here;
    // otherwise an empty row 51 would be dereferenced.
    add(whatsNew != nullptr, std::string("row 51 WhatsNewPopupManager") +
                                 (whatsNew != nullptr && whatsNew->Get().IsWhatsNewFlowInProgress() ? " (flow running)" : ""));
    add(dynamic_cast<UINotificationsRow*>(Game::UINotificationManager()) != nullptr, "row 19 UINotificationManager");
    add(dynamic_cast<AppRatingRow*>(Game::AppRating()) != nullptr, "row 24 AppRating");
    add(dynamic_cast<AccountLinkerRow*>(Game::AccountLinker()) != nullptr, "row 10 AccountLinker");
    return line;
}

std::string CampaignsLine() {
    auto* campaigns = dynamic_cast<CampaignManager*>(Game::QZCampaignManager());
    if (campaigns == nullptr) return "campaigns: no row 32";
    marketing::QZCampaignManager* manager = campaigns->Manager();
    if (manager == nullptr) return "campaigns: row 32 QZCampaignManager off";
    // Running is tested first, so "given up" is printed for a manager that is not running and
    // whose delayed start ended; whatever remains is "waiting".
    const char* state = manager->CurrentState() == marketing::QZCampaignManager::State::Running ? "running"
                        : manager->DelayedStartGaveUp()                                          ? "given up"
                                                                                                 : "waiting";
    return std::string("campaigns: row 32 QZCampaignManager ") + state + ", " + std::to_string(manager->NumberOfCampaigns()) +
           " campaigns";
}

// The marketing bridge and the calls its SDK made (the stand-in keeps them), the last three shown.
std::string MarketingLine() {
    const marketing::MarketingBridge* bridge = ComposedMarketingBridge();
    const marketing::RecordingMarketingSdk* sdk = ComposedMarketingSdk();
    if (bridge == nullptr || sdk == nullptr) return "marketing bridge: none";
    const std::vector<std::string>& calls = sdk->Calls();
    std::string last;
    // The size is unsigned, so subtracting 3 from a shorter list would wrap to a huge index; the
    // test starts such lists at 0. With 5 calls the loop starts at 2 and shows calls 2, 3 and 4.
    for (std::size_t i = calls.size() > 3 ? calls.size() - 3 : 0; i < calls.size(); ++i) last += (last.empty() ? "" : "; ") + calls[i];
    return std::string("marketing bridge: ") + (bridge->IsGameInitialised() ? "game initialised" : "waiting for the game") + ", " +
           std::to_string(calls.size()) + " SDK calls" + (last.empty() ? std::string() : " (last: " + last + ")");
}

}  // namespace

// Returns one string per group in a fixed order, then a line naming the connected sync receivers.
// The casts count a receiver if it is this program's row class; consent and analytics are counted
// as soon as they are set.
std::vector<std::string> DescribePlatformRows(const SyncReceivers& r) {
    std::string names;
    auto add = [&names](const char* name, bool present) {
        if (present) names += (names.empty() ? "" : ", ") + std::string(name);
    };
    add("easy races", dynamic_cast<EasyRacesRow*>(r.easyRaces.get()) != nullptr);
    add("rewarded ads", dynamic_cast<RewardedAdsRow*>(r.rewardedAds.get()) != nullptr);
    add("consent", r.consent != nullptr);
    add("analytics", r.analytics != nullptr);
    add("first run", dynamic_cast<FirstRunRow*>(r.ftue.get()) != nullptr);
    return {AdsLine(), NotificationsLine(), FirstRunLine(), HomeLine(), HomeChainsLine(), CampaignsLine(), MarketingLine(), DescribeSignIn(),
            "platform sync receivers: " + (names.empty() ? std::string("none") : names)};
}

}  // namespace pitlune
