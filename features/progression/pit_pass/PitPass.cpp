/*
 * Builds a pit pass from its wire records and answers what the player has reached, may claim and
 * still needs. The pass joins the event, which holds costs, dates and rewards, with the player's
 * points and claim flags; milestones are addressed by zero-based index throughout. Reaching a
 * milestone is judged by the running sum of costs up to it, and claiming also needs its calendar
 * day to have come. One shared environment supplies the time, the power-up state and the cache of
 * trophies last seen on screen. Theme lookup and the trophy bar's timing stand apart from this.
 */
#include "features/progression/pit_pass/PitPass.h"

#include "base/WireTextOr.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/utilities/ConvertUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace QZ::PitPass {

namespace {
constexpr const char* k_logSection = "PitPass";

// Skips null records exactly as Rewards does. The two must agree, because the block is reserved
// from this count: one reward more would move the vector and leave the earlier pointers dangling.
size_t RewardCount(const base::WireRecordArray<pitlune::RewardDataDTO>& dtos) {
    return dtos ? static_cast<size_t>(std::count_if(dtos->begin(), dtos->end(), [](const auto& d) { return d != nullptr; })) : 0;
}

// The rewards as pointers into the track's block, which they keep alive. The block was reserved
// for every reward of the track, so it never moves while it fills.
std::vector<std::shared_ptr<RewardData>> Rewards(const base::WireRecordArray<pitlune::RewardDataDTO>& dtos,
                                                 const std::shared_ptr<std::vector<RewardData>>& block) {
    std::vector<std::shared_ptr<RewardData>> out;
    if (!dtos) return out;
    out.reserve(RewardCount(dtos));
    for (const auto& dto : *dtos) {
        if (!dto) continue;
        block->emplace_back(*dto);
        // Points at one reward but shares ownership of the whole block, so a single reward still
        // held somewhere keeps all the track's rewards in memory.
        out.push_back(std::shared_ptr<RewardData>(block, &block->back()));
    }
    return out;
}
}  // namespace

// Without a server time source the device's own UTC clock decides which passes and milestones are
// open.
base::DateTime PitPassEnvironment::Now() const { return serverTime ? serverTime() : base::DateTime::UtcNow(); }

// ---- Milestone, event ----

Milestone::Milestone(const MilestoneDTO& dto, const std::shared_ptr<std::vector<RewardData>>& rewardBlock)
    : BasicRewards(Rewards(dto.basicRewards, rewardBlock)),
      PremiumRewards(Rewards(dto.premiumRewards, rewardBlock)),
      Points(dto.points),
      Featured(dto.featured),
      CalendarDayIndex(dto.calendarDayIndex) {}

// A null environment is replaced by a default one, so the methods can use m_env without a check.
PitPassEvent::PitPassEvent(const PitPassEventDTO& dto, std::shared_ptr<const PitPassEnvironment> env)
    : Version(dto.version),
      PitPassId(dto.id),
      Index(dto.index),
      StartDate(dto.startDate),
      EndDate(dto.endDate),
      Theme(base::TextOrEmpty(dto.theme)),
      IAPCode(base::TextOrEmpty(dto.iapCode)),
      DebugCalendarDaySpanInMinutes(dto.debugCalendarDaySpanInMinutes.value_or(0.0f)),
      ClubReputationPercentageIncrease(dto.clubReputationPercentageIncrease),
      BonusBankMaxBucks(dto.bonusBankMaxBucks),
      BonusBankTrophiesPerBuck(dto.bonusBankTrophiesPerBuck),
      SkipMilestoneBucksCostPerTrophy(dto.skipMilestoneBucksCostPerTrophy),
      ActivationGiftMaxClaims(dto.activationGiftMaxClaims),
      m_env(env ? std::move(env) : std::make_shared<PitPassEnvironment>()),
      m_trophiesWinReward(dto.trophiesWinReward),
      m_trophiesLossReward(dto.trophiesLossReward),
      m_trophiesBestLapReward(dto.trophiesBestLapReward),
      m_trophiesWinSecondHighestSeriesReward(dto.trophiesWinSecondHighestSeriesReward.value_or(0)) {
    if (dto.milestones) {
        // Every reward of the track in one block (a round-up brings every pass again): a few
        // allocations per pass rather than one per reward.
        size_t rewards = 0;
        // The first walk only counts, so that the block can be reserved in full before the second
        // walk takes pointers into it.
        for (const auto& m : *dto.milestones) {
            if (m) rewards += RewardCount(m->basicRewards) + RewardCount(m->premiumRewards);
        }
        auto block = std::make_shared<std::vector<RewardData>>();
        block->reserve(rewards);
        Milestones.reserve(dto.milestones->size());
        for (const auto& m : *dto.milestones) {
            // A null milestone still takes a place as a default one. Leaving it out would shift
            // the later indices away from the player's claim flags, which are matched by position.
            if (m) Milestones.emplace_back(*m, block);
            else Milestones.emplace_back();
        }
    }
}

