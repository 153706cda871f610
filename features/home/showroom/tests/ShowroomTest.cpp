// The showroom's stages as the screens and popups see them: the screen rule by screen, state and
// entrance moment; the home camera timeline across visits; the tall-screen lens; the spinner's
// segments, car animation time and pulses; the crate stage held over changing screens; the
// crate models and the race results cars.
#include "features/home/showroom/Showroom.h"
#include "features/home/showroom/ShowroomScreens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {
namespace {

// The scene as state (shown objects, enabled animators, the timeline) plus a log of the calls
// that have effects beyond state ("trigger:SpinnerRing:Start", "pulse:4", "render", ...).
struct FakeScene final : IShowroomScene {
    bool active = true;  // the engine creates the scene active; the showroom hides it
    std::map<ShowroomObject, bool> shown;
    std::map<ShowroomAnimator, bool> enabled;
    // Lets a test stop the spinner car's animation. The other animators report that they are
    // playing whatever this says.
    bool carAnimatorPlaying = true;
    double timelineInitial = 0.5;
    // Starts at the initial time and moves only when the showroom or a test assigns it.
    // PlayTimeline counts the call but lets no time pass.
    double timeline = 0.5;
    int timelinePlays = 0;
    // 1920 / 1080 is the tallest shape in these tests that still leaves the lens alone, so a rig
    // gets no lens change unless its test sets another size.
    int32_t width = 1080, height = 1920;
    // Holds an entry only for a lens that the showroom has set, so an empty map means that the
    // cameras keep their own value.
    std::map<ShowroomLens, float> fov;
    std::pair<ShowroomLivery, ShowroomLivery> raceCars{ShowroomLivery::None, ShowroomLivery::None};
    std::vector<std::string> calls;
    bool listening = false;

    bool IsActive() const override { return active; }
    void SetActive(bool a) override { active = a; }
    void SetShown(ShowroomObject o, bool s) override { shown[o] = s; }
    // An object that was never switched counts as hidden. The lookup uses find, so asking adds no
    // entry.
    bool IsShown(ShowroomObject o) const override {
        const auto it = shown.find(o);
        return it != shown.end() && it->second;
    }
    void SetAnimatorEnabled(ShowroomAnimator a, bool e) override { enabled[a] = e; }
    bool IsAnimatorPlaying(ShowroomAnimator a) const override {
        return a == ShowroomAnimator::SpinnerCar ? carAnimatorPlaying : true;
    }
    // The animator is logged as its enum number, so an expectation reads like
    // "trigger:0:TransitionIn".
    void SetTrigger(ShowroomAnimator a, std::string_view n) override {
        calls.push_back("trigger:" + std::to_string(static_cast<int>(a)) + ":" + std::string(n));
    }
    void ResetTrigger(ShowroomAnimator a, std::string_view n) override {
        calls.push_back("reset:" + std::to_string(static_cast<int>(a)) + ":" + std::string(n));
    }
    // The entry leaves the animator out, so an expectation on it checks the name and the value but
    // not which animator received them.
    void SetInt(ShowroomAnimator, std::string_view n, int32_t v) override {
        calls.push_back("int:" + std::string(n) + "=" + std::to_string(v));
    }
    // Leaves no trace in the log. The spinner tests check the car's animation time through the
    // showroom's own SpinnerAnimTime instead.
    void SetFloat(ShowroomAnimator, std::string_view, float) override {}
    void SetBool(ShowroomAnimator, std::string_view n, bool v) override {
        calls.push_back("bool:" + std::string(n) + "=" + (v ? "1" : "0"));
    }
    void UpdateAnimator(ShowroomAnimator, float) override {}
    // Here the trigger's name comes first, as in "Pulse:4", which lets a test count the pulses of
    // all segments by their prefix.
    void SetSegmentTrigger(int32_t segment, std::string_view n) override {
        calls.push_back(std::string(n) + ":" + std::to_string(segment));
    }
    double TimelineInitialTime() const override { return timelineInitial; }
    double TimelineTime() const override { return timeline; }
    void SetTimelineTime(double t) override { timeline = t; }
    void PlayTimeline() override { ++timelinePlays; }
    int32_t CameraPixelWidth() const override { return width; }
    int32_t CameraPixelHeight() const override { return height; }
    void SetLensFieldOfView(ShowroomLens l, float d) override { fov[l] = d; }
    // Notes whether the car was shown at the moment of the picture. The final state cannot tell,
    // since a stage such as the spinner hides the car right afterwards.
    void RenderCarToTexture() override { calls.push_back(IsShown(ShowroomObject::Car) ? "render" : "render-hidden"); }
    void SetCrateMaterial(bool freeList, const std::string& m) override {
        calls.push_back(std::string(freeList ? "free-material:" : "standard-material:") + m);
    }
    void ShowRaceWeekendDecorations(int32_t t) override { calls.push_back("decorations:" + std::to_string(t)); }
    void SetResultsPositionTexts(const std::string& t) override { calls.push_back("position:" + t); }
    void SetConfettiTheme(const std::string& t) override { calls.push_back("confetti:" + t); }
    void SetRaceResultsCars(ShowroomLivery w, ShowroomLivery l) override { raceCars = {w, l}; }
    void SetSpinnerCarMaterial(const std::optional<std::string>&) override {}
    // The cast drops the fraction, so the log holds whole degrees such as "ring:90".
    void SetRingRotation(float y) override { calls.push_back("ring:" + std::to_string(static_cast<int>(y))); }
    void SetTyreSmoke(bool p) override { calls.push_back(p ? "smoke-on" : "smoke-off"); }
    // The first digit is whether the trails emit, and a trailing "c" marks a clear: "skid:0c"
    // stops and clears, "skid:1" emits without clearing.
    void SetSkidmarks(bool e, bool c) override {
        calls.push_back(std::string("skid:") + (e ? "1" : "0") + (c ? "c" : ""));
    }
    void ListenToLivery(bool l) override { listening = l; }

