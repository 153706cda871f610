/*
 * Turns a wire leaderboard entry into the client's record and supplies the orderings and equality
 * used on such records. The constructor copies the DTO and then derives the average, the player
 * flag and the legacy flag, which the comparisons read later without the DTO. The comparer follows
 * the usual convention that a negative result puts x first. Equality and hashing go through one
 * shared key, so a change to what counts as equal belongs in that key.
 */
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"

#include "base/WireTextOr.h"

#include "base/Guid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {

namespace {

// An array absent from the message becomes an empty vector, so absent and empty look the same from
// here on.
template <class T>
std::vector<T> List(const base::WireArray<T>& a) {
    return a.value_or(std::vector<T>{});
}

}  // namespace

RaceWeekendLeaderboardEntry::RaceWeekendLeaderboardEntry(const RaceWeekendLeaderboardEntryDTO& dto, const std::string& playerId)
    : QuarnID(base::TextOrEmpty(dto.quarnId)),
      SocialID(base::TextOrEmpty(dto.socialId)),
      DisplayName(base::TextOrEmpty(dto.displayName)),
      FrameID(base::TextOrEmpty(dto.profileFrame)),
      Region(base::TextOrEmpty(dto.region)),
      RaceScores(List(dto.raceScores)),
      TotalEventScore(dto.totalScore),
      CurrentRoundScore(dto.eventScore),
      NumEventRacesPlayed(dto.eventRacesPlayed),
      NumRacesPlayedToQualify(dto.numRacesPlayedToQualify),
      PitPassProId(base::TextOrEmpty(dto.pitPassProId)),
      BucketId(base::TextOrEmpty(dto.bucketId)),
      BestLapTimes(List(dto.bestLapTimes)),
      EventBestLapTimes(List(dto.eventBestLapTimes)),
      EventBestLapTimesPreviousRounds(List(dto.eventBestLapTimesPreviousRounds)),
      ClubProperties(dto.clubProperties),
      Position(dto.position) {
    // Integer division drops the fraction: a total of 100 over 3 listed scores gives 33. The
    // comparer doesn't read this field; it works out its own float average from the races-played
    // count.
    AverageScore = RaceScores.empty() ? 0 : TotalEventScore / static_cast<int64_t>(RaceScores.size());
    // Without the empty check, an entry lacking an id would match an empty playerId and be marked
    // as the player.
    IsPlayer = !QuarnID.empty() && QuarnID == playerId;
    // One missing lap-time list is enough to make an entry legacy.
    IsLegacyVersion = BestLapTimes.empty() || EventBestLapTimes.empty();
}

RaceWeekendLeaderboardEntry RaceWeekendLeaderboardEntry::MakePlaceholder(const RandomSource& random) {
    RaceWeekendLeaderboardEntry e;
    e.QuarnID = base::Guid::NewGuid().ToString();
    e.DisplayName = "Fake User";
    e.SocialID = "Placeholder Driver";
    e.Region = "we";
    // Widening before the negation matters: the lowest int32 has no positive int32 counterpart.
    // With no random source each draw is 0, which gives an entry without races.
    auto draw = [&random]() -> int64_t {
        const int32_t v = random ? random() : 0;
        return v < 0 ? -static_cast<int64_t>(v) : v;
    };
    // 0 to 9 races, each scoring 0 to 46; the totals below are summed from these scores so the
    // entry stays consistent.
    const int64_t n = draw() % 10;
    int64_t total = 0;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t score = draw() % 47;
        e.RaceScores.push_back(score);
        total += score;
    }
    e.NumEventRacesPlayed = e.NumRacesPlayedToQualify = static_cast<int32_t>(n);
    e.TotalEventScore = e.CurrentRoundScore = total;
    e.AverageScore = n == 0 ? 0 : total / n;
    return e;
}

int32_t RaceWeekendLeaderboardEntryComparer::Compare(const RaceWeekendLeaderboardEntry& x, const RaceWeekendLeaderboardEntry& y) {
    return x.Position < y.Position ? -1 : x.Position > y.Position ? 1 : 0;
}

int32_t RaceWeekendLeaderboardEntryComparer::Compare(const std::vector<RaceWeekendLeaderboardEntry>& x,
                                                     const std::vector<RaceWeekendLeaderboardEntry>& y) {
    // An empty list sorts before a filled one and two empty lists tie; this also guards the
    // front() calls below, which alone decide the order of filled lists.
    if (x.empty() || y.empty()) return x.empty() == y.empty() ? 0 : (x.empty() ? -1 : 1);
    return Compare(x.front(), y.front());
}