std::string PitPassEvent::PassId() const { return PitPassId.ToString(); }

// Doubles the reward while the trophies power-up is active. The doubling is done in 64 bits so
// that a large value cannot overflow before it is narrowed.
int32_t PitPassEvent::Buffed(int32_t raw) const {
    const bool active = m_env->trophiesPowerUpActive && m_env->trophiesPowerUpActive();
    return pitlune::ConvertUtils::LongToInt(active ? static_cast<int64_t>(raw) * 2 : static_cast<int64_t>(raw));
}

bool PitPassEvent::IsActive() const {
    const base::DateTime now = m_env->Now();
    // Both ends count: the pass is active at the exact start and at the exact end.
    return StartDate <= now && now <= EndDate;
}

int32_t PitPassEvent::GetClubReputationBonus(int32_t baseReputation) const {
    return GetClubReputationBonus(baseReputation, ClubReputationPercentageIncrease);
}

int32_t PitPassEvent::GetClubReputationBonus(int32_t baseReputation, float reputationPercentageIncrease) {
    // Base times percentage first, then the hundredth: 25 at 10 % is exactly 2.5 and rounds to 3.
    const float bonus = static_cast<float>(baseReputation) * reputationPercentageIncrease * 0.01f;
    return static_cast<int32_t>(std::round(bonus));  // halves away from zero
}

bool PitPassEvent::IsMilestoneFeatured(int32_t milestoneLevel) const {
    return ValidIndex(milestoneLevel) && Milestones[static_cast<size_t>(milestoneLevel)].Featured;
}

// Compares the whole days since the start with the milestone's day. For day 2, 47 hours give 1 and
// keep it closed, 48 hours give 2 and open it. An invalid index counts as unrestricted, so callers
// have to check the range themselves.
bool PitPassEvent::IsMilestoneCalendarRestricted(int32_t milestoneLevel) const {
    if (!ValidIndex(milestoneLevel)) return false;
    const int32_t day = Milestones[static_cast<size_t>(milestoneLevel)].CalendarDayIndex;
    const base::TimeSpan elapsed = m_env->Now() - StartDate;
    // A positive debug span replaces the day with that many minutes. With a span of 10, a day 2
    // milestone is closed after 19 minutes (1.9) and open after 20.
    if (DebugCalendarDaySpanInMinutes > 0.0f) {
        const auto minutes = static_cast<int64_t>(std::trunc(elapsed.TotalMinutes()));
        return static_cast<float>(minutes) / DebugCalendarDaySpanInMinutes < static_cast<float>(day);
    }
    return static_cast<int64_t>(std::trunc(elapsed.TotalDays())) < day;
}

// The date counterpart of the calendar check: day 3 of a pass that starts on 1 June at noon gives
// 4 June at noon. An invalid index gives the start date.
base::DateTime PitPassEvent::GetMilestoneUnlockTimestamp(int32_t milestoneIndex) const {
    if (!ValidIndex(milestoneIndex)) return StartDate;
    const int32_t day = Milestones[static_cast<size_t>(milestoneIndex)].CalendarDayIndex;
    if (DebugCalendarDaySpanInMinutes > 0.0f) {
        return StartDate.AddMinutes(static_cast<double>(DebugCalendarDaySpanInMinutes) * day);
    }
    return StartDate.AddDays(day);
}

