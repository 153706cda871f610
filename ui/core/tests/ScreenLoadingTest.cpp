/*
 * The tests follow screens, popups and overlays from request to loaded instance, with loads slowed
 * to several frames so that the states between can be seen. A request first waits in a queue, then
 * takes one of five load slots, and ends as an instance that is opened or parked closed. Requests
 * that are to open something also close the input gate, which must open again however the load
 * ends. The fixture supplies a world and a kit of templates; templates are added first, then the
 * manager is started, then requests are made. Failed loads run as one parameterised test over
 * every kind of failure.
 */
#include "ui/core/GestureController.h"
#include "ui/core/tests/UITemplateKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune {
namespace {

using uitest::TemplateSpec;
using uitest::UITemplateKit;

// One more than the five load slots, so one name has to wait. The order matters: the cancel test
// relies on CardsScreen, the last, being the one left waiting.
constexpr ScreenNames k_six[] = {ScreenNames::HomeScreen,    ScreenNames::RaceScreen,  ScreenNames::SeriesScreen,
                                 ScreenNames::RankingScreen, ScreenNames::StoreScreen, ScreenNames::CardsScreen};

// A load that takes three frames can be caught between its start and its end.
kiln::testing::TestWorld::Options SlowLoads() {
    kiln::testing::TestWorld::Options options;
    options.resourceLoadFrames = 3;
    return options;
}

class ScreenLoadingTest : public ::testing::Test {
protected:
    // The kit works on the world, so m_world has to stay declared before m_kit: members are built
    // in the order of their declaration and destroyed in reverse.
    ScreenLoadingTest() : m_world(SlowLoads()), m_kit(m_world) {}

    void AddSix(TemplateSpec spec = {}) {
        for (ScreenNames name : k_six) m_kit.AddScreen(name, spec);
    }
    QuarnScreenManager& Manager() { return m_kit.Manager(); }
    // Runs frames, checking after each that no more than five loads are in flight.
    int RunChecked(int frames) {
        // The highest count seen after any frame is returned, and the caller does the comparison.
        // Some tests use it just to let frames pass.
        int most = 0;
        for (int i = 0; i < frames; ++i) {
            m_world.RunFrame();
            most = std::max(most, Manager().ActiveLoads());
        }
        return most;
    }

    uitest::World m_world;
    UITemplateKit m_kit;
};

TEST_F(ScreenLoadingTest, SixPrewarmsNeverMoreThanFiveInFlight) {
    TemplateSpec prewarmed;
    prewarmed.prewarm = true;
    AddSix(prewarmed);
    QuarnScreenManager& manager = m_kit.StartManager();
    int created = 0;
    // Subscribed before the prewarm, so that no creation is missed in the count of six.
    auto subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
        EventRouter::Global(), EventRouter::Handler0([&] { ++created; }), {EventValue(QuarnUIEventCode::ScreenCreated)});

    manager.PrewarmScreens(QuarnScreenManagerScreenUsage::Frontend);
    // The preload task fills every slot at once; the sixth waits for a free one.
    EXPECT_EQ(manager.ActiveLoads(), 5);
    EXPECT_EQ(manager.AwaitingCount(), 1u);
    EXPECT_FALSE(GestureController::WaitingForScreens());  // nothing is to open
    EXPECT_LE(RunChecked(20), 5);
    EXPECT_TRUE(manager.AllAssetsLoaded());
    EXPECT_EQ(created, 6);
    for (ScreenNames name : k_six) {
        ASSERT_TRUE(manager.IsScreenInstanceLoaded(name)) << UIEnumName(name);
        EXPECT_FALSE(manager.IsScreenOpen(name));  // parked closed
    }
    // Prewarming creates instances but makes none of them the current screen.
    EXPECT_EQ(manager.CurrentScreen(), nullptr);
}

