/*
 * Checks the fake sprint race data and the debug section that puts it into a manager. The first
 * tests build fakes from a fixed instant and a scripted random source, which makes prizes, dates
 * and participant names exact. The fixture tests then draw the section in a panel rig, press
 * buttons by caption and look at a real manager whose network handler keeps nothing but
 * registration ids. The manager reads a clock the test can move, while the fakes keep taking their
 * dates from the fixed instant.
 */
#include "debug/meta/progression/DebugSprintRaces.h"

#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

const base::DateTime kNow = *base::DateTime::TryParseIso("2024-05-01T12:00:00Z");

// Keeps the ids of registration requests and drops the callbacks, so no response ever reaches the
// manager and a registration stays unanswered.
class RecordingNetwork : public ISprintRacesNetworkHandler {
public:
    void RegisterForEvent(base::Guid eventId, std::function<void(const std::shared_ptr<SprintRaceRegisterResponse>&)>,
                          Failure) override {
        registered.push_back(eventId);
    }
    void Sync(std::function<void(const std::shared_ptr<SprintRaceSyncResponse>&)>, Failure) override {}
    void ClaimPrize(base::Guid, base::Guid, std::shared_ptr<const ChangeContext>,
                    std::function<void(const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>, Failure) override {}
    std::vector<base::Guid> registered;
};

// A random range that walks a script of draws (each taken modulo the range), so every run and
// every test sees the same values.
struct ScriptedRandom {
    // An empty script draws zero each time, which makes every result the lower bound.
    std::vector<int32_t> draws;
    size_t next = 0;
    // The upper bound is exclusive and must be greater than the lower one, since their difference
    // is the divisor. With min 2, max 5 and a scripted 7 the result is 2 + 7 % 3 = 3. The cursor
    // wraps at the end of the script.
    int32_t operator()(int32_t min, int32_t max) {
        const int32_t value = draws.empty() ? 0 : draws[next++ % draws.size()];
        return min + value % (max - min);
    }
};

// The random source is held by shared pointer, so several inputs made from it go on along one
// script instead of each starting at its beginning.
SprintRaceFakeInputs Inputs(std::shared_ptr<ScriptedRandom> random, int32_t series = 11) {
    SprintRaceFakeInputs in;
    in.serverTime = [] { return kNow; };
    in.randomRange = [random](int32_t min, int32_t max) { return (*random)(min, max); };
    in.newGuid = [] { return base::Guid::NewGuid(); };
    in.seriesCount = series;
    in.playerId = *base::Guid::TryParse("12345678-1234-1234-1234-123456789abc");
    in.userName = "Me";
    in.frameId = "frame-me";
    in.profileFrames = {"frame-a", "frame-b", "frame-last"};
    // Only the first row can be chosen under the exclusions noted beside the others, so tests can
    // expect its id whatever the script draws.
    in.crates = {{"aaaaaaaa-0000-0000-0000-000000000001", 1, false},
                 {"aaaaaaaa-0000-0000-0000-000000000002", 5, false},  // race crate: never
                 {"aaaaaaaa-0000-0000-0000-000000000003", 2, true},   // asset pack: never
                 {"aaaaaaaa-0000-0000-0000-000000000004", 1, false}};  // second of type 1: never
    return in;
}

TEST(SprintRaceFakesTest, PrizeStepsRewardsAndPlaces) {
    auto random = std::make_shared<ScriptedRandom>();
    const SprintRaceFakes fakes(Inputs(random));
    const auto model = fakes.MakeFakeSprintRaceModel();
    ASSERT_EQ(model->PrizeDefinitionModels()->Count(), 11u);
    // The steps rise by 25 from 200, so the eleventh needs 200 + 25 * 10 = 450 points.
    for (size_t s = 0; s < 11; ++s)
        EXPECT_EQ(model->PrizeDefinitionModels()->Items()[s]->RequiredSprintRacePoints(), 200 + 25 * static_cast<int64_t>(s));
    // The start lies ten seconds ahead although the state already says running. The fixture tests
    // depend on this short window from 10 to 60 seconds.
    EXPECT_EQ(model->EventStartDate(), kNow + base::TimeSpan::FromSeconds(10));
    EXPECT_EQ(model->EventEndDate(), kNow + base::TimeSpan::FromSeconds(60));
    EXPECT_EQ(model->EventState(), SprintRaceModel::State::Running);

    struct Row {
        int32_t place;
        RewardData::Type type;
        int64_t amount;
    };
    // The rows straddle the change from a crate to soft currency between third and fourth place.
    for (const Row& row : std::vector<Row>{{1, RewardData::Type::Crate, 1},
                                           {3, RewardData::Type::Crate, 1},
                                           {4, RewardData::Type::SoftCurrency, 50000},
                                           {5, RewardData::Type::SoftCurrency, 50000}}) {
        const auto prize = fakes.MakeFakePendingPrizeModel(row.place);
        ASSERT_EQ(prize->Prizes()->Count(), 1u) << row.place;
        EXPECT_EQ(prize->Prizes()->Items()[0]->RewardType, row.type) << row.place;
        EXPECT_EQ(prize->Prizes()->Items()[0]->Amount, row.amount) << row.place;
        // The currency rows are held to the crate's id too, so the id alone does not tell the
        // reward types apart.
        EXPECT_EQ(prize->Prizes()->Items()[0]->ItemGuid, "aaaaaaaa-0000-0000-0000-000000000001") << row.place;
        EXPECT_EQ(prize->LeaderboardPosition(), row.place);
        EXPECT_EQ(prize->FinalScore(), 300);
    }
    // Place zero earns nothing, but still gives a model with an empty prize list rather than null.
    EXPECT_TRUE(fakes.MakeFakePendingPrizeModel(0)->Prizes()->Empty());
}

TEST(SprintRaceFakesTest, ThePlayerIsNeverFifthAndOthersNeverGetTheLastFrame) {
    // The script starts one higher each round, so a range of up to twelve values gets each of its
    // results as a first draw at least once.
    for (int32_t draw = 0; draw < 12; ++draw) {
        auto random = std::make_shared<ScriptedRandom>(ScriptedRandom{{draw, draw + 1, draw + 2}});
        const auto model = SprintRaceFakes(Inputs(random)).MakeFakeSprintRaceModel();
        const auto& entries = model->ParticipantModels()->Items();
        ASSERT_EQ(entries.size(), 5u);
        int players = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const bool isPlayer = entries[i]->SocialName() == "Me";
            players += isPlayer ? 1 : 0;
            EXPECT_LT(entries[i]->Points(), 300);
            if (isPlayer) {
                // The index counts from zero, so below 4 means one of the first four entries.
                EXPECT_LT(i, 4u) << draw;
                EXPECT_EQ(entries[i]->FrameId(), "frame-me");
            } else {
                // Names follow the index in the list, so the player's slot leaves a gap: with the
                // player at index 2 the others are Participant 0, 1, 3 and 4.
                EXPECT_EQ(entries[i]->SocialName(), "Participant " + std::to_string(i));
                EXPECT_NE(entries[i]->FrameId(), "frame-last");
            }
        }
        EXPECT_EQ(players, 1) << draw;
    }
}