    // Compares whole entries, so counting "Pulse:1" does not pick up "Pulse:11".
    size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
};

// The stage group of each state, to check that exactly one shows.
const std::map<ShowroomState, ShowroomObject> k_groups{
    {ShowroomState::Home, ShowroomObject::HomeBackground},
    {ShowroomState::Liveries, ShowroomObject::LiveriesBackground},
    {ShowroomState::CrateOpen, ShowroomObject::CrateOpenGroup},
    {ShowroomState::TradeMaxAssets, ShowroomObject::TradeGroup},
    {ShowroomState::Results, ShowroomObject::ResultsGroup},
    {ShowroomState::RaceResults, ShowroomObject::RaceResultsGroup},
    {ShowroomState::Spinner, ShowroomObject::SpinnerGroup},
    {ShowroomState::LiveryPreview, ShowroomObject::LiveryPreviewGroup},
    {ShowroomState::SeasonRefresh, ShowroomObject::SeasonRefreshBackground},
};

// A showroom over the fake scene whose surroundings a test can change at any time. The services
// read the members on each call, so assigning current, playerWon or firstRun takes effect without
// building a new showroom.
struct ShowroomRig {
    FakeScene scene;
    std::optional<ScreenNames> current = ScreenNames::HomeScreen;
    std::optional<bool> playerWon = true;
    bool firstRun = false;
    std::vector<std::string> errors;
    // Members are initialised in the order of their declaration, so this one has to stay below the
    // scene and the values that the services read. A call made during construction then finds them
    // ready.
    Showroom showroom{scene, Services(), true};

    Showroom::Services Services() {
        Showroom::Services s;
        s.currentScreen = [this] { return current; };
        s.playerWonRace = [this] { return playerWon; };
        s.firstRunInProgress = [this] { return firstRun; };
        s.qualityLevel = [] { return 2; };
        s.logError = [this](std::string_view e) { errors.emplace_back(e); };
        return s;
    }

    // Puts the showroom in a state the way its owner does.
    void Enter(ShowroomState state) {
        switch (state) {
            // Passes a finished entrance because the liveries, results, race results and spinner
            // stages do not give way to the home screen before that moment.
            case ShowroomState::Home: showroom.ToggleShowroomByScreen(ScreenNames::HomeScreen, true); break;
            case ShowroomState::Liveries: showroom.EnableLiveriesShowroom(true); break;
            case ShowroomState::Results: showroom.EnableResultsShowroom(); break;
            case ShowroomState::RaceResults: showroom.EnableRaceResultsShowroom(); break;
            case ShowroomState::Spinner: showroom.EnableSpinnerShowroom(true); break;
            case ShowroomState::SeasonRefresh: showroom.EnableSeasonRefreshShowroom(true); break;
            case ShowroomState::LiveryPreview: showroom.EnableLiveryPreviewShowroom(true); break;
            // This stage and the trade stage also mark a popup as active, and from then on the
            // screen rule is ignored until the popup is closed.
            case ShowroomState::CrateOpen: showroom.EnableCrateOpenShowroom({}); break;
            case ShowroomState::TradeMaxAssets: showroom.EnableMaxTradeInShowroom(true); break;
            // Other is where a new showroom starts, so entering it needs no call, and the check
            // below holds on a fresh rig only because nothing has happened yet.
            default: break;
        }
        EXPECT_EQ(showroom.State(), state);
    }

