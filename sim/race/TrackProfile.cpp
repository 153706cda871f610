/*
 * Turns two stat names and a balance into weighted strong stats, then measures a field of cars
 * against them. Construction only stores stats and shares; Init has to run afterwards to fill the
 * ranges and write the buffs through each car's cache pointer. Init takes one strong stat at a
 * time, walking the field once for minimum, maximum and average and again for the buffs.
 * GetCarPerformanceBuff later combines what Init left in a cache.
 */
#include "sim/race/TrackProfile.h"

#include "base/Exceptions.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxFloat.h"

#include <charconv>
#include <optional>
#include <string>

namespace pitlune {

namespace {

std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// One part of an enumeration text: a member name (exact case) or a decimal number.
std::optional<int32_t> ParseStatPart(std::string_view part) {
    part = Trim(part);
    if (part.empty()) return std::nullopt;
    const char first = part.front();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
        std::string_view digits = part;
        // std::from_chars accepts a minus sign but no plus, so the plus is dropped first.
        if (first == '+') digits.remove_prefix(1);
        int32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Trailing characters or a value beyond int32_t reject the whole part: 3x gives no number
        // rather than 3.
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return value;
    }
    // The position in the name table is returned as the stat's number, so the table has to follow
    // the enumeration's values from 0.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(enum_names::Dense<ECarStat>::k_names)); ++i) {
        if (enum_names::Dense<ECarStat>::k_names[i] == part) return i;
    }
    return std::nullopt;
}

// The enumeration parse design documents rely on: names or numbers, several joined by
// commas combine.
ECarStat ParseStatOrSpeed(std::string_view text) {
    int32_t combined = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::optional<int32_t> part = ParseStatPart(text.substr(0, comma));
        // One bad part discards everything combined so far; an empty text or a trailing comma
        // counts as a bad part.
        if (!part) return ECarStat::Speed;
        // Bitwise OR, so the text 1,2 gives 3.
        combined |= *part;
        if (comma == std::string_view::npos) return static_cast<ECarStat>(combined);
        text.remove_prefix(comma + 1);
    }
}

constexpr int32_t kBadStartIndex = 12;

}  // namespace

float TrackProfileModifiersCache::GetCarPerformanceBuff(EDrivingStyle drivingStyle) const {
    const float p = drivingStyle == EDrivingStyle::Attack ? PowerUnitPerformanceBuff : 0.0f;
    return p + (StrongStatBuff + 1.0f);
}

TrackProfile::TrackProfile(std::span<const ECarStat> strongStats, std::span<const float> multipliers)
    : m_isActive(true) {
    // Checked before the loop indexes multipliers; surplus multipliers are ignored.
    if (multipliers.size() < strongStats.size()) throw base::IndexOutOfRangeException();
    m_strongStats.reserve(strongStats.size());
    for (std::size_t i = 0; i < strongStats.size(); ++i) {
        m_strongStats.push_back({strongStats[i], StatRange{0.0f, 1.0f, 0.5f}, multipliers[i]});
    }
}

TrackProfile TrackProfile::FromTrackDataStrings(std::string_view strongStatA, std::string_view strongStatB,
                                                float strongStatBalance) {
    const ECarStat stats[] = {ParseStatOrSpeed(strongStatA), ParseStatOrSpeed(strongStatB)};
    // A balance of 0.3 gives A a share of 0.7 and B 0.3.
    const float multipliers[] = {1.0f - strongStatBalance, strongStatBalance};
    return TrackProfile(stats, multipliers);
}

void TrackProfile::Init(std::span<const TrackProfileCar> cars, const GameRules& gameRules) {
    // The reset has to precede the loop below, which adds to StrongStatBuff: without it a second
    // Init would stack on the first. Cache pointers must not be null.
    for (const TrackProfileCar& car : cars) *car.cache = TrackProfileModifiersCache{};
    const auto& settings = gameRules.TrackProfileSettings;

    for (StatModifierAndRange& entry : m_strongStats) {
        const ECarStat stat = entry.StatType;
        StatRange& range = entry.Range;
        // Min and Max start inverted, so that values within 0 to 1 pull both into place.
        range = StatRange{1.0f, 0.0f, 0.0f};
        for (const TrackProfileCar& car : cars) {
            const float v = car.stats.GetStat(stat);
            if (v < range.Min) range.Min = v;
            if (v > range.Max) range.Max = v;
            range.Avg = range.Avg + v;
        }
        if (!cars.empty()) range.Avg = range.Avg / static_cast<float>(cars.size());

        const float increase = settings.StrongStatPerfIncrease.Get(stat);
        for (const TrackProfileCar& car : cars) {
            TrackProfileModifiersCache& cache = *car.cache;
            const float v = car.stats.GetStat(stat);
            const float spread = range.Max - range.Min;
            // Field values 0.2, 0.4 and 0.9 have average 0.5 and spread 0.7, so the last car gets
            // about 0.57; with share 0.7 and increase 0.2 that adds 0.08. In a field of equal cars
            // the spread is 0, and the test avoids dividing by it.
            const float relative = spread > 0.0f ? (v - range.Avg) / spread : 0.0f;
            cache.StrongStatBuff = cache.StrongStatBuff + entry.Multiplier * (increase * relative);
            // The special buffs use the car's own value, not its standing in the field or the
            // entry's share, and are assigned rather than summed.
            switch (stat) {
                case ECarStat::PowerUnit:
                    cache.PowerUnitPerformanceBuff = RequireRange(settings.PowerUnitCarPerformanceBuff).Get(v);
                    cache.PowerUnitDuelBuff = RequireRange(settings.PowerUnitDuelBuff).Get(v);
                    cache.PowerUnitDurationBuff = RequireRange(settings.PowerUnitDrainBuff).Get(v);
                    break;
                case ECarStat::TyreUse:
                    cache.TyreUseMultiplier = RequireRange(settings.TyreUseDurationBuff).Get(v) + 1.0f;
                    break;
                case ECarStat::RaceStart:
                    cache.RaceStartBonusMultiplier = RequireRange(settings.RaceStartBonusBuff).Get(v) + 1.0f;
                    cache.RaceStartDurationMultiplier = RequireRange(settings.RaceStartLapDurationBonus).Get(v) + 1.0f;
                    if (car.raceStartIndex > kBadStartIndex) {
                        // Index 13 gives 1/12 and index 24 gives 1; up to index 12 the wait keeps
                        // the 0 from the reset.
                        const float behind = static_cast<float>(car.raceStartIndex - kBadStartIndex) / 12.0f;
                        cache.RaceStartBadStartWaitSeconds = RequireRange(settings.RaceStartBadStartWaitSeconds).Get(behind);
                    }
                    break;
                default: break;
            }
        }
    }
}

bool TrackProfile::IsStrongStat(ECarStat type) const {
    for (const StatModifierAndRange& entry : m_strongStats) {
        if (entry.StatType == type) return true;
    }
    return false;
}

ECarStat TrackProfile::GetStrongStat(int32_t index) const {
    // Speed can also be a genuine entry, so the result alone does not reveal a bad index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_strongStats.size()) return ECarStat::Speed;
    return m_strongStats[static_cast<std::size_t>(index)].StatType;
}

}  // namespace pitlune
