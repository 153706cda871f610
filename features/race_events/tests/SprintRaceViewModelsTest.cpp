/*
 * Checks the sprint race view models against a real manager filled by a server sync, and the
 * rewards popup against a rig of fake services. Sync builds one running event with a goal, crates,
 * three standings and perhaps a pending prize, and the manager's event model is then set on a
 * screen, header, row or home button. Setting a null model has to leave each of these in a defined
 * empty state. The popup's rig answers claims at once but holds back delays and the crate popup's
 * closing, so the test decides when they happen.
 */
#include "backend/persistence/Save.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/race_events/sprint/SprintRaceViewModels.h"
#include "wire/core/messages/AnalyticsLabels.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// The fixture puts this same id into the save, which is how the manager can tell the player's row
// from the rivals'.
const base::Guid kPlayer = base::Guid::Parse("11111111-2222-4333-8444-555555555555");
// Valid GUID text, so it parses into a crate id; the header test pairs it with text that does not.
const char* kCrate = "9b2f0c1e-3a4d-4e5f-8a6b-7c8d9e0f1a2b";

// The manager holds pointers to the request handler and, through its lambdas, to this fixture; it
// is declared after both the save and the handler, so it is destroyed before them.
struct SprintRaceViewModels : ::testing::Test {
    base::DateTime now{2026, 6, 1, 12, 0, 0};
    Save save;
    testing::RecordingRequestHandler requests;
    std::unique_ptr<SprintRacesManagerImpl> manager;
    base::Guid rivalA = base::Guid::NewGuid(), rivalB = base::Guid::NewGuid();

    void SetUp() override {
        save.m_quarnId = kPlayer.ToString();
        SprintRacesManagerImpl::Services s;
        s.serverTime = [this] { return now; };
        s.currentSave = [this] { return &save; };
        // Series 0 selects the prize step with index 0, the one Sync builds, so its goal and
        // crates are what the view models show.
        s.highestSeriesReached = [] { return 0; };
        manager = std::make_unique<SprintRacesManagerImpl>(std::make_shared<SprintRacesNetworkHandler>(&requests), s);
    }
    static std::shared_ptr<SprintRaceLeaderboardEntryDTO> Row(base::Guid who, int64_t points) {
        auto row = std::make_shared<SprintRaceLeaderboardEntryDTO>();
        row->quarnId = who;
        row->eventScore = points;
        return row;
    }
    // An event whose series-0 step wants `goal` points with the given crate texts, standings
    // 500 / 300 / 300 (the second 300 the player's), and optionally a pending prize.
    void Sync(int64_t goal, std::vector<std::string> crates, std::optional<int32_t> prizePosition) {
        auto step = std::make_shared<SprintRacePrizeDefinitionDTO>();
        step->index = 0;
        step->requiredSprintRacePoints = goal;
        std::vector<std::shared_ptr<RewardDataDTO>> rewards;
        for (const auto& text : crates) {
            auto reward = std::make_shared<RewardDataDTO>();
            reward->type = 6;
            reward->itemGUID = text;
            rewards.push_back(reward);
        }
        step->sprintRaceRewards = rewards;
        auto info = std::make_shared<SprintRaceInfoDTO>();
        // The event began an hour before the fixture's clock and ends an hour after it, so it is
        // running. Each call makes a new event id, so a loop syncs a different event every round.
        info->sprintRace = std::make_shared<SprintRaceDTO>(
            20, std::vector<std::shared_ptr<SprintRacePrizeDefinitionDTO>>{step}, base::Guid::NewGuid(), 1,
            now.AddHours(-1), now.AddHours(1), std::nullopt, std::nullopt, 0, 1);
        // The rows are deliberately out of points order, and the player comes after the rival with
        // equal points, so the sort and the tie rule both show.
        info->sprintRaceLeaderboardEntries =
            std::vector<std::shared_ptr<SprintRaceLeaderboardEntryDTO>>{Row(rivalA, 300), Row(rivalB, 500), Row(kPlayer, 300)};
        // Without a position the prize list is still sent, just empty.
        std::vector<std::shared_ptr<SprintRacePendingPrizeDTO>> prizes;
        if (prizePosition) {
            auto prize = std::make_shared<SprintRacePendingPrizeDTO>();
            prize->leaderboardPosition = *prizePosition;
            prizes.push_back(prize);
        }
        info->sprintRacePendingEventPrizes = prizes;
        manager->ParseSync(info, true);
    }
    // A new screen each time, so the order comes from the manager's present state and not from an
    // earlier round.
    std::vector<base::Guid> Order() {
        SprintRaceScreenViewModel screen(manager.get());
        screen.SetModel(manager->EventModel());
        std::vector<base::Guid> ids;
        for (const auto& p : screen.OrderedParticipants.Value()) ids.push_back(p->QuarnId());
        return ids;
    }
};

