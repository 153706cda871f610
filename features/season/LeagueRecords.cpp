/*
 * Turns the backend's league and leaderboard records into client objects and answers questions
 * about them, such as the league's state at a given server time or the player's place and score.
 * Missing texts go through TextOrEmpty and null array elements are skipped while the objects are
 * built. A place is an index into a list, so it means something only after sorting: a Leaderboard
 * is filled, sorted, and then told to update the player's position, while the prize details do
 * their own sorting in the constructor.
 */
#include "features/season/LeagueRecords.h"

#include "base/WireTextOr.h"

#include "sim/race/UsernameUtil.h"

#include <algorithm>

namespace pitlune {

namespace {

// Appends without clearing, which lets the prize details gather the rewards of several crates into
// one list. Every record is copied into a RewardData of its own; a missing array or a null element
// adds nothing.
void AppendRewards(const base::WireRecordArray<RewardDataDTO>& records, std::vector<std::shared_ptr<RewardData>>& out) {
    if (!records) return;
    for (const auto& record : *records) {
        if (record) out.push_back(std::make_shared<RewardData>(*record));
    }
}

// Highest score first, equal scores in their order.
void SortByScore(std::vector<LeaderboardEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.Score > b.Score; });
}

}  // namespace

WeeklyLeague::WeeklyLeague(const WeeklyLeagueDTO& record, base::DateTime serverNow)
    : LeagueID(base::TextOrEmpty(record.id)),
      EventVersion(record.version),
      StartDate(record.startDate),
      EndDate(record.endDate.AddSeconds(-30.0)),
      Name(base::TextOrEmpty(record.name)),
      Description(base::TextOrEmpty(record.description)),
      EventType(record.eventType),
      State(static_cast<WeeklyLeagueState>(record.state)),
      BucketSize(record.bucketSize) {
    if (record.prizeDefinitions) {
        for (const auto& prize : *record.prizeDefinitions) {
            if (prize) DivisionPrizes.emplace_back(*prize);
        }
    }
    // Runs last because it compares the dates set above. A wire state of Scheduling or Running is
    // overwritten by what the dates say, while Awarding, Finished and RetryAwarding survive as
    // sent.
    UpdateState(serverNow);
}

// Both comparisons are strict, so the league runs at the very start and end instants. With a wire
// end of 12:00:00, EndDate is 11:59:30: at 11:59:30 the state is still Running, one second later
// it becomes Awarding.
bool WeeklyLeague::UpdateState(base::DateTime serverNow) {
    // Once awarding has begun the clock has no more say; otherwise a Finished league past its end
    // date would fall back to Awarding on the next update.
    if (State == WeeklyLeagueState::Awarding || State == WeeklyLeagueState::Finished ||
        State == WeeklyLeagueState::RetryAwarding) {
        return false;
    }
    WeeklyLeagueState next = WeeklyLeagueState::Running;
    if (StartDate > serverNow) {
        next = WeeklyLeagueState::Scheduling;
    } else if (EndDate < serverNow) {
        next = WeeklyLeagueState::Awarding;
    }
    const bool changed = next != State;
    State = next;
    return changed;
}

void WeeklyLeague::SetAwarded() {
    // The check keeps a Scheduling or Running league from being finished early, since UpdateState
    // would then never touch it again.
    if (State == WeeklyLeagueState::Awarding || State == WeeklyLeagueState::RetryAwarding) {
        State = WeeklyLeagueState::Finished;
    }
}

WeeklyLeaguePlayerData::WeeklyLeaguePlayerData(const WeeklyLeaguePlayerDataDTO& record)
    : QuarnID(base::TextOrEmpty(record.quarnId)),
      LeagueID(base::TextOrEmpty(record.eventId)),
      EventVersion(record.eventVersion),
      EntryDateTime(record.entryDateTime),
      Region(base::TextOrEmpty(record.region)),
      SocialID(base::TextOrEmpty(record.socialId)),
      DisplayName(base::TextOrEmpty(record.displayName)),
      BucketID(base::TextOrEmpty(record.bucketId)) {}

WeeklyLeaguePendingPrize::WeeklyLeaguePendingPrize(const WeeklyLeaguePendingPrizeDTO& record)
    : UserID(base::TextOrEmpty(record.userId)),
      BucketID(base::TextOrEmpty(record.bucketId)),
      LeagueID(base::TextOrEmpty(record.eventId)),
      FinalScore(record.finalScore),
      LeaderboardPosition(record.leaderboardPosition),
      NumEntrants(record.numEntrants) {
    AppendRewards(record.prizes, Prizes);
}