    // Other has no entry in k_groups, so passing it demands that all the groups are hidden.
    void ExpectOnlyGroupOf(ShowroomState state) const {
        for (const auto& [s, group] : k_groups) {
            EXPECT_EQ(scene.IsShown(group), s == state) << "group of state " << static_cast<int>(s);
        }
    }
};

TEST(Showroom, CreationLeavesTheSceneInactiveWithNoStage) {
    ShowroomRig rig;
    EXPECT_TRUE(Showroom::HasInstance());
    EXPECT_EQ(Showroom::Instance(), &rig.showroom);
    EXPECT_FALSE(rig.scene.active);
    EXPECT_EQ(rig.showroom.State(), ShowroomState::Other);
    // -1 stands for no segment yet, which is why the first spinner update remembers a segment
    // without a pulse.
    EXPECT_EQ(rig.showroom.SpinnerSegment(), -1);
    EXPECT_FALSE(rig.scene.IsShown(ShowroomObject::HomeLensEffects));
}

TEST(Showroom, ScreenRuleByScreenStateAndEntranceMoment) {
    using S = ShowroomState;
    using N = ScreenNames;
    // One call of the screen rule: the stage it starts from, the screen that enters, whether the
    // entrance has finished, and the stage and activity expected afterwards.
    struct Case {
        S from;
        N screen;
        bool hasTransitioned;
        S expected;
        bool active;
    };
    // Most screens act only once their entrance has finished: the spinner screen leaves Home in
    // place at the start and takes the scene at the end. Home is the exception, since from Other,
    // SeasonRefresh and LiveryPreview it takes over at once. Some screens, such as DebriefScreen,
    // keep the running stage even at the end, while RaceScreen and StoreScreen then drop it and
    // hide the scene.
    const Case cases[] = {
        {S::Other, N::HomeScreen, false, S::Home, true},
        {S::SeasonRefresh, N::HomeScreen, false, S::Home, true},
        {S::LiveryPreview, N::HomeScreen, false, S::Home, true},
        // These stages keep the scene until the home screen has finished its entrance.
        {S::Liveries, N::HomeScreen, false, S::Liveries, true},
        {S::Results, N::HomeScreen, false, S::Results, true},
        {S::RaceResults, N::HomeScreen, false, S::RaceResults, true},
        {S::Spinner, N::HomeScreen, false, S::Spinner, true},
        {S::Liveries, N::HomeScreen, true, S::Home, true},
        {S::Spinner, N::HomeScreen, true, S::Home, true},
        {S::Other, N::RaceWinningsScreen, false, S::Other, false},
        {S::Other, N::RaceWinningsScreen, true, S::RaceResults, true},
        {S::Home, N::FeatureRaceWinningsScreen, true, S::RaceResults, true},
        {S::Home, N::DebriefScreen, true, S::Home, true},
        {S::Home, N::LeaderboardPositionUpdatedScreen, true, S::Home, true},
        {S::Home, N::WeeklyEventRoundResults, true, S::Home, true},
        {S::Home, N::LiveryPreviewScreen, true, S::Home, true},
        {S::Home, N::CarCustomisationScreen, false, S::Home, true},
        {S::Home, N::CarCustomisationScreen, true, S::Liveries, true},
        {S::Home, N::SpinnerScreen, false, S::Home, true},
        {S::Home, N::SpinnerScreen, true, S::Spinner, true},
        {S::Home, N::SeasonRefreshCompleteScreen, true, S::SeasonRefresh, true},
        {S::Home, N::RaceScreen, false, S::Home, true},
        {S::Home, N::RaceScreen, true, S::Other, false},
        {S::Home, N::StoreScreen, false, S::Home, true},
        {S::Home, N::StoreScreen, true, S::Other, false},
        {S::Spinner, N::StoreScreen, true, S::Other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " screen "
                                        << static_cast<int>(c.screen) << " end " << c.hasTransitioned);
        // A new rig for each row, so that no remembered stage, popup or timeline carries over from
        // the row before.
        ShowroomRig rig;
        rig.Enter(c.from);
        rig.showroom.ToggleShowroomByScreen(c.screen, c.hasTransitioned);
        EXPECT_EQ(rig.showroom.State(), c.expected);
        EXPECT_EQ(rig.scene.active, c.active);
        rig.ExpectOnlyGroupOf(c.expected);
        // Listening for livery changes goes with the scene's activity: a hidden showroom must not
        // keep listening.
        EXPECT_EQ(rig.scene.listening, c.active);
    }
}

TEST(Showroom, ScreenRuleIsIgnoredWhileDisabledOrWhileAPopupOwnsTheScene) {
    ShowroomRig disabled;
    disabled.Enter(ShowroomState::Home);
    // Disabling freezes the showroom rather than hiding it. The finished store entrance that
    // follows would otherwise have ended in Other with the scene inactive.
    disabled.showroom.SetEnabled(false);
    disabled.showroom.ToggleShowroomByScreen(ScreenNames::StoreScreen, true);
    EXPECT_EQ(disabled.showroom.State(), ShowroomState::Home);
    EXPECT_TRUE(disabled.scene.active);

    ShowroomRig trading;
    trading.Enter(ShowroomState::TradeMaxAssets);
    trading.showroom.ToggleShowroomByScreen(ScreenNames::RaceScreen, true);
    EXPECT_EQ(trading.showroom.State(), ShowroomState::TradeMaxAssets);
    // The race screen's entrance was ignored while the popup was open and is not replayed. Closing
    // asks for the screen that is current at that moment, here the store, which has no stage, so
    // the scene is hidden.
    trading.current = ScreenNames::StoreScreen;
    trading.showroom.EnableMaxTradeInShowroom(false);
    EXPECT_FALSE(trading.showroom.PopupActive());
    EXPECT_EQ(trading.showroom.State(), ShowroomState::Other);
    EXPECT_FALSE(trading.scene.active);
}

TEST(Showroom, CarShowsOnlyOnTheStagesThatUseIt) {
    struct Case {
        ShowroomState state;
        bool car;
    };
    // The fade and the lens effects are compared with Home in each case, so the stages that do
    // show the car also prove that these two belong to Home alone.
    for (const Case& c : {Case{ShowroomState::Home, true}, Case{ShowroomState::Liveries, true},
                          Case{ShowroomState::SeasonRefresh, true}, Case{ShowroomState::Spinner, false},
                          Case{ShowroomState::Results, false}, Case{ShowroomState::CrateOpen, false},
                          Case{ShowroomState::LiveryPreview, false}}) {
        ShowroomRig rig;
        rig.Enter(c.state);
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::Car), c.car) << static_cast<int>(c.state);
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::FadeToBlack), c.state == ShowroomState::Home);
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::HomeLensEffects), c.state == ShowroomState::Home);
    }
    // The all-out round's podium shows the car, the other rounds do not.
    ShowroomRig allOut;
    // Second place of eight is written as "<b>2/</b>8", with the slash inside the bold part.
    allOut.showroom.EnableResultsShowroom(Showroom::Round::AllOutRound, 2, 8, "monaco");
    EXPECT_TRUE(allOut.scene.IsShown(ShowroomObject::Car));
    EXPECT_EQ(allOut.scene.Count("position:<b>2/</b>8"), 1u);
    EXPECT_EQ(allOut.scene.Count("confetti:monaco"), 0u);
    ShowroomRig opening;
    opening.showroom.EnableResultsShowroom(Showroom::Round::OpeningRound, 1, 20, "monaco");
    EXPECT_FALSE(opening.scene.IsShown(ShowroomObject::Car));
    EXPECT_EQ(opening.scene.Count("confetti:monaco"), 1u);
    EXPECT_EQ(opening.scene.Count("int:State=3"), 1u);
}