TEST_F(SprintRaceViewModels, StandingsMoveThePlayerToTheFinalPositionOnlyWithinTheBucket) {
    struct Case {
        std::optional<int32_t> position;
        std::vector<base::Guid> expected;
    };
    // Positions count from 1 and are valid up to the number of rows, 3 here. Position 2 moves the
    // player from index 2 to index 1, and position 1 puts the player ahead of a rival with more
    // points. With 0, 4 or -1 the points order stays.
    const std::vector<Case> cases = {
        {std::nullopt, {rivalB, rivalA, kPlayer}},  // no prize: points order, ties in list order
        {2, {rivalB, kPlayer, rivalA}},
        {1, {kPlayer, rivalB, rivalA}},
        {0, {rivalB, rivalA, kPlayer}},
        {4, {rivalB, rivalA, kPlayer}},
        {-1, {rivalB, rivalA, kPlayer}},
    };
    for (const auto& c : cases) {
        Sync(300, {}, c.position);
        // 99 appears only in the failure text, for the case without a prize.
        EXPECT_EQ(Order(), c.expected) << (c.position ? *c.position : 99);
    }
    SprintRaceScreenViewModel screen(manager.get());
    screen.SetModel(nullptr);
    EXPECT_TRUE(screen.OrderedParticipants.Value().empty());
}

TEST_F(SprintRaceViewModels, HeaderCratesAndGoal) {
    Sync(300, {kCrate, "not a guid"}, std::nullopt);
    SprintRaceEventViewModel header(manager.get());
    int notified = 0;
    // Subscribed before the model is set, so the count takes in the first value as well as the
    // repeated one.
    auto handle = header.MaxPoints.AddOnValueChangedCallback([&](int64_t) { ++notified; });
    header.SetModel(manager->EventModel());
    // The places take the crates in reward order. A text that does not parse leaves its own place
    // empty, and a place without a reward is empty too.
    EXPECT_EQ(header.FirstPlaceCrateGuid.Value(), base::Guid::Parse(kCrate));
    EXPECT_EQ(header.SecondPlaceCrateGuid.Value(), base::Guid::Empty);  // not GUID text
    EXPECT_EQ(header.ThirdPlaceCrateGuid.Value(), base::Guid::Empty);   // missing
    EXPECT_EQ(header.MaxPoints.Value(), 300);
    header.OnNewSeriesReached();
    EXPECT_EQ(notified, 2);  // equal value, notified again
    // Clearing the model resets the values, so an old event's dates and goal do not linger on the
    // header.
    header.SetModel(nullptr);
    EXPECT_EQ(header.StartDate.Value(), base::DateTime::MinValue);
    EXPECT_EQ(header.MaxPoints.Value(), 0);
}

