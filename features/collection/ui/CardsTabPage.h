#pragma once
// The page the cards screen's drivers and boosts tabs show, worked out from the card manager:
// which entries the page holds and every text they read, the page's place among the pages, and
// the drivers tab's section and count. The tabs' screens bind it to their entries in place; it
// is rebuilt on every refresh (a sync, an upgrade, a reply's card records, a page turned).
//
// Drivers: the season's drivers in two sections. The legendary section is the season's
// legendary drivers in their fixed order (off in a season without them: the standard section
// shows); the standard section is the season's other drivers, sorted by the method and
// direction asked. Each entry names the driver, his level or that he is not owned, and which
// car of the loadout in use he drives. Boosts: the card manager's boosts in its order, each with
// its effects at its tiers and the count held.
// Main thread only (it reads the card manager and the localisation).

#include "features/collection/ui/DriverListSort.h"

#include <array>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

class Card;
class CardManager;
class ComponentCard;

enum class CardsTabKind { Drivers, Boosts };

// How an entry is coloured.
enum class CardsTabEntryLook { Owned, NotOwned, Restricted, Boost };

struct CardsTabPageEntry {
    std::string guid;
    std::string name;
    // Drivers: his level or "not owned"; boosts: the count held.
    std::string level;
    // Drivers: the loadout car he drives (empty for none); boosts: the effects.
    std::string detail;
    CardsTabEntryLook look = CardsTabEntryLook::Owned;
    // The limits the card breaks (RaceWeekendLimitationType flags; 0: none).
    uint32_t restriction = 0;
    // A legendary driver the player does not own: his tap opens the acquisition popup.
    bool acquire = false;
    // A standard boost: its tap opens its packs.
    bool standardBoost = false;
};

// What the page is asked for.
struct CardsTabQuery {
    CardsTabKind kind = CardsTabKind::Drivers;
    int32_t season = 0;
    bool legendary = false;
    DriverSortMethod sortMethod = DriverSortMethod::Default;
    DriverSortDirection sortDirection = DriverSortDirection::Ascending;
    int page = 0;
    // A driver whose page is wanted (empty: `page`).
    std::string pageOfDriver;
    // The limits a card breaks (none without a restriction).
    std::function<uint32_t(const Card&)> restrictionOf;
    // The loadout in use's drivers (car 2 only when it races two).
    std::string car1Driver, car2Driver;
    bool singleDriver = false;
    int perPage = 4;
};

struct CardsTabPage {
    std::vector<CardsTabPageEntry> entries;  // the page's, in order
    int page = 0;
    int pages = 1;
    // Drivers: the section shown (standard when the season has no legendary drivers), whether
    // the season has any, the section's count owned ("<b>{0}</b> / {1}").
    bool legendary = false;
    bool legendaryAvailable = false;
    std::string countText;
};

// The page for the query, into `page` (its buffers reused).
void BuildCardsTabPage(const CardManager& cards, const CardsTabQuery& query, CardsTabPage& page);

// The components tab: the player's component cards in one list per part type (Gearbox ..
// RearWing, by ComponentCard::CarpartType), each in the collection's order with what its loot
// card reads.
struct ComponentsTabCard {
    std::shared_ptr<ComponentCard> card;
    std::string levelText;  // "HOF_CARD_LEVEL" with the level
    int64_t amount = 0;
    int32_t level = 0;
    // The limits the card breaks (RaceWeekendLimitationType flags; 0: none).
    uint32_t restriction = 0;
};

struct ComponentsTabLists {
    static constexpr std::size_t k_partTypes = 6;
    std::array<std::vector<ComponentsTabCard>, k_partTypes> lists;
};

// The lists for the card manager's owned components, into `lists` (its buffers reused); a card of
// no part type is left out. `restrictionOf` may be empty (no restriction).
void BuildComponentsTabLists(const CardManager& cards, const std::function<uint32_t(const Card&)>& restrictionOf,
                             ComponentsTabLists& lists);

}  // namespace pitlune
