#pragma once
// One player's row of a race weekend bucket leaderboard, and the comparer that orders rows by
// the server's position (the client never re-ranks by score) and decides ties for display.

#include "wire/core/messages/RaceWeekendMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class RaceWeekendLeaderboardEntry {
public:
    // A non-negative pseudo-random value; the placeholder entry draws its races from it.
    using RandomSource = std::function<int32_t()>;

    // playerId is the logged-in user's id (IsPlayer).
    RaceWeekendLeaderboardEntry(const RaceWeekendLeaderboardEntryDTO& dto, const std::string& playerId);
    // An empty entry (no races).
    RaceWeekendLeaderboardEntry() = default;
    // The placeholder entry shown when the player's own entry is not in the bucket: a new id,
    // "Fake User", 0 to 9 races each scored 0 to 46.
    static RaceWeekendLeaderboardEntry MakePlaceholder(const RandomSource& random);

    int32_t NumRoundRacesPlayed() const { return static_cast<int32_t>(RaceScores.size()); }

    std::string QuarnID;
    std::string SocialID;
    std::string DisplayName;
    std::string FrameID;
    std::string Region;
    std::vector<int64_t> RaceScores;
    int64_t TotalEventScore = 0;
    int64_t CurrentRoundScore = 0;
    int64_t AverageScore = 0;
    int32_t NumEventRacesPlayed = 0;
    int32_t NumRacesPlayedToQualify = 0;
    std::string PitPassProId;
    std::string BucketId;
    std::vector<int64_t> BestLapTimes;
    std::vector<int64_t> EventBestLapTimes;
    std::vector<int64_t> EventBestLapTimesPreviousRounds;
    bool IsPlayer = false;
    bool IsLegacyVersion = true;
    std::shared_ptr<QZClubProperties> ClubProperties;
    int32_t Position = 0;
    int32_t Rank = 0;
};

class RaceWeekendLeaderboardEntryComparer {
public:
    static constexpr float AverageScoreEpsilon = 0.0001f;

    // By server position, smaller first: -1, 0 or 1.
    static int32_t Compare(const RaceWeekendLeaderboardEntry& x, const RaceWeekendLeaderboardEntry& y);
    static int32_t Compare(const std::vector<RaceWeekendLeaderboardEntry>& x, const std::vector<RaceWeekendLeaderboardEntry>& y);
    // Ties for display; equal entries share GetHashCode's hash (both read KeyOf).
    static bool Equals(const RaceWeekendLeaderboardEntry* x, const RaceWeekendLeaderboardEntry* y);
    static int32_t GetHashCode(const RaceWeekendLeaderboardEntry& entry);
    static float CalculateAverageScore(const RaceWeekendLeaderboardEntry& entry);
    static int32_t CompareAverageScore(const RaceWeekendLeaderboardEntry& x, const RaceWeekendLeaderboardEntry& y);
    static int32_t LegacyCompare(const RaceWeekendLeaderboardEntry& x, const RaceWeekendLeaderboardEntry& y);
    static int32_t CompareDifferentEntryVersions(const RaceWeekendLeaderboardEntry& x, const RaceWeekendLeaderboardEntry& y);
    static int64_t CalculateListMin(const std::vector<int64_t>* list);

private:
    struct EqualityKey {
        bool raced = false;
        int64_t roundScore = 0;
        int64_t averageSteps = 0;
        int32_t racesToQualify = 0;
        bool operator==(const EqualityKey&) const = default;
    };
    static EqualityKey KeyOf(const RaceWeekendLeaderboardEntry& entry);
};

}  // namespace pitlune