TEST_F(SprintRaceViewModels, RowShareOwnerAndEmptyRow) {
    const auto pass = base::Guid::Parse("cccccccc-dddd-4eee-8fff-000000000001");
    // A goal of 0 gives a share of 0 instead of a division by zero, 450 of 300 is capped at 1, and
    // 300 of 600 gives 0.5.
    for (auto [goal, points, share] : std::vector<std::tuple<int64_t, int64_t, float>>{{0, 300, 0.0f}, {300, 450, 1.0f}, {600, 300, 0.5f}}) {
        Sync(goal, {}, std::nullopt);
        SprintRaceParticipantViewModel row(manager.get(), [&] { return std::optional<base::Guid>(pass); });
        // The goal comes from the event model, so it is in place before the participant is set.
        row.EventModel = manager->EventModel();
        // The points are the participant's own, so 450 counts here although the synced standings
        // give the player 300. The pass id is in upper case, and it is compared as exact text with
        // the lower case form.
        auto p = std::make_shared<SprintRaceParticipantModel>(kPlayer, base::Guid::Empty, "s", "Me", "", "f",
                                                              "CCCCCCCC-DDDD-4EEE-8FFF-000000000001", points, nullptr,
                                                              LiveryInfo{});
        row.SetModel(p);
        EXPECT_FLOAT_EQ(row.ReachedPercentage.Value(), share);
        EXPECT_TRUE(row.IsPlayer.Value());
        EXPECT_FALSE(row.IsPitPassOwner.Value());  // letter case differs
        p->SetPitPassProId(pass.ToString());
        // Setting the same participant again makes the row show the changed pass id.
        row.SetModel(p);
        EXPECT_TRUE(row.IsPitPassOwner.Value());
        row.SetModel(nullptr);
        EXPECT_FALSE(row.IsFilled.Value());
        // An emptied row keeps its old texts, so IsFilled has to be looked at before they are
        // shown.
        EXPECT_EQ(row.SocialName.Value(), "Me");  // kept
    }
    // Without a current pass no participant can own it, so the answer is false.
    EXPECT_FALSE(SprintRaceParticipantViewModel::HasPitPassPremium(SprintRaceParticipantModel(), std::nullopt));
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// The rewards popup's claim by the reply's first reward: coins a second later (a newer claim's
// delay replaces a pending one), the crates of every crate reward (each as often as its amount)
// through the crate manager until its popup closes, nothing for an empty reply, an error for
// another kind; a failed request only fails.
struct SprintClaimRig {
    std::vector<std::string> log;
    std::vector<std::function<void()>> delayed;
    std::vector<std::string> crateIds;
    std::shared_ptr<const ChangeContext> claimContext, crateContext;
    std::function<void()> crateClosed;
    std::shared_ptr<SprintRaceClaimPrizeResponse> reply;
    bool fail = false, canParticipate = true;
    base::Guid registeredFor;
    // Declared last because its initializer calls Services(), whose lambdas use the fields above.
    // They hold a pointer to this rig, so a rig must stay where it was built and not be copied.
    SprintRaceRewardsPopupViewModel model{Services()};

    SprintRaceRewardsPopupViewModel::Services Services() {
        SprintRaceRewardsPopupViewModel::Services s;
        // Answers inside the call, so the log shows the popup's own order of steps and needs no
        // waiting.
        s.claimPrize = [this](base::Guid, base::Guid, std::shared_ptr<const ChangeContext> context, auto ok, auto failed) {
            claimContext = context;
            if (fail) {
                failed();
            } else {
                ok(nullptr, reply);
            }
        };
        // The closing callback is only kept; a test calls it to play the moment when the player
        // closes the crate popup.
        s.openCrates = [this](const std::vector<std::string>& ids, const auto&, auto context, auto closed) {
            crateIds = ids;
            crateContext = context;
            crateClosed = closed;
        };
        s.runAfter = [this](double seconds, std::function<void()> run) {
            // Three characters are enough here: 1.0 prints as 1.000000 and is cut to 1.0.
            log.push_back("after " + std::to_string(seconds).substr(0, 3));
            // Nothing runs by itself; a test that wants the delayed step goes through this list.
            delayed.push_back(std::move(run));
        };
        s.canParticipate = [this] { return canParticipate; };
        s.registerForEvent = [this](base::Guid id, auto, auto) { registeredFor = id; log.push_back("register"); };
        s.clearPlayerData = [this] { log.push_back("clear"); };
        s.logError = [this](const std::string& e) { log.push_back(e); };
        return s;
    }
    // The three callbacks log under different names, so one log shows which of them ran and in
    // what order.
    void Claim() {
        model.ClaimPrizes([this](auto, auto) { log.push_back("answered"); }, [this] { log.push_back("failed"); },
                          [this] { log.push_back("presented"); });
    }
};

std::shared_ptr<RewardDataDTO> SprintReward(int32_t type, int64_t amount, std::string item = "") {
    auto r = std::make_shared<RewardDataDTO>();
    r->type = type;
    r->amount = amount;
    // Without an item the field stays as constructed, the shape used for coins and boosts.
    if (!item.empty()) r->itemGUID = item;
    return r;
}

TEST(SprintRaceRewardsPopupViewModel, ClaimsPresentCoinsOrCratesByTheFirstReward) {
    // These are the wire's type numbers. The local kCrate hides the GUID text of the same name at
    // the top of the tests.
    constexpr int32_t kCoins = 0, kBoost = 2, kCrate = 6;
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<RewardDataDTO>> rewards;
        std::vector<std::string> log;
        std::vector<std::string> crates;
    };
    // The first reward picks the presentation. With a crate first, the coins between the crates
    // are passed over, and amounts 2 and 1 expand to a, a, b. The coins case logs its delay of one
    // second but not "presented", since the delayed step is not run. An unsupported kind is still
    // answered before its error.
    const Case cases[] = {
        {"no rewards", {}, {"answered"}, {}},
        {"coins", {SprintReward(kCoins, 500)}, {"answered", "after 1.0"}, {}},
        {"crates", {SprintReward(kCrate, 2, "a"), SprintReward(kCoins, 10), SprintReward(kCrate, 1, "b")}, {"answered"}, {"a", "a", "b"}},
        {"another kind", {SprintReward(kBoost, 1)}, {"answered", "Unsupported reward type: 2"}, {}},
    };
    for (const Case& c : cases) {
        SprintClaimRig rig;
        // The 3 is the leaderboard position, which the contexts below have to carry.
        rig.model.Prize = std::make_shared<SprintRacePendingPrizeModel>(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 120, 3,
                                                                        5, std::make_shared<ObservableCollection<RewardData>>());
        rig.reply = std::make_shared<SprintRaceClaimPrizeResponse>();
        rig.reply->rewards = c.rewards;
        rig.Claim();
        EXPECT_EQ(rig.log, c.log) << c.name;
        EXPECT_EQ(rig.crateIds, c.crates) << c.name;
        ASSERT_NE(rig.claimContext, nullptr);
        // The claim itself carries the position as source info, while opening the crates carries
        // it as the source.
        EXPECT_EQ(rig.claimContext->SourceInfo(), AnalyticsSourceInfo::SprintRacePosition(3)) << c.name;
        // Only the crate case has set the closing callback; calling an empty std::function would
        // throw.
        if (!c.crates.empty()) {
            EXPECT_EQ(rig.crateContext->Source(), AnalyticsSource::SprintRaceLeaderboardPosition(3));
            rig.crateClosed();
            EXPECT_EQ(rig.log.back(), "presented") << "the crate popup's close ends the presentation";
        }
    }

    // Coins: a second claim before the first delay ran presents once.
    SprintClaimRig coins;
    coins.model.Prize = std::make_shared<SprintRacePendingPrizeModel>(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 120, 1, 5,
                                                                      std::make_shared<ObservableCollection<RewardData>>());
    coins.reply = std::make_shared<SprintRaceClaimPrizeResponse>();
    coins.reply->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{SprintReward(kCoins, 500)};
    coins.Claim();
    coins.Claim();
    // Both delayed steps are run, but the second claim has replaced the first one's, so only one
    // of them presents.
    for (auto& run : coins.delayed) run();
    EXPECT_EQ(std::count(coins.log.begin(), coins.log.end(), "presented"), 1);

    // A failed request fails and presents nothing.
    SprintClaimRig failed;
    failed.model.Prize = coins.model.Prize;
    failed.fail = true;
    // The failure arrives through its own callback, so neither "answered" nor a delay may show up
    // in the log.
    failed.Claim();
    EXPECT_EQ(failed.log, std::vector<std::string>{"failed"});
}