// Looks for the first open milestone followed directly by a closed one. With days 0, 0, 1, 2 on
// day 1 that is index 2. If there is no such pair the last index is returned, which is -1 for an
// empty track.
int32_t PitPassEvent::GetLatestCalendarUnlockedMilestoneIndex() const {
    const auto count = static_cast<int32_t>(Milestones.size());
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (!IsMilestoneCalendarRestricted(i) && IsMilestoneCalendarRestricted(i + 1)) return i;
    }
    return count - 1;
}

// Counts the milestones that share this one's calendar day, itself included, wherever they stand:
// with days 0, 1, 1, 2, index 1 gives 2.
int32_t PitPassEvent::GetNumOfMilestonesToBeUnlocked(int32_t milestoneIndex) const {
    if (!ValidIndex(milestoneIndex)) return 0;
    const int32_t day = Milestones[static_cast<size_t>(milestoneIndex)].CalendarDayIndex;
    return static_cast<int32_t>(
        std::count_if(Milestones.begin(), Milestones.end(), [day](const Milestone& m) { return m.CalendarDayIndex == day; }));
}

std::vector<int32_t> PitPassEvent::GetFeaturedMilestoneIndicesReversed() const {
    std::vector<int32_t> out;
    for (auto i = static_cast<int32_t>(Milestones.size()) - 1; i >= 0; --i) {
        if (Milestones[static_cast<size_t>(i)].Featured) out.push_back(i);
    }
    return out;
}

// ---- player data ----

PitPassPlayerData::PitPassPlayerData(const PitPassPlayerDataDTO& dto)
    : QuarnId(base::TextOrEmpty(dto.quarnId)),
      PassId(base::TextOrEmpty(dto.passId)),
      CurrentPoints(dto.currentPoints),
      IsPremiumUnlocked(dto.isPro),
      PrizeLevelsClaimed(dto.prizeLevelsClaimed.value_or(std::vector<int32_t>())),
      PrizeLevelsUnlockedSeries(dto.prizeLevelsUnlockedSeries),
      BonusBankHardCurrencyAmount(dto.bonusBankHardCurrencyAmount),
      BonusBankTrophiesCount(dto.bonusBankTrophiesCount),
      BonusBankClaimed(dto.bonusBankClaimedAt.has_value()) {}

// A level outside the list reads as unclaimed, so the list may be shorter than the track.
int32_t PitPassPlayerData::ClaimedBits(int32_t milestoneNumber) const {
    if (milestoneNumber < 0 || milestoneNumber >= static_cast<int32_t>(PrizeLevelsClaimed.size())) return 0;
    return PrizeLevelsClaimed[static_cast<size_t>(milestoneNumber)];
}

// One number per level holds the free and the premium claim as separate flags, so either can be
// set without the other.
bool PitPassPlayerData::HasMilestoneRewardBeenClaimed(int32_t milestoneNumber, ClaimType claimType) const {
    return (ClaimedBits(milestoneNumber) & static_cast<int32_t>(claimType)) != 0;
}

// Stores the bar value and the live total as seen, which is what Trophies(true) returns from then
// on. The player data itself does not change, and without a cache nothing is stored.
void PitPassPlayerData::UpdatePitPassInfoCacheTrophiesSeen(const PitPassEnvironment& env, float trophyBarValue) const {
    PitPassInfoCache* cache = env.Cache();
    if (!cache) return;
    cache->m_lastSeenTrophyBarValue = trophyBarValue;
    cache->m_lastSeenTrophiesTotal = CurrentPoints;
    if (env.saveInfoCache) env.saveInfoCache();
}

// ---- pass ----

