// The home screen's chains as the program runs them: on the screen manager's events and the
// home screen's arrivals, with the screen's per-second task and the chains' delayed actions on
// the engine's clock, ended by home's exit; and the first-run manager's hand-over at the boot's end.
#include "features/ftue/module/FirstRunRow.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/home/screen/HomeScreenTemplate.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/progression/IProgressionServices.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"
#include "ui/core/QuarnScreenBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// A game whose legendary-driver unlock is due (the chain's one delayed action) and which
// records every call the chains make.
class ScriptedHome final : public HomeChainNeighbours {
public:
    explicit ScriptedHome(HomeScreenChains& runner) : m_runner(runner) {}
    std::vector<std::string> calls;
    HomeChainSave save;
    bool ldReady = true;
    // What the chains opened or started on the events home hears besides the screens' and
    // popups' (the deep link, the race weekend reward, the sprint races, the pit pass).
    std::vector<std::string> acted;
    bool popupOpen = false, linkCached = false, weekendResults = false, sprintOpen = false, sprintModel = false;

    bool IsAnyPopupOpen() override { return popupOpen; }
    void OpenPopup(PopupNames popup, std::any payload) override {
        const bool* withModel = std::any_cast<bool>(&payload);
        acted.push_back("open " + std::string(UIEnumName(popup)) + (withModel == nullptr ? "" : *withModel ? " with model" : " without"));
    }
    bool HasCachedDeepLinkAction() override { return linkCached; }
    void InvokeCachedDeepLinkAction() override {
        linkCached = false;
        acted.push_back("link");
    }
    bool RaceWeekendHasResultsToShow() override { return weekendResults; }
    void DoRaceWeekendFlow() override { acted.push_back("race weekend flow"); }
    bool CanTakePartInSprintRaces() override { return sprintOpen; }
    bool HasSprintRaceEventModel() override { return sprintModel; }
    void ShowExhibitionWelcomePopup() override { acted.push_back("exhibition welcome"); }

    void RunAfter(double seconds, std::function<void()> action) override { m_runner.RunAfter(seconds, std::move(action)); }
    HomeChainSave& Save() override { return save; }
    base::DateTime ServerTime() override { return base::DateTime::ParseIso("2026-05-10T15:30:00Z"); }
    base::DateTime UtcNow() override { return ServerTime(); }
    bool TryShowNextInAppMessage() override {
        calls.push_back("in-app check");
        return false;
    }
    bool LegendaryDriversExistForCurrentSeason() override { return true; }
    bool ReadyToShowLDUnlockFlow() override { return ldReady; }
    void ShowLDUnlockBlocker() override { calls.push_back("blocker"); }
    void GoToScreen(ScreenNames screen, std::any) override { calls.push_back("go " + std::string(UIEnumName(screen))); }
    void SetLDUnlockFlowAsSeen() override {
        ldReady = false;
        calls.push_back("seen");
    }

private:
    HomeScreenChains& m_runner;
};

struct HomeRig {
    kiln::testing::TestWorld world;
    HomeScreenChains* runner = nullptr;
    ScriptedHome* game = nullptr;
    UIHomeScreen* home = nullptr;
    QuarnScreenBase* other = nullptr;
    bool resultsWaiting = false;
    int flows = 0;
    std::vector<std::string> wentTo;