TEST(SprintRaceFakesTest, VariantsAndTheFrameEdge) {
    auto random = std::make_shared<ScriptedRandom>();
    auto inputs = Inputs(random);
    const SprintRaceFakes fakes(inputs);
    const auto notStarted = fakes.MakeFakeNotStartedSprintRaceModel();
    EXPECT_TRUE(notStarted->ParticipantModels()->Empty());
    EXPECT_EQ(notStarted->EventStartDate(), kNow + base::TimeSpan::FromDays(1));
    EXPECT_EQ(notStarted->EventEndDate(), kNow + base::TimeSpan::FromDays(3));
    const auto finished = fakes.MakeFakeFinishedSprintRaceModel();
    EXPECT_EQ(finished->EventEndDate(), kNow - base::TimeSpan::FromDays(1));
    EXPECT_EQ(finished->ParticipantModels()->Count(), 5u);

    inputs.profileFrames = {"only"};
    EXPECT_EQ(SprintRaceFakes(inputs).GetRandomFrameId(), "");  // fewer than two frames
    // With just the race crate left there is no candidate, and the result is an empty guid.
    inputs.crates = {{"aaaaaaaa-0000-0000-0000-000000000002", 5, false}};
    EXPECT_TRUE(SprintRaceFakes(inputs).GetRandomCrateGuid().IsEmpty());
}