// Single prewarm requests sent over the event bus do not start at once, unlike PrewarmScreens,
// which fills the slots inside the call. All six are still waiting until a frame runs, and that
// frame starts just one.
TEST_F(ScreenLoadingTest, RequestsQueuedTogetherStartOnePerFrame) {
    AddSix();
    QuarnScreenManager& manager = m_kit.StartManager();
    for (ScreenNames name : k_six) EventRouter::Global().RouteEvent(QuarnUIEventCode::Prewarm, EventParameter(name));
    EXPECT_EQ(manager.AwaitingCount(), 6u);
    m_world.RunFrame();
    EXPECT_EQ(manager.ActiveLoads(), 1);
    EXPECT_LE(RunChecked(30), 5);
    EXPECT_TRUE(manager.AllAssetsLoaded());
}

TEST_F(ScreenLoadingTest, DuplicateRequestIsDropped) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    QuarnScreenManager& manager = m_kit.StartManager();
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    // The second request carries data and the first did not, yet it still counts as a duplicate:
    // the name alone decides, and the queue keeps one entry.
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen, std::make_shared<QuarnScreenData>());
    EXPECT_EQ(manager.AwaitingCount(), 1u);
    // The gate closes with the request itself, before any frame has started the load.
    EXPECT_TRUE(GestureController::WaitingForScreens());
    m_kit.RunUntilLoaded();
    EXPECT_TRUE(manager.IsScreenOpen(ScreenNames::HomeScreen));
    EXPECT_FALSE(GestureController::WaitingForScreens());
}

// An opening request meeting a pending prewarm makes it an opening one (waiting or in flight);
// a second opening request for it changes nothing.
TEST_F(ScreenLoadingTest, OpeningRequestUpgradesAPendingPrewarm) {
    for (bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight);
        // Each pass needs a world of its own, since after the first one HomeScreen would already
        // be loaded and there would be no pending prewarm to upgrade.
        uitest::World world(SlowLoads());
        UITemplateKit kit(world);
        kit.AddScreen(ScreenNames::HomeScreen);
        QuarnScreenManager& manager = kit.StartManager();
        EventRouter::Global().RouteEvent(QuarnUIEventCode::Prewarm, EventParameter(ScreenNames::HomeScreen));
        // One frame moves the request from the waiting queue into a load slot; without it the
        // request is still waiting.
        if (inFlight) world.RunFrame();
        EXPECT_EQ(manager.ActiveLoads(), inFlight ? 1 : 0);
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen, std::make_shared<QuarnScreenData>());
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        EXPECT_TRUE(GestureController::WaitingForScreens());
        // The sum covers both passes: the single request is either waiting or loading, and neither
        // go-to has added another beside it.
        EXPECT_EQ(manager.AwaitingCount() + manager.LoadingCount(), 1u);
        kit.RunUntilLoaded();
        ASSERT_NE(manager.CurrentScreen(), nullptr);
        EXPECT_EQ(manager.CurrentScreen()->ScreenName(), ScreenNames::HomeScreen);
        EXPECT_TRUE(manager.CurrentScreen()->IsOpen());
        EXPECT_FALSE(GestureController::WaitingForScreens());
    }
}

// A popup closed while it is still loading to open (waiting or in flight) arrives closed; opened
// again afterwards, it opens.
TEST_F(ScreenLoadingTest, APopupClosedWhileLoadingArrivesClosed) {
    for (bool inFlight : {false, true}) {
        SCOPED_TRACE(inFlight);
        uitest::World world(SlowLoads());
        UITemplateKit kit(world);
        kit.AddPopup(PopupNames::LoadingPopup);
        QuarnScreenManager& manager = kit.StartManager();
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        if (inFlight) world.RunFrame();
        // Closing takes back the wish to open but does not cancel the load, so the popup must
        // still exist once loading is done.
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        // Closed at once, while its load is still on its way.
        EXPECT_FALSE(manager.IsPopupOpen(PopupNames::LoadingPopup));
        kit.RunUntilLoaded();
        ASSERT_NE(manager.GetPopup(PopupNames::LoadingPopup), nullptr);
        EXPECT_FALSE(manager.IsPopupOpen(PopupNames::LoadingPopup));
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        // The instance is there already, so this opens it within the call, with no frame in
        // between.
        EXPECT_TRUE(manager.IsPopupOpen(PopupNames::LoadingPopup));
    }
}