TEST(Showroom, HomeTimelineResumesAfterOtherScreensAndRestartsAfterARace) {
    ShowroomRig rig;
    rig.Enter(ShowroomState::Home);
    EXPECT_DOUBLE_EQ(rig.scene.timeline, 0.5);
    EXPECT_EQ(rig.scene.timelinePlays, 1);
    // Stands in for playback, since the fake timeline does not advance on its own.
    rig.scene.timeline = 7.25;  // the timeline played on
    rig.showroom.ToggleShowroomByScreen(ScreenNames::StoreScreen, true);
    EXPECT_DOUBLE_EQ(rig.showroom.HomeAnimTime(), 7.25);
    // The remembered time has to come from the moment the showroom was left. Reading the scene's
    // timeline on return would give this zero instead of 7.25.
    rig.scene.timeline = 0.0;  // the engine stopped the inactive timeline
    rig.showroom.ToggleShowroomByScreen(ScreenNames::HomeScreen, false);
    EXPECT_DOUBLE_EQ(rig.scene.timeline, 7.25);
    EXPECT_EQ(rig.scene.timelinePlays, 2);

    rig.scene.timeline = 9.0;
    // The start of a race entrance already rewinds the timeline, while the home stage is still
    // showing.
    rig.showroom.ToggleShowroomByScreen(ScreenNames::RaceScreen, false);
    EXPECT_DOUBLE_EQ(rig.scene.timeline, 0.5);
    // The timeline has played on between the two moments of the race entrance. The finished
    // entrance must store the initial 0.5 and not this 3.0, or the next home visit would resume in
    // the middle.
    rig.scene.timeline = 3.0;
    rig.showroom.ToggleShowroomByScreen(ScreenNames::RaceScreen, true);
    EXPECT_DOUBLE_EQ(rig.showroom.HomeAnimTime(), 0.5);
    EXPECT_DOUBLE_EQ(rig.scene.timeline, 0.5);
    rig.showroom.ToggleShowroomByScreen(ScreenNames::HomeScreen, false);
    EXPECT_DOUBLE_EQ(rig.scene.timeline, 0.5);
}

