/*
 * Finds favourites by a linear search over GUIDs and translates between boost tiers, effect types
 * and text. ToggleBoostFavourite ties cache, save and event together: it edits the list, runs the
 * caller's save function, then tells listeners. The BoostsExtensions functions keep no state, so a
 * new effect type has to be added to each of their three tables by hand.
 */
#include "features/collection/boosts/BoostFavourites.h"

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "foundation/EventRouter.h"

#include <algorithm>
#include <charconv>

namespace pitlune {

// Erases the first match only and keeps the order of the rest, so the favourites behind it move up
// one place. An unknown GUID changes nothing.
void BoostsFavouriteCache::RemoveBoost(const std::string& guid) {
    auto it = std::find(m_favouritedBoosts.begin(), m_favouritedBoosts.end(), guid);
    if (it != m_favouritedBoosts.end()) {
        m_favouritedBoosts.erase(it);
    }
}

bool BoostsFavouriteCache::IsFavourited(const std::string& guid) const { return FavouriteIndex(guid) >= 0; }

int32_t BoostsFavouriteCache::FavouriteIndex(const std::string& guid) const {
    auto it = std::find(m_favouritedBoosts.begin(), m_favouritedBoosts.end(), guid);
    return it == m_favouritedBoosts.end() ? -1 : static_cast<int32_t>(it - m_favouritedBoosts.begin());
}

// isFavourite is the mark before the toggle, not the wanted one, and it must agree with the cache:
// AddBoost appends without looking for an existing entry.
bool ToggleBoostFavourite(BoostsFavouriteCache& cache, const BoostCard& boost, bool isFavourite,
                          const std::function<void()>& writeSave) {
    if (isFavourite) {
        cache.RemoveBoost(boost.GUID);
    } else {
        cache.AddBoost(boost.GUID);
    }
    // The save function may be empty. It runs after the list has changed and before the event, so
    // listeners find both steps done.
    if (writeSave) {
        writeSave();
    }
    EventRouter::Global().RouteEvent(QZEventCode::BoostFavouritesChanged);
    return !isFavourite;
}

namespace BoostsExtensions {

std::vector<BoostModifier> Modifiers(const BoostCard& boost) {
    std::vector<BoostModifier> modifiers;
    const std::pair<BoostEffectType, int32_t> tiers[] = {
        {BoostEffectType::Overtake, boost.OvertakeTier},   {BoostEffectType::Block, boost.BlockTier},
        {BoostEffectType::TyreUse, boost.TyreUseTier},     {BoostEffectType::RaceStart, boost.RaceStartTier},
        {BoostEffectType::Speed, boost.SpeedTier},         {BoostEffectType::Cornering, boost.CornersTier},
        {BoostEffectType::PowerUnit, boost.PowerUnitTier}, {BoostEffectType::PitStopTime, boost.PitStopTimeTier},
        {BoostEffectType::Drs, boost.DrsTier},
    };
    for (const auto& [type, tier] : tiers) {
        // Tier 0 means no effect. A boost with OvertakeTier 2, DrsTier 1 and the rest 0 gives two
        // modifiers, Overtake then Drs.
        if (tier > 0) {
            modifiers.emplace_back(type, tier);
        }
    }
    return modifiers;
}

std::string_view GetKey(BoostEffectType type) {
    switch (type) {
        case BoostEffectType::None: return "None";
        case BoostEffectType::Overtake: return "DRIVER_STAT_OVERTAKING";
        case BoostEffectType::Block: return "DRIVER_STAT_DEFENDING";
        case BoostEffectType::TyreUse: return "DRIVER_STAT_TYRE_MANAGEMENT";
        case BoostEffectType::RaceStart: return "DRIVER_STAT_RACE_START";
        case BoostEffectType::Speed: return "COMPONENT_STAT_SPEED";
        case BoostEffectType::Cornering: return "COMPONENT_STAT_CORNERING";
        case BoostEffectType::PowerUnit: return "COMPONENT_STAT_POWER_UNIT";
        case BoostEffectType::PitStopTime: return "BOOST_EFFECT_PITSTOP";
        case BoostEffectType::Drs: return "BOOST_EFFECT_DRS";
        default: throw base::ArgumentOutOfRangeException("type");
    }
}

bool TryParseEffectType(std::string_view text, BoostEffectType& type) {
    // A number in the text is a position in this table, not a BoostEffectType value, so the order
    // of the rows matters: "3" gives PitStopTime and "4" gives None.
    static constexpr std::pair<std::string_view, BoostEffectType> kNames[] = {
        {"Speed", BoostEffectType::Speed},         {"Cornering", BoostEffectType::Cornering},
        {"PowerUnit", BoostEffectType::PowerUnit}, {"PitStopTime", BoostEffectType::PitStopTime},
        {"Qualifying", BoostEffectType::None},     {"Overtaking", BoostEffectType::Overtake},
        {"Blocking", BoostEffectType::Block},      {"TyreUse", BoostEffectType::TyreUse},
        {"RaceStart", BoostEffectType::RaceStart}, {"Drs", BoostEffectType::Drs},
    };
    type = BoostEffectType::None;
    int32_t number = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number. "3x" goes to the name search instead and finds nothing,
    // while "12" parses but lies outside the table; both leave None and return false.
    if (error == std::errc() && end == text.data() + text.size()) {
        if (number >= 0 && number < 10) {
            type = kNames[number].second;
        }
    } else {
        for (const auto& [name, mapped] : kNames) {
            if (name == text) {
                type = mapped;
                break;
            }
        }
    }
    return type != BoostEffectType::None;
}

}  // namespace BoostsExtensions

}  // namespace pitlune
