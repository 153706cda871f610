#pragma once
// The published odds of one crate: every possible reward with its chance in percent to one
// decimal and its minimum and maximum, boosts with a chance first, drivers and components
// ordered by chance (positive first), series, rarity and name.

#include "features/crates/CrateDropRates.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// One row of a section: the rate and what the row names.
struct DropRateRow {
    std::string id;
    CrateRewardDropRate rate;
    int32_t series = 0;
    Rarity rarity = Rarity::Common;
    std::string name;
};

// "{0:F1}%": one decimal, halves away from zero on the exact value (0 reads 0.0%).
std::string FormatDropRate(float percent);
// A rarity row: "0.0%" with "0" and "0" when the rates hold no entry for the rarity.
struct RarityRowTexts {
    std::string rate, min, max;
};
RarityRowTexts RarityRow(const std::optional<CrateRewardDropRate>& rate);

// Rows with a positive chance first, the given (map) order kept within each group.
void OrderBoostRows(std::vector<DropRateRow>& rows);
// Positive chance first, then series, rarity (Common before Legendary) and name; ties keep the order.
void OrderAssetRows(std::vector<DropRateRow>& rows);

}  // namespace pitlune