TEST(Showroom, EveryActivationTakesACarPictureWithTheCarShownForIt) {
    ShowroomRig rig;
    // The order matters here: activation shows the car, takes the picture, and only then does the
    // spinner stage hide the car. Hiding it first would log "render-hidden".
    rig.Enter(ShowroomState::Spinner);  // the spinner hides the car
    EXPECT_EQ(rig.scene.Count("render"), 1u);
    EXPECT_FALSE(rig.scene.IsShown(ShowroomObject::Car));
    rig.Enter(ShowroomState::Home);  // already active: no second picture
    EXPECT_EQ(rig.scene.Count("render"), 1u);
    // The store hides the scene, so the return to the home screen is a new activation and takes
    // the second picture.
    rig.showroom.ToggleShowroomByScreen(ScreenNames::StoreScreen, true);
    rig.showroom.ToggleShowroomByScreen(ScreenNames::HomeScreen, false);
    EXPECT_EQ(rig.scene.Count("render"), 2u);
    EXPECT_EQ(rig.scene.Count("render-hidden"), 0u);
}

TEST(Showroom, TallScreensWidenTheCrateAndTradeLens) {
    struct Case {
        int32_t width, height;
        std::optional<float> fov;
    };
    // The limit is strict. At a width of 1080, a height of 1920 leaves the lens alone, and one
    // more pixel gives 1921 / 1080 * 29.556, about 52.57. The landscape size has a ratio of 0.5625
    // and is left alone too.
    for (const Case& c : {Case{1080, 2400, 2400.0f / 1080.0f * 29.556f}, Case{1080, 1920, std::nullopt},
                          Case{1080, 1921, 1921.0f / 1080.0f * 29.556f}, Case{1920, 1080, std::nullopt}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Two rigs, so that each popup stage is entered from a fresh showroom and writes to its
        // own lens map.
        ShowroomRig crate, trade;
        crate.scene.width = trade.scene.width = c.width;
        crate.scene.height = trade.scene.height = c.height;
        crate.showroom.EnableCrateOpenShowroom({});
        trade.showroom.EnableMaxTradeInShowroom(true);
        for (ShowroomRig* rig : {&crate, &trade}) {
            const ShowroomLens lens = rig == &crate ? ShowroomLens::CrateOpen : ShowroomLens::Trade;
            if (c.fov) {
                // The assertion has to come before the lookup, because operator[] would insert a
                // zero for a lens that was never set.
                ASSERT_EQ(rig->scene.fov.count(lens), 1u);
                EXPECT_FLOAT_EQ(rig->scene.fov[lens], *c.fov);
            } else {
                EXPECT_TRUE(rig->scene.fov.empty());
            }
        }
    }
    // The result is optional and is empty for a screen that is not tall. 2400 / 1080 * 29.556 is
    // about 65.68.
    EXPECT_NEAR(*Showroom::TallScreenFieldOfView(1080, 2400), 65.68f, 0.01f);
}

TEST(Showroom, SpinnerSegmentAndCarTimeFromThePosition) {
    // One unit of position is a full turn of twelve segments, and three units are one run of the
    // car's animation. The segment is the fraction of the position times 12, rounded down, and the
    // time is the position within its group of three, divided by 3.
    struct Case {
        float position;
        int32_t segment;
        float time;
    };
    // 1.5 gives 0.5 * 12 = segment 6 and 1.5 / 3 = 0.5. 3.0 wraps to the start of both. 4.0833 is
    // just short of segment 1, as 0.0833 * 12 is 0.9996, while its time is 1.0833 / 3 = 0.36111. A
    // negative position gives zero for both rather than wrapping backwards.
    for (const Case& c : {Case{2.99f, 11, 0.99667f}, Case{3.0f, 0, 0.0f}, Case{0.0f, 0, 0.0f},
                          Case{0.25f, 3, 0.08333f}, Case{1.5f, 6, 0.5f}, Case{4.0833f, 0, 0.36111f},
                          Case{-0.5f, 0, 0.0f}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(Showroom::SpinnerSegmentAt(c.position), c.segment);
        EXPECT_NEAR(Showroom::SpinnerAnimTimeAt(c.position), c.time, 1e-4f);
        ShowroomRig rig;
        rig.Enter(ShowroomState::Spinner);
        // The same values are checked again after a real update, so the stored segment and time
        // have to agree with the two static functions.
        rig.showroom.UpdateSpinner(c.position, false, true, false);
        EXPECT_EQ(rig.showroom.SpinnerSegment(), c.segment);
        EXPECT_NEAR(rig.showroom.SpinnerAnimTime(), c.time, 1e-4f);
    }
}

TEST(Showroom, OnePulsePerSegmentChangeWhileSpinning) {
    ShowroomRig rig;
    rig.Enter(ShowroomState::Spinner);
    // rfind with position 0 matches only at the start of an entry, so this counts the pulses of
    // every segment.
    auto pulses = [&] {
        size_t n = 0;
        for (const std::string& c : rig.scene.calls) n += c.rfind("Pulse:", 0) == 0 ? 1 : 0;
        return n;
    };
    // 0.26 * 12 is 3.12, so this is segment 3. The added 0.01 keeps the position off the segment's
    // edge, where rounding could decide the result.
    rig.showroom.UpdateSpinner(3.0f / 12.0f + 0.01f, false, true, false);  // the first update: no pulse
    EXPECT_EQ(pulses(), 0u);
    rig.showroom.UpdateSpinner(3.0f / 12.0f + 0.05f, false, true, false);  // same segment
    EXPECT_EQ(pulses(), 0u);
    // 0.3433 * 12 is 4.12, a step from segment 3 to 4, so segment 4 gets its one pulse.
    rig.showroom.UpdateSpinner(4.0f / 12.0f + 0.01f, false, true, false);
    EXPECT_EQ(rig.scene.Count("Pulse:4"), 1u);
    rig.showroom.UpdateSpinner(4.0f / 12.0f + 0.02f, false, true, false);
    EXPECT_EQ(pulses(), 1u);
    // The segment is still remembered when no pulse is sent, so later updates compare with 5 and
    // not with 4.
    rig.showroom.UpdateSpinner(5.0f / 12.0f + 0.01f, false, false, false);  // not spinning: no pulse
    EXPECT_EQ(pulses(), 1u);
    EXPECT_EQ(rig.showroom.SpinnerSegment(), 5);

    // Leaving the stage and coming back keeps the remembered segment.
    rig.showroom.ToggleShowroomByScreen(ScreenNames::StoreScreen, true);
    rig.Enter(ShowroomState::Spinner);
    EXPECT_EQ(rig.showroom.SpinnerSegment(), 5);
    // Because segment 5 was remembered across the visit, the first update after coming back
    // already counts as a change and pulses, unlike the very first update of a showroom.
    rig.showroom.UpdateSpinner(6.0f / 12.0f + 0.01f, false, true, false);
    EXPECT_EQ(rig.scene.Count("Pulse:6"), 1u);

    // Without a playing car animation nothing moves.
    rig.scene.carAnimatorPlaying = false;
    // This position lies in segment 9, but it is ignored: the segment stays 6, and the count stays
    // at the two pulses for 4 and 6.
    rig.showroom.UpdateSpinner(9.0f / 12.0f + 0.01f, false, true, false);
    EXPECT_EQ(rig.showroom.SpinnerSegment(), 6);
    EXPECT_EQ(pulses(), 2u);
}

TEST(Showroom, SpinnerSmokeStartsAndStopsOnceAndSkidmarksFollowEachFrame) {
    ShowroomRig rig;
    rig.Enter(ShowroomState::Spinner);
    EXPECT_EQ(rig.scene.Count("skid:0c"), 1u);  // entering stops and clears the trails
    EXPECT_EQ(rig.scene.Count("ring:0"), 1u);
    // Drops the entries written on entering, so the counts below cover the four updates alone.
    rig.scene.calls.clear();
    rig.showroom.UpdateSpinner(0.1f, true, true, true);
    rig.showroom.UpdateSpinner(0.2f, true, true, true);
    rig.showroom.UpdateSpinner(0.3f, false, true, false);
    rig.showroom.UpdateSpinner(0.4f, false, true, false);
    // Two updates in a row ask for smoke, but only the change is passed on, so the particles are
    // not restarted each frame. The skidmark state, in contrast, is sent on each of the four
    // updates.
    EXPECT_EQ(rig.scene.Count("smoke-on"), 1u);
    EXPECT_EQ(rig.scene.Count("smoke-off"), 1u);
    EXPECT_EQ(rig.scene.Count("skid:1"), 2u);
    EXPECT_EQ(rig.scene.Count("skid:0"), 2u);
    // Segment 3 of twelve lies at 3 * 30 = 90 degrees.
    rig.showroom.PlaySpinnerFinishEffects(3);
    EXPECT_EQ(rig.scene.Count("ring:90"), 1u);
}

TEST(Showroom, CrateStageHoldsOverAChangingScreenAndHandsBackToTheCurrentOne) {
    // The screen that is current when the crate popup closes, the stage that follows, and whether
    // the spinner background's animator is switched on again by it.
    struct Case {
        ScreenNames underneathAtClose;
        ShowroomState afterClose;
        bool spinnerBackgroundWoken;
    };
    for (const Case& c : {Case{ScreenNames::HomeScreen, ShowroomState::Home, false},
                          Case{ScreenNames::SpinnerScreen, ShowroomState::Spinner, true},
                          Case{ScreenNames::StoreScreen, ShowroomState::Other, false}}) {
        SCOPED_TRACE(static_cast<int>(c.underneathAtClose));
        ShowroomRig rig;
        rig.current = ScreenNames::SpinnerScreen;
        // The showroom asks its services for the current screen, so setting current and then
        // calling the entrance method has the effect of a real entrance.
        rig.showroom.OnHasTransitionedIn();
        ASSERT_EQ(rig.showroom.State(), ShowroomState::Spinner);
        rig.showroom.EnableCrateOpenShowroom({Showroom::k_crateFree, std::nullopt});
        EXPECT_TRUE(rig.showroom.PopupActive());
        // Runs both entrance moments of several screens under the open popup. The race screen is
        // among them because it would hide the scene if the popup did not hold it.
        for (ScreenNames underneath : {ScreenNames::HomeScreen, ScreenNames::RaceScreen, c.underneathAtClose}) {
            rig.current = underneath;
            rig.showroom.OnWillTransitionIn();
            rig.showroom.OnHasTransitionedIn();
            EXPECT_EQ(rig.showroom.State(), ShowroomState::CrateOpen);
            rig.ExpectOnlyGroupOf(ShowroomState::CrateOpen);
        }
        // Switched off by hand, so that finding it on after the close can only come from the stage
        // entered by the close.
        rig.scene.enabled[ShowroomAnimator::SpinnerBackground] = false;
        rig.showroom.DisableCrateOpenShowroom();
        EXPECT_FALSE(rig.showroom.PopupActive());
        // The close treats the current screen as having finished its entrance. The spinner screen
        // shows this, since it takes the scene only at that moment.
        EXPECT_EQ(rig.showroom.State(), c.afterClose);
        EXPECT_EQ(rig.scene.enabled[ShowroomAnimator::SpinnerBackground], c.spinnerBackgroundWoken);
    }
    // Without a current screen the crate stage stays after closing.
    ShowroomRig none;
    // With no screen to ask, the close has no stage to move to. It ends the popup but leaves the
    // crate group where it is.
    none.current = std::nullopt;
    none.showroom.EnableCrateOpenShowroom({});
    none.showroom.DisableCrateOpenShowroom();
    EXPECT_EQ(none.showroom.State(), ShowroomState::CrateOpen);
}

TEST(Showroom, CrateModelMaterialAndDecorationsByType) {
    struct Case {
        int32_t crateType;
        bool freeModel, festive;
        const char* materialCall;
    };
    // The free and the race crates share the free model. The festive crate uses the standard model
    // and material list and adds its own renderers on top.
    for (const Case& c : {Case{Showroom::k_crateFree, true, false, "free-material:m"},
                          Case{Showroom::k_crateRace, true, false, "free-material:m"},
                          Case{1 /* standard */, false, false, "standard-material:m"},
                          Case{Showroom::k_crateFestive, false, true, "standard-material:m"}}) {
        SCOPED_TRACE(c.crateType);
        ShowroomRig rig;
        rig.showroom.EnableCrateOpenShowroom({c.crateType, std::string("m")});
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::FreeCrate), c.freeModel);
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::StandardCrate), !c.freeModel);
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::FestiveCrateRenderers), c.festive);
        EXPECT_EQ(rig.scene.Count(c.materialCall), 1u);
        // The type is passed on for each crate, the plain ones included, and the choice of
        // decorations is left to the scene.
        EXPECT_EQ(rig.scene.Count("decorations:" + std::to_string(c.crateType)), 1u);
        EXPECT_EQ(rig.scene.Count("trigger:0:TransitionIn"), 1u);
    }
    ShowroomRig noMaterial;
    noMaterial.showroom.EnableCrateOpenShowroom({1, std::nullopt});
    EXPECT_EQ(noMaterial.scene.Count("standard-material:"), 0u);
    EXPECT_EQ(noMaterial.scene.Count("free-material:"), 0u);
}