class DebugSprintRacesTest : public ::testing::Test {
protected:
    DebugSprintRacesTest() {
        SprintRacesManagerImpl::Services ms;
        // Reads the member at each call, so a test moves the manager's time by assigning to it.
        ms.serverTime = [this] { return now; };
        manager = std::make_unique<SprintRacesManagerImpl>(network, ms);
        DebugSprintRacesServices services;
        services.manager = [this] { return manager.get(); };
        // Builds fresh inputs on each request, with three series instead of eleven. Their server
        // time stays at the fixed instant even after a test has moved the manager's clock.
        services.fakeInputs = [this] { return Inputs(random, 3); };
        services.openRewardPopup = [this](std::shared_ptr<SprintRaceModel>, std::shared_ptr<SprintRacePendingPrizeModel> p) {
            rewardPlaces.push_back(p->LeaderboardPosition());
        };
        section = std::make_unique<DebugSprintRaces>(rig.gui, services);
        rig.Open(*section);
    }
    // Cuts the captions at the first replace button. If that button is not drawn, the search gives
    // the end and the result is empty.
    std::vector<std::string> SectionButtons() {
        auto captions = rig.Captions("button");
        // The panel's own buttons (title, section list) come before the section's.
        auto first = std::find(captions.begin(), captions.end(), "Replace with fake not started event");
        return {first, captions.end()};
    }

    SectionRig rig;
    base::DateTime now = kNow;
    std::shared_ptr<RecordingNetwork> network = std::make_shared<RecordingNetwork>();
    std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();
    std::unique_ptr<SprintRacesManagerImpl> manager;
    std::vector<int32_t> rewardPlaces;
    // Declared last so that it is destroyed first, while the manager, the rig's gui and the list
    // its callbacks write to still exist.
    std::unique_ptr<DebugSprintRaces> section;
};

TEST_F(DebugSprintRacesTest, NotParticipatingAndUnableShowsOnlyTheReplaceButtons) {
    const auto buttons = SectionButtons();
    // This guard matters for the two absence checks below, which an empty list would pass without
    // proving anything.
    ASSERT_GE(buttons.size(), 3u);
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "Manual event registration"), buttons.end());
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "1st"), buttons.end());
}

TEST_F(DebugSprintRacesTest, ReplacingReschedulesTheStartAndEnd) {
    ASSERT_TRUE(rig.Press("Replace with fake not started event"));
    // The fake event starts in one day and ends in three, so both moments are still to come and
    // both get a timer.
    EXPECT_TRUE(manager->HasStartTimer());
    EXPECT_TRUE(manager->HasEndTimer());
    ASSERT_TRUE(rig.Press("Replace with fake finished event"));
    // Both dates are now past. The timers of the event before must be gone too, not merely left
    // without new ones.
    EXPECT_FALSE(manager->HasStartTimer());
    EXPECT_FALSE(manager->HasEndTimer());
    ASSERT_TRUE(rig.Press("Replace with fake running event"));
    EXPECT_TRUE(manager->HasStartTimer());  // ten seconds from now
    EXPECT_EQ(manager->EventModel()->Name(), "Fake Sprint Race Event");
}

TEST_F(DebugSprintRacesTest, ParticipatingShowsThePopupsAndTheRewardPlaces) {
    // Player data is what sets this test apart from the one above, where the place buttons are not
    // shown.
    manager->SetPlayerDataModel(SprintRaceFakes::MakeFakePlayerDataModel());
    ASSERT_TRUE(rig.Press("Replace with fake running event"));
    ASSERT_TRUE(rig.Press("4th"));
    ASSERT_TRUE(rig.Press("1st"));
    // Pressed out of order on purpose for the check: each place must come from its own button, not
    // from a running count.
    EXPECT_EQ(rewardPlaces, (std::vector<int32_t>{4, 1}));
    EXPECT_TRUE(rig.panel->IsVisible());  // the panel stays behind the reward popups
    // The fake event has five participants: no fake participant button.
    EXPECT_FALSE(rig.Has("Debug Add Fake Participant"));
    // The not started event has no participants, so there is room again and the button returns.
    ASSERT_TRUE(rig.Press("Replace with fake not started event"));
    EXPECT_TRUE(rig.Has("Debug Add Fake Participant"));
    ASSERT_TRUE(rig.Press("Open help popup"));
    EXPECT_FALSE(rig.panel->IsVisible());
}

TEST_F(DebugSprintRacesTest, ManualRegistrationWhileTheEventRuns) {
    manager->ParseSync(std::make_shared<SprintRaceInfoDTO>(), true);  // the feature unlocked
    ASSERT_TRUE(rig.Press("Replace with fake running event"));
    EXPECT_FALSE(rig.Has("Manual event registration"));  // not started yet
    // Twenty seconds falls between the start at 10 and the end at 60, so the event is open without
    // being replaced.
    now = kNow + base::TimeSpan::FromSeconds(20);  // started, not ended
    ASSERT_TRUE(manager->CanParticipate());
    ASSERT_TRUE(rig.Press("Manual event registration"));
    ASSERT_EQ(network->registered.size(), 1u);
    EXPECT_TRUE(network->registered[0].IsEmpty());  // the fake event's id
}

}  // namespace
}  // namespace pitlune::testing
