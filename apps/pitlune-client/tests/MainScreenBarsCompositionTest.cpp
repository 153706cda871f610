// The main screens' bars in the booted program against the fixture, on the virtual clock: the
// top, player and bottom bars open over the home, cards and store screens (and are drawn over
// each, read back from captures), close over a screen that is not a main one, and the bottom
// bar's swipes of injected touches move between the main screens.
#include "boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "features/clubs/IClubServices.h"
#include "app/game/UiSessionState.h"
#include "features/home/bars/MainScreenBars.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubLeague.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/NotificationBadge.h"
#include "ui/widgets/UINotificationManager.h"
#include "wire/clubs/ClubInboxRecords.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

ClientOutcome MsbBoot(testing::FixtureBackend& fixture, const std::filesystem::path& data,
                      const std::function<void(kiln::HeadlessHost&)>& play, std::ostringstream& out,
                      std::optional<int> ageGroup = std::nullopt) {
    boot_rig::FolderBoot boot;
    boot.options = [&](ProgramOptions& options) { options.ageGroup = ageGroup; };
    return boot_rig::BootOnFolder(fixture, data, play, out, boot);
}

ScreenNames MsbCurrentScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? current->ScreenName() : ScreenNames::None;
}

// Which of the three bars are open now, in the order top, player, bottom.
std::vector<bool> MsbBarsOpen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    std::vector<bool> open;
    for (OverlayNames bar : {OverlayNames::TopBar, OverlayNames::PlayerBar, OverlayNames::BottomBar}) {
        const QuarnScreenBase* instance = screens != nullptr ? screens->GetOverlay(bar) : nullptr;
        open.push_back(instance != nullptr && instance->IsOpen());
    }
    return open;
}

bool MsbCapturedIs(const kiln::CaptureImage& image, float x, float y, kiln::Color colour) {
    const kiln::Color32 at = image.At(static_cast<int>(x * static_cast<float>(image.width - 1)),
                                      static_cast<int>((1.0f - y) * static_cast<float>(image.height - 1)));
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 &&
           std::abs(at.b - channel(colour.b)) <= 2;
}

// One finger through the engine's input: down at `fromX` (a fraction of the width) in the free
// band between the home screen's parts, moved over five frames by `dx` of the width and `dy`
// pixels (up when positive), lifted there.
void MsbSwipe(kiln::HeadlessHost& host, float fromX, float dx, float dy) {
    const kiln::Screen& screen = host.GetEngine().GetScreen();
    const float width = static_cast<float>(screen.GetWidth());
    const float y = 0.685f * static_cast<float>(screen.GetHeight());
    const auto touch = [&](float t, kiln::TouchPhase phase) {
        kiln::Touch finger;
        finger.fingerId = 0;
        finger.position = {(fromX + dx * t) * width, y + dy * t};
        finger.phase = phase;
        host.GetEngine().GetInput().SetTouches({finger});
        host.RunFrames(1, 30.0);
    };
    touch(0.0f, kiln::TouchPhase::Began);
    for (int step = 1; step < 5; ++step) touch(static_cast<float>(step) / 5.0f, kiln::TouchPhase::Moved);
    touch(1.0f, kiln::TouchPhase::Ended);
    host.GetEngine().GetInput().SetTouches({});
    host.RunFrames(1, 30.0);
}

// What one step of the walk saw once the screen it leads to was current (or its wait ran out).
struct MsbStep {
    const char* name;
    ScreenNames screen = ScreenNames::None;
    std::vector<bool> barsOpen;
    bool topBarDrawn = false;
    bool bottomBarDrawn = false;
    bool playerBarMinified = false;
};

bool MsbPlayerBarMinified() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const auto* bar = dynamic_cast<const UIPlayerBar*>(screens != nullptr ? screens->GetOverlay(OverlayNames::PlayerBar) : nullptr);
    return bar != nullptr && bar->m_barAnimator != nullptr && bar->m_barAnimator->GetBool("IsMinified");
}