TEST(Showroom, RaceResultsCarsByOutcome) {
    using L = ShowroomLivery;
    // The cars are given as winner first and loser second, with None for a car that gets no
    // livery.
    struct Case {
        std::optional<bool> playerWon;
        bool firstRun;
        std::pair<L, L> cars;
        bool loserShown;
        size_t errors;
    };
    // An unknown outcome is shown as a win for the player and logs one error. During the first run
    // the outcome is not used: even with false the player takes the winner's car, and the loser's
    // group stays hidden.
    for (const Case& c : {Case{true, false, {L::Player, L::Rival}, true, 0},
                          Case{false, false, {L::Rival, L::Player}, true, 0},
                          Case{std::nullopt, false, {L::Player, L::Rival}, true, 1},
                          Case{false, true, {L::Player, L::None}, false, 0}}) {
        ShowroomRig rig;
        rig.playerWon = c.playerWon;
        rig.firstRun = c.firstRun;
        rig.showroom.EnableRaceResultsShowroom();
        EXPECT_EQ(rig.showroom.State(), ShowroomState::RaceResults);
        EXPECT_EQ(rig.scene.raceCars, c.cars);
        EXPECT_EQ(rig.scene.IsShown(ShowroomObject::RaceResultsLoserGroup), c.loserShown);
        EXPECT_EQ(rig.errors.size(), c.errors);
        // Any other stage takes the cars' materials off.
        rig.Enter(ShowroomState::Home);
        EXPECT_EQ(rig.scene.raceCars, std::make_pair(L::None, L::None));
    }
}