PitPass::PitPass(const PitPassDTO& dto, std::shared_ptr<const PitPassEnvironment> env)
    : m_env(env ? std::move(env) : std::make_shared<PitPassEnvironment>()) {
    // The event is required, since nearly every method below reads it unchecked; the player data
    // may be absent.
    if (!dto.pitPassEvent) throw std::invalid_argument("ArgumentNullException: pitPassEvent");
    // Passes m_env and not env, because the parameter has already been moved from.
    m_event = std::make_shared<PitPassEvent>(*dto.pitPassEvent, m_env);
    if (dto.pitPassPlayerData) m_playerData = std::make_shared<PitPassPlayerData>(*dto.pitPassPlayerData);
}

// A pass the player has no data on yet (a future pass) answers as one with no trophies and
// nothing claimed, so a screen asking about it reads zeros rather than a missing record.
const PitPassPlayerData& PitPass::Player() const {
    static const PitPassPlayerData none;
    return m_playerData ? *m_playerData : none;
}

// The cached total is what the player last saw on the bar and can trail the live one. Without a
// cache the live total is used for both.
int32_t PitPass::Trophies(bool fromCache) const {
    if (fromCache) {
        if (const PitPassInfoCache* cache = m_env->Cache()) return cache->m_lastSeenTrophiesTotal;
    }
    return Player().CurrentPoints;
}

// Sums the costs up to and including the milestone. With costs 100, 200, 300, index 1 needs 300;
// an index past the end needs the full 600 and a negative one needs 0.
int32_t PitPass::TotalPointsRequiredForMilestone(int32_t milestoneIndex) const {
    if (milestoneIndex < 0) return 0;
    int64_t total = 0;
    const int32_t last = std::min(milestoneIndex, Count() - 1);
    for (int32_t i = 0; i <= last; ++i) total += m_event->Milestones[static_cast<size_t>(i)].Points;
    return pitlune::ConvertUtils::LongToInt(total);
}

int32_t PitPass::GetCurrentPointsTowardsMilestone(int32_t milestoneIndex) const {
    if (milestoneIndex < 0 || milestoneIndex >= Count()) return 0;
    const int32_t own = m_event->Milestones[static_cast<size_t>(milestoneIndex)].Points;
    const int32_t total = TotalPointsRequiredForMilestone(milestoneIndex);
    const int32_t current = Player().CurrentPoints;
    // With costs 100, 200, 300 and 250 points, index 1 gives 250 + 200 - 300 = 150 of its 200. A
    // reached milestone gives its full cost, and one beyond the current segment goes negative:
    // index 2 gives -50.
    return current < total ? current + own - total : own;
}

// Claiming is not taken off CurrentPoints here, so the cost of each milestone with either claim
// flag is subtracted instead: 250 points with a first milestone of 100 claimed leave 150.
int32_t PitPass::GetTotalUnspentTrophies() const {
    int64_t unspent = Player().CurrentPoints;
    for (int32_t i = 0; i < Count(); ++i) {
        if (Player().ClaimedBits(i) > 0) unspent -= m_event->Milestones[static_cast<size_t>(i)].Points;
    }
    return pitlune::ConvertUtils::LongToInt(unspent);
}

// Exactly enough is enough. With the flag set the comparison uses the total last seen on the bar,
// so a milestone does not count until the player has watched the bar reach it.
bool PitPass::CanAffordMilestone(int32_t milestoneNumber, bool mustHaveSeenFullTrophyBar) const {
    return Trophies(mustHaveSeenFullTrophyBar) >= TotalPointsRequiredForMilestone(milestoneNumber);
}

// Uses the live total. An open free reward is sufficient by itself; after that only an unclaimed
// premium reward on an unlocked premium track keeps the milestone claimable.
bool PitPass::IsClaimableNow(int32_t i) const {
    if (!CanAffordMilestone(i, false) || m_event->IsMilestoneCalendarRestricted(i)) return false;
    if (!Player().HasMilestoneRewardBeenClaimed(i, ClaimType::Free)) return true;
    return Player().IsPremiumUnlocked && !Player().HasMilestoneRewardBeenClaimed(i, ClaimType::Premium);
}

