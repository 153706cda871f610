// The feature race world screen's panels in the booted program, on the virtual clock against the
// fixture backend: the details panel that select opens (tabs per tier, the lock and the series it
// needs, the challenges with the completed ones last, close and back), the expired notice of the
// shown race and a race that runs out while another is shown; then, with the race server's host
// beside the game, the start through the feature race card screen on the race's own loadout.

#include "app/QZEventCode.h"
#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "app/game/ScreenManagerPopups.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/crates/CrateManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/race_events/module/FeatureRaceRacePanels.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/race_events/module/FeatureRaceCardScreen.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/race_events/module/FeatureRaceWinningsScreen.h"
#include "features/race_events/module/FeatureRaceWorldScreen.h"
#include "features/race/module/RaceFlowInGame.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/season/SeriesList.h"
#include "foundation/localisation/LocalisedString.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/FeatureFlagsManager.h"
#include "race/live/ClientRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/testing/DesignContent.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/UINotificationManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using Tier = FeatureRaceDifficultyType;
using CT = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;

constexpr double kFrwFps = 30.0;
// How far ahead of the server clock a race is made to end.
constexpr double kFrwEndsIn = 2.0;
// Shipped tracks in three countries: VS, HO and CP on the program's globe, in that order of
// longitude.
constexpr const char* kFrwTrackVs = "0bed1df1-73a0-4234-8118-aafbc343bfe6";
constexpr const char* kFrwTrackHo = "dde50d08-0afe-9422-99ee-2e200ecf2191";
constexpr const char* kFrwTrackCp = "9904b912-613f-4009-8d19-a506d02c8594";

std::string FrwScreenNow() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string();
}

template <class T>
T* FrwCurrent() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<T*>(screens->CurrentScreen()) : nullptr;
    return screen != nullptr && screen->IsOpen() ? screen : nullptr;
}

// A race of the given tiers (in the order the source lists them), each titled by its tier and
// holding the given challenges.
std::shared_ptr<FeatureRace> FrwRace(const std::string& id, const std::string& track, const std::vector<Tier>& tiers,
                                     int32_t challengesPerTier = 1) {
    ClientFeatureRaceSetup setup;
    setup.Track = track;
    for (Tier type : tiers) {
        ClientFeatureRaceSetup::Difficulty tier;
        tier.DifficultyType = type;
        tier.RaceTitle = id + " tier " + std::to_string(static_cast<int32_t>(type));
        for (int32_t i = 0; i < challengesPerTier; ++i) {
            ClientRaceChallengeSetup goal;
            goal.RaceChallengeSetup.Type = i % 2 == 0 ? CT::PerformXOvertakes : CT::FinishInTopXPlace;
            goal.RaceChallengeSetup.Amount = i % 2 == 0 ? 5 + i : 1;
            goal.RaceChallengeSetup.Target = 3;
            goal.RewardSetup = {0, "", 100};
            tier.ClientRaceChallengeSetups.push_back(goal);
        }
        setup.DificultyTiersSetup.push_back(tier);
    }
    return std::make_shared<FeatureRaceDebug>(id, setup);
}

void FrwEndsIn(FeatureRace& race, double seconds) {
    const base::DateTime now = Game::ServerTime();
    race.AvailabilityWindow = std::make_shared<BoundedAvailabilityWindow>(now - base::TimeSpan::FromHours(1),
                                                                          now + base::TimeSpan::FromMilliseconds(seconds * 1000.0));
}

// The yes/no notice's record while it shows; null otherwise.
const UIYesNoPopup::YesNoConfig* FrwNotice() { return boot_rig::NoticeShown(); }

// The player's tap on the notice's button.
bool FrwPressNoticeYes(kiln::HeadlessHost& host) { return boot_rig::TapNotice(host); }

// The booted program against the fixture; frames on the virtual clock.
class FrwRig {
public:
    FrwRig() {
        backend.SetClaims(nlohmann::json{{"userId", "7d3e9b21-4a6c-4f08-b5e2-91c0d8a7f364"}});
        backend.EnableGameSide();
    }

    testing::FixtureBackend backend;

    int Boot(const std::function<void(kiln::HeadlessHost&)>& play, std::string& text) {
        return boot_rig::BootOnFixture(backend, "pitlune-client-feature-race-world", play, text,
                                       [](ProgramOptions& options) { options.client.stepTimeoutSeconds = 300.0; });
    }
};

// Taps on the program's screens; the error text, empty when every tap landed.
std::string FrwTap(kiln::HeadlessHost& host, const std::string& lines) {
    std::string error;
    std::ostringstream taps;
    const auto script = HeadlessClientScene::ParseTaps(lines, error);
    if (script) error = HeadlessClientScene::PlayTaps(host, *script, kFrwFps, 10.0, taps);
    return error.empty() ? std::string() : error + "\n" + taps.str();
}

// What the tap at a control's centre would reach first.
std::string FrwTopHit(kiln::HeadlessHost& host, const std::string& path) {
    QuarnScreenBase* screen = Game::ScreenManager()->CurrentScreen();
    if (screen == nullptr) return "no screen; ";
    kiln::GameObject* node = &screen->GetGameObject();
    std::istringstream parts("Canvas/" + path);
    for (std::string part; node != nullptr && std::getline(parts, part, '/');) {
        kiln::GameObject* found = nullptr;
        for (size_t i = 0; i < node->GetChildCount() && found == nullptr; ++i)
            if (node->GetChild(i).GetName() == part) found = &node->GetChild(i);
        node = found;
    }
    auto* rect = node != nullptr ? node->GetComponent<kiln::RectTransform>() : nullptr;
    if (rect == nullptr) return "no control; ";
    const auto corners = rect->GetWorldCorners();
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(host.GetEngine(), {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}, hits);
    return hits.empty() ? "nothing hit; " : "hit " + hits.front().gameObject->GetName() + "; ";
}

