/*
 * Drives the spinner screen through whole spins on a clock that the tests move by hand. The
 * fixture plays the rest of the game: its service functions read tickets and due flags from
 * fixture members, and the spin service stores its two callbacks in reply and fail. A spin goes
 * through transition in, holding the pedal to full speed, the answer and the release, then frames
 * until the car stops and the popup opens. The callbacks are empty until a request has left, so a
 * test may call them only after reaching full speed.
 */
#include "features/crates/ui/SpinnerScreen.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace pitlune {
namespace {

using State = UISpinnerScreen::UISpinnerState;
// Sixty frames make a second, so the frame counts in the tests are times: 30 is half a second and
// 120 is two seconds.
constexpr float k_frame = 1.0f / 60.0f;

std::shared_ptr<RewardData> Reward(RewardData::Type type, std::string id, int64_t amount) {
    return std::make_shared<RewardData>(type, std::move(id), amount);
}

// Keeps the last values the screen sent, for the tests to read. The screen holds it by plain
// pointer, which works because the screens are locals of the test bodies and go before the fixture
// does.
struct FakeShowroom : ISpinnerShowroom {
    void ResetSpinner() override { ++resets; }
    void SetSpinnerGoldState(bool isGold) override { gold = isGold; }
    void UpdateSpinner(double p, bool, bool, bool) override { position = p; }
    void PlaySpinnerStartEffects(int32_t) override { ++starts; }
    void PlaySpinnerFinishEffects(int32_t segment) override { finishSegment = segment; }
    // The start value -99 differs from each real segment and from -1, which the screen uses for no
    // prize, so a finish that was never reported can be told apart.
    int resets = 0, starts = 0, finishSegment = -99;
    bool gold = false;
    double position = 0.0;
};

// A spin game on a virtual clock: tickets, due timed spins, and a server that answers when told.
struct SpinnerFixture : ::testing::Test {
    kiln::HeadlessHost host;
    int32_t freeTickets = 0, goldTickets = 0;
    // A timed free spin is due by default, so a test that sets no tickets can spin at once.
    bool freeDue = true, goldDue = false;
    int spinRequests = 0, popupsOpened = 0, nextScreens = 0;
    SpinnerScreenServices::SpinSuccess reply;
    SpinnerScreenServices::SpinFailure fail;
    std::shared_ptr<testing::RecordingLogger> logger = std::make_shared<testing::RecordingLogger>();
    FakeShowroom showroom;
    std::shared_ptr<RewardData> shownReward;
    std::vector<std::shared_ptr<RewardData>> slots;
    double now = 0.0;
    kiln::Animator* pedal = nullptr;

    SpinnerFixture() {
        // Twelve coin slots from 100 to 1200, all different, so each can be told from the others
        // by its amount.
        for (int i = 0; i < 12; ++i) slots.push_back(Reward(RewardData::Type::SoftCurrency, "", 100 * (i + 1)));
        // Index 3 becomes the only crate on the wheel. A won crate must stop there, at 3/12 or a
        // quarter of a turn.
        slots[3] = Reward(RewardData::Type::Crate, "crate_gold_s2", 1);
        pedal = &host.GetEngine().CreateGameObject("pedal").AddComponent<kiln::Animator>();
        pedal->SetRuntimeAnimatorController(BuildViewController(
            "pedal", {"HoldingPedal", "IsSpinning", "GoldSpinPurchased"}, {"Reset", "Ready"}));
    }

    std::unique_ptr<UISpinnerScreen> Make(bool withShowroom = true) {
        SpinnerScreenServices s;
        s.freeTickets = [this] { return freeTickets; };
        s.goldTickets = [this] { return goldTickets; };
        s.timedFreeSpinDue = [this] { return freeDue; };
        s.timedGoldSpinDue = [this] { return goldDue; };
        s.highestSeriesReached = [] { return 2; };
        // Nothing is answered here: the screen stays in its spinning state until the test calls
        // reply or fail. A second request replaces the callbacks of the first.
        s.spin = [this](const std::string&, bool, int32_t, auto onReply, auto onFail) {
            ++spinRequests;
            reply = std::move(onReply);
            fail = std::move(onFail);
        };
        // The ids of both series give the same crate type, which lets a crate of series 3 match
        // the slot of series 2. An unknown id gives no type.
        s.crateTypeOf = [](const std::string& id) -> std::optional<CrateType> {
            static const std::map<std::string, CrateType> types{{"crate_gold_s2", CrateType::Gold},
                                                                {"crate_gold_s3", CrateType::Gold}};
            auto it = types.find(id);
            return it == types.end() ? std::nullopt : std::optional(it->second);
        };
        s.openRewardPopup = [this](bool, const auto& reward, const auto&) {
            ++popupsOpened;
            shownReward = reward;
        };
        s.goToNextScreen = [this] { ++nextScreens; };
        // The showroom may be null, and the screen has to finish a spin without it.
        s.showroom = withShowroom ? &showroom : nullptr;
        s.logger = logger;
        auto screen = std::make_unique<UISpinnerScreen>(std::move(s));
        screen->m_pedalAnimatorStandard = ViewAnimator(pedal);
        return screen;
    }

