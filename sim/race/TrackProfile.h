#pragma once
// A track's strong stats (at most two) and the per-car buffs they give: a car above the
// field's average in a strong stat gets a performance bonus, one below it a malus, and the
// power-unit, tyre-use and race-start stats bring special buffs of their own.

#include "base/Determinism.h"
#include "sim/race/NormalisedCarStats.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TrackProfileModifiersCache.h"

#include <concepts>
#include <cstdint>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

namespace pitlune {

class GameRules;

// What the buff computation reads of one car, and where it writes the car's buffs.
struct TrackProfileCar {
    NormalisedCarStats stats;  // the car's total normalised stats, race-start buff excluded
    int32_t raceStartIndex = 0;  // 0 for the best start
    TrackProfileModifiersCache* cache = nullptr;
};

// A car type the profile can read directly.
template <typename Car>
concept TrackProfileReadableCar = requires(Car& car) {
    { car.GetTotalStatsNormalised(false) } -> std::convertible_to<NormalisedCarStats>;
    { car.RaceStartIndex() } -> std::convertible_to<int32_t>;
    { car.GetTrackProfileModifiersCache() } -> std::same_as<TrackProfileModifiersCache&>;
};

class TrackProfile {
public:
    struct StatRange {
        float Min = 0.0f;
        float Max = 0.0f;
        float Avg = 0.0f;
    };
    struct StatModifierAndRange {
        ECarStat StatType = ECarStat::Speed;
        StatRange Range;
        float Multiplier = 0.0f;  // the strong stat's share of the profile
    };

    // No strong stats, not active.
    TrackProfile() = default;
    // One entry per strong stat; multipliers must hold at least as many values.
    TrackProfile(std::span<const ECarStat> strongStats, std::span<const float> multipliers);

    // Strong stats [A, B] with the shares [1 - balance, balance]; a name that is no stat gives
    // Speed.
    static TrackProfile FromTrackDataStrings(std::string_view strongStatA, std::string_view strongStatB,
                                             float strongStatBalance);

    // Resets every car's buffs and computes them from the field, in list order.
    void Init(std::span<const TrackProfileCar> cars, const GameRules& gameRules);
    template <std::ranges::input_range Cars>
        requires TrackProfileReadableCar<std::remove_cvref_t<decltype(*std::declval<std::ranges::range_value_t<Cars>>())>>
    void Init(const Cars& cars, const GameRules& gameRules) {
        std::vector<TrackProfileCar> entries;
        for (const auto& car : cars) {
            entries.push_back({car->GetTotalStatsNormalised(false), car->RaceStartIndex(),
                               &car->GetTrackProfileModifiersCache()});
        }
        Init(std::span<const TrackProfileCar>(entries), gameRules);
    }

    bool IsActive() const { return m_isActive; }
    bool IsStrongStat(ECarStat type) const;
    // Speed for an index outside the entries.
    ECarStat GetStrongStat(int32_t index) const;
    // The entries' stats in order, read as the caller walks them.
    auto GetStrongStats() const {
        return m_strongStats | std::views::transform([](const StatModifierAndRange& entry) { return entry.StatType; });
    }
    std::span<const StatModifierAndRange> Entries() const { return m_strongStats; }

private:
    std::vector<StatModifierAndRange> m_strongStats;
    bool m_isActive = false;
};

}  // namespace pitlune