// Frames until the server clock (on the virtual clock, it moves with the frames) has passed
// `end`; then, until `done` holds, a tenth of a second of game time at a time with a short real
// pause between, bounded by a real deadline: the countdowns look at the clock once a second.
bool FrwPastServerTime(kiln::HeadlessHost& host, base::DateTime end, const std::function<bool()>& done) {
    boot_rig::FrameBudget budget;
    budget.gameSeconds = 60.0;
    budget.realSeconds = 20.0;
    boot_rig::RunUntil(host, [end] { return Game::ServerTime() > end; }, budget);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        boot_rig::RunFor(host, 0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

struct FrwPanelLook {
    bool visible = false;
    FeatureRaceDetailsShown shown;
    std::vector<bool> tabContainers;
    std::vector<std::string> rows;  // "description completed"
    std::string count;
    bool lockedObject = false, lockedOverlay = false, regularText = false;
    bool startInteractable = false;
};

FrwPanelLook FrwLook(const UIFeatureRaceDetailsPanel& panel) {
    FrwPanelLook look;
    look.visible = panel.IsVisible();
    look.shown = panel.Shown();
    for (const auto& tab : panel.m_difficultyTabs) look.tabContainers.push_back(tab.Container->IsActiveSelf());
    for (const UIRaceChallengePanelv2Item* row : panel.m_challengesPanel->ActiveRows())
        look.rows.push_back(row->Description() + (row->IsCompleted() ? " done" : " open"));
    look.count = panel.m_challengesPanel->CountText();
    look.lockedObject = panel.m_lockedObject->IsActiveSelf();
    look.lockedOverlay = panel.m_lockedOverlay->IsActiveSelf();
    look.regularText = panel.m_regularButtonText->IsActiveSelf();
    look.startInteractable = panel.m_startRaceButton->IsInteractable();
    return look;
}

struct FrwDetailsRun {
    std::string tapErrors;
    std::vector<std::string> order;
    std::string longitudes;
    std::vector<std::string> tierNames;  // Open, Junior, Challenger, Contender, Champion as the game names them
    // Each pin at the opening: "race title[ locked] reward <amount>|none", by race id.
    std::map<std::string, std::string> pinsAtOpening;
    std::string expiredTitle;
    FrwPanelLook atSelect, champion, championAgain, contender, setupAgain, threeTiers, noTierForPlayer;
    bool hiddenAtOpening = true;
    bool selectCovered = false;
    bool hiddenByClose = false, hiddenByBack = false;
    std::string screenAfterBack;
    // The focused pin's place on screen, and another pin's, after the turn to HO.
    float focusedPinX = -1.0f, otherPinX = -1.0f;
    // The shown race (CP, in the panel and on its pin) running out.
    bool noticeShown = false, panelHiddenAtEnd = false;
    std::string noticeTitle;
    int32_t noticesAtEnd = 0;
    std::vector<std::string> orderBeforeYes, orderAfterYes;
    std::string focusedAfterYes;
    // HO running out while VS is shown.
    int32_t noticesAfterOther = 0;
    std::vector<std::string> orderAfterOther;
    int32_t selectedAfterOther = -1;
    std::string focusedAfterOther;
    // The last race running out.
    bool lastNotice = false;
    int32_t leftOnExpiry = 0;
    std::string screenAfterLast;
};

FrwDetailsRun PlayDetailsPanel() {
    FrwRig rig;
    const boot_rig::ProgramRows programRows;  // the simulation data row: the races' tracks and countries
    FrwDetailsRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            if (flags == nullptr || races == nullptr || save == nullptr) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::FeatureRacesEnabled, true);
            save->UpdateProfileFromServer(save->GetQuarnId(), 4);  // Challenger (3) open, Contender (6) and Champion (9) locked
            // VS: all five tiers, three challenges each, the first done. HO: three tiers listed
            // out of order. CP: only a tier above the player.
            auto five = FrwRace("race-five", kFrwTrackVs, {Tier::Champion, Tier::Junior, Tier::Open, Tier::Contender, Tier::Challenger}, 3);
            for (const auto& tier : five->TiersInAddedOrder()) (*tier->RaceChallenges)[0].SetProgress(100);
            auto three = FrwRace("race-three", kFrwTrackHo, {Tier::Champion, Tier::Junior, Tier::Open});
            auto high = FrwRace("race-high", kFrwTrackCp, {Tier::Champion});
            run.longitudes += Game::SimDataManager() == nullptr ? "no sim data; " : "";
            if (auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager())) {
                for (const char* track : {kFrwTrackVs, kFrwTrackHo, kFrwTrackCp}) {
                    std::shared_ptr<QZSimulation::ClientTrackData> data;
                    run.longitudes += std::string(track) + (simData->TryGetTrackData(track, data) && data ? " known; " : " unknown; ");
                }
            }
            races->AddRaceEntry(high);
            races->AddRaceEntry(three);
            races->AddRaceEntry(five);

            run.tapErrors += FrwTap(host, "HomeScreen HomeScreen/RaceButton\nGameModeScreen GameModeScreen/Canvas/FeatureRacesPanel/FeatureRacesButton");
            boot_rig::RunUntil(host, [] { return FrwScreenNow() == "FeatureRaceWorldScreen"; });
            UIFeatureRaceWorldScreen* screen = FrwCurrent<UIFeatureRaceWorldScreen>();
            if (screen == nullptr || screen->m_detailsPanel == nullptr) return;
            UIFeatureRaceDetailsPanel& panel = *screen->m_detailsPanel;
            boot_rig::RunFor(host, 0.2);
            run.order = screen->Shown().raceIds;
            for (UIFeatureRaceGlobePin* pin : screen->Pins()) {
                std::string look = pin->m_title != nullptr ? pin->m_title->GetText() : std::string("no title");
                if (pin->m_lockedObject != nullptr && pin->m_lockedObject->IsActiveSelf()) look += " locked";
                const bool rewardShown = pin->m_rewardItem != nullptr && pin->m_rewardItem->GetGameObject().IsActiveSelf() &&
                                         pin->m_rewardItem->Reward() != nullptr;
                look += rewardShown ? " reward " + std::to_string(pin->m_rewardItem->Reward()->Amount) : std::string(" reward none");
                if (pin->m_rewardItem != nullptr && pin->m_rewardItem->ShowsInfoButton()) look += " with info";
                run.pinsAtOpening[pin->RaceId()] = look;
            }
            for (Tier tier : {Tier::Open, Tier::Junior, Tier::Challenger, Tier::Contender, Tier::Champion})
                run.tierNames.push_back(Game::Localise(FeatureRaceTierNameKey(tier)));
            run.expiredTitle = Game::Localise("FEATURE_RACE_EXPIRED_NOTIFICATION_TITLE");
            for (const char* code : {"VS", "HO", "CP"})
                run.longitudes += std::string(code) + " " + std::to_string(screen->m_globe->GetCountryUnwrappedX(code)) + "; ";
            run.longitudes += "yaw " + std::to_string(screen->m_globe->SphereYaw()) + "; at the opening:";
            for (float x : screen->Shown().unwrappedX) run.longitudes += " " + std::to_string(x);
            for (const std::string& c : screen->Shown().countries) run.longitudes += " " + c;
            run.hiddenAtOpening = !panel.IsVisible();
            int step = 0;
            const auto tap = [&](const std::string& path) {
                const std::string error = FrwTap(host, "FeatureRaceWorldScreen FeatureRaceWorldScreen/Canvas/" + path);
                if (!error.empty()) run.tapErrors += "step " + std::to_string(step) + " " + path + ": " + FrwTopHit(host, path) + error;
                ++step;
                boot_rig::RunFor(host, 0.1);
            };

            tap("SelectButton");
            run.atSelect = FrwLook(panel);
            tap("DetailsPanel/Tab4");  // Champion
            run.champion = FrwLook(panel);
            tap("DetailsPanel/Tab4");  // the same tab again
            run.championAgain = FrwLook(panel);
            tap("DetailsPanel/Tab3");  // Contender
            run.contender = FrwLook(panel);
            // The panel covers the world's buttons.
            run.selectCovered = !FrwTap(host, "FeatureRaceWorldScreen FeatureRaceWorldScreen/Canvas/SelectButton").empty();
            screen->OnSelectRaceButtonPressed();  // the same race again
            run.setupAgain = FrwLook(panel);
            tap("DetailsPanel/CloseButton");
            run.hiddenByClose = !panel.IsVisible();
            tap("SelectButton");
            tap("BackButton");
            run.hiddenByBack = !panel.IsVisible();
            run.screenAfterBack = FrwScreenNow();

            tap("NextButton");  // HO
            boot_rig::RunFor(host, 2.0);
            tap("SelectButton");
            run.threeTiers = FrwLook(panel);
            for (UIFeatureRaceGlobePin* pin : screen->Pins()) {
                const float x = pin->GetGameObject().GetComponent<kiln::RectTransform>()->GetAnchorMin().x;
                if (pin->IsFocused()) run.focusedPinX = x;
                else if (pin->RaceId() == "race-five") run.otherPinX = x;
            }
            tap("DetailsPanel/CloseButton");
            tap("NextButton");  // CP
            boot_rig::RunFor(host, 2.0);
            tap("SelectButton");
            run.noTierForPlayer = FrwLook(panel);

            // CP's race ends a second from now: shown again (away and back) so that the panel
            // and its pin count down to the new end.
            // (The buttons are pressed directly here: the end must not come before they are.)
            FrwEndsIn(*high, kFrwEndsIn);
            const base::DateTime end = Game::ServerTime() + base::TimeSpan::FromSeconds(kFrwEndsIn);
            panel.m_closeButton->onClick.Invoke();
            screen->m_previousButton->onClick.Invoke();
            screen->m_selectButton->onClick.Invoke();  // HO in the panel, so that CP's is built anew
            panel.m_closeButton->onClick.Invoke();
            screen->m_nextButton->onClick.Invoke();
            screen->m_selectButton->onClick.Invoke();
            FrwPastServerTime(host, end, [&panel] { return FrwNotice() != nullptr && !panel.IsVisible(); });
            boot_rig::RunFor(host, 0.5);
            run.noticeShown = FrwNotice() != nullptr;
            run.noticeTitle = FrwNotice() != nullptr ? FrwNotice()->Title : std::string();
            run.panelHiddenAtEnd = !panel.IsVisible();
            run.noticesAtEnd = screen->Shown().expiredNotices;
            run.orderBeforeYes = screen->Shown().raceIds;
            FrwPressNoticeYes(host);
            boot_rig::RunFor(host, 2.0);
            run.orderAfterYes = screen->Shown().raceIds;
            for (UIFeatureRaceGlobePin* pin : screen->Pins())
                if (pin->IsFocused()) run.focusedAfterYes = pin->RaceId();

            // HO's race ends while VS's is shown: it leaves at once, VS stays selected.
            FrwEndsIn(*three, kFrwEndsIn);
            const base::DateTime otherEnd = Game::ServerTime() + base::TimeSpan::FromSeconds(kFrwEndsIn);
            screen->m_nextButton->onClick.Invoke();
            screen->m_previousButton->onClick.Invoke();
            FrwPastServerTime(host, otherEnd, [screen] { return screen->Shown().raceIds.size() < 2; });
            boot_rig::RunFor(host, 2.0);
            run.noticesAfterOther = screen->Shown().expiredNotices;
            run.orderAfterOther = screen->Shown().raceIds;
            run.selectedAfterOther = screen->Shown().selected;
            for (UIFeatureRaceGlobePin* pin : screen->Pins())
                if (pin->IsFocused()) run.focusedAfterOther = pin->RaceId();

            // The last race ends: its notice's button leaves the screen.
            FrwEndsIn(*five, kFrwEndsIn);
            const base::DateTime lastEnd = Game::ServerTime() + base::TimeSpan::FromSeconds(kFrwEndsIn);
            screen->m_nextButton->onClick.Invoke();
            FrwPastServerTime(host, lastEnd, [] { return FrwNotice() != nullptr; });
            run.lastNotice = FrwPressNoticeYes(host);
            boot_rig::RunFor(host, 0.5);
            run.leftOnExpiry = screen->Shown().leftOnExpiry;
            run.screenAfterLast = FrwScreenNow();
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

std::vector<std::string> FrwTierNames(const FrwDetailsRun& run, const std::vector<Tier>& tiers) {
    const std::vector<Tier> all{Tier::Open, Tier::Junior, Tier::Challenger, Tier::Contender, Tier::Champion};
    std::vector<std::string> names;
    for (Tier tier : tiers) {
        const size_t at = static_cast<size_t>(std::find(all.begin(), all.end(), tier) - all.begin());
        names.push_back(at < run.tierNames.size() ? run.tierNames[at] : std::string());
    }
    return names;
}

// The program as it ships with three feature races: select opens the details panel of the
// shown race with a tab per tier in display order, the highest tier open to the player (series
// 4: Challenger) chosen, its challenges with the completed one last and the count over the
// total. A locked tier shows the series it needs (Contender 7, Champion 10) and disables the
// start; the same tab tapped again changes nothing; the same race set up again is not rebuilt
// and gets its highest open tier back. Close and back hide the panel. A race with three tiers
// hides the other two tabs; a race with no tier for the player shows its lowest, locked. The
// shown race running out (in the panel and on its pin at once) hides the panel and shows one
// expired notice, whose button drops the race; a race running out while another is shown leaves
// at once; the last race's notice leaves the screen.
TEST(ProgramFeatureRaceDetails, SelectOpensTheTiersLockedBySeriesAndTheShownRaceExpiresThroughItsNotice) {
    const FrwDetailsRun run = PlayDetailsPanel();
    EXPECT_EQ(run.tapErrors, "");
    ASSERT_EQ(run.order, (std::vector<std::string>{"race-five", "race-three", "race-high"})) << run.longitudes;
    EXPECT_TRUE(run.hiddenAtOpening);
    // Each pin shows its race's highest tier open to the player (series 4): its title and first
    // challenge's reward without the info button; a race with no tier for the player shows its
    // lowest, locked.
    const auto tierTitle = [](const char* race, Tier tier) { return std::string(race) + " tier " + std::to_string(static_cast<int32_t>(tier)); };
    EXPECT_EQ(run.pinsAtOpening, (std::map<std::string, std::string>{
                                     {"race-five", tierTitle("race-five", Tier::Challenger) + " reward 100"},
                                     {"race-three", tierTitle("race-three", Tier::Junior) + " reward 100"},
                                     {"race-high", tierTitle("race-high", Tier::Champion) + " locked reward 100"},
                                 }));

    const std::vector<Tier> allFive{Tier::Open, Tier::Junior, Tier::Challenger, Tier::Contender, Tier::Champion};
    struct Case {
        const char* name;
        const FrwPanelLook& look;
        int32_t tab;
        Tier tier;
        bool locked;
        const char* series;
    };
    const Case cases[] = {
        {"at select", run.atSelect, 2, Tier::Challenger, false, ""},
        {"champion", run.champion, 4, Tier::Champion, true, "10"},
        {"champion again", run.championAgain, 4, Tier::Champion, true, "10"},
        {"contender", run.contender, 3, Tier::Contender, true, "7"},
        {"set up again", run.setupAgain, 2, Tier::Challenger, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.look.visible);
        EXPECT_EQ(c.look.shown.raceId, "race-five");
        EXPECT_EQ(c.look.shown.tabTexts, FrwTierNames(run, allFive));
        EXPECT_EQ(c.look.tabContainers, std::vector<bool>(5, true));
        EXPECT_EQ(c.look.shown.selectedTab, c.tab);
        std::vector<bool> on(5, false);
        on[static_cast<size_t>(c.tab)] = true;
        EXPECT_EQ(c.look.shown.tabsOn, on);
        EXPECT_EQ(c.look.shown.title, "race-five tier " + std::to_string(static_cast<int32_t>(c.tier)));
        EXPECT_EQ(c.look.shown.locked, c.locked);
        EXPECT_EQ(c.look.shown.lockedSeries, c.series);
        EXPECT_EQ(c.look.lockedObject, c.locked);
        EXPECT_EQ(c.look.lockedOverlay, c.locked);
        EXPECT_EQ(c.look.regularText, !c.locked);
        EXPECT_EQ(c.look.startInteractable, !c.locked);
        EXPECT_EQ(c.look.shown.rebuilds, 1) << "one race, built once";
        // The done challenge (first in the tier) listed last; one of three done.
        ASSERT_EQ(c.look.rows.size(), 3u);
        EXPECT_NE(c.look.rows[0].find(" open"), std::string::npos) << c.look.rows[0];
        EXPECT_NE(c.look.rows[1].find(" open"), std::string::npos) << c.look.rows[1];
        EXPECT_NE(c.look.rows[2].find(" done"), std::string::npos) << c.look.rows[2];
        EXPECT_EQ(c.look.count, "1<color=#B9BBD4>/3");
        EXPECT_FALSE(c.look.shown.trackName.empty());
        EXPECT_FALSE(c.look.shown.laps.empty());
        EXPECT_EQ(c.look.shown.flagSprite, "Flag_VS") << "the flag of the race's track (its palette's)";
    }
    EXPECT_EQ(run.championAgain.shown.refreshes, run.champion.shown.refreshes) << "the selected tab tapped again";
    EXPECT_EQ(run.setupAgain.shown.refreshes, run.contender.shown.refreshes + 1) << "the forced reselection";
    EXPECT_TRUE(run.selectCovered);
    EXPECT_TRUE(run.hiddenByClose);
    EXPECT_TRUE(run.hiddenByBack);
    EXPECT_EQ(run.screenAfterBack, "FeatureRaceWorldScreen");

    EXPECT_EQ(run.threeTiers.shown.raceId, "race-three");
    EXPECT_EQ(run.threeTiers.shown.rebuilds, 2);
    EXPECT_EQ(run.threeTiers.shown.tabTexts, FrwTierNames(run, {Tier::Open, Tier::Junior, Tier::Champion}));
    EXPECT_EQ(run.threeTiers.tabContainers, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(run.threeTiers.shown.selectedTab, 1) << "Junior: Champion is above series 4";
    EXPECT_FALSE(run.threeTiers.shown.locked);
    // The focused country faces the camera in the middle of the screen; VS lies 70° away.
    EXPECT_NEAR(run.focusedPinX, 0.5f, 0.01f);
    EXPECT_GT(std::abs(run.otherPinX - 0.5f), 0.05f) << run.otherPinX;

    EXPECT_EQ(run.noTierForPlayer.shown.raceId, "race-high");
    EXPECT_EQ(run.noTierForPlayer.shown.selectedTab, 0);
    EXPECT_TRUE(run.noTierForPlayer.shown.locked);
    EXPECT_EQ(run.noTierForPlayer.shown.lockedSeries, "10");
    EXPECT_FALSE(run.noTierForPlayer.startInteractable);

    EXPECT_TRUE(run.noticeShown);
    EXPECT_FALSE(run.expiredTitle.empty());
    EXPECT_EQ(run.noticeTitle, run.expiredTitle);
    EXPECT_TRUE(run.panelHiddenAtEnd);
    EXPECT_EQ(run.noticesAtEnd, 1) << "the panel's and the pin's ends make one notice";
    EXPECT_EQ(run.orderBeforeYes, (std::vector<std::string>{"race-five", "race-three", "race-high"})) << "kept until the button";
    EXPECT_EQ(run.orderAfterYes, (std::vector<std::string>{"race-five", "race-three"}));
    EXPECT_EQ(run.focusedAfterYes, "race-five") << "index 2 mod 2";

    EXPECT_EQ(run.noticesAfterOther, 1) << "no notice for a race not shown";
    EXPECT_EQ(run.orderAfterOther, (std::vector<std::string>{"race-five"}));
    EXPECT_EQ(run.selectedAfterOther, 0);
    EXPECT_EQ(run.focusedAfterOther, "race-five");

    EXPECT_TRUE(run.lastNotice);
    EXPECT_EQ(run.leftOnExpiry, 1);
    EXPECT_NE(run.screenAfterLast, "FeatureRaceWorldScreen");
}

// --- the tier's line and the challenge texts ----------------------------------------------------

struct FrwLinesRun {
    std::string stoppedAt;
    // By tab (Open: a team principal's line, Junior: a driver's, Challenger: an unknown speaker).
    std::vector<FeatureRaceDetailsShown> tabs;
    std::vector<bool> defaultImage, sponsorImage;
    std::vector<std::string> expectedTitles, expectedLines;
    std::vector<std::string> rows, expectedRows;
    std::string heldTag, aiTag;
};

// One race of three tiers whose lines are spoken by a team principal, a driver and an unknown
// kind of speaker; the Junior tier holds a challenge for a held driver, one for a driver nobody
// holds, and two to finish ahead of a driver (an AI team's second driver, and the rival, who is
// no AI team).
FrwLinesRun PlayTiersLines() {
    FrwRig rig;
    const boot_rig::ProgramRows programRows;
    FrwLinesRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            auto* series = dynamic_cast<SeriesList*>(Game::SeriesList());
            Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
            run.stoppedAt = "rows";
            if (flags == nullptr || races == nullptr || cards == nullptr || series == nullptr || save == nullptr) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::FeatureRacesEnabled, true);
            save->UpdateProfileFromServer(save->GetQuarnId(), 4);
            // The driver a challenge asks for, and the AI driver to finish ahead of: the second
            // driver of the current series' second AI team (the fixture's content holds fewer
            // than the ten AI loadouts a series takes, so the test puts one there).
            std::string held, other;
            for (const auto& driver : cards->Drivers()) {
                if (driver == nullptr || driver->TagName.empty()) continue;
                if (held.empty()) {
                    held = driver->GUID;
                    run.heldTag = driver->TagName;
                } else if (driver->TagName != run.heldTag) {
                    other = driver->GUID;
                    run.aiTag = driver->TagName;
                    break;
                }
            }
            const Series* current = series->CurrentSeries(false);
            run.stoppedAt = "content";
            if (held.empty() || other.empty() || current == nullptr) return;
            CardIdentifier& target = const_cast<Series*>(current)->AiTeamLoadouts[1].m_driver2Component;
            target.Guid = other;
            target.Level = 1;
            ClientFeatureRaceSetup setup;
            setup.Track = kFrwTrackVs;
            const std::vector<std::pair<Tier, int32_t>> speakers = {{Tier::Junior, 0}, {Tier::Open, 2}, {Tier::Challenger, 7}};
            for (const auto& [type, speaker] : speakers) {
                ClientFeatureRaceSetup::Difficulty tier;
                tier.DifficultyType = type;
                tier.RaceTitle = "lines " + std::to_string(static_cast<int32_t>(type));
                tier.NarrativeDialog = {"FRW_LINE_" + std::to_string(speaker), "Speaker " + std::to_string(speaker), speaker};
                const auto goal = [&tier](CT kind, int32_t target, Team team, int32_t driver, std::vector<std::optional<std::string>> required) {
                    ClientRaceChallengeSetup made;
                    made.RaceChallengeSetup.Type = kind;
                    made.RaceChallengeSetup.Amount = 1;
                    made.RaceChallengeSetup.Target = target;
                    made.RaceChallengeSetup.TargetTeam = team;
                    made.RaceChallengeSetup.TargetDriverIndex = driver;
                    made.RaceChallengeSetup.RequiredDrivers = std::move(required);
                    made.RewardSetup = {0, "", 100};
                    tier.ClientRaceChallengeSetups.push_back(made);
                };
                goal(CT::FinishInTopXPlace, 3, Team::Player, 0, {std::string("frw-nobody"), held});
                goal(CT::WinRace, 0, Team::Player, 0, {std::string("frw-nobody")});
                goal(CT::FinishAheadOfDriverX, 0, Team::AITeam2, 1, {});
                goal(CT::FinishAheadOfDriverX, 0, Team::Rival, 0, {});
                setup.DificultyTiersSetup.push_back(tier);
            }
            auto race = std::make_shared<FeatureRaceDebug>("race-lines", setup);
            races->AddRaceEntry(race);
            // The texts of the keys, in place of the sheets for the rest of this run (the
            // program's end of run clears the texts system).
            const auto sheet = std::make_shared<std::map<std::string, std::string, std::less<>>>(std::map<std::string, std::string, std::less<>>{
                {"CHALLENGE_DESC_1", "Top {0}"}, {"CHALLENGE_DESC_3", "Win"}, {"CHALLENGE_DESC_9", "Ahead of {0}"},
                {"CHALLENGE_DESC_10", "{0} with {1}"}, {"DRIVER_JOB_TITLE", "Driver"}, {"TEAM_PRINCIPAL_JOB_TITLE", "Principal"},
                {"FRW_LINE_0", "A driver's line"}, {"FRW_LINE_2", "A principal's line"}, {"FRW_LINE_7", "Someone's line"}});
            LocalisedString::SetLocalisationSystem(
                [sheet](std::string_view key) {
                    const auto found = sheet->find(key);
                    return found != sheet->end() ? found->second : std::string(key);
                },
                [sheet](std::string_view key) { return sheet->find(key) != sheet->end(); });
            std::string upper = run.aiTag;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            run.expectedRows = {"Top 3 with " + run.heldTag + " open", "Win open", "Ahead of " + upper + " open", " open"};
            run.expectedTitles = {"Principal", "Driver", ""};
            run.expectedLines = {"A principal's line", "A driver's line", "Someone's line"};

            QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen);
            boot_rig::RunUntil(host, [] { return FrwCurrent<UIFeatureRaceWorldScreen>() != nullptr; });
            UIFeatureRaceWorldScreen* screen = FrwCurrent<UIFeatureRaceWorldScreen>();
            run.stoppedAt = "world screen";
            if (screen == nullptr || screen->m_detailsPanel == nullptr) return;
            UIFeatureRaceDetailsPanel& panel = *screen->m_detailsPanel;
            panel.Setup(race);
            panel.ToggleVisible(true);
            for (int32_t tab = 0; tab < 3; ++tab) {
                panel.SelectTab(tab, true);
                boot_rig::RunFor(host, 0.1);
                run.tabs.push_back(panel.Shown());
                run.defaultImage.push_back(panel.m_characterImage->m_defaultCharacterImage->IsActiveSelf());
                run.sponsorImage.push_back(panel.m_characterImage->m_sponsorImage->IsActiveSelf());
                if (tab == 1) run.rows = FrwLook(panel).rows;
            }
            run.stoppedAt.clear();
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// Each tier shows its speaker's line, name and job title (a team principal with the sponsor's
// picture, a driver with the character picture, an unknown kind with no title), and the
// challenge texts name their drivers: the first required driver that is a known card tags the
// text, a finish ahead of an AI team's driver names that driver in capitals, and one ahead of a
// team that is no AI team has no text.
TEST(ProgramFeatureRaceDetails, TheTiersLineNamesItsSpeakerAndTheChallengeTextsNameTheirDrivers) {
    const FrwLinesRun run = PlayTiersLines();
    ASSERT_EQ(run.stoppedAt, "") << "held tag " << run.heldTag << ", AI tag " << run.aiTag;
    ASSERT_EQ(run.tabs.size(), 3u);
    const std::vector<std::string> names = {"Speaker 2", "Speaker 0", "Speaker 7"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.tabs[i].narrative, run.expectedLines[i]);
        EXPECT_FALSE(run.tabs[i].narrative.empty());
        EXPECT_EQ(run.tabs[i].characterName, names[i]);
        EXPECT_EQ(run.tabs[i].characterTitle, run.expectedTitles[i]);
        EXPECT_EQ(run.sponsorImage[i], i == 0) << "the team principal's picture is the sponsor's";
        EXPECT_EQ(run.defaultImage[i], i != 0);
    }
    EXPECT_FALSE(run.expectedTitles[0].empty());
    EXPECT_EQ(run.rows, run.expectedRows);
}

