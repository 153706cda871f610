/*
 * Fills display-ready data for the cards tabs from the card manager: one page of drivers or
 * boosts, or the owned components in a list per part type. Drivers are collected, sorted and
 * counted as a whole before the page is cut out, while boosts keep the order they come in. The
 * caller passes in the result object and may pass it again, so each build has to overwrite or trim
 * what an earlier one left. An unset restriction callback counts as no restriction.
 */
#include "features/collection/ui/CardsTabPage.h"

#include "features/collection/boosts/BoostFavourites.h"
#include "features/collection/cards/CardManager.h"
#include "ui/widgets/QuarnText.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace pitlune {
namespace {

// The page's place: the asked page (or the driver's) within the pages there are.
void CtpPlacePage(CardsTabPage& page, const CardsTabQuery& query, int count, int pageOfDriverIndex) {
    // A page size below 1 becomes 1, which keeps the divisions below from dividing by zero.
    const int perPage = std::max(query.perPage, 1);
    // Rounded up: 13 cards at 6 a page give (13 + 5) / 6 = 3 pages, and an empty list still has
    // one.
    page.pages = std::max((count + perPage - 1) / perPage, 1);
    // A driver index wins over the asked page, so index 7 at 6 a page opens page 1; -1 means there
    // is no driver to go to.
    page.page = pageOfDriverIndex >= 0 ? pageOfDriverIndex / perPage : query.page;
    page.page = std::clamp(page.page, 0, page.pages - 1);
}

void CtpDrivers(const CardManager& cards, const CardsTabQuery& query, CardsTabPage& page) {
    const std::vector<std::shared_ptr<DriverCard>> legendary = cards.GetUniqueLegendaryDrivers(query.season);
    page.legendaryAvailable = !legendary.empty();
    // Asking for the legendary section when the season has none falls back to the standard list,
    // and page.legendary tells the caller which one was built.
    page.legendary = query.legendary && page.legendaryAvailable;
    // The standard section: the season's other drivers. (The content's level-1 cards all need no
    // copies, so the card manager's test-driver rule, a level-1 card needing none, would leave none.)
    std::vector<std::shared_ptr<DriverCard>> listed;
    if (page.legendary) {
        listed = legendary;
    } else {
        listed = cards.GetUniqueDrivers(query.season);
        std::erase_if(listed, [](const std::shared_ptr<DriverCard>& driver) { return !driver || driver->IsLegendary(); });
    }
    std::vector<DriverSortEntry> entries;
    entries.reserve(listed.size());
    // Leads back from a sorted entry to its card. The keys are views of the cards' own GUIDs, so
    // listed, which holds the cards, must stay unchanged while the map is used.
    std::unordered_map<std::string_view, const DriverCard*> byGuid;
    byGuid.reserve(listed.size());
    int32_t owned = 0;
    for (const auto& driver : listed) {
        if (!driver) continue;
        DriverSortEntry entry;
        entry.guid = driver->GUID;
        entry.series = driver->Series;
        entry.rarity = driver->CardRarity;
        entry.powerLevelUnbuffed = static_cast<float>(driver->PowerLevelUnbuffed());
        entry.sortPriority = driver->SortPriority();
        entry.owned = cards.DoesOwnCard(driver->GUID);
        entry.level = cards.GetCardRecordLevel(driver->GUID);
        owned += entry.owned ? 1 : 0;
        byGuid.emplace(driver->GUID, driver.get());
        entries.push_back(std::move(entry));
    }
    entries = page.legendary ? SortLegendaryDrivers(std::move(entries)) : SortDriversList(std::move(entries), query.sortMethod, query.sortDirection);
    // Both numbers cover the whole section, not just the page shown.
    page.countText = QuarnText::Localise(std::string_view("CARDS_DRIVERS_COUNT"), QuarnText::Params{std::to_string(owned), std::to_string(entries.size())});

    int shownIndex = -1;
    if (!query.pageOfDriver.empty()) {
        const auto shown = std::find_if(entries.begin(), entries.end(), [&](const DriverSortEntry& entry) { return entry.guid == query.pageOfDriver; });
        // A driver who isn't in this section leaves -1, and the asked page is used.
        if (shown != entries.end()) shownIndex = static_cast<int>(shown - entries.begin());
    }
    const int count = static_cast<int>(entries.size());
    CtpPlacePage(page, query, count, shownIndex);
    const int perPage = std::max(query.perPage, 1);
    const int first = page.page * perPage, last = std::min(first + perPage, count);
    // Resizing keeps the entries already there, with their old texts, so the loop must write the
    // fields even where they are empty or false for a driver.
    page.entries.resize(static_cast<std::size_t>(std::max(last - first, 0)));
    for (int index = first; index < last; ++index) {
        const DriverSortEntry& sorted = entries[static_cast<std::size_t>(index)];
        const DriverCard& driver = *byGuid.at(sorted.guid);
        CardsTabPageEntry& entry = page.entries[static_cast<std::size_t>(index - first)];
        entry.guid = driver.GUID;
        entry.name = driver.Name;
        entry.restriction = query.restrictionOf ? query.restrictionOf(driver) : 0U;
        // A restriction outranks ownership in the look, yet the level text and acquire below still
        // go by ownership.
        entry.look = entry.restriction != 0 ? CardsTabEntryLook::Restricted : sorted.owned ? CardsTabEntryLook::Owned : CardsTabEntryLook::NotOwned;
        entry.level = sorted.owned ? QuarnText::Localise("HOF_CARD_LEVEL", std::to_string(cards.GetCardRecordLevel(driver.GUID)))
                                   : QuarnText::Localise("CARDS_NOT_OWNED");
        // Which car of the loadout in use he drives (the second only when it races two).
        const int32_t car = query.car1Driver == driver.GUID ? 1 : !query.singleDriver && query.car2Driver == driver.GUID ? 2 : 0;
        if (car > 0) {
            entry.detail = QuarnText::Localise("CARDS_DRIVER_CAR", std::to_string(car));
        } else {
            entry.detail.clear();
        }
        entry.acquire = !sorted.owned && driver.IsLegendary();
        entry.standardBoost = false;
    }
}

void CtpBoosts(const CardManager& cards, const CardsTabQuery& query, CardsTabPage& page) {
    const std::vector<std::shared_ptr<BoostCard>> boosts = cards.GetOrderedBoosts();
    // Reset because the same page object may have held drivers before.
    page.legendary = false;
    page.legendaryAvailable = false;
    page.countText.clear();
    const int count = static_cast<int>(boosts.size());
    CtpPlacePage(page, query, count, -1);
    const int perPage = std::max(query.perPage, 1);
    const int first = page.page * perPage, last = std::min(first + perPage, count);
    page.entries.clear();
    for (int index = first; index < last; ++index) {
        const std::shared_ptr<BoostCard>& boost = boosts[static_cast<std::size_t>(index)];
        // A null boost is skipped but still counts towards the pages, so a page can hold fewer
        // entries than its size.
        if (boost == nullptr) continue;
        CardsTabPageEntry& entry = page.entries.emplace_back();
        entry.guid = boost->GUID;
        entry.name = QuarnText::LocaliseKeyExists(boost->LocalisationKey) ? QuarnText::Localise(boost->LocalisationKey) : boost->Name;
        entry.level = QuarnText::Localise("CARDS_BOOST_COUNT", std::to_string(cards.GetNumOwnedBoosts(boost->GUID)));
        // Its effects at its tiers ("Speed +3, Power unit +1").
        entry.detail.clear();
        for (const BoostModifier& modifier : BoostsExtensions::Modifiers(*boost)) {
            if (!entry.detail.empty()) entry.detail += ", ";
            entry.detail += QuarnText::Localise(BoostsExtensions::GetKey(modifier.Type));
            entry.detail += " +";
            entry.detail += std::to_string(BoostEffects::ValueAtTier(modifier.Type, modifier.Tier));
        }
        entry.look = CardsTabEntryLook::Boost;
        entry.restriction = 0;
        entry.acquire = false;
        entry.standardBoost = boost->IsStandardBoost();
    }
}

}  // namespace

