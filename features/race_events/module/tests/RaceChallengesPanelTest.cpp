// The first-generation race challenge list on its code-built template, on the headless host's
// virtual clock: the rows it spawns and points at itself, the challenges by index, the progress
// animation (skipped rows, start delays by rows started, one callback at the end, indexes without
// a row), a row's bar and half-to-even text mid-way, the tick of a completing row, the dimmed
// rows the player's team cannot complete, and a capture of three rows read back from a PNG file.

#include "features/race_events/module/RaceChallengesPanel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "features/crates/ui/RewardDisplay.h"
#include "foundation/localisation/LocalisedString.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
namespace {

using ChallengesPanelType = decltype(ClientRaceChallenge::Type);

constexpr int kChallengesPanelWidth = 400;
constexpr int kChallengesPanelHeight = 400;
// Frames of a quarter second: every step and tween time below is exact in binary.
constexpr double kChallengesPanelQuarterSecondFrames = 4.0;
const char* const kChallengesPanelDriver1 = "driver-one";
const char* const kChallengesPanelDriver2 = "driver-two";

ClientRaceChallenge ChallengesPanelChallenge(ChallengesPanelType type, int32_t amount, int32_t progress,
                                             std::vector<std::string> requiredDrivers = {}) {
    ClientRaceChallenge challenge;
    challenge.Type = type;
    challenge.Amount = amount;
    challenge.Progress = progress;
    challenge.Target = 3;
    challenge.RequiredDrivers = std::move(requiredDrivers);
    auto reward = std::make_shared<RewardDataDTO>();
    reward->type = 0;
    reward->amount = 250;
    challenge.Reward = reward;
    return challenge;
}

ClientRaceChallenge ChallengesPanelOvertakes(int32_t amount, int32_t progress, std::vector<std::string> requiredDrivers = {}) {
    return ChallengesPanelChallenge(ChallengesPanelType::PerformXOvertakes, amount, progress, std::move(requiredDrivers));
}

class RaceChallengesPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts the challenges show, in this test's own words.
        LocalisedString::SetLocalisationSystem(
            [](std::string_view key) {
                static const std::map<std::string, std::string, std::less<>> texts = {
                    {"CHALLENGE_DESC_5", "overtakes {0} of {1}"}, {"CHALLENGE_DESC_3", "win"}, {"CHALLENGE_DESC_1", "top {0}"}};
                const auto found = texts.find(key);
                return found != texts.end() ? found->second : std::string(key);
            },
            [](std::string_view) { return true; });
        world.Host().SetScreenSize(kChallengesPanelWidth, kChallengesPanelHeight);
        kiln::Engine& engine = world.GetEngine();
        engine.CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        kiln::EnsureRectTransform(canvas).Stretch();
        canvas.AddComponent<kiln::Canvas>();
        panel = &BuildRaceChallengesPanel(canvas, {0.0f, 0.0f, 1.0f, 1.0f});
        panel->LoadoutSource = [this] { return loadout; };
        loadout.emplace();
        loadout->m_driver1Component.Guid = kChallengesPanelDriver1;
        loadout->m_driver2Component.Guid = kChallengesPanelDriver2;
        world.RunFrame();
    }
    void TearDown() override { LocalisedString::SetLocalisationSystem(nullptr, nullptr); }

    UIRaceChallengesPanelItem& Row(std::size_t i) const { return *panel->Items().at(i); }
    std::string Text(std::size_t i) const { return Row(i).m_descriptionText->GetText(); }
    float Fill(std::size_t i) const { return Row(i).m_progressBarFill->GetFillAmount(); }
    bool TickShown(std::size_t i) const { return Row(i).m_completionTick->GetGameObject().IsActiveSelf(); }
    bool Logged(const std::string& text) const {
        for (const kiln::testing::LoggedMessage& m : world.Messages()) {
            if (m.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void Quarters(int count) { world.RunFrames(count, kChallengesPanelQuarterSecondFrames); }

    kiln::testing::TestWorld world;
    UIRaceChallengesPanel* panel = nullptr;
    std::optional<TeamLoadoutData> loadout;
};

TEST_F(RaceChallengesPanelTest, InitFillsARowPerChallengePointedAtThePanelAndHidesTheRestOnAShorterList) {
    panel->Init({ChallengesPanelOvertakes(3, 1), ChallengesPanelChallenge(ChallengesPanelType::WinRace, 1, 0),
                 ChallengesPanelChallenge(ChallengesPanelType::FinishInTopXPlace, 0, 0)},
                false);
    ASSERT_EQ(panel->Items().size(), 3u);
    struct Expected {
        std::string text;
        bool bar;  // only a challenge counted past one has a bar
    };
    const Expected expected[] = {{"overtakes 1 of 3", true}, {"win", false}, {"top 3", false}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(i).Panel(), panel);
        EXPECT_TRUE(Row(i).GetGameObject().IsActiveSelf());
        EXPECT_EQ(Text(i), expected[i].text);
        EXPECT_EQ(Row(i).m_progressBar->IsActiveSelf(), expected[i].bar);
        EXPECT_EQ(Fill(i), 0.0f);
        EXPECT_FALSE(TickShown(i));
        EXPECT_TRUE(Row(i).m_rewardItem->GetGameObject().IsActiveSelf());
    }
    UIRaceChallengesPanelItem* const first = &Row(0);
    UIRaceChallengesPanelItem* const third = &Row(2);

    // A shorter list reuses the first row and hides the others; a longer one brings them back.
    panel->Init({ChallengesPanelOvertakes(5, 4)}, true);
    ASSERT_EQ(panel->Items().size(), 1u);
    EXPECT_EQ(&Row(0), first);
    EXPECT_EQ(Text(0), "overtakes 4 of 5");
    EXPECT_TRUE(panel->IsSingleDriverRace());
    EXPECT_FALSE(third->GetGameObject().IsActiveSelf());
    panel->Init({ChallengesPanelOvertakes(2, 0), ChallengesPanelOvertakes(2, 1), ChallengesPanelOvertakes(4, 2)}, false);
    ASSERT_EQ(panel->Items().size(), 3u);
    EXPECT_EQ(&Row(2), third);
    EXPECT_TRUE(third->GetGameObject().IsActiveSelf());
    EXPECT_EQ(Text(2), "overtakes 2 of 4");
    EXPECT_FALSE(Logged("not found")) << "every row had its challenge";
}

TEST_F(RaceChallengesPanelTest, ChallengesAreFoundByIndexAndAnIndexOutOfRangeIsLogged) {
    panel->Init({ChallengesPanelOvertakes(3, 1), ChallengesPanelOvertakes(4, 2)}, false);
    const ClientRaceChallenge* found = nullptr;
    ASSERT_TRUE(panel->TryGetRaceChallenge(1, found));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Amount, 4);
    EXPECT_FALSE(Logged("out of range"));
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        world.ClearMessages();
        EXPECT_FALSE(panel->TryGetRaceChallenge(index, found));
        EXPECT_EQ(found, nullptr);
        EXPECT_TRUE(Logged("Index " + std::to_string(index) + " is out of range for _challengeData"));
    }
    // A row asked for a challenge the panel does not have keeps what it showed.
    world.ClearMessages();
    Row(0).Refresh(5);
    EXPECT_TRUE(Logged("Challenge at 5 not found! Ignoring refresh."));
    EXPECT_EQ(Text(0), "overtakes 1 of 3");
}