// Six prewarms leave five in flight and one waiting. The cancel empties the queue only; the five
// run on to the end and are kept.
TEST_F(ScreenLoadingTest, CancelDropsWaitingLoadsOnly) {
    TemplateSpec prewarmed;
    prewarmed.prewarm = true;
    AddSix(prewarmed);
    QuarnScreenManager& manager = m_kit.StartManager();
    manager.PrewarmScreens(QuarnScreenManagerScreenUsage::Frontend);
    const ScreenNames sixth = ScreenNames::CardsScreen;
    EXPECT_TRUE(manager.IsScreenOpen(sixth));  // requested counts as open
    manager.CancelAwaitingPrewarm();
    EXPECT_EQ(manager.AwaitingCount(), 0u);
    EXPECT_FALSE(manager.IsScreenOpen(sixth));
    RunChecked(10);
    // The cancelled name no longer counts as outstanding, or this would stay false for good.
    EXPECT_TRUE(manager.AllAssetsLoaded());
    EXPECT_FALSE(manager.IsScreenInstanceLoaded(sixth));
    EXPECT_TRUE(manager.IsScreenInstanceLoaded(ScreenNames::HomeScreen));
    // A cancelled screen is not barred: a new request queues it again and it loads as usual.
    QuarnScreenManager::GoToScreen(sixth);
    EXPECT_EQ(manager.AwaitingCount(), 1u);
    m_kit.RunUntilLoaded();
    EXPECT_EQ(manager.CurrentScreen(), manager.GetScreen(sixth));
}

// The usage handed to UnloadScreens is the one to keep. Unloading for Race removes HomeScreen,
// while the Race screen and the overlay used by both stay.
TEST_F(ScreenLoadingTest, UnloadByUsage) {
    TemplateSpec frontend, race, both;
    frontend.prewarm = race.prewarm = both.prewarm = true;
    race.usage = QuarnScreenManagerScreenUsage::Race;
    both.usage = QuarnScreenManagerScreenUsage::Both;
    m_kit.AddScreen(ScreenNames::HomeScreen, frontend);
    m_kit.AddScreen(ScreenNames::RaceScreen, race);
    m_kit.AddOverlay(OverlayNames::TopBar, both);
    QuarnScreenManager& manager = m_kit.StartManager();
    manager.PrewarmScreens(QuarnScreenManagerScreenUsage::Both);
    // Asking for both usages is logged as an exception but not refused: the frames that follow
    // still load the screens of either usage.
    EXPECT_EQ(uitest::Messages(m_world, kiln::LogType::Exception),
              std::vector<std::string>{"base::Exception: Attempting to load screens that match both Game and Race. "
                                       "This will cause a huge memory spike!"});
    RunChecked(10);
    ASSERT_TRUE(manager.IsScreenInstanceLoaded(ScreenNames::HomeScreen));
    manager.UnloadScreens(QuarnScreenManagerScreenUsage::Race);
    EXPECT_FALSE(manager.IsScreenInstanceLoaded(ScreenNames::HomeScreen));
    EXPECT_TRUE(manager.IsScreenInstanceLoaded(ScreenNames::RaceScreen));
    EXPECT_TRUE(manager.IsOverlayInstanceLoaded(OverlayNames::TopBar));
    EXPECT_FALSE(manager.IsScreenOpen(ScreenNames::HomeScreen));
}