TEST(Showroom, FollowsTheEntrancesRoutedByTheScreensWhileItsFollowerLives) {
    ShowroomRig rig;
    // The car customisation screen changes the stage only at the end of its entrance, so the two
    // routed events can be told apart by their effect.
    rig.current = ScreenNames::CarCustomisationScreen;
    {
        // The block limits the follower's life. The global router outlasts the test, so the
        // subscriptions have to end before the rig does.
        ShowroomScreenFollower follower(rig.showroom);
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OnWillTransitionIn);
        EXPECT_EQ(rig.showroom.State(), ShowroomState::Other);
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OnHasTransitionedIn);
        EXPECT_EQ(rig.showroom.State(), ShowroomState::Liveries);
        // Without a current screen the entrances change nothing.
        rig.current = std::nullopt;
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OnHasTransitionedIn);
        EXPECT_EQ(rig.showroom.State(), ShowroomState::Liveries);
    }
    // A finished store entrance would have moved the showroom to Other. Staying in Liveries shows
    // that the follower's subscriptions ended with the block above.
    rig.current = ScreenNames::StoreScreen;
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OnHasTransitionedIn);
    EXPECT_EQ(rig.showroom.State(), ShowroomState::Liveries);
    EXPECT_EQ(InstalledCurrentScreen(), std::nullopt);  // no screen manager in this test
}

}  // namespace
}  // namespace pitlune