TEST_F(RaceChallengesPanelTest, AnimatingWithNoProgressChangedCallsBackAtOnce) {
    panel->Init({ChallengesPanelOvertakes(3, 1), ChallengesPanelOvertakes(4, 2)}, false);
    struct Case {
        const char* name;
        std::vector<int32_t> to;
    };
    for (const Case& c : {Case{"unchanged", {1, 2}}, Case{"none", {}}}) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        panel->AnimateChallengeProgress(c.to, 0.5f, 0.25f, [&calls] { ++calls; });
        EXPECT_EQ(calls, 1) << "before any frame";
        Quarters(4);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Text(0), "overtakes 1 of 3");
    }
}

TEST_F(RaceChallengesPanelTest, TwoChangedRowsStartByRowsStartedAndCallBackOnceAfterTheSecondEnds) {
    // The middle row is already at its value and is skipped, so the third row starts one delay in.
    panel->Init({ChallengesPanelOvertakes(4, 0), ChallengesPanelOvertakes(2, 2), ChallengesPanelOvertakes(5, 1)}, false);
    int calls = 0;
    panel->AnimateChallengeProgress({4, 2, 4}, 0.5f, 0.25f, [&calls] { ++calls; });
    EXPECT_EQ(calls, 0);

    Quarters(1);  // 0.25 s: the first row half-way, the third just starting
    EXPECT_EQ(Fill(0), 0.5f);
    EXPECT_EQ(Text(0), "overtakes 2 of 4");
    EXPECT_EQ(Fill(2), 0.2f);
    EXPECT_EQ(Text(2), "overtakes 1 of 5");
    Quarters(1);  // 0.5 s: the first row has ended, the third is half-way
    EXPECT_EQ(Text(0), "overtakes 4 of 4");
    EXPECT_TRUE(TickShown(0));
    EXPECT_EQ(Text(2), "overtakes 2 of 5") << "2.5 shows as 2";
    EXPECT_EQ(calls, 0) << "the third row still runs";
    Quarters(1);  // 0.75 s: the third row has ended
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Text(2), "overtakes 4 of 5");
    EXPECT_EQ(Fill(2), 0.8f);
    EXPECT_FALSE(TickShown(2)) << "4 of 5 is not complete";
    Quarters(4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Text(1), "overtakes 2 of 2") << "the skipped row was not touched";
}

