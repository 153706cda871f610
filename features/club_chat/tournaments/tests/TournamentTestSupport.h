/*
 * Gives tests a controlled time base and a ready-made event. EngineFixture moves the engine's
 * virtual time source and the server clock by the same step in each frame, so the two stay
 * together. The record builders number their ids through Id, which lets a test name a club or
 * member by a small integer, and Section joins their rows and rewards into one complete event.
 */
#pragma once
// What the tournament tests share: a server clock that moves with the engine's frames, and
// record builders.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game/ICurrentTimeProvider.h"
#include "engine/Engine.h"
#include "foundation/QZCoroutineScheduler.h"
#include "wire/core/messages/ClubTournamentRecords.h"

namespace QZ::ClubTournaments::testing {

// Time stands still until someone writes `now`; a test may set it directly to jump the server
// clock without running frames.
class SetClock final : public pitlune::ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return now; }
    base::DateTime now{2026, 6, 1, 12, 0, 0, base::DateTimeKind::Utc};
};

class EngineFixture : public ::testing::Test {
protected:
    // Config reads frameClock, so that member must stay declared above the engine; the other way
    // round it would be used before it is constructed.
    EngineFixture() : engine(Config(frameClock)) { kiln::Engine::SetCurrent(&engine); }
    ~EngineFixture() override { kiln::Engine::SetCurrent(nullptr); }
    // Frames of `step` seconds until `seconds` have passed; the server clock moves with them.
    void Run(double seconds, double step = 0.1) {
        // The small margin absorbs rounding: ten additions of 0.1 end just below 1.0 and would
        // otherwise run an eleventh frame. A span that is no multiple of the step is rounded up,
        // so 0.25 s takes three frames.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            // Both clocks move before the frame runs, so code inside it already sees the new time.
            clock->now = clock->now.AddSeconds(step);
            frameClock->Advance(step);
            engine.RunFrame();
        }
    }
    // Counted from the clock's present time, so a negative value gives a moment in the past.
    base::DateTime At(double seconds) const { return clock->now.AddSeconds(seconds); }

    std::shared_ptr<SetClock> clock = std::make_shared<SetClock>();
    std::shared_ptr<kiln::VirtualTimeSource> frameClock = std::make_shared<kiln::VirtualTimeSource>();
    kiln::Engine engine;
    std::shared_ptr<pitlune::QZCoroutineScheduler> scheduler = std::make_shared<pitlune::QZCoroutineScheduler>();

private:
    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }
};

// Pads to the twelve digits of the last group: 7 becomes 000000000007. The number must not be
// negative, as the sign would end up in the text.
inline base::Guid Id(int n) {
    const std::string digits = std::to_string(n);
    return base::Guid::Parse("00000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits);
}

inline std::shared_ptr<pitlune::RewardDataDTO> Reward(int32_t type, int64_t amount, const std::string& item = "") {
    auto r = std::make_shared<pitlune::RewardDataDTO>();
    r->type = type;
    r->amount = amount;
    // An empty item leaves the field unset rather than holding an empty string.
    if (!item.empty()) r->itemGUID = item;
    return r;
}

inline std::shared_ptr<pitlune::ClubTournamentClubLeaderboardEntryDTO> ClubRow(int club, int64_t score) {
    auto row = std::make_shared<pitlune::ClubTournamentClubLeaderboardEntryDTO>();
    row->clubId = Id(club);
    row->score = score;
    return row;
}

inline std::shared_ptr<pitlune::ClubTournamentMemberLeaderboardEntryDTO> MemberRow(int member, int64_t score) {
    auto row = std::make_shared<pitlune::ClubTournamentMemberLeaderboardEntryDTO>();
    row->quarnId = Id(member);
    row->score = score;
    return row;
}

// An event from `start` to `end` seconds from now; the player (member 7) in club 3's bucket 5,
// division 2, whose prize definition asks 300 club and 50 member reputation.
inline std::shared_ptr<pitlune::ClubTournamentInfoDTO> Section(base::DateTime start, base::DateTime end,
                                                               bool registered = true) {
    auto info = std::make_shared<pitlune::ClubTournamentInfoDTO>();
    info->clubTournament = std::make_shared<pitlune::ClubTournamentDTO>();
    info->clubTournament->id = Id(100);
    info->clubTournament->name = "Spring cup";
    info->clubTournament->startDate = start;
    info->clubTournament->endDate = end;
    info->clubTournament->bucketSize = 50;
    info->clubTournament->minimumClubMembersRequired = 3;
    auto prize = std::make_shared<pitlune::ClubTournamentDivisionPrizeDTO>();
    prize->index = 2;
    prize->minClubRewardReputation = 300;
    prize->minMemberRewardReputation = 50;
    prize->clubRewards = std::vector{Reward(6, 1, "crate-a"), Reward(0, 500)};
    prize->memberRewards = std::vector{Reward(0, 60)};
    // Copies the record, so raising the minimum below leaves the first definition at 300; the
    // reward objects are shared by both.
    auto other = std::make_shared<pitlune::ClubTournamentDivisionPrizeDTO>(*prize);
    other->minClubRewardReputation = 999;  // a second definition of the same division: never used
    info->clubTournament->prizeDefinitions = std::vector{prize, other};
    // An unregistered player gets no bucket data, while the division index and both boards are
    // still filled.
    if (registered) {
        info->clubTournamentData = std::make_shared<pitlune::ClubTournamentDataDTO>();
        info->clubTournamentData->bucketId = Id(5);
        info->clubTournamentData->eventId = Id(100);
    }
    info->clubTournamentBucketDivisionIndex = 2;
    info->clubLeaderboardEntries = std::vector{ClubRow(1, 500), ClubRow(3, 300), ClubRow(4, 100)};
    // The player's 40 is below the 50 asked, while club 3 meets its 300 exactly.
    info->memberLeaderboardEntries = std::vector{MemberRow(8, 90), MemberRow(7, 40)};
    return info;
}

}  // namespace QZ::ClubTournaments::testing
