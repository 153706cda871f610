#pragma once
// The client's records of the weekly league and of the leaderboards, built from the backend's
// wire records and owned by the leaderboard manager; the leaderboard and league screens read
// them. None of them talks to the backend.

#include "base/DateTime.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/SeasonRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class ELeaderboardType : int32_t { Global = 0, Friends = 1, League = 2 };

enum class LeaderboardRequestState : int32_t {
    None = 0,
    WeeklyLeagueRegistering = 1,
    WeeklyLeagueRefresh = 2,
    WeeklyLeagueRefreshLeaderboard = 3,
    WeeklyLeagueCheckPrizes = 4,
    WeeklyLeagueClaimPrize = 5,
    SocialLeaderboardRefresh = 6,
};

enum class WeeklyLeaguePrizeState : int32_t { NoPrize = 0, PrizesExpected = 1, PrizesReadyToClaim = 2 };

// What the entries need to know of the local player: the backend login's user id and the
// social id associated with the account (empty when none).
struct LeaderboardPlayerIdentity {
    std::string UserId;
    std::string AssociatedSocialId;
};

// Where the records' warnings go (the leaderboard manager's log section).
using LeagueWarningFn = std::function<void(const std::string& message)>;

class WeeklyLeague {
public:
    // The backend sends the state as its number.
    enum class WeeklyLeagueState : int32_t { Scheduling = 0, Running = 1, Awarding = 2, Finished = 3, RetryAwarding = 4 };

    // The end date is the wire's end moved 30 s earlier, so the client stops treating the league
    // as running half a minute before the server closes it; the state is recomputed at once
    // against the server time given.
    WeeklyLeague(const WeeklyLeagueDTO& record, base::DateTime serverNow);

    std::string LeagueID;
    int32_t EventVersion = 0;
    base::DateTime StartDate;
    base::DateTime EndDate;
    std::string Name;
    std::string Description;
    int32_t EventType = 0;
    WeeklyLeagueState State = WeeklyLeagueState::Scheduling;
    int32_t BucketSize = 0;
    std::vector<DivisionPrizeData> DivisionPrizes;

    // Recomputes the state from the dates against the server time; true when it changed.
    // Awarding, Finished and RetryAwarding are left only by a new record or SetAwarded.
    bool UpdateState(base::DateTime serverNow);
    // Awarding or RetryAwarding become Finished; other states stay.
    void SetAwarded();
};

struct WeeklyLeaguePlayerData {
    WeeklyLeaguePlayerData() = default;
    explicit WeeklyLeaguePlayerData(const WeeklyLeaguePlayerDataDTO& record);

    std::string QuarnID;
    std::string LeagueID;
    int32_t EventVersion = 0;
    base::DateTime EntryDateTime;
    std::string Region;
    std::string SocialID;
    std::string DisplayName;
    std::string BucketID;
};

struct WeeklyLeaguePendingPrize {
    WeeklyLeaguePendingPrize() = default;
    explicit WeeklyLeaguePendingPrize(const WeeklyLeaguePendingPrizeDTO& record);

    std::string UserID;
    std::string BucketID;
    std::string LeagueID;
    int64_t FinalScore = 0;
    int32_t LeaderboardPosition = 0;
    int32_t NumEntrants = 0;
    std::vector<std::shared_ptr<RewardData>> Prizes;
};

struct LeaderboardEntry {
    std::string QuarnID;
    std::string SocialID;
    std::string SocialName;
    std::string Region;
    int64_t Score = 0;
    int32_t LeaderboardPosition = -1;
    bool IsPlayer = false;
    std::string FrameID;
    std::shared_ptr<QZClubProperties> ClubProperties;
    std::string PitPassProId;

    // League points as the score; a missing social name becomes the generated guest name.
    static LeaderboardEntry MakeLeaderboardEntry(const LeaderboardEntryDTO& record, const LeaderboardPlayerIdentity& player);
    // The same, ranked by flags won.
    static LeaderboardEntry MakeSocialLeaderboardEntry(const LeaderboardEntryDTO& record,
                                                       const LeaderboardPlayerIdentity& player);
};

class Leaderboard {
public:
    explicit Leaderboard(LeagueWarningFn warn = {}) : m_warn(std::move(warn)) { m_leaderboard.reserve(100); }

    void Reset() { m_leaderboard.clear(); }
    void AddEntry(LeaderboardEntry entry) { m_leaderboard.push_back(std::move(entry)); }
    // Highest score first; equal scores keep their order.
    void Sort();
    int32_t GetNumEntries() const { return static_cast<int32_t>(m_leaderboard.size()); }
    const std::vector<LeaderboardEntry>& GetEntries() const { return m_leaderboard; }
    // None for an index outside the list.
    const LeaderboardEntry* GetEntry(int32_t index) const;
    // The 1-based index of the first player row; -1 (and a warning) without one.
    int32_t GetPlayerPosition() const;
    // The score of the first player row; -1 (and a warning) without one.
    int64_t GetPlayerScore() const;
    // Every player row gets its 1-based index as its position.
    void UpdatePlayerPosition();

private:
    void Warn() const;

    std::vector<LeaderboardEntry> m_leaderboard;
    LeagueWarningFn m_warn;
};

// What the backend returned when a league prize was claimed.
class WeeklyLeaguePrizeDetails {
public:
    // playedDivision: the prize data of the division in which the league was played (the
    // reply's prize definition); the crate is the one its bracket gives the player's final
    // position. The division in the profile has already moved on a promotion or relegation, so
    // it is not the one asked.
    WeeklyLeaguePrizeDetails(const WeeklyLeaguePrizeDetailsResponse& reply, const LeaderboardPlayerIdentity& player,
                             const DivisionPrizeData* playedDivision);

    std::optional<std::string> CrateID;
    std::vector<std::shared_ptr<RewardData>> Rewards;
    std::vector<std::shared_ptr<RewardData>> CrateRewards;
    std::vector<LeaderboardEntry> LeaderboardEntries;

    // 0-based index of the first player row, -1 without one.
    int32_t GetPlayerPosition() const;
    int64_t GetPlayerScore() const;
    const LeaderboardEntry* GetPlayerAtLeaderboardPos(int32_t index) const;
    // The amount of the last DivisionChange reward: +1 promotion, -1 relegation, 0 none.
    int32_t GetDivisionChangeInRewards() const;
};

}  // namespace pitlune