float RaceWeekendLeaderboardEntryComparer::CalculateAverageScore(const RaceWeekendLeaderboardEntry& entry) {
    if (entry.NumEventRacesPlayed == 0) return 0.0f;
    return static_cast<float>(entry.TotalEventScore) / static_cast<float>(entry.NumEventRacesPlayed);
}

int32_t RaceWeekendLeaderboardEntryComparer::CompareAverageScore(const RaceWeekendLeaderboardEntry& x,
                                                                 const RaceWeekendLeaderboardEntry& y) {
    // The operands are swapped on purpose for a descending order: averages x = 30 and y = 20 give
    // a - b = -10, so -1, and x comes first.
    const float a = CalculateAverageScore(y);
    const float b = CalculateAverageScore(x);
    if (std::fabs(a - b) < AverageScoreEpsilon) return 0;
    return a - b > 0.0f ? 1 : -1;
}

// What Equals compares and GetHashCode hashes, so that equal entries always share a hash: entries
// without races are all one; an entry with races has its round score, its qualifying race count
// and its average score counted in steps of the epsilon (rounded to the nearest step, so two
// averages are equal exactly when they fall in the same step).
RaceWeekendLeaderboardEntryComparer::EqualityKey RaceWeekendLeaderboardEntryComparer::KeyOf(const RaceWeekendLeaderboardEntry& entry) {
    if (entry.RaceScores.empty()) return {};
    const double steps = std::round(static_cast<double>(CalculateAverageScore(entry)) / static_cast<double>(AverageScoreEpsilon));
    // Casting a double outside the int64 range is undefined, so non-finite or huge step counts
    // become 0; 9.0e18 lies just under the int64 maximum.
    const int64_t average = std::isfinite(steps) && std::fabs(steps) < 9.0e18 ? static_cast<int64_t>(steps) : 0;
    return {true, entry.CurrentRoundScore, average, entry.NumRacesPlayedToQualify};
}

bool RaceWeekendLeaderboardEntryComparer::Equals(const RaceWeekendLeaderboardEntry* x, const RaceWeekendLeaderboardEntry* y) {
    // Two null pointers are unequal too.
    if (x == nullptr || y == nullptr) return false;
    return KeyOf(*x) == KeyOf(*y);
}

int32_t RaceWeekendLeaderboardEntryComparer::GetHashCode(const RaceWeekendLeaderboardEntry& entry) {
    const EqualityKey key = KeyOf(entry);
    if (!key.raced) return 0;
    const std::string text =
        std::to_string(key.roundScore) + ":" + std::to_string(key.averageSteps) + ":" + std::to_string(key.racesToQualify);
    // The mask clears the sign bit, so the hash is never negative. std::hash values may differ
    // between library implementations, so they don't suit saved data.
    return static_cast<int32_t>(std::hash<std::string>{}(text) & 0x7fffffff);
}

int32_t RaceWeekendLeaderboardEntryComparer::LegacyCompare(const RaceWeekendLeaderboardEntry& x,
                                                           const RaceWeekendLeaderboardEntry& y) {
    // Higher round score first, then higher average, then fewer qualifying races: on a full tie, 3
    // races against 5 gives -2 and x leads.
    if (x.CurrentRoundScore != y.CurrentRoundScore) return x.CurrentRoundScore > y.CurrentRoundScore ? -1 : 1;
    const int32_t average = CompareAverageScore(x, y);
    if (average != 0) return average;
    return x.NumRacesPlayedToQualify - y.NumRacesPlayedToQualify;
}

int32_t RaceWeekendLeaderboardEntryComparer::CompareDifferentEntryVersions(const RaceWeekendLeaderboardEntry& x,
                                                                           const RaceWeekendLeaderboardEntry& y) {
    // Legacy entries sort ahead of current ones; two of the same kind tie here and need another
    // comparison to order them.
    if (x.IsLegacyVersion && !y.IsLegacyVersion) return -1;
    if (!x.IsLegacyVersion && y.IsLegacyVersion) return 1;
    return 0;
}

int64_t RaceWeekendLeaderboardEntryComparer::CalculateListMin(const std::vector<int64_t>* list) {
    // The largest int64 stands for "no value", so a missing or empty list never beats a real
    // minimum.
    if (list == nullptr || list->empty()) return std::numeric_limits<int64_t>::max();
    return *std::min_element(list->begin(), list->end());
}

}  // namespace pitlune