// --- the challenge rows' rewards -----------------------------------------------------------------

// One row's reward widget and what its info button opened.
struct FrwRewardRowSeen {
    int32_t type = -2;            // the widget's reward type (-2: no reward shown)
    bool widgetActive = false;
    bool infoButtonActive = false;
    std::string opened;           // the popup or screen its info button opened, empty for none
};

struct FrwRewardsRun {
    std::string stoppedAt;
    std::vector<int32_t> expectedTypes;
    std::vector<FrwRewardRowSeen> rows;
    // The picture of the panel: pixels of the coins' part, the crate's and the info buttons'.
    int32_t coinPixels = 0, cratePixels = 0, infoPixels = 0;
    std::string pictureError;
};

int32_t FrwCountPixels(const kiln::CaptureImage& image, kiln::Color colour) {
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    int32_t count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const kiln::Color32 at = image.At(x, y);
            if (std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 && std::abs(at.b - channel(colour.b)) <= 2)
                ++count;
        }
    return count;
}

// A Junior tier whose six challenges reward coins, a boost, a driver card, a crate, legacy points
// and a power-up; each row's widget, its info button, and what the button opens.
FrwRewardsRun PlayChallengeRewards() {
    FrwRig rig;
    const boot_rig::ProgramRows programRows;
    FrwRewardsRun run;
    std::string text;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
            run.stoppedAt = "managers";
            if (flags == nullptr || races == nullptr || cards == nullptr || crates == nullptr) return;
            run.stoppedAt = "content";
            if (cards->Boosts().empty() || cards->Drivers().empty() || crates->Crates().empty()) return;
            flags->Debug_SetFeatureFlagValue(FeatureFlagKey::FeatureRacesEnabled, true);
            using RT = RewardData::Type;
            const std::vector<std::pair<RT, std::string>> rewards = {
                {RT::SoftCurrency, ""},
                {RT::Boost, cards->Boosts().front()->GUID},
                {RT::Driver, cards->Drivers().front()->GUID},
                {RT::Crate, crates->Crates().front()->GUID()},
                {RT::LegacyPoints, ""},
                {RT::DoubleCoinsPowerUp, ""}};
            ClientFeatureRaceSetup setup;
            setup.Track = kFrwTrackVs;
            ClientFeatureRaceSetup::Difficulty tier;
            tier.DifficultyType = Tier::Junior;
            tier.RaceTitle = "rewards";
            for (const auto& [type, item] : rewards) {
                ClientRaceChallengeSetup goal;
                goal.RaceChallengeSetup.Type = CT::PerformXOvertakes;
                goal.RaceChallengeSetup.Amount = 3;
                goal.RewardSetup = {static_cast<int32_t>(type), item, 1};
                tier.ClientRaceChallengeSetups.push_back(goal);
                run.expectedTypes.push_back(static_cast<int32_t>(type));
            }
            setup.DificultyTiersSetup.push_back(tier);
            auto race = std::make_shared<FeatureRaceDebug>("race-rewards", setup);
            races->AddRaceEntry(race);

            QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen);
            boot_rig::RunUntil(host, [] { return FrwCurrent<UIFeatureRaceWorldScreen>() != nullptr; });
            UIFeatureRaceWorldScreen* screen = FrwCurrent<UIFeatureRaceWorldScreen>();
            run.stoppedAt = "world screen";
            if (screen == nullptr || screen->m_detailsPanel == nullptr) return;
            UIFeatureRaceDetailsPanel& panel = *screen->m_detailsPanel;
            panel.Setup(race);
            panel.ToggleVisible(true);
            panel.SelectTab(0, true);
            boot_rig::RunFor(host, 0.5);

            host.RunFrames(2, kFrwFps);
            const std::filesystem::path png =
                std::filesystem::temp_directory_path() / ("pitlune-feature-race-rewards-" + std::to_string(::getpid()) + ".png");
            std::string error;
            std::optional<kiln::CaptureImage> image;
            if (kiln::WritePng(host.Capture(), png, &error)) image = kiln::ReadPng(png, &error);
            std::filesystem::remove(png);
            if (image) {
                run.coinPixels = FrwCountPixels(*image, {0.95f, 0.8f, 0.2f, 1.0f});
                run.cratePixels = FrwCountPixels(*image, {0.7f, 0.45f, 0.2f, 1.0f});
                run.infoPixels = FrwCountPixels(*image, {0.3f, 0.5f, 0.9f, 1.0f});
            } else {
                run.pictureError = error;
            }

            const std::vector<PopupNames> opened = {PopupNames::BoostOfferPopup, PopupNames::CardStatsPopup, PopupNames::CrateInfoPopup,
                                                    PopupNames::LegacyPointsInfoPopup, PopupNames::PowerUpInfoPopup};
            for (UIRaceChallengePanelv2Item* row : panel.m_challengesPanel->ActiveRows()) {
                FrwRewardRowSeen seen;
                UIFeatureRaceRewardItem* widget = row->m_rewardUI;
                if (widget != nullptr) {
                    seen.widgetActive = widget->GetGameObject().IsActiveSelf();
                    if (widget->Reward()) seen.type = static_cast<int32_t>(widget->Reward()->RewardType);
                    seen.infoButtonActive = widget->m_rewardInfoButton != nullptr && widget->m_rewardInfoButton->GetGameObject().IsActiveSelf();
                    // The button as a tap runs it.
                    if (widget->m_rewardInfoButton != nullptr) widget->m_rewardInfoButton->onClick.Invoke();
                    boot_rig::RunFor(host, 0.3);
                    for (PopupNames name : opened)
                        if (Game::ScreenManager()->IsPopupOpen(name)) seen.opened += std::string(UIEnumName(name));
                    Game::ScreenManager()->CloseAllPopups();
                    boot_rig::RunFor(host, 0.3);
                }
                run.rows.push_back(seen);
            }
            run.stoppedAt.clear();
        },
        text);
    EXPECT_EQ(exitCode, 0) << text;
    return run;
}