    HomeRig() {
        // Screens placed in a scene open themselves before their first frame: closed again
        // before the runner listens, so each test opens them itself.
        kiln::GameObject& homeObject = world.GetEngine().CreateGameObject("HomeScreen");
        homeObject.SetActive(false);
        BuildHomeScreenTemplate(homeObject, [this] {
            HomeScreenShellServices s;
            s.raceWeekendResultsWaiting = [this] { return resultsWaiting; };
            s.doRaceWeekendFlow = [this] { ++flows; };
            s.model.goToScreen = [this](ScreenNames screen) { wentTo.emplace_back(UIEnumName(screen)); };
            return s;
        });
        home = homeObject.GetComponent<UIHomeScreen>();
        homeObject.SetActive(true);
        other = &Screen("GameModeScreen", ScreenNames::GameModeScreen);
        world.RunFrames(1);
        home->CloseImmediate(false);
        other->CloseImmediate(false);
        kiln::GameObject& root = world.GetEngine().CreateGameObject("Game");
        runner = &root.AddComponent<HomeScreenChains>();
        auto scripted = std::make_unique<ScriptedHome>(*runner);
        game = scripted.get();
        runner->Configure(std::move(scripted));
        world.RunFrames(1);
    }
    QuarnScreenBase& Screen(const char* name, ScreenNames screen) {
        auto& base = world.GetEngine().CreateGameObject(name).AddComponent<QuarnScreenBase>();
        base.SetScreenName(screen);
        return base;
    }
    void Seconds(double seconds) { world.RunFrames(static_cast<int>(seconds * 30.0 + 0.5)); }
    void Closed(PopupNames popup) { EventRouter::Global().RouteEvent(QuarnUIEventCode::OnPopupClosed, EventParameter(popup)); }
};

// The arrival chain runs once at the end of home's entrance; the screen's per-second task ticks
// at once and then every second; the unlock's second half comes 3 s later; a popup closing while
// home is shown runs the closed-popup chain.
TEST(HomeChainsRowTest, TheEntranceRunsTheArrivalChainWithItsTaskAndDelayedAction) {
    HomeRig rig;
    rig.home->OpenImmediate(true);
    EXPECT_TRUE(rig.runner->IsHomeShown());
    EXPECT_EQ(rig.runner->Arrivals(), 1);
    const int64_t ticks = rig.runner->Ticks();
    EXPECT_EQ(rig.game->calls, (std::vector<std::string>{"in-app check", "blocker"}));

    rig.Seconds(2.9);
    EXPECT_EQ(rig.game->calls.size(), 2u) << "not before 3 s";
    rig.Seconds(0.2);
    EXPECT_EQ(rig.game->calls, (std::vector<std::string>{"in-app check", "blocker", "go CardsScreen", "seen"}));
    EXPECT_EQ(rig.runner->Ticks(), ticks + 3) << "the screen's task, once a second";

    rig.Closed(PopupNames::YesNoPopup);
    EXPECT_EQ(rig.game->calls.back(), "in-app check") << "the closed-popup chain ran";
    rig.Closed(PopupNames::SeasonScoreNadiraPopup);
    EXPECT_EQ(rig.game->calls.size(), 5u) << "a popup that chains its own follow-ups skips the first checks";
}

// Home's exit (another screen opening, or home closing) ends the per-second task and drops the
// delayed action still waiting; popups closing after it run nothing.
TEST(HomeChainsRowTest, TheExitEndsTheTaskAndTheWaitingAction) {
    struct Case {
        const char* name;
        bool byAnotherScreen;
    };
    for (const Case& c : {Case{"another screen opens", true}, Case{"home closes", false}}) {
        SCOPED_TRACE(c.name);
        HomeRig rig;
        rig.home->OpenImmediate(true);
        rig.Seconds(1.0);
        if (c.byAnotherScreen) {
            // The screen manager closes home when it opens another screen.
            rig.other->OpenImmediate(true);
            EXPECT_FALSE(rig.runner->IsHomeShown()) << "the other screen's opening starts home's exit";
            rig.home->CloseImmediate(true);
        } else {
            rig.home->CloseImmediate(true);
            rig.world.RunFrames(1);
        }
        EXPECT_FALSE(rig.runner->IsHomeShown());
        const int64_t ticks = rig.runner->Ticks();
        rig.Seconds(4.0);
        rig.Closed(PopupNames::YesNoPopup);
        EXPECT_EQ(rig.runner->Ticks(), ticks);
        EXPECT_EQ(rig.game->calls, (std::vector<std::string>{"in-app check", "blocker"}));

        // The next arrival runs the chain again.
        rig.home->OpenImmediate(true);
        EXPECT_EQ(rig.runner->Arrivals(), 2);
        EXPECT_EQ(rig.game->calls.size(), 4u);
    }
}