TEST_F(RaceChallengesPanelTest, AnIndexWithoutARowIsLoggedAndTheOthersStillAnimate) {
    panel->Init({ChallengesPanelOvertakes(4, 0), ChallengesPanelOvertakes(4, 0)}, false);
    int calls = 0;
    panel->AnimateChallengeProgress({1, 2, 3}, 0.25f, 0.25f, [&calls] { ++calls; });
    EXPECT_TRUE(Logged("Trying to animate a race challenge UI element outside of range! Index: 2 | UI element count = 2"));
    Quarters(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Text(0), "overtakes 1 of 4");
    EXPECT_EQ(Text(1), "overtakes 2 of 4");
}

// Half-way through an in-out cubic tween the value is half-way: the bar shows it over the amount
// and the text its nearest whole number, a half going to the even one.
TEST_F(RaceChallengesPanelTest, MidWayTheBarShowsTheValueAndTheTextItsHalfToEvenRounding) {
    struct Case {
        int32_t amount, from, to;
        float fill;
        const char* text;
    };
    const Case cases[] = {
        {10, 0, 5, 0.25f, "overtakes 2 of 10"},  // 2.5
        {10, 0, 7, 0.35f, "overtakes 4 of 10"},  // 3.5
        {8, 1, 4, 0.3125f, "overtakes 2 of 8"},  // 2.5
        {8, 6, 3, 0.5625f, "overtakes 4 of 8"},  // 4.5, going down
        {4, 0, 3, 0.375f, "overtakes 2 of 4"},   // 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        panel->Init({ChallengesPanelOvertakes(c.amount, c.from)}, false);
        panel->AnimateChallengeProgress({c.to}, 0.5f, 0.0f, nullptr);
        Quarters(1);
        EXPECT_FLOAT_EQ(Fill(0), c.fill);
        EXPECT_EQ(Text(0), c.text);
        Quarters(1);
        EXPECT_EQ(Text(0), "overtakes " + std::to_string(c.to) + " of " + std::to_string(c.amount));
    }
}