// Each challenge row shows its reward with an info button for the kinds that have an info view,
// and the button opens that view by the reward's kind (a currency has none); the panel's picture
// holds the coins' and the crate's tiles and the info buttons.
TEST(ProgramFeatureRaceDetails, ChallengeRowsShowTheirRewardsAndTheirInfoButtonsOpenTheInfoByKind) {
    const FrwRewardsRun run = PlayChallengeRewards();
    ASSERT_EQ(run.stoppedAt, "");
    ASSERT_EQ(run.rows.size(), run.expectedTypes.size());
    const std::vector<std::string> expectedOpened = {"", "BoostOfferPopup", "CardStatsPopup", "CrateInfoPopup", "LegacyPointsInfoPopup",
                                                     "PowerUpInfoPopup"};
    for (size_t i = 0; i < run.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(run.rows[i].widgetActive);
        EXPECT_EQ(run.rows[i].type, run.expectedTypes[i]);
        EXPECT_EQ(run.rows[i].infoButtonActive, i != 0) << "coins have no info view";
        EXPECT_EQ(run.rows[i].opened, expectedOpened[i]);
    }
    EXPECT_EQ(run.pictureError, "");
    EXPECT_GT(run.coinPixels, 0);
    EXPECT_GT(run.cratePixels, 0);
    EXPECT_GT(run.infoPixels, 0);
}

// --- the start through the card screen ----------------------------------------------------------

// The race's challenges, the same on the phone's tier and in the race server's payload.
std::string FrwRacePayload() {
    nlohmann::json list = nlohmann::json::array();
    list.push_back({{"Index", 0}, {"Type", static_cast<int32_t>(CT::FinishInTopXPlace)}, {"Amount", 1}, {"Progress", 0}, {"Target", 20},
                    {"TargetTeam", 0}, {"TargetDriverIndex", 0}, {"RequiredDrivers", nullptr}, {"SecondDriverId", ""}});
    return nlohmann::json{{"Challenges", list}, {"IsOneDriverRace", false}}.dump();
}

boot_rig::MatchedRaceSettings FrwMatchedRace() {
    boot_rig::MatchedRaceSettings race;
    race.aiTeams = 9;
    race.aiField = "GP Junior";
    race.featureRacePayload = FrwRacePayload();
    race.cardLevel = [](const std::string&, const std::string&) { return 5; };
    race.seed = 4321;
    return race;
}

// A race as the server lists it: one Contender tier (minimum series 6) on HO's track, open from
// a day ago to a day ahead.
std::shared_ptr<FeatureRace> FrwServerRace() {
    const nlohmann::json challenge = {{"type", static_cast<int32_t>(CT::FinishInTopXPlace)}, {"amount", 1}, {"target", 20}, {"index", 0},
                                      {"multipleRaces", false}, {"requiredDrivers", nullptr}, {"targetTeam", 0}, {"targetDriverIndex", 0},
                                      {"rewards", nlohmann::json::array({{{"itemGUID", nullptr}, {"type", 0}, {"amount", 100}, {"displayIcon", nullptr}}})}};
    const nlohmann::json tier = {{"title", "Contender"}, {"description", ""}, {"characterName", ""}, {"characterType", 0},
                                 {"raceChallenges", nlohmann::json::array({challenge})}, {"loadoutChallenge", nullptr}, {"minSeries", 6},
                                 {"entryFee", 0}, {"rewards", nlohmann::json::array()}, {"theme", nullptr}, {"secondDriverId", ""}};
    const base::DateTime now = base::DateTime::UtcNow();
    const nlohmann::json race = {{"version", 1}, {"id", "card-race"}, {"difficulties", nlohmann::json::array({tier})},
                                 {"startDate", now.AddDays(-1).ToIsoString()}, {"endDate", now.AddDays(1).ToIsoString()},
                                 {"trackId", kFrwTrackHo}, {"isSingleDriver", false}, {"internalName", "card-race"}};
    std::shared_ptr<FeatureRaceDTO> dto;
    try {
        dto = base::ReadWire<FeatureRaceDTO>(race.dump(), "featureRace");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        return nullptr;
    }
    FeatureRace::BuildServices services;
    services.trackExists = [](const std::string&) { return true; };
    services.logError = [](const std::string& line) { ADD_FAILURE() << line; };
    return FeatureRace::TryCreateFromDto(*dto, nullptr, services);
}