// Race weekend results waiting take the arrival: the screen runs their flow instead of the
// chain and the task.
TEST(HomeChainsRowTest, RaceWeekendResultsTakeTheArrival) {
    HomeRig rig;
    rig.resultsWaiting = true;
    const int64_t ticks = rig.home->Ticks();
    rig.home->OpenImmediate(true);
    EXPECT_EQ(rig.flows, 1);
    EXPECT_TRUE(rig.game->calls.empty());
    rig.Seconds(2.0);
    EXPECT_EQ(rig.home->Ticks(), ticks);
    rig.Closed(PopupNames::YesNoPopup);
    EXPECT_TRUE(rig.game->calls.empty());
}

// The arrival that brings a race weekend crate back runs no chain: the game returns to the race
// weekend screen 1 s after the crate's slot has played its entrance, and nothing else opens.
TEST(HomeChainsRowTest, ARaceWeekendCratesReturnRunsNoChain) {
    HomeRig rig;
    auto data = std::make_shared<UIHomeScreenData>();
    data->AwardedRaceWeekendCrateType = 2;
    rig.home->RefreshContent(ScreenPayload(data));
    rig.home->OpenImmediate(true);
    EXPECT_EQ(rig.runner->Arrivals(), 0);
    EXPECT_FALSE(rig.runner->IsHomeShown());
    rig.Seconds(1.2);
    EXPECT_TRUE(rig.game->calls.empty()) << "neither the in-app check nor the unlock's blocker";
    EXPECT_EQ(rig.wentTo, std::vector<std::string>{"RaceWeekendScreen"});
}

