#pragma once
// The favourite boosts the player marked (kept in the save, in marking order; they lead every
// boost list) and the boost operations the boost widgets share.

#include "features/collection/cards/Card.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class BoostsFavouriteCache {
public:
    std::vector<std::string> m_favouritedBoosts;

    void AddBoost(const std::string& guid) { m_favouritedBoosts.push_back(guid); }
    void RemoveBoost(const std::string& guid);
    bool IsFavourited(const std::string& guid) const;
    const std::vector<std::string>& GetFavouritedBoosts() const { return m_favouritedBoosts; }
    // The position in the list, -1 for a boost that is not a favourite.
    int32_t FavouriteIndex(const std::string& guid) const;
};

// Flips a boost's favourite mark: removes or appends it, writes the save and routes
// BoostFavouritesChanged. Returns the new mark.
bool ToggleBoostFavourite(BoostsFavouriteCache& cache, const BoostCard& boost, bool isFavourite,
                          const std::function<void()>& writeSave);

namespace BoostsExtensions {
// One modifier per tier above 0, in the order Overtake, Block, TyreUse, RaceStart, Speed,
// Cornering, PowerUnit, PitStopTime, Drs.
std::vector<BoostModifier> Modifiers(const BoostCard& boost);
// The localisation key name of an effect type; Reliability and unknown values throw
// base::ArgumentOutOfRangeException for "type".
std::string_view GetKey(BoostEffectType type);
// A car stat name (or number) to its effect type; Qualifying and anything else give None.
bool TryParseEffectType(std::string_view text, BoostEffectType& type);
}  // namespace BoostsExtensions

}  // namespace pitlune