    void Frames(UISpinnerScreen& screen, int count) {
        for (int i = 0; i < count; ++i) {
            // The screen gets the time at the start of the frame and the clock moves afterwards,
            // so consecutive calls of Frames join without a gap.
            screen.Update(now, k_frame);
            now += k_frame;
        }
    }
    // Holds the pedal until the request leaves; gives the frames it took.
    int HoldToFullSpeed(UISpinnerScreen& screen) {
        screen.SetHoldingPedal(true);
        int frames = 0;
        // The limit of 600 frames, ten seconds, ends the loop if the request never leaves; the
        // state check in the test then fails instead of the run hanging. The pedal is still held
        // on return, so the caller has to let it go.
        while (screen.State() == State::Ready && frames < 600) {
            Frames(screen, 1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SpinnerFixture, TheSpinIsChosenByTicketsThenDueSpins) {
    struct Case {
        int32_t free, gold;
        bool freeDue, goldDue;
        bool leaves, isGold, pedal;
    };
    const Case cases[] = {
        {0, 1, true, false, false, true, true},    // a gold ticket comes before a due free spin
        {1, 0, false, false, false, false, true},  // a free ticket
        {0, 0, false, true, false, true, false},   // a due gold spin without ticket: buy first
        {0, 0, false, false, true, false, false},  // nothing to spin: the screen is left
    };
    for (const Case& c : cases) {
        freeTickets = c.free;
        goldTickets = c.gold;
        freeDue = c.freeDue;
        goldDue = c.goldDue;
        // Reset for each case because the counter belongs to the fixture and not to the screen
        // made in the loop.
        nextScreens = 0;
        auto screen = Make();
        screen->OnWillTransitionIn(now);
        EXPECT_EQ(nextScreens, c.leaves ? 1 : 0);
        if (c.leaves) continue;
        EXPECT_EQ(screen->IsGoldSpin(), c.isGold);
        EXPECT_EQ(screen->PedalShown(), c.pedal);
        EXPECT_EQ(screen->PurchaseControlShown(), c.isGold && !c.pedal);
        if (!c.pedal) {
            screen->SetHoldingPedal(true);  // no pedal to hold: nothing starts
            // One and a half seconds, three times what the next test needs for half speed, so a
            // pedal that wrongly reacted would have sent its request by now.
            Frames(*screen, 90);
            EXPECT_EQ(spinRequests, 0);
            screen->OnGoldSpinPurchased();
            EXPECT_TRUE(screen->PedalShown());
            // Buying gives the pedal but does not start the spin, even though the hold was
            // attempted before the purchase.
            EXPECT_EQ(screen->State(), State::Ready);
        }
    }
}

TEST_F(SpinnerFixture, TheRequestLeavesAtFullSpeedAndALetGoBlendsFromTheCurrentSpeed) {
    auto screen = Make();
    screen->OnWillTransitionIn(now);
    screen->SetHoldingPedal(true);
    Frames(*screen, 30);  // half a second
    EXPECT_EQ(spinRequests, 0);
    EXPECT_TRUE(pedal->GetBool("HoldingPedal"));
    const float halfway = screen->NormalisedSpeed();
    EXPECT_NEAR(halfway, 0.5f, 0.05f);
    screen->SetHoldingPedal(false);
    Frames(*screen, 6);
    const float coasting = screen->NormalisedSpeed();
    EXPECT_LT(coasting, halfway);
    EXPECT_GT(coasting, 0.0f);
    // Holding again starts from where the car was, not from rest.
    screen->SetHoldingPedal(true);
    Frames(*screen, 1);
    // Half speed after 30 frames is about 0.017 per frame, so one frame of holding fits within
    // 0.02 of the coasting speed; a restart from rest would not.
    EXPECT_NEAR(screen->NormalisedSpeed(), coasting, 0.02f);
    HoldToFullSpeed(*screen);
    EXPECT_EQ(screen->State(), State::Spinning);
    EXPECT_EQ(spinRequests, 1);
    EXPECT_TRUE(pedal->GetBool("IsSpinning"));
}

TEST_F(SpinnerFixture, TheFinishIsTheFirstStartOfThePrizeSegmentAQuarterTurnOn) {
    auto screen = Make();
    // From 2.30 a quarter turn leads to 2.55. Segment 5 starts at 5/12, about 0.417, so 2.417 is
    // too early and 3.417 is the first that fits. From 2.00 the bound is 2.25 and 2.417 already
    // fits.
    EXPECT_NEAR(screen->FinishPosition(2.30, 5), 3.0 + 5.0 / 12.0, 1e-9);
    EXPECT_NEAR(screen->FinishPosition(2.00, 5), 2.0 + 5.0 / 12.0, 1e-9);
    // Without a prize the same rule runs with segment -1, one twelfth before a whole turn: 2.917
    // is the first such place after 2.55.
    EXPECT_NEAR(screen->FinishPosition(2.30, -1), 3.0 - 1.0 / 12.0, 1e-9);
}

TEST_F(SpinnerFixture, TheCarStopsOnTheServersSlotAndThePopupFollowsAfterThePause) {
    auto screen = Make();
    screen->OnWillTransitionIn(now);
    HoldToFullSpeed(*screen);
    // A crate of the same type in another series matches the wheel's crate slot.
    const auto won = Reward(RewardData::Type::Crate, "crate_gold_s3", 1);
    // The answer arrives while the pedal is held. It is kept until the release, and the finish
    // begins on the frame after that.
    reply(slots, won, {});
    Frames(*screen, 30);
    EXPECT_EQ(screen->State(), State::Spinning) << "the pedal is still down";
    screen->SetHoldingPedal(false);
    Frames(*screen, 1);
    ASSERT_EQ(screen->State(), State::Finishing);
    EXPECT_EQ(screen->PrizeSegment(), 3);
    // Each poll moves the screen one frame and then looks at its state, through the comma
    // operator.
    ASSERT_TRUE(host.RunUntil([&] { return Frames(*screen, 1), screen->State() == State::SpinFinished; }, 600, 60));
    // Takes off the whole turns, so 3.25 leaves 0.25. The added 0.01 makes a place just short of a
    // full turn, such as 2.995, count as -0.005 and not as 0.995.
    const double fraction = screen->Position() - std::floor(screen->Position() + 0.01);
    EXPECT_NEAR(fraction, 3.0 / 12.0, 0.006);
    EXPECT_EQ(showroom.finishSegment, 3);
    // The pause is two seconds, 120 frames: after 119 the popup must still be closed, and two more
    // frames carry the clock past the limit.
    Frames(*screen, 119);
    EXPECT_EQ(popupsOpened, 0);
    Frames(*screen, 2);
    EXPECT_EQ(popupsOpened, 1);
    // Compares the pointers, so the popup must get the server's own reward of series 3 and not the
    // wheel's slot it was matched to.
    EXPECT_EQ(shownReward, won);
    // Another free ticket: the screen is ready again once the popup closes.
    freeDue = false;
    freeTickets = 1;
    screen->OnPopupClosed(now);
    EXPECT_EQ(screen->State(), State::Ready);
}

TEST_F(SpinnerFixture, AFailedSpinStopsTheCarWithNoPrizeAndGivesThePedalBack) {
    freeTickets = 1;
    auto screen = Make();
    screen->OnWillTransitionIn(now);
    HoldToFullSpeed(*screen);
    // The pedal is still held when the failure arrives, so the car must come to rest without
    // waiting for a release.
    fail(500, "server error");
    ASSERT_TRUE(host.RunUntil([&] { return Frames(*screen, 1), screen->State() == State::Ready; }, 600, 60))
        << "the car kept turning";
    EXPECT_EQ(screen->NormalisedSpeed(), 0.0f);
    EXPECT_TRUE(pedal->GetBool("Reset"));
    EXPECT_FALSE(pedal->GetBool("IsSpinning"));
    EXPECT_TRUE(screen->PedalShown());
    // Five seconds, well past the two-second pause after which a successful spin opens its popup.
    Frames(*screen, 300);
    EXPECT_EQ(popupsOpened, 0);
    EXPECT_EQ(freeTickets, 1);
    EXPECT_TRUE(logger->ErrorContains("failed"));
    // The pedal works again: a second spin sends a second request.
    HoldToFullSpeed(*screen);
    EXPECT_EQ(spinRequests, 2);
}

TEST_F(SpinnerFixture, AWonRewardOffTheWheelIsLoggedAndStopsAtAFixedPlace) {
    auto screen = Make(false);
    screen->OnWillTransitionIn(now);
    HoldToFullSpeed(*screen);
    // Here the pedal is released before the answer, the reverse of the order in the test of the
    // server's slot; the finish then waits for the reply alone.
    screen->SetHoldingPedal(false);
    reply(slots, Reward(RewardData::Type::Boost, "boost_x", 3), {});
    Frames(*screen, 1);
    EXPECT_EQ(screen->PrizeSegment(), -1);
    // The spin type in the message joins the kind of spin with the series, and the 2 comes from
    // highestSeriesReached in Make.
    EXPECT_TRUE(logger->ErrorContains("Reward not found in spinner reward definition. spinType: free_2, "));
    EXPECT_TRUE(logger->ErrorContains("guid: boost_x, amnt: 3"));
    ASSERT_TRUE(host.RunUntil([&] { return Frames(*screen, 1), screen->State() == State::SpinFinished; }, 600, 60));
    Frames(*screen, 121);
    EXPECT_EQ(popupsOpened, 1) << "the popup still shows the real reward";
}

}  // namespace
}  // namespace pitlune