// Two of the content's drivers and a component of each part, each card held once; with `spare`,
// also a second component of the first part held, whose GUID it gets.
std::vector<std::string> FrwHoldCards(std::string* spare = nullptr) {
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    if (cards == nullptr) return {};
    auto deck = std::make_shared<CardDeckDTO>();
    deck->drivers.emplace();
    deck->carparts.emplace();
    auto hold = [](base::WireRecordArray<CardRecordDTO>& records, const std::string& guid) {
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = guid;
        record->level = 0;
        record->amount = 1;
        records->push_back(record);
    };
    std::vector<std::string> drivers;
    for (const auto& driver : cards->Drivers()) {
        if (drivers.size() < 2 && driver->CardRarity != Rarity::Legendary && cards->IsDriver(driver->GUID) &&
            std::find(drivers.begin(), drivers.end(), driver->GUID) == drivers.end()) {
            hold(deck->drivers, driver->GUID);
            drivers.push_back(driver->GUID);
        }
    }
    std::set<ComponentCard::CarpartType> parts;
    std::optional<ComponentCard::CarpartType> first;
    std::set<std::string> heldParts;
    for (const auto& component : cards->Components()) {
        if (!cards->IsComponent(component->GUID)) continue;
        if (parts.insert(component->ComponentType()).second) {
            hold(deck->carparts, component->GUID);
            heldParts.insert(component->GUID);
            if (!first) first = component->ComponentType();
        } else if (spare != nullptr && spare->empty() && first == component->ComponentType() && !heldParts.contains(component->GUID)) {
            hold(deck->carparts, component->GUID);
            *spare = component->GUID;
        }
    }
    cards->SetDeckFromServer(deck);
    return drivers;
}

struct FrwCardRun {
    bool played = false;
    std::string stoppedAt;
    std::vector<std::string> heldDrivers;
    std::string cardScreen;
    FeatureRaceCardScreenShown atShowing, afterFrame, afterComponents, afterNewCard;
    std::string raceOnData;
    std::string screenAfterBack;
    bool panelAfterBack = false;
    std::string panelRaceAfterBack;
    int32_t selectedBefore = -1, selectedAfterBack = -1;
    bool loadingWhileSearching = false;
    std::optional<bool> found;
    int32_t tracksLoaded = 0;
    bool loadingAfterTrack = true;
    bool qualifyingAsked = false;
    bool qualified = false;
    std::string playedRace;
    int32_t playedTier = -1;
    std::string matchmakeBody;
    std::string activeDriver1;
    // Qualifying and after: the screen the start went to, the flow's results and race-ready
    // panel, what it asked for once the server ended qualifying, the race's finish and winnings.
    std::string qualifyingScreen;
    bool resultsShown = false;
    int32_t modeAtResults = -1;
    int32_t modeInRace = -1;
    // The mini ranking's header during the race, and the race's track as the content names it.
    std::string rankingTrackKey = "no ranking", rankingTrackText, rankingTrackSprite, raceTrackKey = "no track", raceTrackSprite, raceTrackText;
    bool transitionOverTheRows = false;
    std::string debugRaceShown;
    std::optional<bool> debugFound;
    size_t debugMatchmakes = 0;
    bool debugOnLocalHost = false;
    std::vector<int32_t> modesSeen;
    std::string screenWhileRacing;
    bool finished = false;
    std::string winningsRace;
    int32_t winningsTier = -1;
    std::optional<FeatureRaceWinningsShowing> winningsWithRewards, winningsAtTheEnd;
    std::string screenAtTheEnd;
    std::string log;  // the program's lines on matchmaking and feature races
};

