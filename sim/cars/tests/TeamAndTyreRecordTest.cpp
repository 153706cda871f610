/*
 * Checks how a team derives its flags, totals and control from its cars, and how tyre changes pack
 * into a byte and turn into laps per compound. The team tests build cars, hand them to a TeamInfo
 * and read back the result. Car lists hold shared pointers, so a test that keeps its own list sees
 * what the team did to the same objects. The tyre tests work on TyreChangeRecord alone.
 */
#include "sim/cars/ICarTypeControl.h"
#include "sim/cars/TeamInfo.h"
#include "sim/cars/TyreChangeRecord.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using pitlune::ECarType;
using pitlune::ETyreType;
using pitlune::Team;
using pitlune::TeamInfo;
using QZSimulation::TyreChangeRecord;

// A car of the race: read through ICar, its type set through ICarTypeControl.
class FakeCar : public QZSimulation::ICar, public QZSimulation::ICarTypeControl {
public:
    // Type, rank and score are what the team tests vary; the getters not backed by a member return
    // constants.
    FakeCar(ECarType type, int32_t rank, int32_t score) : m_type(type), m_rank(rank), m_score(score) {}
    int32_t CarIndex() const override { return 0; }
    int32_t DriverIndex() const override { return 0; }
    int32_t RaceRank() const override { return m_rank; }
    void SetRaceRank(int32_t rank) override { m_rank = rank; }
    int32_t Score() const override { return m_score; }
    int32_t QualifyingRank() const override { return 0; }
    void SetQualifyingRank(int32_t) override {}
    pitlune::Team Team() const override { return pitlune::Team::Player; }
    int32_t TeamIndex() const override { return 0; }
    float TrackDistance() const override { return 0.0f; }
    bool PittingThisLap() const override { return false; }
    ECarType Type() const override { return m_type; }
    float LapProgress() const override { return 0.0f; }
    bool FinishedRace() const override { return false; }
    bool RemovedFromTrack() const override { return false; }
    bool IsSafetyCar() const override { return false; }
    float BestLapTime() const override { return 0.0f; }
    // Type() returns the new value at once, which is how the tests see that a team switched this
    // car.
    void SetType(ECarType type) override { m_type = type; }

private:
    ECarType m_type;
    int32_t m_rank;
    int32_t m_score;
};

// A car kind the team may not switch (the phone's drawn cars).
class ReadOnlyCar : public QZSimulation::ICar {
public:
    int32_t CarIndex() const override { return 0; }
    int32_t DriverIndex() const override { return 1; }
    int32_t RaceRank() const override { return 12; }
    void SetRaceRank(int32_t) override {}
    int32_t Score() const override { return 5; }
    int32_t QualifyingRank() const override { return 0; }
    void SetQualifyingRank(int32_t) override {}
    pitlune::Team Team() const override { return pitlune::Team::Player; }
    int32_t TeamIndex() const override { return 0; }
    float TrackDistance() const override { return 0.0f; }
    bool PittingThisLap() const override { return false; }
    ECarType Type() const override { return ECarType::Player; }
    float LapProgress() const override { return 0.0f; }
    bool FinishedRace() const override { return false; }
    bool RemovedFromTrack() const override { return false; }
    bool IsSafetyCar() const override { return false; }
    float BestLapTime() const override { return 0.0f; }
};

// Makes one car per pair, rank first and score second, in the given order: {{7, 40}, {3, 25}} is a
// car ranked 7 with score 40, then one ranked 3 with score 25.
TeamInfo::CarList Cars(ECarType type, std::vector<std::pair<int32_t, int32_t>> ranksAndScores) {
    TeamInfo::CarList cars;
    for (const auto& [rank, score] : ranksAndScores) cars.push_back(std::make_shared<FakeCar>(type, rank, score));
    return cars;
}

TEST(TeamInfoTest, StartingFlagsDependOnTheSlot) {
    struct Case {
        Team team;
        bool readyToStart, readyForCountdown, readiedUp;
    };
    // The player slot starts with nothing set, the rival slot is ready but not readied up, and the
    // AI and safety slots start with all three flags set.
    const Case cases[] = {{Team::Player, false, false, false},
                          {Team::Rival, true, true, false},
                          {Team::AITeam1, true, true, true},
                          {Team::AITeam10, true, true, true},
                          {Team::Safety, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(pitlune::ToString(c.team));
        // The cars are AI even in the Player slot, so a difference in the flags can only come from
        // the slot.
        const TeamInfo team(3, c.team, Cars(ECarType::AI, {{4, 10}}));
        EXPECT_EQ(team.m_readyToStartQualifying, c.readyToStart);
        EXPECT_EQ(team.m_readyToStartQualifyingCountdown, c.readyForCountdown);
        EXPECT_EQ(team.m_qualifyingReadiedUp, c.readiedUp);
        EXPECT_FALSE(team.m_raceReadyReceived);
        EXPECT_EQ(team.Index(), 3);
        EXPECT_EQ(team.Team(), c.team);
        EXPECT_EQ(team.IsPlayerOrRival(), c.team == Team::Player || c.team == Team::Rival);
    }
}

TEST(TeamInfoTest, TeamValuesComeFromItsCars) {
    const TeamInfo team(0, Team::Player, Cars(ECarType::Player, {{7, 40}, {3, 25}}));
    // The highest rank is the best place, so the smaller number wins: 3 out of 7 and 3. Scores are
    // summed, 40 + 25 = 65.
    EXPECT_EQ(team.HighestRaceRank(), 3);
    EXPECT_EQ(team.Score(), 65);
    EXPECT_EQ(team.Type(), ECarType::Player);
    EXPECT_EQ(team.Cars().size(), 2u);
}

TEST(TeamInfoTest, ATeamNeedsCars) {
    try {
        TeamInfo(2, Team::AITeam1, {});
        FAIL() << "a team without cars was made";
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "No cars passed into new TeamInfo for team AITeam1");
    }
    // A list with one null entry is not empty, so it is reported as a null argument and not as
    // missing cars.
    EXPECT_THROW(TeamInfo(2, Team::AITeam1, TeamInfo::CarList{nullptr}), base::ArgumentNullException);
}