TEST(ScreenResourceTest, ABAlternativesAndEngineAssets) {
    ScreenResource entry("HomeScreen", 0, "UI/Home");
    entry.m_enableABTesting = true;
    // Group A has a path of its own and group B an empty one, so B shows the fall-back to the
    // entry's normal path.
    entry.m_abTests = {{ScreenResource::ABGroup::A, "", "UI/HomeA"}, {ScreenResource::ABGroup::B, "", ""}};
    ScreenResource::SetABTestingGroup(ScreenResource::ABGroup::A);
    EXPECT_EQ(entry.EffectivePath(), "UI/HomeA");
    ScreenResource::SetABTestingGroup(ScreenResource::ABGroup::B);
    EXPECT_EQ(entry.EffectivePath(), "UI/Home");  // B's alternative has no path
    // With the switch off, the alternatives are ignored even for group A, which has a path.
    entry.m_enableABTesting = false;
    ScreenResource::SetABTestingGroup(ScreenResource::ABGroup::A);
    EXPECT_EQ(entry.EffectivePath(), "UI/Home");
    // The group is set on the class and not on the entry, so it would carry over into later tests
    // if it were not put back.
    ScreenResource::SetABTestingGroup(ScreenResource::ABGroup::None);

    // GetKilnAsset matches by path hash and answers the first loaded match, or none when it is
    // of another type.
    uitest::World world;
    world.GetEngine().GetResources().RegisterAsset("Atlases/Components",
                                                   [] { return std::make_shared<kiln::TextAsset>("components"); });
    UITemplateKit kit(world);
    QuarnScreenManager& manager = kit.StartManager();
    // Marked for both usages, so a prewarm for the frontend alone picks it up too.
    manager.m_gameSectionKilnResources = {KilnAssetResource("Atlases/Components", QuarnScreenManagerScreenUsage::Both)};
    manager.PrewarmScreens(QuarnScreenManagerScreenUsage::Frontend);
    // Engine assets count towards AllAssetsLoaded just as screens do.
    EXPECT_FALSE(manager.AllAssetsLoaded());
    world.RunFrames(3);
    EXPECT_TRUE(manager.AllAssetsLoaded());
    ASSERT_NE(manager.GetKilnAsset<kiln::TextAsset>("Atlases/Components"), nullptr);
    EXPECT_EQ(manager.GetKilnAsset<kiln::TextAsset>("Atlases/Components")->GetText(), "components");
    EXPECT_EQ(manager.GetKilnAsset<kiln::JsonAsset>("Atlases/Components"), nullptr);
    EXPECT_EQ(manager.GetKilnAsset<kiln::TextAsset>("Atlases/Currency"), nullptr);
}

// Every way a go-to can fail ends the same: nothing left queued, the gate open again, an error
// (once per name for a name with no template), and the screen that was shown still (or again) shown.
enum class Failure { NoTemplate, NoScreenBase, NotInTable, EmptyPath };

// The names are looked up by the enum's numeric value, so this list must keep the order and length
// of Failure. GoogleTest also needs each name to be unique and made of letters, digits or
// underscores.
std::string FailureName(const ::testing::TestParamInfo<Failure>& info) {
    constexpr const char* k_names[] = {"NoTemplate", "NoScreenBase", "NotInTable", "EmptyPath"};
    return k_names[static_cast<int>(info.param)];
}

