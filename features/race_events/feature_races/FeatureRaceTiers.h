#pragma once
// The difficulty tiers of a feature race and the windows in which a race may be played: the
// tier type a server tier's minimum series gives, the display order of a race's tiers (whose
// position is the difficultyIndex sent to the server by matchmaking and the rewards claim),
// and the highest tier a series reaches.

#include "base/DateTime.h"
#include "base/TimeSpan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class FeatureRaceDifficultyType : int32_t { Junior = 0, Challenger = 1, Contender = 2, Champion = 3, Open = 4 };

struct FeatureRaceDifficultyRules {
    // >= 9 Champion, >= 6 Contender, >= 3 Challenger, >= 0 Junior; a negative value marks the open tier.
    static FeatureRaceDifficultyType GetDifficultyTypeFromMinSeries(int32_t minSeries);
    // Three times the type's value for Challenger, Contender and Champion; 0 for Junior and Open.
    static int32_t GetMinSeriesFromDifficultyType(FeatureRaceDifficultyType type);
};

class IAvailabilityWindow {
public:
    virtual ~IAvailabilityWindow() = default;
    virtual bool IsAvailable(base::DateTime now) const = 0;
    // The end while available; otherwise false and the minimum date-time.
    virtual bool TryGetEndTime(base::DateTime now, base::DateTime& end) const = 0;
};

// Both ends inclusive; the end is moved by the offset (a server race closes five minutes early).
class BoundedAvailabilityWindow final : public IAvailabilityWindow {
public:
    BoundedAvailabilityWindow(base::DateTime start, base::DateTime end, base::TimeSpan offset = base::TimeSpan(0))
        : m_start(start), m_end(end + offset) {}
    bool IsAvailable(base::DateTime now) const override { return m_start <= now && now <= m_end; }
    bool TryGetEndTime(base::DateTime now, base::DateTime& end) const override;

private:
    base::DateTime m_start;
    base::DateTime m_end;
};

class UnboundedAvailabilityWindow final : public IAvailabilityWindow {
public:
    bool IsAvailable(base::DateTime) const override { return true; }
    bool TryGetEndTime(base::DateTime, base::DateTime& end) const override {
        end = base::DateTime::MinValue;
        return false;
    }
};

// The tier types of one race: indexed in the order added (a repeated type is ignored and
// logged), listed with Open first and the others by ascending value.
class FeatureRaceTierOrder {
public:
    static constexpr int32_t FeatureRaceMinutesOffset = 5;

    FeatureRaceTierOrder() = default;
    FeatureRaceTierOrder(const std::vector<FeatureRaceDifficultyType>& added,
                         const std::function<void(const std::string&)>& logError = {});

    const std::vector<FeatureRaceDifficultyType>& AddedOrder() const { return m_added; }
    const std::vector<FeatureRaceDifficultyType>& DifficultyTiers() const { return m_display; }
    bool Has(FeatureRaceDifficultyType type) const;
    // The type's position in DifficultyTiers, or -1.
    int32_t IndexOfDifficulty(FeatureRaceDifficultyType type) const;
    // From the last tier towards the first, the first whose minimum series the series reaches;
    // without one, false and the Junior tier when the race has one.
    bool TryGetHighestDifficultyAvailableAtSeries(int32_t series, std::optional<FeatureRaceDifficultyType>& tier) const;

private:
    std::vector<FeatureRaceDifficultyType> m_added;
    std::vector<FeatureRaceDifficultyType> m_display;
};

}  // namespace pitlune