// The first pass looks for a reached, open milestone with no claim at all; the second adds those
// where the premium reward is still waiting.
bool PitPass::IsAnyMilestoneReadyToClaim(bool mustHaveSeenFullTrophyBar) const {
    for (int32_t i = 0; i < Count(); ++i) {
        if (!m_event->IsMilestoneCalendarRestricted(i) && CanAffordMilestone(i, mustHaveSeenFullTrophyBar) &&
            Player().ClaimedBits(i) == 0) {
            return true;
        }
    }
    // A premium track left unclaimed counts only where the milestone itself could be claimed
    // (reached and open on the calendar): an unreached milestone is nothing to show, and an
    // ended pass would never finish.
    if (Player().IsPremiumUnlocked) {
        for (int32_t i = 0; i < Count(); ++i) {
            if (!m_event->IsMilestoneCalendarRestricted(i) && CanAffordMilestone(i, mustHaveSeenFullTrophyBar) &&
                !Player().HasMilestoneRewardBeenClaimed(i, ClaimType::Premium)) {
                return true;
            }
        }
    }
    return false;
}

// Returns the price and hands back the missing trophies. With costs 100 and 200, 250 points and a
// price of 2 per trophy, index 1 awards 50 for 100 bucks. Past the milestone the number turns
// negative, so ask only about one not yet reached.
int32_t PitPass::GetCostToSkipMilestone(int32_t milestoneIndex, int32_t& trophiesToAward) const {
    trophiesToAward = TotalPointsRequiredForMilestone(milestoneIndex) - Player().CurrentPoints;
    return pitlune::ConvertUtils::LongToInt(static_cast<int64_t>(trophiesToAward) *
                                            m_event->SkipMilestoneBucksCostPerTrophy);
}

// Gives the lowest claimable index, or -1 if there is none.
int32_t PitPass::GetFirstClaimableMilestoneIndex() const {
    if (!IsAnyMilestoneReadyToClaim(false)) return -1;
    for (int32_t i = 0; i < Count(); ++i) {
        if (IsClaimableNow(i)) return i;
    }
    return -1;
}

// The same search from the end, so together the two calls bound the range of claimable milestones;
// those in between need not all be claimable.
int32_t PitPass::GetLastClaimableMilestoneIndex() const {
    if (!IsAnyMilestoneReadyToClaim(false)) return -1;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (IsClaimableNow(i)) return i;
    }
    return -1;
}

// The bank opens when the last milestone is reached. The parameter has no effect: the live total
// is used in either case.
bool PitPass::HasUnlockedBonusBank(bool /*getPlayerTrophiesFromCache*/) const {
    // A bank without a trophy price per buck cannot fill: it stays locked.
    if (m_event->BonusBankMaxBucks == 0 || m_event->BonusBankTrophiesPerBuck <= 0 || Count() == 0) return false;
    return CanAffordMilestone(Count() - 1, false);
}

bool PitPass::CanClaimBonusBankDeposit() const { return HasUnlockedBonusBank(false) && Player().IsPremiumUnlocked; }

bool PitPass::IsBonusBankFull() const { return Player().BonusBankHardCurrencyAmount >= m_event->BonusBankMaxBucks; }

// With costs 100, 200, 300, a total of 50 gives -1, 250 gives 0 and 600 gives 2.
int32_t PitPass::GetLastUnlockedMilestoneIndex() const {
    if (Count() == 0) return -1;
    const MilestoneProgress p = GetMilestoneProgress(false);
    // The progress names the last milestone both while it is being filled and once it is complete;
    // only the full segment tells the two apart.
    if (p.NextMilestoneIndex == Count() - 1 && p.PointsTowardsMilestone == p.NextMilestonePointsRequired) {
        return Count() - 1;
    }
    return p.NextMilestoneIndex - 1;
}

