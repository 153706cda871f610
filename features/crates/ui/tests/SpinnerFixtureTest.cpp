// The spinner screen against the fixture backend over TLS, on the headless host's virtual clock:
// the real spin state sends "api/game/spingame_v2", the fixture rolls its seeded wheel and
// credits the coins, and the car has to stop on the segment of the prize the fixture paid.
#include "backend/api/testing/ApiRig.h"
#include "features/crates/ui/SpinnerScreen.h"
#include "features/store/spin/SpinnerState.h"
#include "testing/backend/FixtureSpinCreator.h"
#include "ui/widgets/testing/RecordingLogger.h"
#include "wire/core/messages/OfferRecords.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace pitlune::testing {
namespace {

using State = UISpinnerScreen::UISpinnerState;
constexpr int32_t kSeries = 3;
// The wheel shows its prizes, sorted by amount, in this order round the ring.
constexpr int32_t kShownSortedSlot[12] = {7, 6, 9, 1, 3, 10, 4, 8, 2, 11, 5, 0};

struct RingShowroom : ISpinnerShowroom {
    void ResetSpinner() override {}
    void SetSpinnerGoldState(bool) override {}
    void UpdateSpinner(double, bool, bool, bool) override {}
    void PlaySpinnerStartEffects(int32_t) override {}
    void PlaySpinnerFinishEffects(int32_t segment) override { finishSegment = segment; }
    int32_t finishSegment = -99;
};

// The fixture's sample wheel as the content gives it (ascending amounts, so the sorted slot of
// a prize is its index in the fixture's table).
base::WireRecordArray<SpinnerDefinitionDTO> SampleWheel() {
    auto wheel = std::make_shared<SpinnerDefinitionDTO>();
    wheel->name = "sample-fixture";
    wheel->series = kSeries;
    wheel->slots.emplace();
    for (const FixtureSpinSlot& sample : kFixtureSampleWheel) {
        auto slot = std::make_shared<SpinnerSlotRewardDTO>();
        slot->rollChanceShares = sample.shares;
        slot->reward = std::make_shared<RewardDataDTO>();
        slot->reward->itemGUID = "";
        slot->reward->type = 0;
        slot->reward->amount = sample.amount;
        wheel->slots->push_back(slot);
    }
    base::WireRecordArray<SpinnerDefinitionDTO> wheels;
    wheels.emplace();
    wheels->push_back(wheel);
    return wheels;
}

int32_t SegmentOfSortedSlot(int32_t sorted) {
    for (int32_t segment = 0; segment < 12; ++segment) {
        if (kShownSortedSlot[segment] == sorted) return segment;
    }
    return -1;
}

class SpinnerFixtureTest : public ::testing::Test {
protected:
    SpinnerFixtureTest() {
        api.rest.backend.EnableGameSide();
        api.rest.backend.UseSampleSpinWheel();
        api.LogIn();
        player = api.rest.facade->UserId();
        store::SpinnerServices services = store::BackendSpinnerServices();
        services.usesChanged = [] {};
        spinner = std::make_unique<store::SpinnerState>(services);
        spinner->GetRewardsFromContentLatest(SampleWheel());
        // The last sync: the timed free spin is due, no tickets.
        auto info = std::make_shared<SpinnerInfoDTO>();
        info->freeSpinTickets = 0;
        info->goldSpinTickets = 0;
        info->nextAvailableFreeSpinUse = base::DateTime::ParseIso("2000-01-01T00:00:00Z");
        spinner->ParseSpinnerValuesFromResponse(info);
        pedal = &api.rest.host.GetEngine().CreateGameObject("pedal").AddComponent<kiln::Animator>();
        pedal->SetRuntimeAnimatorController(
            BuildViewController("pedal", {"HoldingPedal", "IsSpinning", "GoldSpinPurchased"}, {"Reset", "Ready"}));
    }

    std::unique_ptr<UISpinnerScreen> Make() {
        SpinnerScreenServices s;
        s.freeTickets = [this] { return ticketsSeen >= 0 ? ticketsSeen : spinner->NumFreeSpinTickets; };
        s.goldTickets = [this] { return spinner->NumGoldSpinTickets; };
        s.timedFreeSpinDue = [this] { return spinner->NextFreeSpinUse() <= base::DateTime::UtcNow(); };
        s.timedGoldSpinDue = [] { return false; };
        s.highestSeriesReached = [] { return kSeries; };
        s.spin = [this](const std::string& type, bool gold, int32_t series, SpinnerScreenServices::SpinSuccess onReply,
                        SpinnerScreenServices::SpinFailure onFail) {
            spinner->MakeFreeOrTicketedSpin(
                type, gold, series,
                [onReply](const std::string&, const std::vector<store::SpinnerSlotReward>& slots,
                          const std::shared_ptr<RewardData>& won, const std::vector<std::shared_ptr<RewardData>>& crate) {
                    std::vector<std::shared_ptr<RewardData>> shown;
                    for (const auto& slot : slots) shown.push_back(slot.Reward);
                    onReply(shown, won, crate);
                },
                onFail);
        };
        s.crateTypeOf = [](const std::string&) { return std::optional<CrateType>(); };
        s.openRewardPopup = [this](bool, const std::shared_ptr<RewardData>& reward, const auto&) {
            ++popupsOpened;
            shownReward = reward;
        };
        s.goToNextScreen = [this] { ++nextScreens; };
        s.showroom = &showroom;
        s.logger = logger;
        auto screen = std::make_unique<UISpinnerScreen>(std::move(s));
        screen->m_pedalAnimatorStandard = ViewAnimator(pedal);
        return screen;
    }