TEST_F(RaceChallengesPanelTest, ACompletingRowShowsItsTickFadingInAndPunchedThenCallsBack) {
    struct Case {
        const char* name;
        ClientRaceChallenge challenge;
        int32_t to;
        float duration;
        bool tick;
        float endsBy;  // seconds by which the callback has run
    };
    const Case cases[] = {
        {"reaches its amount", ChallengesPanelOvertakes(3, 1), 3, 0.5f, true, 0.5f},
        {"stops short", ChallengesPanelOvertakes(3, 1), 2, 0.5f, false, 0.5f},
        {"binary, in its own short time", ChallengesPanelChallenge(ChallengesPanelType::WinRace, 0, 0), 1, 5.0f, true, 0.11f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->Init({c.challenge}, false);
        int calls = 0;
        panel->AnimateChallengeProgress({c.to}, c.duration, 0.0f, [&calls] { ++calls; });
        // Frames of a hundredth of a second until the callback.
        int frames = 0;
        ASSERT_TRUE(world.RunUntil(
            [&] {
                ++frames;
                return calls > 0;
            },
            100, 100.0));
        EXPECT_LE(frames * 0.01f, c.endsBy + 0.011f);
        EXPECT_GE(frames * 0.01f, c.endsBy - 0.011f);
        EXPECT_EQ(TickShown(0), c.tick);
        if (!c.tick) continue;
        QuarnImage& tick = *Row(0).m_completionTick;
        EXPECT_EQ(tick.GetColor().a, 0.0f) << "the tick starts transparent";
        // Through the punch the tick's scale swings away from its own and back; the fade ends later.
        bool swung = false;
        for (int f = 0; f < 14; ++f) {
            world.RunFrame(100.0);
            const kiln::Vector3 scale = tick.GetTransform().GetLocalScale();
            swung = swung || std::abs(scale.x - 1.0f) > 0.2f;
            EXPECT_EQ(scale.x, scale.y);
            EXPECT_EQ(scale.y, scale.z);
        }
        EXPECT_TRUE(swung);
        EXPECT_GT(tick.GetColor().a, 0.0f);
        EXPECT_LT(tick.GetColor().a, 1.0f) << "the fade lasts longer than the punch";
        world.RunFrames(10, 100.0);
        EXPECT_EQ(tick.GetColor().a, 1.0f);
        const kiln::Vector3 rest = tick.GetTransform().GetLocalScale();
        EXPECT_EQ(rest.x, 1.0f);
        EXPECT_EQ(rest.y, 1.0f);
        EXPECT_EQ(rest.z, 1.0f);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(RaceChallengesPanelTest, ARowSetUpAgainMidAnimationEndsItsWaitAndPutsItsTickBack) {
    panel->Init({ChallengesPanelOvertakes(2, 0), ChallengesPanelOvertakes(4, 0)}, false);
    int calls = 0;
    panel->AnimateChallengeProgress({2, 3}, 0.5f, 0.5f, [&calls] { ++calls; });
    Quarters(3);  // the first row ended with its tick, the second is half-way
    EXPECT_TRUE(TickShown(0));
    EXPECT_EQ(calls, 0);
    // A new list over the rows ends the second row's animation: the wait ends and nothing moves on.
    panel->Init({ChallengesPanelOvertakes(2, 1)}, false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(TickShown(0));
    EXPECT_EQ(Text(0), "overtakes 1 of 2");
    Quarters(4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Text(0), "overtakes 1 of 2");
    EXPECT_EQ(Fill(0), 0.0f);
}

TEST_F(RaceChallengesPanelTest, AChallengeThePlayersTeamCannotCompleteIsDimmed) {
    struct Case {
        const char* name;
        std::vector<std::string> required;
        bool singleDriverRace;
        bool withLoadout;
        float alpha;
    };
    const Case cases[] = {
        {"no required driver", {}, false, true, 1.0f},
        {"the first driver", {kChallengesPanelDriver1}, true, true, 1.0f},
        {"either driver", {"someone", kChallengesPanelDriver2, kChallengesPanelDriver1}, false, true, 1.0f},
        {"the second driver in a two-driver race", {kChallengesPanelDriver2}, false, true, 1.0f},
        {"the second driver in a single-driver race", {kChallengesPanelDriver2}, true, true, 0.3f},
        {"a driver the player does not field", {"someone"}, false, true, 0.3f},
        {"no loadout known", {"someone"}, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withLoadout) panel->LoadoutSource = nullptr;  // and no game's loadout manager here
        ClientRaceChallenge challenge = ChallengesPanelOvertakes(3, 1, c.required);
        challenge.IsPartOfSingleDriverRace = c.singleDriverRace;
        panel->Init({challenge}, c.singleDriverRace);
        EXPECT_FLOAT_EQ(Row(0).m_contentCanvasGroup->GetAlpha(), c.alpha);
    }
}

// The capture: pixels of the 400 x 400 frame (rows from the top).
bool ChallengesPanelNear(const kiln::CaptureImage& image, int x, int y, kiln::Color colour) {
    const kiln::Color32 at = image.At(x, y);
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 3 && std::abs(at.g - channel(colour.g)) <= 3 && std::abs(at.b - channel(colour.b)) <= 3;
}

std::string ChallengesPanelDescribe(const kiln::CaptureImage& image, int x, int y) {
    const kiln::Color32 at = image.At(x, y);
    return "pixel " + std::to_string(at.r) + "," + std::to_string(at.g) + "," + std::to_string(at.b);
}

kiln::Color ChallengesPanelOver(kiln::Color top, float alpha, kiln::Color below) {
    const auto mix = [alpha](float a, float b) { return a * alpha + b * (1.0f - alpha); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1.0f};
}

TEST_F(RaceChallengesPanelTest, TheCaptureShowsAHalfFilledBarATickAndADimmedRow) {
    namespace colours = RaceChallengesPanelColours;
    panel->Init({ChallengesPanelOvertakes(4, 1), ChallengesPanelOvertakes(2, 1), ChallengesPanelOvertakes(4, 1, {"someone"})}, false);
    panel->AnimateChallengeProgress({2, 2}, 0.25f, 0.0f, nullptr);
    Quarters(2);  // both ended, the tick's fade and punch too
    const auto file = world.DataFolder() / "race-challenges-panel.png";
    std::string error;
    ASSERT_TRUE(kiln::WritePng(world.Host().Capture(), file, &error)) << error;
    const std::optional<kiln::CaptureImage> read = kiln::ReadPng(file, &error);
    ASSERT_TRUE(read) << error;
    const kiln::CaptureImage& image = *read;
    ASSERT_EQ(image.width, kChallengesPanelWidth);
    ASSERT_EQ(image.height, kChallengesPanelHeight);

    // Row i lies 8 + 70 i .. 72 + 70 i from the top: its bar 42 .. 56 below the row's top at x
    // 18 .. 216, its tick 24 .. 56 below it at x 350 .. 384, its reward tile from 6 below it.
    const auto rowY = [](int i, int offset) { return 8 + 70 * i + offset; };
    struct Point {
        const char* what;
        int x, y;
        kiln::Color colour;
    };
    const Point points[] = {
        {"the first row's filled half", 60, rowY(0, 49), colours::BarFill},
        {"the first row's empty half", 180, rowY(0, 49), colours::Bar},
        {"the first row, no tick", 367, rowY(0, 32), colours::Background},
        {"the second row's tick", 367, rowY(1, 32), colours::Tick},
        {"the second row's content", 260, rowY(1, 4), colours::Row},
        {"the third row dimmed", 260, rowY(2, 4), ChallengesPanelOver(colours::Row, 0.3f, colours::Background)},
        {"below the rows", 200, rowY(3, 30), colours::Background},
    };
    for (const Point& p : points) {
        EXPECT_TRUE(ChallengesPanelNear(image, p.x, p.y, p.colour)) << p.what << ": " << ChallengesPanelDescribe(image, p.x, p.y);
    }
}

}  // namespace
}  // namespace pitlune