class FailedLoadTest : public ScreenLoadingTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedLoadTest, EndsWithTheGateOpenAndThePreviousScreenShown) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    // Each failure turns one thing off and leaves the rest valid. For NotInTable the screen is not
    // added at all, so the other switches do not matter there.
    TemplateSpec broken;
    broken.registerTemplate = GetParam() != Failure::NoTemplate;
    broken.withScreenBase = GetParam() != Failure::NoScreenBase;
    broken.emptyPath = GetParam() == Failure::EmptyPath;
    if (GetParam() != Failure::NotInTable) m_kit.AddScreen(ScreenNames::StoreScreen, broken);
    // These counts belong to the class and outlive a single test. Without the reset, the count of
    // 6 and the one logged error would depend on which cases ran before.
    QuarnScreenManager::ForgetOpenedWithoutTemplate();
    QuarnScreenManager& manager = m_kit.StartManager();
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    m_kit.RunUntilLoaded();
    QuarnScreenBase* home = manager.CurrentScreen();
    ASSERT_NE(home, nullptr);
    // Messages from loading HomeScreen are dropped, so the error count below covers the failed
    // attempts only.
    m_world.ClearMessages();

    std::size_t objects = 0;
    // Six attempts against five slots: if a failed load kept its slot, the first five would use
    // them all up and the sixth could never finish.
    for (int attempt = 0; attempt < 6; ++attempt) {
        // From the second attempt on: the template itself is made by the first load.
        if (attempt == 1) objects = m_world.GetEngine().GetObjectCount();  // more than the five load slots
        QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
        m_kit.RunUntilLoaded();
        m_world.RunFrames(3);
        EXPECT_EQ(manager.AwaitingCount() + manager.LoadingCount(), 0u);
        EXPECT_TRUE(manager.AllAssetsLoaded());
        EXPECT_FALSE(GestureController::WaitingForScreens());
        // The go-to closes HomeScreen before the load has failed, so being open here means the
        // failure brought it back, as the same instance.
        EXPECT_EQ(manager.CurrentScreen(), home);
        EXPECT_TRUE(home->IsOpen());
        EXPECT_FALSE(manager.IsScreenOpen(ScreenNames::StoreScreen));
    }
    // A load that fails logs each attempt; a name with no template (not in the table, or no
    // template path) logs its first attempt only and counts every one.
    const bool noTemplate = GetParam() == Failure::NotInTable || GetParam() == Failure::EmptyPath;
    const std::vector<std::string> errors = uitest::Messages(m_world, kiln::LogType::Error);
    EXPECT_EQ(errors.size(), noTemplate ? 1u : 6u);
    const auto& missing = QuarnScreenManager::OpenedWithoutTemplate();
    // The count is read only when the key exists, so the cases that do have a template compare 0
    // with 0.
    EXPECT_EQ(missing.contains("screen StoreScreen") ? missing.at("screen StoreScreen") : 0, noTemplate ? 6 : 0);
    for (const std::string& error : errors) EXPECT_NE(error.find("StoreScreen"), std::string::npos) << error;
    if (GetParam() == Failure::NoTemplate) {
        EXPECT_NE(errors[0].find("\"UI/StoreScreen\""), std::string::npos);
    }
    // The number was taken before the second attempt, so five further failures must not have added
    // a single object.
    EXPECT_EQ(m_world.GetEngine().GetObjectCount(), objects);  // no broken copy left behind
    // Opening the gate starts a short grace time in which presses are still refused; 0.3 s is well
    // past it, so a refusal here would mean the gate is stuck.
    uitest::RunUntilTime(m_world, m_world.GetEngine().GetTime().GetUnscaledTimeAsDouble() + 0.3);
    EXPECT_TRUE(GestureController::CanPressButton(0, false));
}

// A load that fails after another screen was opened meanwhile leaves that screen shown: the
// screen the go-to closed comes back only while it is still the current one.
TEST_F(ScreenLoadingTest, AFailedLoadNeverReopensAScreenOverOneOpenedSince) {
    m_kit.AddScreen(ScreenNames::HomeScreen);
    TemplateSpec prewarmed;
    prewarmed.prewarm = true;
    // RankingScreen is loaded beforehand, so that it can open while the failing load of
    // StoreScreen is still pending.
    m_kit.AddScreen(ScreenNames::RankingScreen, prewarmed);
    TemplateSpec broken;
    broken.registerTemplate = false;
    m_kit.AddScreen(ScreenNames::StoreScreen, broken);
    QuarnScreenManager& manager = m_kit.StartManager();
    manager.PrewarmScreens(QuarnScreenManagerScreenUsage::Frontend);
    QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
    m_kit.RunUntilLoaded();
    QuarnScreenBase* home = manager.CurrentScreen();
    ASSERT_NE(home, nullptr);

    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);  // closes home; the load fails later
    EXPECT_EQ(manager.LoadingCount() + manager.AwaitingCount(), 1u);
    QuarnScreenManager::GoToScreen(ScreenNames::RankingScreen);  // loaded already: opens at once
    // StoreScreen's load fails in here, after RankingScreen has become the current screen.
    // Bringing HomeScreen back now would leave two screens open.
    m_kit.RunUntilLoaded();
    m_world.RunFrames(3);
    ASSERT_EQ(manager.LoadingCount() + manager.AwaitingCount(), 0u);
    EXPECT_TRUE(manager.IsScreenOpen(ScreenNames::RankingScreen));
    EXPECT_EQ(manager.CurrentScreen()->ScreenName(), ScreenNames::RankingScreen);
    EXPECT_FALSE(home->IsOpen());
}

// Every Failure value runs as a test of its own under its name from FailureName. A new value has
// to be added here as well as to that list of names.
INSTANTIATE_TEST_SUITE_P(Cases, FailedLoadTest,
                         ::testing::Values(Failure::NoTemplate, Failure::NoScreenBase, Failure::NotInTable,
                                           Failure::EmptyPath),
                         FailureName);

}  // namespace
}  // namespace pitlune