void BuildCardsTabPage(const CardManager& cards, const CardsTabQuery& query, CardsTabPage& page) {
    if (query.kind == CardsTabKind::Drivers) {
        CtpDrivers(cards, query, page);
    } else {
        CtpBoosts(cards, query, page);
    }
}

void BuildComponentsTabLists(const CardManager& cards, const std::function<uint32_t(const Card&)>& restrictionOf,
                             ComponentsTabLists& lists) {
    // How many entries of each list this call has written; existing ones are reused from the
    // front, and a list grows only when they run out.
    std::array<std::size_t, ComponentsTabLists::k_partTypes> filled{};
    for (const std::shared_ptr<ComponentCard>& card : cards.GetOwnedComponents()) {
        if (card == nullptr) continue;
        const auto part = static_cast<int32_t>(card->ComponentType());
        // A part type outside the lists is dropped here, before it is used as an index.
        if (part < 0 || part >= static_cast<int32_t>(ComponentsTabLists::k_partTypes)) continue;
        std::vector<ComponentsTabCard>& list = lists.lists[static_cast<std::size_t>(part)];
        std::size_t& at = filled[static_cast<std::size_t>(part)];
        if (at == list.size()) list.emplace_back();
        ComponentsTabCard& entry = list[at++];
        entry.card = card;
        entry.amount = cards.GetCardRecordAmount(card->GUID);
        entry.level = cards.GetCardRecordLevel(card->GUID);
        entry.levelText = QuarnText::Localise("HOF_CARD_LEVEL", std::to_string(entry.level));
        entry.restriction = restrictionOf ? restrictionOf(*card) : 0U;
    }
    // Cuts off the leftovers: a list that had 5 cards and now got 3 is resized to 3, and a part
    // without cards ends up empty.
    for (std::size_t part = 0; part < ComponentsTabLists::k_partTypes; ++part) lists.lists[part].resize(filled[part]);
}

}  // namespace pitlune