LeaderboardEntry LeaderboardEntry::MakeLeaderboardEntry(const LeaderboardEntryDTO& record,
                                                        const LeaderboardPlayerIdentity& player) {
    LeaderboardEntry entry;
    entry.QuarnID = base::TextOrEmpty(record.quarnId);
    entry.SocialID = base::TextOrEmpty(record.socialId);
    entry.SocialName = base::TextOrEmpty(record.socialName);
    // The generated name is derived from the id, so QuarnID has to be filled before this line.
    if (entry.SocialName.empty()) entry.SocialName = QZSimulation::UsernameUtil::FakeUsernameFromID(entry.QuarnID);
    entry.Region = base::TextOrEmpty(record.region);
    entry.Score = record.eventScore;
    entry.IsPlayer = entry.QuarnID == player.UserId;
    // Only the local player's row can be completed this way, because the identity holds no social
    // id but the player's own. IsPlayer must therefore be settled first.
    if (entry.IsPlayer && entry.SocialID.empty()) entry.SocialID = player.AssociatedSocialId;
    // The place is unknown while a single record is converted; Leaderboard::UpdatePlayerPosition
    // fills it in later, and for player rows only.
    entry.LeaderboardPosition = -1;
    entry.FrameID = base::TextOrEmpty(record.profileFrame);
    entry.ClubProperties = record.clubProperties;
    entry.PitPassProId = base::TextOrEmpty(record.pitPassProId);
    return entry;
}

LeaderboardEntry LeaderboardEntry::MakeSocialLeaderboardEntry(const LeaderboardEntryDTO& record,
                                                              const LeaderboardPlayerIdentity& player) {
    LeaderboardEntry entry = MakeLeaderboardEntry(record, player);
    // Everything but the score is shared with the league entry. Sorting looks at Score alone, so
    // replacing it is enough to rank the same kind of list by flags.
    entry.Score = record.flags;
    return entry;
}

void Leaderboard::Sort() { SortByScore(m_leaderboard); }

const LeaderboardEntry* Leaderboard::GetEntry(int32_t index) const {
    if (index < 0 || index >= GetNumEntries()) return nullptr;
    // The pointer leads into the vector: adding an entry or resetting the list can leave it
    // dangling, and sorting can put another entry behind it.
    return &m_leaderboard[static_cast<size_t>(index)];
}

void Leaderboard::Warn() const {
    if (m_warn) m_warn("Couldn't find player in leaderboard");
}

int32_t Leaderboard::GetPlayerPosition() const {
    for (size_t i = 0; i < m_leaderboard.size(); ++i) {
        if (m_leaderboard[i].IsPlayer) return static_cast<int32_t>(i) + 1;
    }
    Warn();
    return -1;
}

int64_t Leaderboard::GetPlayerScore() const {
    for (const auto& entry : m_leaderboard) {
        if (entry.IsPlayer) return entry.Score;
    }
    Warn();
    return -1;
}

// Call it after Sort, and again after any later change of order, since the stored position is a
// snapshot of the index. Rows of other players keep -1.
void Leaderboard::UpdatePlayerPosition() {
    for (size_t i = 0; i < m_leaderboard.size(); ++i) {
        if (m_leaderboard[i].IsPlayer) m_leaderboard[i].LeaderboardPosition = static_cast<int32_t>(i) + 1;
    }
}

WeeklyLeaguePrizeDetails::WeeklyLeaguePrizeDetails(const WeeklyLeaguePrizeDetailsResponse& reply,
                                                   const LeaderboardPlayerIdentity& player,
                                                   const DivisionPrizeData* playedDivision) {
    AppendRewards(reply.rewards, Rewards);
    if (reply.crateRewards) {
        for (const auto& crate : *reply.crateRewards) {
            if (crate) AppendRewards(crate->rewards, CrateRewards);
        }
    }
    if (reply.leaderboardEntries) {
        for (const auto& record : *reply.leaderboardEntries) {
            if (record) LeaderboardEntries.push_back(LeaderboardEntry::MakeLeaderboardEntry(*record, player));
        }
    }
    // Must come before the crate lookup below, which uses the player's index in this list as the
    // final position.
    SortByScore(LeaderboardEntries);
    // Without a division CrateID stays unset. Without a player row the lookup receives -1.
    if (playedDivision != nullptr) CrateID = playedDivision->GetCrateRewardForLeaderboardPosition(GetPlayerPosition());
}

// Counts from 0, where Leaderboard::GetPlayerPosition counts from 1: a player in the top row gets
// 0 here and 1 there. The two results can't be exchanged.
int32_t WeeklyLeaguePrizeDetails::GetPlayerPosition() const {
    for (size_t i = 0; i < LeaderboardEntries.size(); ++i) {
        if (LeaderboardEntries[i].IsPlayer) return static_cast<int32_t>(i);
    }
    return -1;
}

// A missing player row gives 0 and no warning, unlike Leaderboard::GetPlayerScore, which warns and
// gives -1.
int64_t WeeklyLeaguePrizeDetails::GetPlayerScore() const {
    const int32_t position = GetPlayerPosition();
    return position < 0 ? 0 : LeaderboardEntries[static_cast<size_t>(position)].Score;
}

const LeaderboardEntry* WeeklyLeaguePrizeDetails::GetPlayerAtLeaderboardPos(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(LeaderboardEntries.size())) return nullptr;
    return &LeaderboardEntries[static_cast<size_t>(index)];
}

int32_t WeeklyLeaguePrizeDetails::GetDivisionChangeInRewards() const {
    int32_t change = 0;
    for (const auto& reward : Rewards) {
        // A later DivisionChange replaces an earlier one and they are not added up: amounts of 1
        // and then -1 give -1, not 0.
        if (reward && reward->RewardType == RewardData::Type::DivisionChange) change = static_cast<int32_t>(reward->Amount);
    }
    return change;
}

}  // namespace pitlune