    // Runs the host's frames (requests and replies travel meanwhile) and the screen with them.
    bool RunScreenUntil(UISpinnerScreen& screen, const std::function<bool()>& done, double seconds = 30.0) {
        double last = api.rest.Now();
        return api.rest.RunUntil(
            [&] {
                const double now = api.rest.Now();
                screen.Update(last, static_cast<float>(now - last));
                last = now;
                return done();
            },
            seconds);
    }
    // One spin: the pedal held to full speed, let go, the car run to rest, the popup's pause.
    void SpinOnce(UISpinnerScreen& screen) {
        screen.SetHoldingPedal(true);
        ASSERT_TRUE(RunScreenUntil(screen, [&] { return screen.State() == State::Spinning; }));
        screen.SetHoldingPedal(false);
        ASSERT_TRUE(RunScreenUntil(screen, [&] { return screen.State() != State::Spinning; }));
    }
    int64_t Coins() {
        const auto& profile = api.rest.backend.Profile(player);
        return profile.contains("softCurrency") ? profile.at("softCurrency").get<int64_t>() : 0;
    }

    ApiRig api;
    std::string player;
    std::unique_ptr<store::SpinnerState> spinner;
    kiln::Animator* pedal = nullptr;
    RingShowroom showroom;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<RewardData> shownReward;
    int popupsOpened = 0, nextScreens = 0;
    int32_t ticketsSeen = -1;  // >= 0: the client's stale view of its free tickets
};

// The timed spin, then two tickets: each time the car comes to rest on the segment of the slot
// the fixture rolled, the popup shows that prize and the profile holds its coins.
TEST_F(SpinnerFixtureTest, EachSpinStopsOnTheSegmentOfThePrizeTheFixturePaid) {
    api.rest.backend.SetProfileValue(player, "freeSpinTickets", 2);
    const std::vector<int32_t> rolls = FixtureSampleWheelRolls(3);
    auto screen = Make();
    screen->OnWillTransitionIn(api.rest.Now());
    ASSERT_EQ(screen->State(), State::Ready);
    for (size_t spin = 0; spin < rolls.size(); ++spin) {
        SCOPED_TRACE(spin);
        const int64_t coins = Coins();
        const int64_t prize = kFixtureSampleWheel[rolls[spin]].amount;
        const int32_t segment = SegmentOfSortedSlot(rolls[spin]);
        SpinOnce(*screen);
        ASSERT_EQ(screen->State(), State::Finishing);
        EXPECT_EQ(screen->PrizeSegment(), segment);
        ASSERT_TRUE(RunScreenUntil(*screen, [&] { return popupsOpened == static_cast<int>(spin) + 1; }));
        const double fraction = screen->Position() - std::floor(screen->Position() + 0.01);
        EXPECT_NEAR(fraction, segment / 12.0, 0.006);
        EXPECT_EQ(showroom.finishSegment, segment);
        ASSERT_TRUE(shownReward);
        EXPECT_EQ(shownReward->Amount, prize);
        EXPECT_EQ(Coins() - coins, prize);
        screen->OnPopupClosed(api.rest.Now());
    }
    EXPECT_EQ(api.rest.backend.RequestsTo("api/game/spingame_v2").size(), rolls.size());
    // Nothing left to spin on the fixture's word: the screen is left.
    EXPECT_EQ(spinner->NumFreeSpinTickets, 0);
    EXPECT_EQ(nextScreens, 1);
    EXPECT_TRUE(logger->errors.empty());
}

// The client believes it holds a ticket the fixture has not: the fixture refuses the spin, the
// car stops with no prize, the pedal comes back and the coins stay as they were.
TEST_F(SpinnerFixtureTest, ASpinTheFixtureRefusesStopsTheCarWithNoPrize) {
    auto screen = Make();
    screen->OnWillTransitionIn(api.rest.Now());
    SpinOnce(*screen);  // the timed spin, paid
    ASSERT_TRUE(RunScreenUntil(*screen, [&] { return popupsOpened == 1; }));
    ticketsSeen = 1;
    screen->OnPopupClosed(api.rest.Now());
    ASSERT_EQ(screen->State(), State::Ready);
    const int64_t coins = Coins();
    screen->SetHoldingPedal(true);
    ASSERT_TRUE(RunScreenUntil(*screen, [&] { return screen->State() == State::Spinning; }));
    ASSERT_TRUE(RunScreenUntil(*screen, [&] { return screen->State() == State::Ready; })) << "the car kept turning";
    screen->SetHoldingPedal(false);
    EXPECT_EQ(screen->NormalisedSpeed(), 0.0f);
    EXPECT_TRUE(pedal->GetBool("Reset"));
    EXPECT_FALSE(pedal->GetBool("IsSpinning"));
    EXPECT_TRUE(screen->PedalShown());
    api.rest.RunFor(5.0);
    EXPECT_EQ(popupsOpened, 1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(api.rest.backend.RequestsTo("api/game/spingame_v2").size(), 2u);
}

}  // namespace
}  // namespace pitlune::testing
