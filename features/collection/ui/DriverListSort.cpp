/*
 * Orders driver lists by building a four-part tuple for each entry and comparing tuples left to
 * right, so a later part counts only when the earlier ones tie. Lists come in by value and go back
 * rearranged, with no state kept between calls. The first-run pair moves to the front after
 * sorting and reversing, so neither step can displace it.
 */
#include "features/collection/ui/DriverListSort.h"

#include <algorithm>
#include <tuple>

namespace pitlune {
namespace {

// The third slot is a float in each case because Default puts powerLevelUnbuffed there, and auto
// needs one tuple type for all the returns. With Rarity, two entries of equal rarity and series 3
// and 5 come out 3 first, whatever their levels.
auto Key(const DriverSortEntry& d, DriverSortMethod method) {
    using R = int32_t;
    const auto rarity = static_cast<R>(d.rarity);
    switch (method) {
        case DriverSortMethod::UnlockSeries: return std::tuple<R, R, float, R>{d.series, rarity, static_cast<float>(d.level), d.sortPriority};
        case DriverSortMethod::Rarity: return std::tuple<R, R, float, R>{rarity, d.series, static_cast<float>(d.level), d.sortPriority};
        case DriverSortMethod::Level: return std::tuple<R, R, float, R>{d.level, rarity, static_cast<float>(d.series), d.sortPriority};
        case DriverSortMethod::Default: break;
    }
    return std::tuple<R, R, float, R>{d.series, rarity, d.powerLevelUnbuffed, d.sortPriority};
}

void SortBy(std::vector<DriverSortEntry>& drivers, DriverSortMethod method) {
    std::stable_sort(drivers.begin(), drivers.end(),
                     [method](const auto& a, const auto& b) { return Key(a, method) < Key(b, method); });
}

}  // namespace

DriverSortMethod NextSortMethod(DriverSortMethod method) {
    // Wraps after the last method: Level is 3, and (3 + 1) % 4 gives 0, Default.
    return static_cast<DriverSortMethod>((static_cast<int32_t>(method) + 1) % 4);
}

std::vector<DriverSortEntry> SortDriversList(std::vector<DriverSortEntry> drivers, DriverSortMethod method,
                                             DriverSortDirection direction,
                                             const std::optional<std::pair<std::string, std::string>>& ftueDefaults) {
    const bool descending = direction == DriverSortDirection::Descending;
    if (method == DriverSortMethod::Default) {
        SortBy(drivers, method);
        if (descending) std::reverse(drivers.begin(), drivers.end());
    } else {
        std::vector<DriverSortEntry> owned, others;
        for (auto& d : drivers) (d.owned ? owned : others).push_back(std::move(d));
        for (auto* part : {&owned, &others}) {
            SortBy(*part, method);
            if (descending) std::reverse(part->begin(), part->end());
        }
        drivers = std::move(owned);
        drivers.insert(drivers.end(), others.begin(), others.end());
    }
    // The second guid goes to the front first so that the first then lands ahead of it: A B C D
    // with the pair (C, B) becomes B A C D, then C B A D.
    if (ftueDefaults) {
        // Driver 1 first, driver 2 second, whatever the order.
        for (const std::string* guid : {&ftueDefaults->second, &ftueDefaults->first}) {
            auto it = std::find_if(drivers.begin(), drivers.end(), [&](const auto& d) { return d.guid == *guid; });
            if (it == drivers.end()) continue;
            // Taken out before the erase, which invalidates the iterator.
            auto entry = std::move(*it);
            drivers.erase(it);
            drivers.insert(drivers.begin(), std::move(entry));
        }
    }
    return drivers;
}

std::vector<DriverSortEntry> SortLegendaryDrivers(std::vector<DriverSortEntry> drivers) {
    std::stable_sort(drivers.begin(), drivers.end(),
                     [](const auto& a, const auto& b) { return a.sortPriority < b.sortPriority; });
    return drivers;
}

}  // namespace pitlune
