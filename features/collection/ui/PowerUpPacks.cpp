/*
 * Turns a list of store packs into display rows: sorted by Amount, which is read as seconds, with
 * a rarity taken from the place in the list and with ready-made duration and price texts.
 */
#include "features/collection/ui/PowerUpPacks.h"

#include "ui/widgets/QuarnButton.h"

#include <algorithm>
#include <sstream>

namespace pitlune {
namespace {

// Without a localiser the key itself becomes the text.
std::string Word(const LocaliseKey& localise, std::string_view key) {
    return localise ? localise(key) : std::string(key);
}

// The shortest text that reads back as the value (1.5, 30, 0.75).
std::string Number(double value) {
    std::ostringstream out;
    // Up to 15 significant digits without trailing zeros: 1800 / 60 gives 30, and 100 / 60 gives
    // 1.66666666666667.
    out.precision(15);
    out << value;
    return out.str();
}

}  // namespace

std::string GetPowerUpDuration(int64_t seconds, const LocaliseKey& localise) {
    const int64_t hours = seconds / 3600;
    if (hours < 1) {
        if (seconds >= 60) return Number(static_cast<double>(seconds) / 60.0) + " " + Word(localise, "GENERAL_TIME_MINUTE");
        return std::to_string(seconds) + " " + Word(localise, "GENERAL_TIME_SECOND");
    }
    // From one hour on, leftover seconds are dropped: 5400 gives 1 hour 30 minutes, and 3661 gives
    // 1 hour 1 minute.
    const int64_t minutes = (seconds / 60) % 60;
    std::string text = std::to_string(hours) + " " + Word(localise, "GENERAL_TIME_HOUR");
    if (minutes > 0) text += " " + std::to_string(minutes) + " " + Word(localise, "GENERAL_TIME_MINUTE");
    return text;
}

std::vector<PowerUpPackRow> BuildPowerUpPackRows(std::vector<std::shared_ptr<store::StoreItem>> items,
                                                 const LocaliseKey& localise) {
    // Nulls must go before the sort, whose comparison dereferences both items. Packs of equal
    // Amount keep their incoming order.
    std::erase(items, nullptr);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->Amount < b->Amount; });
    std::vector<PowerUpPackRow> rows;
    int32_t place = 1;
    for (const auto& item : items) {
        // Only four rarity backgrounds exist: a fifth pack stays on the last one.
        const auto rarity = static_cast<Rarity>(std::min<int32_t>(place++, static_cast<int32_t>(Rarity::Legendary)));
        rows.push_back({item, rarity, GetPowerUpDuration(item->Amount, localise),
                        WidgetText::Amount(WidgetText::RoundPrice(item->Price()))});
    }
    return rows;
}

}  // namespace pitlune
