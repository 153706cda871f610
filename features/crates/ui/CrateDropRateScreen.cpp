/*
 * Turns drop rates into text and puts the rows of the odds screen in order. Rounding works on
 * decimal digits instead of a multiplied float, and both sorts are stable so that ties keep the
 * order they came in.
 */
#include "features/crates/ui/CrateDropRateScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace pitlune {

std::string FormatDropRate(float percent) {
    if (!std::isfinite(percent)) return "0.0%";
    // The float's exact decimal digits, then one decimal rounded half away from zero.
    const double value = std::fabs(static_cast<double>(percent));
    // The largest float has 39 whole digits; with the point, 40 decimals and the terminator that
    // is 81 characters.
    char exact[96];
    std::snprintf(exact, sizeof exact, "%.40f", value);
    std::string digits(exact);
    const auto dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    int tenth = digits[dot + 1] - '0';
    // The hundredths digit alone decides: 0.25 gives tenth 2, then 5, and reads 0.3%.
    const bool roundUp = digits[dot + 2] >= '5';
    // A tenth of 9 rounds up into the whole part: 9.96 turns the tenth to 0 and "9" to "0", then a
    // leading 1 is inserted, giving 10.0%.
    if (roundUp && ++tenth == 10) {
        tenth = 0;
        // Carry into the whole part.
        int i = static_cast<int>(whole.size()) - 1;
        for (; i >= 0 && whole[static_cast<std::size_t>(i)] == '9'; --i) whole[static_cast<std::size_t>(i)] = '0';
        if (i < 0) whole.insert(whole.begin(), '1');
        else ++whole[static_cast<std::size_t>(i)];
    }
    // Decided after rounding, so -0.04 reads 0.0% without a minus.
    const bool negative = percent < 0.0f && (whole != "0" || tenth != 0);
    return (negative ? "-" : "") + whole + "." + static_cast<char>('0' + tenth) + "%";
}

RarityRowTexts RarityRow(const std::optional<CrateRewardDropRate>& rate) {
    if (!rate) return {"0.0%", "0", "0"};
    return {FormatDropRate(rate->DropRate), std::to_string(rate->Min), std::to_string(rate->Max)};
}

void OrderBoostRows(std::vector<DropRateRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const DropRateRow& a, const DropRateRow& b) {
        return (a.rate.DropRate > 0.0f) > (b.rate.DropRate > 0.0f);
    });
}

void OrderAssetRows(std::vector<DropRateRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const DropRateRow& a, const DropRateRow& b) {
        const bool pa = a.rate.DropRate > 0.0f, pb = b.rate.DropRate > 0.0f;
        // Only whether there is a chance counts, not its size: 5% and 50% fall through to series,
        // rarity and name.
        if (pa != pb) return pa;
        return std::tie(a.series, a.rarity, a.name) < std::tie(b.series, b.rarity, b.name);
    });
}

}  // namespace pitlune