// The events home hears besides the screens' and popups': each acts only while home is there
// (from the start of its entrance, a race weekend crate's return included, to its exit; the race
// weekend reward only after an arrival that ran the chain), and each through its check.
TEST(HomeChainsRowTest, EventsAtHomeRunTheirChecks) {
    enum class Home { Shown, CrateReturn, Away };
    struct Case {
        const char* name;
        Home home;
        EventValue code;
        EventParameter payload;
        std::function<void(ScriptedHome&)> state;
        std::vector<std::string> acted;
    };
    const auto model = std::make_shared<SprintRaceModel>();
    const std::vector<Case> cases = {
        {"a link on a quiet home", Home::Shown, QZEventCode::ReceivedDeepLinkAction, {}, [](ScriptedHome& g) { g.linkCached = true; }, {"link"}},
        {"a link over a popup waits", Home::Shown, QZEventCode::ReceivedDeepLinkAction, {},
         [](ScriptedHome& g) { g.linkCached = g.popupOpen = true; }, {}},
        {"a link while home is away waits", Home::Away, QZEventCode::ReceivedDeepLinkAction, {}, [](ScriptedHome& g) { g.linkCached = true; }, {}},
        {"a link during a crate's return", Home::CrateReturn, QZEventCode::ReceivedDeepLinkAction, {},
         [](ScriptedHome& g) { g.linkCached = true; }, {"link"}},
        {"a race weekend reward", Home::Shown, QZEventCode::RaceWeekendRewardWaiting, {}, [](ScriptedHome& g) { g.weekendResults = true; },
         {"race weekend flow"}},
        {"a race weekend reward over a popup", Home::Shown, QZEventCode::RaceWeekendRewardWaiting, {},
         [](ScriptedHome& g) { g.weekendResults = g.popupOpen = true; }, {}},
        {"a race weekend reward during a crate's return", Home::CrateReturn, QZEventCode::RaceWeekendRewardWaiting, {},
         [](ScriptedHome& g) { g.weekendResults = true; }, {}},
        {"a new series with the sprint event", Home::Shown, QZEventCode::NewSeriesReached, {},
         [](ScriptedHome& g) { g.sprintOpen = g.sprintModel = true; }, {"open WeeklyRacesEnrollPopup with model"}},
        {"a new series out of the sprint races", Home::Shown, QZEventCode::NewSeriesReached, {}, [](ScriptedHome& g) { g.sprintModel = true; }, {}},
        {"the sprint event's model", Home::Shown, SprintRaceEventCode::ModelChanged, EventParameter(model),
         [](ScriptedHome& g) { g.sprintOpen = true; }, {"open WeeklyRacesEnrollPopup with model"}},
        {"a participant change carries no model", Home::Shown, SprintRaceEventCode::ParticipantModelChanged, {},
         [](ScriptedHome& g) { g.sprintOpen = g.sprintModel = true; }, {"open WeeklyRacesEnrollPopup without"}},
        {"a sprint event starting", Home::Shown, SprintRaceEventCode::EventStarted, EventParameter(model),
         [](ScriptedHome& g) { g.sprintOpen = true; }, {"open WeeklyRacesEnrollPopup with model"}},
        {"a sprint event ending after the introduction", Home::Shown, SprintRaceEventCode::EventEnded, EventParameter(model),
         [](ScriptedHome& g) { g.sprintOpen = g.save.m_hasSeenSprintRacesAutoIntroPopup = true; }, {}},
        {"a sprint change while home is away", Home::Away, SprintRaceEventCode::ModelChanged, EventParameter(model),
         [](ScriptedHome& g) { g.sprintOpen = true; }, {}},
        {"a new pit pass event", Home::Shown, PitPassEventCodes::PitPass_NewEventStarted, {}, nullptr, {"exhibition welcome"}},
        {"a new pit pass event while home is away", Home::Away, PitPassEventCodes::PitPass_NewEventStarted, {}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeRig rig;
        if (c.home == Home::CrateReturn) {
            auto data = std::make_shared<UIHomeScreenData>();
            data->AwardedRaceWeekendCrateType = 2;
            rig.home->RefreshContent(ScreenPayload(data));
        }
        rig.home->OpenImmediate(true);
        if (c.home == Home::Away) {
            rig.other->OpenImmediate(true);
            rig.home->CloseImmediate(true);
        }
        rig.game->acted.clear();
        if (c.state) c.state(*rig.game);
        EventRouter::Global().RouteEvent(c.code, c.payload);
        EXPECT_EQ(rig.game->acted, c.acted);
    }
}

// A link held over a popup is acted on when that popup closes (the closed-popup chain); one
// held while home was away, at the next arrival.
TEST(HomeChainsRowTest, AHeldLinkIsActedOnWhenThePopupClosesOrAtTheNextArrival) {
    HomeRig rig;
    rig.game->ldReady = false;  // the closed-popup chain gets as far as the link
    rig.home->OpenImmediate(true);
    rig.game->acted.clear();
    rig.game->linkCached = rig.game->popupOpen = true;
    EventRouter::Global().RouteEvent(QZEventCode::ReceivedDeepLinkAction);
    EXPECT_TRUE(rig.game->acted.empty());
    rig.game->popupOpen = false;
    rig.Closed(PopupNames::YesNoPopup);
    EXPECT_EQ(rig.game->acted, std::vector<std::string>{"link"});

    rig.other->OpenImmediate(true);
    rig.home->CloseImmediate(true);
    rig.game->linkCached = true;
    EventRouter::Global().RouteEvent(QZEventCode::ReceivedDeepLinkAction);
    EXPECT_EQ(rig.game->acted.size(), 1u);
    rig.home->OpenImmediate(true);
    EXPECT_EQ(rig.game->acted, (std::vector<std::string>{"link", "link"})) << "the arrival chain invokes the held link and stops";
    EXPECT_FALSE(rig.game->linkCached);
}

const char* kConfiguration = R"({"name": "FirstRunTest", "steps": [
    {"id": "Intro", "nextStep": "Race", "openScreen": "FTUEIntroScreenFacebook", "userHasActionToPerform": true,
     "unblockEvent": 33, "texts": []},
    {"id": "Race", "nextStep": "Back", "resumeStep": "Intro", "shownOnScreen": "HomeScreen"},
    {"id": "Back", "nextStep": "FTUE_END", "resumeStep": "Back", "localFlag": 9, "setServerFlag": true,
     "serverFlag": "TrainingRaceReward", "serverFlagState": 2},
    {"id": "FTUE_END", "resumeStep": "FTUE_END"}]})";