// The ended event's player data is cleared before the check whether the player can take part. A
// refusal therefore still clears it, and then reports through the second callback without
// registering.
TEST(SprintRaceRewardsPopupViewModel, RegistrationLeavesTheEndedEventFirst) {
    const base::Guid next = base::Guid::NewGuid();
    SprintClaimRig open;
    open.model.NextEventId = next;
    open.model.RegisterForEvent({}, [&] { open.log.push_back("refused"); });
    EXPECT_EQ(open.log, (std::vector<std::string>{"clear", "register"}));
    EXPECT_EQ(open.registeredFor, next);
    SprintClaimRig closed;
    closed.canParticipate = false;
    closed.model.RegisterForEvent({}, [&] { closed.log.push_back("refused"); });
    EXPECT_EQ(closed.log, (std::vector<std::string>{"clear", "refused"}));
}

// The home button's values: the player's own points against the series' goal, the event's
// dates, and the state a pending prize decides first, then the entry.
TEST_F(SprintRaceViewModels, HomeButtonPointsGoalDatesAndStateByPrizeThenEntry) {
    using State = SprintRacesHomeButtonViewModel::State;
    struct Case {
        const char* name;
        bool prizePending, entered;
        State state;
    };
    const Case cases[] = {
        {"open", false, false, State::NotEnrolled},
        {"entered", false, true, State::Enrolled},
        {"prize", true, false, State::RewardsReady},
        {"prize-while-entered", true, true, State::RewardsReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the presence of a prize matters for the button; the position 2 has no effect on the
        // expected values.
        Sync(600, {}, c.prizePending ? std::optional<int32_t>(2) : std::nullopt);
        // Set before the button gets its model, because the state is worked out then; a null model
        // stands for a player who has not entered.
        manager->SetPlayerDataModel(c.entered ? std::make_shared<SprintRacePlayerDataModel>() : nullptr);
        SprintRacesHomeButtonViewModel button(manager.get());
        std::vector<State> states;
        // Collecting the values shows that the state is announced exactly once, without a passing
        // value in between, in the open case too.
        auto handle = button.EventState.AddOnValueChangedCallback([&](State s) { states.push_back(s); });
        button.SetModel(manager->EventModel());
        EXPECT_EQ(button.Points.Value(), 300) << "the player's row, not the leader's";
        EXPECT_EQ(button.MaxPoints.Value(), 600);
        EXPECT_EQ(button.StartDate.Value(), now.AddHours(-1));
        EXPECT_EQ(button.EndDate.Value(), now.AddHours(1));
        EXPECT_EQ(states, std::vector<State>{c.state});
    }
    // A button without an event shows zeros and the minimum date, so it can be drawn before the
    // first sync.
    SprintRacesHomeButtonViewModel button(manager.get());
    button.SetModel(nullptr);
    EXPECT_EQ(button.Points.Value(), 0);
    EXPECT_EQ(button.MaxPoints.Value(), 0);
    EXPECT_EQ(button.EndDate.Value(), base::DateTime::MinValue);
}

}  // namespace
}  // namespace pitlune