// Boots to the home screen, then walks the main screens by the bottom bar's swipes (40 % of the
// width with 10 px up moves; 60 px up does not; a long downward drag does; the locked clubs tab
// stops a move off the store), leaves for the game modes (where only the player bar stays,
// minified) and comes back home.
TEST(MainScreenBarsCompositionTest, TheBarsShowOverHomeCardsAndStoreAndTheBottomBarsSwipesMoveBetweenThem) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-bars-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false;
    std::vector<MsbStep> steps;
    MsbBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_EQ(MsbCurrentScreen(), ScreenNames::HomeScreen);
        // The arrival chain's popups first: no swipe moves while a popup is open.
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }, {.gameSeconds = 20.0}));
        reached = true;
        // The clubs screen never opened: the clubs tab takes no swipe.
        if (Save* save = SaveManager::Current()) save->m_hasOpenedClubsFirstTime = false;
        const auto record = [&](const char* name, ScreenNames awaited) {
            boot_rig::RunUntil(host, [&] { return MsbCurrentScreen() == awaited && screens->AllAssetsLoaded(); },
                               {.gameSeconds = 5.0});
            host.RunFrames(3, 30.0);
            MsbStep step{name, MsbCurrentScreen(), MsbBarsOpen()};
            const kiln::CaptureImage image = host.Capture();
            step.topBarDrawn = MsbCapturedIs(image, 0.005f, 0.995f, MainScreenBarColours::TopBar) &&
                               MsbCapturedIs(image, 0.995f, 0.995f, MainScreenBarColours::TopBar);
            step.bottomBarDrawn = MsbCapturedIs(image, 0.005f, 0.002f, MainScreenBarColours::BottomBar);
            step.playerBarMinified = MsbPlayerBarMinified();
            steps.push_back(step);
        };
        record("home", ScreenNames::HomeScreen);
        MsbSwipe(host, 0.8f, -0.4f, 10.0f);
        record("swiped to cards", ScreenNames::CardsScreen);
        MsbSwipe(host, 0.8f, -0.4f, 10.0f);
        record("swiped to the store", ScreenNames::StoreScreen);
        MsbSwipe(host, 0.2f, 0.4f, 60.0f);
        record("60 px up: still the store", ScreenNames::StoreScreen);
        MsbSwipe(host, 0.8f, -0.4f, 10.0f);
        record("the clubs tab is locked: still the store", ScreenNames::StoreScreen);
        MsbSwipe(host, 0.1f, 0.8f, -400.0f);
        record("a long downward drag back to cards", ScreenNames::CardsScreen);
        MsbSwipe(host, 0.2f, 0.4f, 10.0f);
        record("swiped home", ScreenNames::HomeScreen);
        QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
        record("the game modes", ScreenNames::GameModeScreen);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        record("home again", ScreenNames::HomeScreen);
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    struct Expected {
        ScreenNames screen;
        bool bars;  // all three; else the player bar alone
    };
    const std::vector<Expected> expected = {
        {ScreenNames::HomeScreen, true},  {ScreenNames::CardsScreen, true},    {ScreenNames::StoreScreen, true},
        {ScreenNames::StoreScreen, true}, {ScreenNames::StoreScreen, true},    {ScreenNames::CardsScreen, true},
        {ScreenNames::HomeScreen, true},  {ScreenNames::GameModeScreen, false}, {ScreenNames::HomeScreen, true},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const MsbStep& step = steps[i];
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.screen, expected[i].screen) << UIEnumName(step.screen);
        EXPECT_EQ(step.barsOpen, expected[i].bars ? std::vector<bool>(3, true) : (std::vector<bool>{false, true, false}));
        EXPECT_EQ(step.playerBarMinified, !expected[i].bars) << "minified over the game modes only";
        if (expected[i].bars) {
            EXPECT_TRUE(step.topBarDrawn) << "the top bar across the top";
            EXPECT_TRUE(step.bottomBarDrawn) << "the bottom bar across the bottom";
        }
    }
}