// What a configuration file must hold: known names, steps that name steps, states 0..2.
TEST(HomeChainsRowTest, TheFirstRunConfigurationReadsOrSaysWhy) {
    std::string error;
    const std::optional<FTUEConfiguration> read = ReadFirstRunConfiguration(kConfiguration, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->Steps().size(), 4u);
    EXPECT_EQ(read->Steps()[0].m_openScreen, ScreenNames::FTUEIntroScreenFacebook);
    EXPECT_EQ(read->Steps()[0].m_unblockEvent, 33);
    EXPECT_EQ(read->Steps()[2].LocalFlag(), EFTUELocalFlag::BackFromTrainingRace);
    EXPECT_EQ(read->Steps()[2].m_serverFlagState, EFTUEFlagState::Completed);
    EXPECT_TRUE(read->IsLastStep("FTUE_END"));

    struct Bad {
        const char* text;
        const char* says;
    };
    const Bad bad[] = {
        {R"({"steps": [{"id": "A", "openScreen": "NoSuchScreen"}]})", "unknown openScreen \"NoSuchScreen\""},
        {R"({"steps": [{"id": "A", "serverFlag": "NoSuchFlag"}]})", "unknown serverFlag"},
        {R"({"steps": [{"id": "A", "serverFlagState": 3}]})", "outside 0..2"},
        {R"({"steps": [{"id": "A", "nextStep": "B"}]})", "step A names B, which is not a step"},
        {R"({"steps": []})", "no steps"},
        {R"({"steps": [{"id": )", ""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        std::string why;
        EXPECT_FALSE(ReadFirstRunConfiguration(b.text, why));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(b.says), std::string::npos) << why;
    }
}

// The hand-over: a new player (no saved step) resumes at the first step, which opens its screen,
// and counts as in the practice part, so the boot's first-screen choice leaves the screen to the
// flow; a player who finished resumes nothing and goes home; without a configuration nobody
// is in the flow. The flow's unblock event, routed on the router, advances it.
TEST(HomeChainsRowTest, TheBootHandsANewPlayerToTheFirstRunFlow) {
    struct Case {
        const char* name;
        bool configured;
        std::string savedStep;
        bool running;
        std::vector<ScreenNames> opened;
    };
    const Case cases[] = {
        {"new player", true, "", true, {ScreenNames::FTUEIntroScreenFacebook}},
        {"finished player", true, "FTUE_END", false, {}},
        {"back from the race: the rest runs at once", true, "Back", false, {}},
        {"no configuration", false, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::testing::TestWorld world;
        Save save;
        save.m_currentFTUEStep = c.savedStep;
        std::vector<ScreenNames> opened;
        auto& row = world.GetEngine().CreateGameObject("Game").AddComponent<FirstRunRow>();
        FTUEManagerServices services = MakeGameFtueServices(row);
        services.step.goToScreen = [&opened](ScreenNames screen) { opened.push_back(screen); };
        services.step.currentScreen = [] { return ScreenNames::BootScreen; };
        services.step.waitingForScreens = [] { return false; };
        std::string error;
        std::optional<FTUEConfiguration> configuration;
        if (c.configured) configuration = ReadFirstRunConfiguration(kConfiguration, error);
        row.Configure(configuration, services, [&save] { return &save; });

        row.Init(nullptr);
        row.SetFlagsFromServer(nullptr);
        row.MigrateAndResume();
        EXPECT_EQ(row.IsFtueRunning(), c.running);
        EXPECT_EQ(row.IsFTUEInPracticeRace(), c.running && c.savedStep.empty());
        EXPECT_EQ(opened, c.opened);
        if (c.name == std::string("new player")) {
            EXPECT_EQ(row.Manager()->CurrentStepId(), "Intro");
            EventRouter::Global().RouteEvent(MultiplayerEventCode::FTUEStart);
            EXPECT_EQ(row.Manager()->CurrentStepId(), "Race");
        }
    }
}

}  // namespace
}  // namespace pitlune