// The fixture's game side and the race server's host beside the booted game: the feature race's
// card screen from the details panel, its tabs and badges, back to the world, and the race.
FrwCardRun PlayCardScreen() {
    boot_rig::MatchedRaceRig rig(FrwMatchedRace());
    rig.fixture.SetFeatureRaceRewards("card-race-crate", 300, 0);
    const boot_rig::ProgramRows programRows;
    const std::filesystem::path data = boot_rig::FreshDataFolder("pitlune-client-feature-race-card-");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.client.dumpWiring = true;  // the flow runs where the wiring is described
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(rig.fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(rig.fixture.BaseUrl(), rig.fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    kiln::HeadlessHost* engine = nullptr;
    parties.onEngine = [&](kiln::HeadlessHost& host) { engine = &host; };
    FrwCardRun run;
    const auto describe = parties.describeFeatures;
    parties.describeFeatures = [&](const SyncReceivers& receivers) {
        std::vector<std::string> lines = describe(receivers);
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        auto* flags = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager());
        auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
        auto* loadoutsRow = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        LoadoutManager* loadouts = loadoutsRow != nullptr ? &loadoutsRow->Manager() : nullptr;
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        auto* badges = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (simData == nullptr || flags == nullptr || races == nullptr || loadouts == nullptr || cards == nullptr || badges == nullptr ||
            save == nullptr) {
            run.stoppedAt = std::string("rows:") + (simData ? "" : " sim") + (flags ? "" : " flags") + (races ? "" : " races") +
                            (loadouts ? "" : " loadouts") + (cards ? "" : " cards") + (badges ? "" : " badges") + (save ? "" : " save");
            return lines;
        }
        QZSimulation::testing::LoadDesignContent(*simData, *simData->GetLocalSimData());
        simData->IsTrackAILoadoutsEnabled = true;
        run.heldDrivers = FrwHoldCards();
        run.stoppedAt = "cards";
        if (run.heldDrivers.size() != 2u) return lines;
        flags->Debug_SetFeatureFlagValue(FeatureFlagKey::FeatureRacesEnabled, true);
        save->UpdateProfileFromServer(save->GetQuarnId(), 7);
        std::shared_ptr<FeatureRace> race = FrwServerRace();
        run.stoppedAt = "race";
        if (race == nullptr) return lines;
        races->AddRaceEntry(race);
        races->AddRaceEntry(FrwRace("race-other", kFrwTrackVs, {Tier::Junior}));

        // The race's own loadout has the held cards with the drivers the other way round.
        TeamLoadout& feature = loadouts->FeatureRaceLoadout();
        const TeamLoadoutData held = rows::HeldCardsLoadout(*cards);
        TeamLoadoutData swapped = held;
        std::swap(swapped.m_driver1Component, swapped.m_driver2Component);
        feature.Data = swapped;
        feature.SaveLoadoutSaveData(race->Id, false);
        feature.Data = held;
        run.heldDrivers = {held.m_driver1Component.Guid, held.m_driver2Component.Guid};
        if (TeamLoadout* active = loadouts->SelectedLoadout()) run.activeDriver1 = active->Data.m_driver1Component.Guid;
        // New cards: a brake and an engine, and a driver.
        badges->Get().AddNewNotification(UINotificationGroup::BRAKES, std::string("frw-brake"));
        badges->Get().AddNewNotification(UINotificationGroup::ENGINE, std::string("frw-engine"));
        badges->Get().AddNewNotification(UINotificationGroup::DRIVERS, std::string("frw-driver"));

        std::vector<ScreenNames> screensAsked;
        RouterSubscription screens(EventRouter::Global(), EventRouter::Handler2([&screensAsked](EventValue, const EventParameter& p) {
            if (const auto* name = std::any_cast<ScreenNames>(&p)) screensAsked.push_back(*name);
        }), std::vector<EventValue>{QuarnUIEventCode::GoToScreen});

        kiln::HeadlessHost& host = *engine;
        rig.trackLoaded = true;  // the details panel loads the found race's track
        const auto frames = [&](int64_t count) { rig.FramesUntil(host, [] { return false; }, count); };
        Game::ScreenManager()->CloseAllPopups();
        QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen);
        rig.FramesUntil(host, [] { return FrwCurrent<UIFeatureRaceWorldScreen>() != nullptr; }, 300);
        UIFeatureRaceWorldScreen* world = FrwCurrent<UIFeatureRaceWorldScreen>();
        run.stoppedAt = "world screen: " + FrwScreenNow();
        if (world == nullptr) return lines;
        frames(10);
        // To the server's race.
        for (int step = 0; step < 2 && world->Shown().selected >= 0 &&
                           world->Shown().raceIds[static_cast<size_t>(world->Shown().selected)] != "card-race";
             ++step) {
            world->m_nextButton->onClick.Invoke();
            frames(10);
        }
        run.selectedBefore = world->Shown().selected;
        world->m_selectButton->onClick.Invoke();
        frames(5);
        UIFeatureRaceDetailsPanel& panel = *world->m_detailsPanel;
        panel.m_startRaceButton->onClick.Invoke();
        rig.FramesUntil(host, [] { return FrwCurrent<UICardScreenFeatureRace>() != nullptr; }, 300);
        UICardScreenFeatureRace* cardScreen = FrwCurrent<UICardScreenFeatureRace>();
        run.cardScreen = FrwScreenNow();
        run.stoppedAt = "card screen";
        if (cardScreen == nullptr) return lines;
        run.atShowing = cardScreen->Shown();
        run.raceOnData = cardScreen->HasData() && cardScreen->Data()->FeatureRace ? cardScreen->Data()->FeatureRace->Id : std::string();
        frames(2);
        run.afterFrame = cardScreen->Shown();
        cardScreen->components.Button->onClick.Invoke();
        run.afterComponents = cardScreen->Shown();
        badges->Get().AddNewNotification(UINotificationGroup::GEARBOX, std::string("frw-gearbox"));
        EventRouter::Global().RouteEvent(QZEventCode::CardsChanged);
        run.afterNewCard = cardScreen->Shown();

        cardScreen->m_backButton->onClick.Invoke();
        rig.FramesUntil(host, [] { return FrwCurrent<UIFeatureRaceWorldScreen>() != nullptr; }, 300);
        frames(5);
        run.screenAfterBack = FrwScreenNow();
        run.panelAfterBack = panel.IsVisible();
        run.panelRaceAfterBack = panel.Race() != nullptr ? panel.Race()->Id : std::string();
        run.selectedAfterBack = world->Shown().selected;

        // Start again, and race.
        panel.m_startRaceButton->onClick.Invoke();
        rig.FramesUntil(host, [] { return FrwCurrent<UICardScreenFeatureRace>() != nullptr; }, 300);
        cardScreen = FrwCurrent<UICardScreenFeatureRace>();
        run.stoppedAt = "card screen again";
        if (cardScreen == nullptr) return lines;
        screensAsked.clear();
        cardScreen->m_raceButton->onClick.Invoke();
        run.loadingWhileSearching = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
        rig.FramesUntil(host, [&] { return panel.Shown().lastSearchFound.has_value(); }, 3000);
        run.found = panel.Shown().lastSearchFound;
        rig.FramesUntil(host, [&] { return panel.Shown().tracksLoaded > 0; }, 3000);
        run.tracksLoaded = panel.Shown().tracksLoaded;
        frames(30);
        run.loadingAfterTrack = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
        run.qualifyingAsked = std::find(screensAsked.begin(), screensAsked.end(), ScreenNames::QualifyingScreen) != screensAsked.end();
        rig.FramesUntil(host, [&] { return rig.qualified; }, 3000);
        run.qualified = rig.qualified;
        std::shared_ptr<FeatureRace> played;
        std::shared_ptr<FeatureRaceDifficulty> tier;
        if (races->TryGetPreviouslyPlayedFeatureRace(played, tier)) {
            run.playedRace = played->Id;
            run.playedTier = static_cast<int32_t>(tier->Type);
        }
        const auto matchmakes = rig.fixture.RequestsTo("api/game/featureraces/matchmake");
        run.matchmakeBody = matchmakes.empty() ? std::string() : matchmakes.back().body;

        // Qualifying: the program's qualifying screen on the game's race and its results.
        const auto qualifyingShown = [] {
            const UIRaceFlowScreenHost* screen = FrwCurrent<UIRaceFlowScreenHost>();
            return screen != nullptr && screen->ScreenName() == ScreenNames::QualifyingScreen;
        };
        rig.FramesUntil(host, qualifyingShown, 300);
        run.qualifyingScreen = FrwScreenNow();
        run.stoppedAt = "qualifying screen";
        if (!qualifyingShown()) return lines;
        GameRaceFlow& flow = GameRaceFlow::Get();
        UIAutoQualifyingScreen* qualifying = &flow.Qualifying();
        const auto qualifyingMode = [&rig] {
            const RaceMode mode = rig.Race() != nullptr ? rig.Race()->GetRaceMode() : RaceMode::None;
            return mode == RaceMode::Qualifying || mode == RaceMode::QualifyingEndCountdown;
        };
        rig.FramesUntil(host, [&] { return qualifying->IsResultsScreenVisible() || !qualifyingMode(); }, 20000);
        run.resultsShown = qualifying->IsResultsScreenVisible();
        run.modeAtResults = rig.Race() != nullptr ? static_cast<int32_t>(rig.Race()->GetRaceMode()) : -1;
        rig.FramesUntil(host, [&] {
            const RaceMode mode = rig.Race() != nullptr ? rig.Race()->GetRaceMode() : RaceMode::None;
            if (run.modesSeen.empty() || run.modesSeen.back() != static_cast<int32_t>(mode)) run.modesSeen.push_back(static_cast<int32_t>(mode));
            return mode == RaceMode::Race || mode == RaceMode::FeatureRace;
        }, 60000);
        run.screenWhileRacing = FrwScreenNow() + " (race mode " +
                                std::to_string(rig.Race() != nullptr ? static_cast<int32_t>(rig.Race()->GetRaceMode()) : -1) + ")";

        // Well into the race (past the end of the results' 2 s pause), the race still runs.
        const int64_t raceSeenAt = rig.frames;
        rig.FramesUntil(host, [&] { return rig.frames >= raceSeenAt + 2500; }, 3000);
        run.modeInRace = rig.Race() != nullptr ? static_cast<int32_t>(rig.Race()->GetRaceMode()) : -1;
        const auto& trackList = simData->GetFullTrackList();
        if (const auto palette = trackList != nullptr ? trackList->GetTrackByLayoutGUIDString(race->TrackId) : nullptr) {
            run.raceTrackKey = palette->m_nameLocalisationKey;
            run.raceTrackSprite = palette->m_trackSprite;
            run.raceTrackText = Game::Localise(run.raceTrackKey);
        }
        if (const rows::FeatureRaceRacePanels* panels = rows::ShownFeatureRaceRacePanels()) {
            if (const rows::UIMiniRaceRanking* ranking = panels->RankingShown()) {
                run.rankingTrackKey = ranking->TrackNameKey();
                run.rankingTrackSprite = ranking->TrackSprite();
                run.rankingTrackText = ranking->m_trackNameText != nullptr ? ranking->m_trackNameText->GetText() : "no label";
                const kiln::GameObject& root = ranking->GetGameObject();
                const kiln::GameObject* fx = ranking->m_transtionFX;
                run.transitionOverTheRows = fx != nullptr && fx->GetTransform().GetParent() == &root.GetTransform() &&
                                            fx->GetSiblingIndex() == static_cast<int>(root.GetChildCount()) - 1;
            }
        }

        // The race to its finish, then the winnings: the race's crate claimed, continue opens it,
        // continue again ends the match and the track's unload goes home.
        run.stoppedAt = "race";
        run.finished = rig.FramesUntil(host, [&] { return rig.Race() != nullptr && rig.Race()->GetRaceMode() == RaceMode::Finished; }, 200000);
        rig.FramesUntil(host, [] { return FrwCurrent<UIGameFeatureRaceWinningsScreen>() != nullptr; }, 3000);
        UIGameFeatureRaceWinningsScreen* winnings = FrwCurrent<UIGameFeatureRaceWinningsScreen>();
        run.stoppedAt = "winnings: " + FrwScreenNow();
        if (winnings == nullptr) return lines;
        if (winnings->HasData()) {
            run.winningsRace = winnings->Data()->featureRaceId;
            run.winningsTier = winnings->Data()->difficultyIndex;
        }
        rig.FramesUntil(host, [&] { return winnings->Showing().crates.has_value(); }, 15000);
        run.winningsWithRewards = winnings->Showing();
        winnings->NextScreen();
        frames(10);
        Game::ScreenManager()->ClosePopup(PopupNames::OpenCratePopup);
        frames(10);
        winnings->NextScreen();
        run.winningsAtTheEnd = winnings->Showing();
        rig.FramesUntil(host, [] { return FrwScreenNow() == "HomeScreen"; }, 3000);
        run.screenAtTheEnd = FrwScreenNow();

        // A debug race started from its panel plays on the local race host, on a track of the
        // phone's own data.
        races->AddRaceEntry(FrwRace("race-debug", kFrwTrackCp, {Tier::Junior}));
        QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen);
        rig.FramesUntil(host, [] { return FrwCurrent<UIFeatureRaceWorldScreen>() != nullptr; }, 300);
        world = FrwCurrent<UIFeatureRaceWorldScreen>();
        run.stoppedAt = "world screen for the debug race";
        if (world == nullptr) return lines;
        frames(10);
        for (int step = 0; step < 4 && world->Shown().selected >= 0 &&
                           world->Shown().raceIds[static_cast<size_t>(world->Shown().selected)] != "race-debug";
             ++step) {
            world->m_nextButton->onClick.Invoke();
            frames(10);
        }
        world->m_selectButton->onClick.Invoke();
        frames(5);
        UIFeatureRaceDetailsPanel& debugPanel = *world->m_detailsPanel;
        run.debugRaceShown = debugPanel.Race() != nullptr ? debugPanel.Race()->Id : std::string();
        const size_t matchmakesBefore = rig.fixture.RequestsTo("api/game/featureraces/matchmake").size();
        debugPanel.m_startRaceButton->onClick.Invoke();
        rig.FramesUntil(host, [] { return FrwCurrent<UICardScreenFeatureRace>() != nullptr; }, 300);
        cardScreen = FrwCurrent<UICardScreenFeatureRace>();
        run.stoppedAt = "card screen for the debug race";
        if (cardScreen == nullptr) return lines;
        cardScreen->m_raceButton->onClick.Invoke();
        rig.FramesUntil(host, [&] { return debugPanel.Shown().lastSearchFound.has_value(); }, 3000);
        run.debugFound = debugPanel.Shown().lastSearchFound;
        run.debugMatchmakes = rig.fixture.RequestsTo("api/game/featureraces/matchmake").size() - matchmakesBefore;
        if (const QZSimulation::FakeServer* local = rows::GameFakeServer(); local != nullptr && local->Race() != nullptr)
            run.debugOnLocalHost = local->Race()->IsDebugRace() && local->Race()->RaceType == RaceType::FeatureRace;
        if (auto* manager = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking())) manager->EndMatch({});
        frames(10);
        run.played = true;
        return lines;
    };
    std::ostringstream out, err;
    const ClientOutcome boot = RunComposedClient(options.client, parties, out, err);
    std::filesystem::remove_all(data);
    EXPECT_EQ(boot.exitCode, 0) << out.str() << err.str();
    std::istringstream lines(out.str() + err.str());
    for (std::string line; std::getline(lines, line);)
        if ((line.find("rror") != std::string::npos || line.find("xception") != std::string::npos) && line.find("[FeatureRows]") == std::string::npos) run.log += line + "\n";
    return run;
}