// The bars over the game's rooms in the booted program: a club message on the fixture reaches
// the clubs inbox by its sync and lights the top bar's inbox icon (the program's news hook and
// the clubs inbox's update event); new-item marks of a driver and of an objective count on the
// cards and objectives badges (the cards badge through the save's new-cards total over the badge
// store); the objectives tab shows only with an active campaign and the
// clubs tab shows the badge of the player's club in place of its icon.
TEST(MainScreenBarsCompositionTest, TheInboxIconAndTheTabsBadgesFollowTheGamesRooms) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-bar-badges-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, iconBefore = true, iconAfter = false, objectivesTabShown = true, objectivesActive = false;
    bool clubsIcon = false, clubBadge = true;
    std::string cardsCount, objectivesCount;
    int objectivesMarks = 0;
    bool cardsShown = false, objectivesShown = false;
    int32_t totalNewCards = 0, saveNewCards = -1;
    bool inClub = false;
    MsbBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }, {.gameSeconds = 20.0}));
        auto* top = dynamic_cast<UITopBar*>(screens->GetOverlay(OverlayNames::TopBar));
        auto* bottom = dynamic_cast<UIBottomBar*>(screens->GetOverlay(OverlayNames::BottomBar));
        ASSERT_TRUE(top != nullptr && bottom != nullptr && top->IsOpen() && bottom->IsOpen());
        reached = true;
        iconBefore = top->m_inboxNotificationIcon->IsActiveSelf();

        const Save* save = SaveManager::Current();
        ASSERT_NE(save, nullptr);
        const std::shared_ptr<testing::FixtureClubLeague> league = testing::FixtureClubLeague::Current();
        ASSERT_NE(league, nullptr);
        {
            std::lock_guard lock(league->mutex);
            league->AddMessage(save->m_quarnId, static_cast<int>(QuarnClubsInbox::MessageType::ClubWideMessage), 60, 3600);
        }
        IQZClubManager* clubs = Game::QZClubManager();
        IClubsInboxManager* inbox = clubs != nullptr ? clubs->ClubsInboxManager() : nullptr;
        ASSERT_NE(inbox, nullptr);
        inbox->SyncInbox();
        iconAfter = boot_rig::RunUntil(host, [&] { return top->m_inboxNotificationIcon->IsActiveSelf(); }, {.gameSeconds = 5.0});

        auto* marks = dynamic_cast<UINotificationsRow*>(Game::UINotificationManager());
        ASSERT_NE(marks, nullptr);
        marks->Get().AddNewNotification(UINotificationGroup::DRIVERS, "bar-badges-driver");
        marks->Get().AddNewNotification(UINotificationGroup::OBJECTIVES, "bar-badges-objective");
        EventRouter::Global().RouteEvent(QZEventCode::CardsNotificationsChange);
        EventRouter::Global().RouteEvent(QZEventCode::ObjectivesNotificationChanged);
        host.RunFrames(2, 30.0);
        for (UINotificationGroup group : {UINotificationGroup::GEARBOX, UINotificationGroup::BRAKES, UINotificationGroup::ENGINE,
                                          UINotificationGroup::SUSPENSION, UINotificationGroup::FRONTWING,
                                          UINotificationGroup::REARWING, UINotificationGroup::DRIVERS}) {
            totalNewCards += marks->Get().GetBadgeCountByGroup(group);
        }
        saveNewCards = SaveManager::Current()->GetTotalNewCards();
        const auto* member = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        inClub = member != nullptr && member->IsUserInClub();
        cardsShown = bottom->m_cardsNotificationBadge->GetGameObject().IsActiveSelf();
        cardsCount = bottom->m_cardsNotificationBadge->m_label->GetText();
        objectivesShown = bottom->m_objectivesNotificationBadge->GetGameObject().IsActiveSelf();
        objectivesCount = bottom->m_objectivesNotificationBadge->m_label->GetText();
        objectivesMarks = marks->Get().GetBadgeCountByGroup(UINotificationGroup::OBJECTIVES);
        auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager());
        objectivesActive = objectives != nullptr && objectives->HasActiveCampaign();
        objectivesTabShown = bottom->m_tabButtons[4]->GetGameObject().IsActiveSelf();
        clubsIcon = bottom->m_clubsIcon->IsActiveSelf();
        clubBadge = bottom->m_clubBadgeWidget->GetGameObject().IsActiveSelf();
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    EXPECT_FALSE(iconBefore) << "nothing new in the inbox at first";
    EXPECT_TRUE(iconAfter) << "the club message lights the inbox icon";
    EXPECT_GE(totalNewCards, 1) << "the driver's mark counts among the new cards";
    EXPECT_EQ(saveNewCards, totalNewCards) << "the save's new-cards total counts the badge store's marks";
    EXPECT_TRUE(cardsShown);
    EXPECT_EQ(cardsCount, std::to_string(totalNewCards));
    EXPECT_TRUE(objectivesShown);
    // The test's mark beside the sync's marks of the complete objectives not claimed yet.
    EXPECT_GE(objectivesMarks, 1);
    EXPECT_EQ(objectivesCount, std::to_string(objectivesMarks));
    EXPECT_EQ(objectivesTabShown, objectivesActive);
    EXPECT_TRUE(inClub) << "the fixture's player starts in a club";
    EXPECT_FALSE(clubsIcon) << "in a club";
    EXPECT_TRUE(clubBadge);
}