// Finds the segment the total falls in. With costs 100, 200, 300 and 250 points it returns index
// 1, 200 required and 150 gained.
PitPass::MilestoneProgress PitPass::GetMilestoneProgress(bool getPlayerTrophiesFromCache) const {
    if (Count() == 0) return {};
    const int64_t trophies = Trophies(getPlayerTrophiesFromCache);
    int64_t sum = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const int32_t points = m_event->Milestones[static_cast<size_t>(i)].Points;
        sum += points;
        // Strictly greater, so a total that just completes a milestone moves on to the next: 100
        // points give index 1 with 0 of 200.
        if (sum > trophies) {
            // The segment from the given total, the progress inside it from the live one.
            return {i, points, pitlune::ConvertUtils::LongToInt(Player().CurrentPoints - (sum - points))};
        }
    }
    // With all milestones reached, the last segment is reported as full and surplus points are
    // left out.
    const int32_t lastPoints = m_event->Milestones.back().Points;
    return {Count() - 1, lastPoints, lastPoints};
}

bool PitPass::TryGetSeriesOverrideForMilestoneReward(int32_t milestoneNumber, int32_t& seriesOverride) const {
    const auto& series = Player().PrizeLevelsUnlockedSeries;
    if (series && milestoneNumber >= 0 && milestoneNumber < static_cast<int32_t>(series->size())) {
        // The stored series is one lower than the one returned: a stored 2 gives 3.
        seriesOverride = (*series)[static_cast<size_t>(milestoneNumber)] + 1;
        return true;
    }
    seriesOverride = -1;
    return false;
}

// A series stored for the milestone takes the place of the player's highest, and the crate's
// minimum is applied last in both cases. A stored 2 with minimum 1 gives 3 even if the player has
// reached 7; without a stored one, highest 4, crate 2 and minimum 5 give 5.
int32_t PitPass::GetSeriesOverrideForCrateMilestoneReward(int32_t crateSeries, int32_t crateMinimumSeries,
                                                          int32_t highestSeriesReached, int32_t milestoneIndex) const {
    int32_t series = -1;
    if (!TryGetSeriesOverrideForMilestoneReward(milestoneIndex, series)) {
        series = std::max(highestSeriesReached, crateSeries);
    }
    return std::max(series, crateMinimumSeries);
}

int32_t PitPass::GetTrophiesForWinning() const { return m_event ? m_event->TrophiesWinReward() : 0; }

// ---- themes ----

PitPassThemeMetadata::PitPassThemeMetadata(const pitlune::PitPassThemeMetadataDTO& dto)
    : ThemeName(base::TextOrEmpty(dto.theme)),
      TeamPrincipalName(base::TextOrEmpty(dto.teamPrincipalName)),
      TeamName(base::TextOrEmpty(dto.teamName)),
      TeamPrincipalIcon(base::TextOrEmpty(dto.teamPrincipalIcon)),
      LiveryId(base::TextOrEmpty(dto.liveryId)) {}

// Replaces the whole list, so a null array leaves no themes. Themes handed out earlier stay valid,
// as they are shared pointers.
void PitPassThemeCache::GetThemesFromServer(const base::WireRecordArray<pitlune::PitPassThemeMetadataDTO>& dtos) {
    m_pitPassThemes.clear();
    if (!dtos) return;
    for (const auto& dto : *dtos) {
        if (dto) m_pitPassThemes.push_back(std::make_shared<PitPassThemeMetadata>(*dto));
    }
}

// Takes the first exact, case-sensitive match. On a miss it logs an error and sets the caller's
// pointer to null, so an old theme does not linger there.
bool PitPassThemeCache::TryGetPitPassTheme(const std::string& themeName,
                                           std::shared_ptr<const PitPassThemeMetadata>& theme) const {
    for (const auto& t : m_pitPassThemes) {
        if (t->ThemeName == themeName) {
            theme = t;
            return true;
        }
    }
    pitlune::QZLogUtil::LogError(k_logSection, "Could not find theme metadata for theme name [" + themeName + "]");
    theme = nullptr;
    return false;
}

float TrophyBarFillDuration(float gained) {
    // Runs from 0.5 for a gain of 1 or less to 2.0 for 10 or more, and in a straight line between:
    // 5.5 gives 0.5 + 1.5 * 0.5 = 1.25.
    return 0.5f + 1.5f * std::clamp((gained - 1.0f) / 9.0f, 0.0f, 1.0f);
}

}  // namespace QZ::PitPass