// The details panel's start opens the feature race card screen with the race: it loads the
// race's own saved loadout (its drivers the other way round from the active loadout), counts the
// new cards of the six part groups on the components tab and the drivers' on the drivers tab
// (again when cards change), shows the drivers tab a frame after the showing and the components
// tab when asked. Back returns to the world screen with the same race's panel and selection.
// The race button starts the race: matchmaking for the race and its tier on the race's loadout,
// the found race's track loaded, the race recorded as played, the player ready for qualifying and
// the qualifying screen asked for, the loading popup gone. Then qualifying on the program's
// screen, the race to its finish and the winnings to home; then a debug race, started the same
// way, plays on the local race host.
TEST(ProgramFeatureRaceCardScreen, StartsTheRaceThroughTheCardScreenOnTheRacesOwnLoadoutToItsWinnings) {
    const FrwCardRun run = PlayCardScreen();
    ASSERT_TRUE(run.played) << run.stoppedAt;
    ASSERT_EQ(run.heldDrivers.size(), 2u);
    EXPECT_EQ(run.cardScreen, "CardsScreenFeatureRaces");
    EXPECT_EQ(run.raceOnData, "card-race");
    EXPECT_EQ(run.atShowing.raceId, "card-race");
    EXPECT_EQ(run.atShowing.loadoutsLoaded, 1);
    EXPECT_FALSE(run.atShowing.singleDriverLoadout);
    ASSERT_GE(run.atShowing.loadoutCards.size(), 2u);
    EXPECT_EQ(run.atShowing.loadoutCards[0], run.heldDrivers[1]) << "the race's saved loadout, not the active one";
    EXPECT_EQ(run.atShowing.loadoutCards[1], run.heldDrivers[0]);
    EXPECT_EQ(run.atShowing.componentsBadge, 2);
    EXPECT_EQ(run.atShowing.driversBadge, 1);
    EXPECT_TRUE(run.atShowing.tabsShown.empty()) << "the drivers tab comes a frame later";
    EXPECT_EQ(run.afterFrame.tabsShown, (std::vector<std::string>{"Drivers"}));
    EXPECT_EQ(run.afterComponents.tabsShown, (std::vector<std::string>{"Drivers", "Components"}));
    EXPECT_EQ(run.afterComponents.notificationRoutes, 2);
    EXPECT_EQ(run.afterNewCard.componentsBadge, 3);
    EXPECT_EQ(run.afterNewCard.driversBadge, 1);

    EXPECT_EQ(run.screenAfterBack, "FeatureRaceWorldScreen");
    EXPECT_TRUE(run.panelAfterBack);
    EXPECT_EQ(run.panelRaceAfterBack, "card-race");
    EXPECT_EQ(run.selectedAfterBack, run.selectedBefore);

    EXPECT_TRUE(run.loadingWhileSearching);
    ASSERT_TRUE(run.found.has_value());
    EXPECT_TRUE(*run.found) << run.log;
    EXPECT_EQ(run.tracksLoaded, 1);
    EXPECT_FALSE(run.loadingAfterTrack);
    EXPECT_TRUE(run.qualifyingAsked);
    EXPECT_TRUE(run.qualified) << "the race went past its connection";
    EXPECT_EQ(run.playedRace, "card-race");
    EXPECT_EQ(run.playedTier, static_cast<int32_t>(Tier::Contender));
    EXPECT_NE(run.matchmakeBody.find("\"featureRaceId\":\"card-race\""), std::string::npos) << run.matchmakeBody;
    EXPECT_NE(run.matchmakeBody.find("\"difficultyIndex\":0"), std::string::npos) << run.matchmakeBody;
    EXPECT_NE(run.matchmakeBody.find("\"Driver1\":\"" + run.heldDrivers[1] + "\""), std::string::npos)
        << "the race's own loadout: " << run.matchmakeBody;

    // Qualifying on the program's screen with its results; the race screen is asked for once
    // the server ends qualifying, and the race runs on it.
    EXPECT_EQ(run.qualifyingScreen, "QualifyingScreen");
    EXPECT_TRUE(run.resultsShown);
    EXPECT_TRUE(run.modeAtResults == static_cast<int32_t>(RaceMode::Qualifying) ||
                run.modeAtResults == static_cast<int32_t>(RaceMode::QualifyingEndCountdown))
        << "the results while qualifying: " << run.modeAtResults;
    EXPECT_EQ(run.screenWhileRacing, "RaceScreen (race mode " + std::to_string(static_cast<int32_t>(RaceMode::Race)) + ")")
        << "race modes " << ::testing::PrintToString(run.modesSeen);
    EXPECT_EQ(run.modeInRace, static_cast<int32_t>(RaceMode::Race)) << "nothing sets the running race back to qualifying";
    // The mini ranking's header: the feature race's track, its name localised; the transition
    // effect drawn over the rows.
    ASSERT_NE(run.raceTrackKey, "no track");
    EXPECT_FALSE(run.raceTrackKey.empty());
    EXPECT_EQ(run.rankingTrackKey, run.raceTrackKey);
    EXPECT_EQ(run.rankingTrackSprite, run.raceTrackSprite);
    EXPECT_EQ(run.rankingTrackText, run.raceTrackText);
    EXPECT_TRUE(run.transitionOverTheRows);
    // The finish goes on to the race's winnings: its crate on the first press, the end of the
    // match on the second, then home.
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.winningsRace, "card-race");
    EXPECT_EQ(run.winningsTier, 0);
    ASSERT_TRUE(run.winningsWithRewards.has_value());
    EXPECT_TRUE(run.winningsWithRewards->claimed);
    EXPECT_EQ(run.winningsWithRewards->crates, std::optional<int32_t>(1));
    // The race's one challenge (a finish in the top twenty, open before the race) stands as the
    // race left it: done, at its amount.
    EXPECT_EQ(run.winningsWithRewards->challengeProgress, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
    ASSERT_TRUE(run.winningsAtTheEnd.has_value());
    EXPECT_TRUE(run.winningsAtTheEnd->cratesOpened);
    EXPECT_EQ(run.winningsAtTheEnd->endMatchCalls, 1);
    EXPECT_EQ(run.screenAtTheEnd, "HomeScreen");

    EXPECT_EQ(run.debugRaceShown, "race-debug");
    EXPECT_EQ(run.debugFound, std::optional<bool>(true)) << run.log;
    EXPECT_EQ(run.debugMatchmakes, 0u) << "played on the local race host, not matched by the backend";
    EXPECT_TRUE(run.debugOnLocalHost) << "a debug feature race on the local race host";
}

// The card screen's tabs equip onto the race's own loadout: a held driver's card popup assigns it
// to the second slot (the two drivers swap) and a second part of a kind takes that part's
// position, each saved into the race's record while the general loadout stays as it was; the
// tabs' lists follow. Leaving the screen gives the popup the general loadout back, and a
// single-driver race offers no second slot.
TEST(ProgramFeatureRaceCardScreen, TheTabsEquipOntoTheRacesOwnLoadoutAndLeaveTheGeneralOneAlone) {
    FrwRig rig;
    const boot_rig::ProgramRows programRows;
    std::string error, text;
    std::vector<std::string> held;
    std::string spare;
    TeamLoadoutData generalBefore, generalAfter, raceAfter;
    TeamLoadoutSaveData recordAfter;
    std::vector<std::string> listedAfter;
    bool secondSlotOffered = false, componentSecondSlot = true, singleSecondSlot = true;
    std::string inUseAfterLeaving, generalDriver1;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* loadoutsRow = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            if (loadoutsRow == nullptr || cards == nullptr || loadoutsRow->SelectedLoadout() == nullptr) {
                error = "no loadouts or cards";
                return;
            }
            held = FrwHoldCards(&spare);
            if (held.size() != 2u || spare.empty()) {
                error = "the content holds no two drivers or no second part of a kind";
                return;
            }
            LoadoutManager& loadouts = loadoutsRow->Manager();
            // The race's record: the held cards' loadout, drivers in the held order.
            auto race = FrwRace("equip-race", kFrwTrackHo, {Tier::Junior});
            TeamLoadout& feature = loadouts.FeatureRaceLoadout();
            feature.Data = rows::HeldCardsLoadout(*cards);
            feature.Data.m_driver1Component = CardIdentifier(held[0], 1);
            feature.Data.m_driver2Component = CardIdentifier(held[1], 1);
            feature.SaveLoadoutSaveData(race->Id, false);
            generalBefore = loadoutsRow->SelectedLoadout()->Data;

            const auto openScreen = [&](const std::shared_ptr<FeatureRace>& shown) -> UICardScreenFeatureRace* {
                auto data = std::make_shared<UICardScreenFeatureRaceData>();
                data->FeatureRace = shown;
                QuarnScreenManager::GoToScreen(ScreenNames::CardsScreenFeatureRaces, data);
                UICardScreenFeatureRace* screen = nullptr;
                boot_rig::RunUntil(host, [&] { return (screen = FrwCurrent<UICardScreenFeatureRace>()) != nullptr && screen->CurrentTab(); });
                return screen;
            };
            // A tab's card button opens the popup; its assign button of that slot equips.
            const auto cardPopup = [&](UICardScreenFeatureRace& screen, UICardScreenFeatureRace::TabKind tab,
                                       const std::string& guid) -> UIGameCardStatsPopup* {
                for (const auto& [card, button] : screen.CardButtons(tab))
                    if (card == guid) button->onClick.Invoke();
                boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() != nullptr; });
                boot_rig::RunFor(host, 0.1);
                return UIGameCardStatsPopup::Shown();
            };
            const auto assign = [&](UIGameCardStatsPopup& popup, std::size_t slot) {
                popup.m_assignButtons[slot]->onClick.Invoke();
                boot_rig::RunUntil(host, [] { return UIGameCardStatsPopup::Shown() == nullptr; });
                boot_rig::RunFor(host, 0.1);
            };

            UICardScreenFeatureRace* screen = openScreen(race);
            if (screen == nullptr) {
                error = "no card screen";
                return;
            }
            UIGameCardStatsPopup* popup = cardPopup(*screen, UICardScreenFeatureRace::TabKind::Drivers, held[0]);
            if (popup == nullptr) {
                error = "the driver's button opened no card popup";
                return;
            }
            secondSlotOffered = popup->m_assignButtons[1]->GetGameObject().IsActiveSelf();
            assign(*popup, 1);
            screen->ShowVehicles();
            popup = cardPopup(*screen, UICardScreenFeatureRace::TabKind::Components, spare);
            if (popup == nullptr) {
                error = "the part's button opened no card popup";
                return;
            }
            componentSecondSlot = popup->m_assignButtons[1]->GetGameObject().IsActiveSelf();
            assign(*popup, 0);
            raceAfter = feature.Data;
            recordAfter = loadoutsRow->Store().m_loadoutsByFeatureRace.at(race->Id);
            listedAfter = screen->Shown().loadoutCards;
            generalAfter = loadoutsRow->SelectedLoadout()->Data;

            // Away from the screen the popup's loadout is the general one again.
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            boot_rig::RunUntil(host, [] { return FrwCurrent<UICardScreenFeatureRace>() == nullptr; });
            inUseAfterLeaving = rows::LoadoutInUseDriver(0);
            generalDriver1 = loadoutsRow->SelectedLoadout()->Data.m_driver1Component.Guid;

            auto single = FrwRace("equip-single", kFrwTrackVs, {Tier::Junior});
            single->IsSingleDriverRace = true;
            screen = openScreen(single);
            if (screen == nullptr) return;
            popup = cardPopup(*screen, UICardScreenFeatureRace::TabKind::Drivers, held[0]);
            singleSecondSlot = popup != nullptr && popup->m_assignButtons[1]->GetGameObject().IsActiveSelf();
            Game::ScreenManager()->CloseAllPopups();
            boot_rig::RunFor(host, 0.1);
        },
        text);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(exitCode, 0) << text.substr(0, 2000);
    EXPECT_TRUE(secondSlotOffered);
    EXPECT_FALSE(componentSecondSlot) << "a part has one position";
    EXPECT_FALSE(singleSecondSlot) << "a single-driver race has one driver slot";
    // The drivers swapped and the spare took its part's position, in the loadout and its record.
    EXPECT_EQ(raceAfter.m_driver1Component.Guid, held[1]);
    EXPECT_EQ(raceAfter.m_driver2Component.Guid, held[0]);
    EXPECT_EQ(recordAfter.m_driver1Guid, held[1]);
    EXPECT_EQ(recordAfter.m_driver2Guid, held[0]);
    const std::vector<std::string> raceParts = {raceAfter.m_frontWingComponent.Guid, raceAfter.m_rearWingComponent.Guid,
                                                raceAfter.m_suspensionComponent.Guid, raceAfter.m_brakesComponent.Guid,
                                                raceAfter.m_engineComponent.Guid, raceAfter.m_gearboxComponent.Guid};
    const std::vector<std::string> recordParts = {recordAfter.m_frontWing1Guid, recordAfter.m_rearWing1Guid, recordAfter.m_suspension1Guid,
                                                  recordAfter.m_brake1Guid, recordAfter.m_engine1Guid, recordAfter.m_gearbox1Guid};
    EXPECT_NE(std::find(raceParts.begin(), raceParts.end(), spare), raceParts.end()) << spare;
    EXPECT_EQ(recordParts, raceParts);
    ASSERT_GE(listedAfter.size(), 2u);
    EXPECT_EQ(listedAfter[0], held[1]) << "the drivers tab lists the loadout as it is now";
    EXPECT_NE(std::find(listedAfter.begin(), listedAfter.end(), spare), listedAfter.end());
    // The general loadout is untouched, and in use again once the screen is gone.
    EXPECT_EQ(generalAfter.m_driver1Component.Guid, generalBefore.m_driver1Component.Guid);
    EXPECT_EQ(generalAfter.m_driver2Component.Guid, generalBefore.m_driver2Component.Guid);
    for (const CardIdentifier TeamLoadoutData::*part :
         {&TeamLoadoutData::m_frontWingComponent, &TeamLoadoutData::m_rearWingComponent, &TeamLoadoutData::m_suspensionComponent,
          &TeamLoadoutData::m_brakesComponent, &TeamLoadoutData::m_engineComponent, &TeamLoadoutData::m_gearboxComponent})
        EXPECT_EQ((generalAfter.*part).Guid, (generalBefore.*part).Guid);
    EXPECT_EQ(inUseAfterLeaving, generalDriver1);
}