// A player whose region asks for the age gate (the region check fails, so it is required)
// answers it: a clubmate's message reaches the inbox and lights the icon for an adult, and
// reaches a restricted age group not at all (the inbox's age rule is the consent flow's).
TEST(MainScreenBarsCompositionTest, ARestrictedAgeGroupGetsNoClubmatesInboxMessages) {
    for (const auto& [ageGroup, shown] : {std::pair{1, false}, std::pair{3, true}}) {
        SCOPED_TRACE("age group " + std::to_string(ageGroup));
        const boot_rig::ProgramRows programRows;
        testing::FixtureBackend fixture;
        fixture.EnableGameSide();
        testing::ScriptedReply refused;
        refused.status = 500;
        fixture.Script("api/cmp/*", refused);
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("pitlune-client-inbox-age-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        std::ostringstream out;
        bool reached = false, iconAfter = !shown;
        MsbBoot(fixture, data, [&](kiln::HeadlessHost& host) {
            QuarnScreenManager* screens = Game::ScreenManager();
            ASSERT_NE(screens, nullptr);
            ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }, {.gameSeconds = 20.0}));
            auto* top = dynamic_cast<UITopBar*>(screens->GetOverlay(OverlayNames::TopBar));
            ASSERT_TRUE(top != nullptr && top->IsOpen());
            ASSERT_FALSE(top->m_inboxNotificationIcon->IsActiveSelf());
            reached = true;
            const Save* save = SaveManager::Current();
            ASSERT_NE(save, nullptr);
            const std::shared_ptr<testing::FixtureClubLeague> league = testing::FixtureClubLeague::Current();
            ASSERT_NE(league, nullptr);
            {
                std::lock_guard lock(league->mutex);
                league->AddMessage(save->m_quarnId, static_cast<int>(QuarnClubsInbox::MessageType::ClubWideMessage), 60, 3600);
            }
            IQZClubManager* clubs = Game::QZClubManager();
            IClubsInboxManager* inbox = clubs != nullptr ? clubs->ClubsInboxManager() : nullptr;
            ASSERT_NE(inbox, nullptr);
            inbox->SyncInbox();
            iconAfter = boot_rig::RunUntil(host, [&] { return top->m_inboxNotificationIcon->IsActiveSelf(); }, {.gameSeconds = 5.0});
        }, out, ageGroup);
        fixture.ReleaseHeld();
        std::filesystem::remove_all(data);
        ASSERT_TRUE(reached) << out.str();
        EXPECT_NE(out.str().find("consent: age gate required: true"), std::string::npos) << out.str();
        EXPECT_EQ(iconAfter, shown) << "the clubmate's message lights the inbox icon only for a player of an allowed age";
    }
}

// A session restart in the booted program starts a fresh session state for the bars: the top
// bar over the new home screen shows the balances as they stand, without counting from what the
// last session showed (here a stale zero) and without "Collect".
TEST(MainScreenBarsCompositionTest, ARestartShowsTheBalancesWithoutACountFromTheLastSession) {
    const boot_rig::ProgramRows programRows;
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-bar-restart-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::ostringstream out;
    bool reached = false, backHome = false, freshState = false, collect = true, fromBootAfter = true;
    std::string shownSoft;
    int64_t soft = -1;
    MsbBoot(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] { return !screens->IsAnyPopupOpen(); }, {.gameSeconds = 20.0}));
        reached = true;
        const std::shared_ptr<UiSessionState> before = Game::UiSessionState();
        ASSERT_NE(before, nullptr);
        ASSERT_FALSE(before->UiTopBarState.m_fromBoot);
        // What the last session would count from, were its state kept.
        before->UiTopBarState.PreviousSoftCurrency = before->UiTopBarState.CurrentSoftCurrency = 0;
        Game::Restart();
        const auto topBar = [] {
            const QuarnScreenManager* now = Game::ScreenManager();
            auto* bar = dynamic_cast<UITopBar*>(now != nullptr ? now->GetOverlay(OverlayNames::TopBar) : nullptr);
            return bar != nullptr && bar->IsOpen() ? bar : nullptr;
        };
        backHome = boot_rig::RunUntil(host, [&] {
            return Game::Instance() != nullptr && !Game::RestartPending() && MsbCurrentScreen() == ScreenNames::HomeScreen &&
                   topBar() != nullptr;
        }, {.gameSeconds = 60.0});
        host.RunFrames(3, 30.0);
        freshState = Game::UiSessionState() != before;
        if (UITopBar* bar = topBar()) {
            collect = bar->m_softAnimator->GetBool(UITopBar::k_collectTrigger);
            shownSoft = bar->m_softAnimatedNumber->GetText();
        }
        if (const SessionState* session = Game::BackendSessionState()) soft = session->SoftCurrency;
        fromBootAfter = Game::UiSessionState()->UiTopBarState.m_fromBoot;
    }, out);
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str();
    ASSERT_TRUE(backHome) << out.str();
    EXPECT_TRUE(freshState);
    EXPECT_FALSE(fromBootAfter) << "the new home's top bar took the balances";
    EXPECT_GT(soft, 0);
    EXPECT_EQ(shownSoft, std::to_string(soft));
    EXPECT_FALSE(collect) << "no count from the last session's zero";
}

}  // namespace
}  // namespace pitlune::client