TEST(TeamInfoTest, SwitchingControlChangesTheSimulatedCars) {
    TeamInfo::CarList cars = Cars(ECarType::Player, {{1, 0}});
    cars.push_back(std::make_shared<ReadOnlyCar>());
    TeamInfo team(0, Team::Player, cars);
    team.ChangeToBot();
    EXPECT_EQ(cars[0]->Type(), ECarType::AIBot);
    EXPECT_EQ(cars[1]->Type(), ECarType::Player);  // not a simulated car: left alone
    // These three flags start false in the Player slot, so true here shows that the change to a
    // bot set them.
    EXPECT_TRUE(team.m_raceReadyReceived);
    EXPECT_TRUE(team.m_readyToStartQualifying);
    EXPECT_TRUE(team.m_readyToStartQualifyingCountdown);
    EXPECT_FALSE(team.m_qualifyingReadiedUp);

    team.ChangeToPlayer();  // the flags stay
    EXPECT_EQ(cars[0]->Type(), ECarType::Player);
    EXPECT_TRUE(team.m_raceReadyReceived);

    team.ChangeToAI();
    EXPECT_EQ(cars[0]->Type(), ECarType::AI);
}

TEST(TeamInfoTest, ABotTeamStaysAsItIs) {
    TeamInfo::CarList cars = Cars(ECarType::AIBot, {{1, 0}, {2, 0}});
    TeamInfo team(0, Team::Player, cars);
    // The cars are bots already, so the call must leave the flags at their starting values.
    team.ChangeToBot();
    EXPECT_FALSE(team.m_raceReadyReceived);
    EXPECT_FALSE(team.m_readyToStartQualifying);
    TeamInfo ai(1, Team::Rival, Cars(ECarType::AI, {{1, 0}}));
    ai.ChangeToAI();
    // A Rival slot starts with both start flags set, so this flag is the one that can show the
    // call did nothing.
    EXPECT_FALSE(ai.m_raceReadyReceived);
}

TEST(TyreChangeRecordTest, PacksTypeAndLapIntoOneByte) {
    // The type takes the low three bits and the lap the upper five. Medium is 4, so lap 12 packs
    // to 4 + 12 * 8 = 100. Lap 31 is the largest that fits.
    const std::tuple<ETyreType, int32_t, uint8_t> cases[] = {{ETyreType::Medium, 12, 100},
                                                             {ETyreType::Soft, 0, 1},
                                                             {ETyreType::Wet, 31, 3 + 31 * 8},
                                                             {ETyreType::None, 0, 0}};
    for (const auto& [type, lap, packed] : cases) {
        const TyreChangeRecord record(type, lap);
        EXPECT_EQ(record.ToByte(), packed);
        EXPECT_EQ(TyreChangeRecord::FromByte(packed), record);
    }
    EXPECT_EQ(TyreChangeRecord::Size, 1);
    try {
        TyreChangeRecord(ETyreType::Hard, 32).ToByte();
        FAIL() << "lap 32 was packed";
    } catch (const base::ArgumentOutOfRangeException& error) {
        EXPECT_NE(std::string(error.what()).find("Can't fit 32 into 5 bits"), std::string::npos) << error.what();
    }
    // Type 8 needs a fourth bit, which would spill into the bits of the lap.
    EXPECT_THROW(TyreChangeRecord(static_cast<ETyreType>(8), 1).ToByte(), base::ArgumentOutOfRangeException);
}

TEST(TyreChangeRecordTest, LapsPerCompoundAddUpToTheRace) {
    // A stint lasts until the next one starts, and the last until the race ends: Soft 0 to 10,
    // Hard 10 to 20, Soft 20 to 30, so Soft totals 20 laps.
    const std::vector<TyreChangeRecord> stints = {{ETyreType::Soft, 0}, {ETyreType::Hard, 10}, {ETyreType::Soft, 20}};
    EXPECT_EQ(TyreChangeRecord::GetTyreUsagePerLap(stints, 30), (std::array<int32_t, 4>{20, 10, 0, 0}));
    const std::vector<TyreChangeRecord> oneSet = {{ETyreType::Medium, 0}};
    // The slot is the type's value less one: Medium is 4 and counts in slot 3.
    EXPECT_EQ(TyreChangeRecord::GetTyreUsagePerLap(oneSet, 12), (std::array<int32_t, 4>{0, 0, 0, 12}));
    EXPECT_EQ(TyreChangeRecord::GetTyreUsagePerLap({}, 12), (std::array<int32_t, 4>{0, 0, 0, 0}));
    // None is 0 and would need slot -1, so its stint from lap 4 raises the exception.
    const std::vector<TyreChangeRecord> unknown = {{ETyreType::Wet, 0}, {ETyreType::None, 4}};
    EXPECT_THROW(TyreChangeRecord::GetTyreUsagePerLap(unknown, 8), base::IndexOutOfRangeException);
}

}  // namespace