// The winnings screen of a race the phone lists, shown without a race behind it: the race's own
// track by its name key, the feature team's score, the player's club; no driver slot, and the
// skip zone does nothing without a race.
TEST(ProgramFeatureRaceWinnings, ShowsTheRacesTrackTheTeamScoreAndTheClub) {
    FrwRig rig;
    const boot_rig::ProgramRows programRows;
    std::string error, text, trackKey, clubName;
    int32_t power = -1;
    std::optional<FeatureRaceWinningsShowing> shown;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
            auto* loadoutsRow = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
            auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
            if (races == nullptr || simData == nullptr || loadoutsRow == nullptr || cards == nullptr) {
                error = "no races, sim data, loadouts or cards";
                return;
            }
            std::shared_ptr<QZSimulation::ClientTrackData> track;
            if (!simData->TryGetTrackData(kFrwTrackCp, track) || track == nullptr || track->Palette == nullptr) {
                error = "the program does not know the track";
                return;
            }
            trackKey = track->Palette->m_nameLocalisationKey;
            FrwHoldCards();
            TeamLoadout& feature = loadoutsRow->Manager().FeatureRaceLoadout();
            feature.Data = rows::HeldCardsLoadout(*cards);
            power = feature.PowerLevelUnbuffed();
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            if (clubs != nullptr && clubs->IsUserInClub() && clubs->UserClub() && clubs->UserClub()->Club)
                clubName = clubs->UserClub()->Club->Name.value_or("");
            races->AddRaceEntry(FrwRace("winnings-shown", kFrwTrackCp, {Tier::Junior}));
            QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen,
                                           std::make_shared<FeatureRaceWinningsScreenData>("winnings-shown", 0));
            UIGameFeatureRaceWinningsScreen* screen = nullptr;
            if (!boot_rig::RunUntil(host, [&] { return (screen = FrwCurrent<UIGameFeatureRaceWinningsScreen>()) != nullptr; })) {
                error = "no winnings screen";
                return;
            }
            boot_rig::RunFor(host, 0.2);
            screen->m_skipHitZone->onClick.Invoke();
            shown = screen->Showing();
            Game::ScreenManager()->CloseAllPopups();
        },
        text);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(exitCode, 0) << text.substr(0, 2000);
    ASSERT_TRUE(shown.has_value());
    EXPECT_FALSE(trackKey.empty());
    EXPECT_EQ(shown->trackNameKey, trackKey);
    EXPECT_GT(power, 0);
    EXPECT_EQ(shown->teamScore, std::to_string(power));
    EXPECT_EQ(shown->clubName, clubName);
    EXPECT_EQ(shown->drivers, (std::vector<std::pair<std::string, std::string>>{{}, {}})) << "no race, no drivers";
    EXPECT_TRUE(shown->skippedTo.empty()) << "without a race the skip does nothing";
}

}  // namespace
}  // namespace pitlune::client

namespace pitlune::client {
namespace {

// The debug panel's winnings in the program: the built-in race (the game's races removed) with its
// debug crate behind the loading popup for a second, the same rewards at once with no delay,
// and the debug showing's continue going home without a match to end.
TEST(ProgramFeatureRaceWinnings, DebugPayloadShowsItsRewardsAfterTheDelayAndContinueGoesHome) {
    FrwRig rig;
    const boot_rig::ProgramRows programRows;
    std::string error, text;
    struct Seen {
        std::string raceId;
        bool popupWhileWaiting = false;
        bool popupAfter = true;
        std::optional<FeatureRaceWinningsShowing> delayed, atOnce, leaving;
        std::string delayedText, atOnceText, leavingText;
        bool atOncePopup = true;
        std::string screenAfterContinue;
    } seen;
    const int exitCode = rig.Boot(
        [&](kiln::HeadlessHost& host) {
            boot_rig::RunFor(host, 2.0);
            Game::ScreenManager()->CloseAllPopups();
            // The game's races go: the debug payload falls back on the built-in race.
            auto* races = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
            if (races == nullptr) {
                error = "no feature races data";
                return;
            }
            std::vector<std::string> listed;
            for (const auto& race : races->AllFeatureRaces()) listed.push_back(race->Id);
            for (const std::string& id : listed) races->RemoveRaceEntry(id);
            FrwHoldCards();
            const std::shared_ptr<FeatureRaceWinningsScreenData> payload = FeatureRaceWinningsScreenData::CreateDebugForUITesting();
            if (payload == nullptr || payload->debugRewardsGetter == nullptr) {
                error = "no debug payload, or no debug crate in it";
                return;
            }
            seen.raceId = payload->featureRaceId;
            auto show = [&](std::shared_ptr<FeatureRaceWinningsScreenData> data) -> UIGameFeatureRaceWinningsScreen* {
                QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
                boot_rig::RunUntil(host, [] { return FrwScreenNow() == "HomeScreen"; });
                QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen, std::move(data));
                UIGameFeatureRaceWinningsScreen* screen = nullptr;
                if (!boot_rig::RunUntil(host, [&] { return (screen = FrwCurrent<UIGameFeatureRaceWinningsScreen>()) != nullptr; }))
                    error = "no winnings screen";
                return screen;
            };

            // The debug crate after its second, behind the loading popup.
            UIGameFeatureRaceWinningsScreen* screen = show(payload);
            if (screen == nullptr) return;
            seen.popupWhileWaiting = !screen->Showing().crates.has_value() && Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            boot_rig::FrameBudget budget;
            budget.gameSeconds = 5.0;
            if (!boot_rig::RunUntil(host, [&] { return screen->Showing().crates.has_value(); }, budget)) {
                error = "the debug rewards never came";
                return;
            }
            seen.popupAfter = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);
            seen.delayed = screen->Showing();
            seen.delayedText = screen->ContinueText();

            // No delay: the same rewards as the screen opens, no loading popup.
            auto atOnce = std::make_shared<FeatureRaceWinningsScreenData>(*payload);
            atOnce->debugRewardsGetter = std::make_shared<FeatureRaceWinningsScreenData::DebugRewardsGetter>(0.0f, payload->debugRewardsGetter->Rewards);
            screen = show(atOnce);
            if (screen == nullptr) return;
            seen.atOnce = screen->Showing();
            seen.atOnceText = screen->ContinueText();
            seen.atOncePopup = Game::ScreenManager()->IsPopupOpen(PopupNames::LoadingPopup);

            // Nothing to claim: continue goes home at once.
            auto nothing = std::make_shared<FeatureRaceWinningsScreenData>(*payload);
            nothing->debugRewardsGetter = std::make_shared<FeatureRaceWinningsScreenData::DebugRewardsGetter>(0.0f);
            screen = show(nothing);
            if (screen == nullptr) return;
            seen.leavingText = screen->ContinueText();
            screen->m_continueButton->onClick.Invoke();
            seen.leaving = screen->Showing();
            boot_rig::RunUntil(host, [] { return FrwScreenNow() == "HomeScreen"; });
            seen.screenAfterContinue = FrwScreenNow();
            Game::ScreenManager()->CloseAllPopups();
        },
        text);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(exitCode, 0) << text.substr(0, 2000);
    EXPECT_EQ(seen.raceId, "debug-ui-feature-race") << "the built-in race";

    ASSERT_TRUE(seen.delayed.has_value());
    EXPECT_TRUE(seen.popupWhileWaiting);
    EXPECT_FALSE(seen.popupAfter);
    EXPECT_TRUE(seen.delayed->debugRewardsDelayed);
    EXPECT_FALSE(seen.delayed->claimed) << "nothing is claimed from the server";
    EXPECT_FALSE(seen.delayed->expired) << "a debug showing is not checked for expiry";
    EXPECT_EQ(seen.delayed->crates, 1);
    EXPECT_EQ(seen.delayedText, "PITPASS_WELCOMETOEXHIBITION_POPUP_BUTTON");
    // The built-in race is single-driver: one slot with a held driver and a place.
    ASSERT_EQ(seen.delayed->drivers.size(), 2u);
    EXPECT_FALSE(seen.delayed->drivers[0].first.empty());
    EXPECT_FALSE(seen.delayed->drivers[0].second.empty());
    EXPECT_NE(seen.delayed->drivers[0].second, "DNF");
    EXPECT_EQ(seen.delayed->drivers[1], (std::pair<std::string, std::string>{}));
    // Its Junior tier: the first two challenges done and listed first.
    ASSERT_GE(seen.delayed->challengeProgress.size(), 3u);
    EXPECT_EQ(seen.delayed->challengeProgress[0].first, 0);
    EXPECT_EQ(seen.delayed->challengeProgress[1].first, 1);
    EXPECT_GT(seen.delayed->challengeProgress[0].second, 0);
    EXPECT_GT(seen.delayed->challengeProgress[1].second, 0);
    EXPECT_EQ(seen.delayed->challengeProgress[2].second, 0);

    ASSERT_TRUE(seen.atOnce.has_value());
    EXPECT_FALSE(seen.atOnce->debugRewardsDelayed);
    EXPECT_FALSE(seen.atOncePopup);
    EXPECT_EQ(seen.atOnce->crates, 1);
    EXPECT_EQ(seen.atOnceText, "PITPASS_WELCOMETOEXHIBITION_POPUP_BUTTON");

    ASSERT_TRUE(seen.leaving.has_value());
    EXPECT_EQ(seen.leavingText, "GENERAL_BUTTON_CONTINUE");
    EXPECT_EQ(seen.leaving->crates, 0);
    EXPECT_EQ(seen.leaving->endMatchCalls, 0) << "no match to end";
    EXPECT_FALSE(seen.leaving->cratesOpened);
    EXPECT_EQ(seen.screenAfterContinue, "HomeScreen");
}

}  // namespace
}  // namespace pitlune::client
