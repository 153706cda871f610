// The drivers tab's page worked out from a real card manager: which page a request lands on
// (clamped to the pages there are, or the page of a driver asked for), the legendary section and
// a season without it, and what each entry carries (the restriction's look, the loadout's cars).

#include "features/collection/testing/TestCardCatalogue.h"
#include "features/collection/ui/CardsTabPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

constexpr int32_t kSeason = -1;  // the test catalogue's cards are every season's

std::vector<std::string> Guids(const CardsTabPage& page) {
    std::vector<std::string> guids;
    for (const CardsTabPageEntry& entry : page.entries) guids.push_back(entry.guid);
    return guids;
}

struct Catalogue {
    CardManager cards;
    // Nine standard drivers d0..d8 and, unless asked not to, two legendary ones l0, l1.
    explicit Catalogue(bool legendary = true) {
        testing::TestCardCatalogue catalogue;
        for (int i = 0; i < 9; ++i) catalogue.Driver("d" + std::to_string(i), "Driver " + std::to_string(i), Rarity::Common, 2);
        if (legendary)
            for (int i = 0; i < 2; ++i) catalogue.Driver("l" + std::to_string(i), "Legend " + std::to_string(i), Rarity::Legendary, 2);
        catalogue.InstallIn(cards);
    }
};

CardsTabQuery Drivers() {
    CardsTabQuery query;
    query.season = kSeason;
    query.perPage = 4;
    return query;
}

TEST(CardsTabPageTest, APageRequestLandsOnAPageThereIs) {
    Catalogue catalogue;
    CardsTabPage page;
    struct Case {
        const char* what;
        int page;
        std::string pageOfDriver;
        int expectedPage;
        std::size_t entries;
    };
    const Case cases[] = {
        {"the first page", 0, "", 0, 4},
        {"the last page holds the ninth driver alone", 2, "", 2, 1},
        {"past the end: the last page", 7, "", 2, 1},
        {"before the start: the first page", -3, "", 0, 4},
        {"the sixth driver's page, whatever page was asked", 0, "d5", 1, 4},
        {"an unknown driver: the page asked", 2, "nobody", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardsTabQuery query = Drivers();
        query.page = c.page;
        query.pageOfDriver = c.pageOfDriver;
        BuildCardsTabPage(catalogue.cards, query, page);
        EXPECT_EQ(page.pages, 3);
        EXPECT_EQ(page.page, c.expectedPage);
        EXPECT_EQ(page.entries.size(), c.entries);
        for (const std::string& guid : Guids(page)) EXPECT_EQ(guid.front(), 'd') << "no legendary driver in the standard section";
    }
    // A shorter page after a longer one leaves nothing of the longer behind.
    CardsTabQuery query = Drivers();
    BuildCardsTabPage(catalogue.cards, query, page);
    query.page = 2;
    BuildCardsTabPage(catalogue.cards, query, page);
    EXPECT_EQ(Guids(page), std::vector<std::string>{"d8"});
}

TEST(CardsTabPageTest, TheLegendarySectionShowsOnlyWhereTheSeasonHasLegendaryDrivers) {
    CardsTabPage page;
    CardsTabQuery query = Drivers();
    query.legendary = true;
    Catalogue with;
    BuildCardsTabPage(with.cards, query, page);
    EXPECT_TRUE(page.legendary);
    EXPECT_TRUE(page.legendaryAvailable);
    EXPECT_EQ(Guids(page), (std::vector<std::string>{"l0", "l1"}));
    EXPECT_EQ(page.pages, 1);
    for (const CardsTabPageEntry& entry : page.entries) EXPECT_TRUE(entry.acquire) << "a legendary driver not owned is acquired";

    Catalogue without(false);
    BuildCardsTabPage(without.cards, query, page);
    EXPECT_FALSE(page.legendary) << "the standard section shows in its place";
    EXPECT_FALSE(page.legendaryAvailable);
    EXPECT_EQ(page.entries.size(), 4u);
    EXPECT_EQ(page.entries.front().guid, "d0");
}

TEST(CardsTabPageTest, EntriesCarryTheirRestrictionAndTheLoadoutsCars) {
    Catalogue catalogue;
    CardsTabPage page;
    CardsTabQuery query = Drivers();
    query.restrictionOf = [](const Card& card) { return card.GUID == "d1" ? 1U : 0U; };
    query.car1Driver = "d0";
    query.car2Driver = "d2";
    BuildCardsTabPage(catalogue.cards, query, page);
    ASSERT_EQ(page.entries.size(), 4u);
    EXPECT_EQ(page.entries[0].look, CardsTabEntryLook::NotOwned);
    EXPECT_EQ(page.entries[1].look, CardsTabEntryLook::Restricted);
    EXPECT_EQ(page.entries[1].restriction, 1U);
    EXPECT_EQ(page.entries[0].restriction, 0U);
    EXPECT_EQ(page.entries[0].name, "Driver 0");
    EXPECT_FALSE(page.entries[0].detail.empty()) << "car 1";
    EXPECT_FALSE(page.entries[2].detail.empty()) << "car 2";
    EXPECT_TRUE(page.entries[3].detail.empty());

    // A loadout that races one car: its second driver drives none.
    query.singleDriver = true;
    BuildCardsTabPage(catalogue.cards, query, page);
    EXPECT_FALSE(page.entries[0].detail.empty());
    EXPECT_TRUE(page.entries[2].detail.empty());
}

// The components tab's lists from the owned components: one list per part type in the
// collection's order, a card of no part type left out, each card's count, level and restriction;
// worked out again into the same lists, a shorter list drops its last entries and a longer one
// grows, the entries of the others rebound to what is owned now.
TEST(CardsTabPageTest, TheComponentsListsHoldTheOwnedPartsByTypeAndFollowTheRecordsIntoTheSameLists) {
    testing::TestCardCatalogue catalogue;
    catalogue.Component("gear-a", "Gear A", Rarity::Common, 0, 3);
    catalogue.Component("gear-b", "Gear B", Rarity::Rare, 0, 3);
    catalogue.Component("wing-a", "Wing A", Rarity::Epic, 5, 3);
    catalogue.Component("odd", "No Part", Rarity::Common, 9, 3);
    CardManager cards;
    catalogue.InstallIn(cards);
    const auto record = [](const std::string& id, int32_t wireLevel, int32_t amount) {
        auto dto = std::make_shared<CardRecordDTO>();
        dto->cardId = id;
        dto->level = wireLevel;
        dto->amount = amount;
        return dto;
    };
    cards.UpdateCardRecordsFromServerAndTriggerEvents({record("gear-a", 1, 4), record("gear-b", 0, 1), record("wing-a", 2, 7), record("odd", 0, 2)});
    const auto restriction = [](const Card& card) { return card.GUID == "wing-a" ? 4U : 0U; };
    const auto guids = [](const std::vector<ComponentsTabCard>& list) {
        std::vector<std::string> out;
        for (const ComponentsTabCard& entry : list) out.push_back(entry.card != nullptr ? entry.card->GUID : "(none)");
        return out;
    };

    ComponentsTabLists lists;
    BuildComponentsTabLists(cards, restriction, lists);
    EXPECT_EQ(guids(lists.lists[0]), (std::vector<std::string>{"gear-a", "gear-b"}));
    EXPECT_EQ(guids(lists.lists[5]), (std::vector<std::string>{"wing-a"}));
    for (std::size_t part : {1, 2, 3, 4}) EXPECT_TRUE(lists.lists[part].empty()) << "part " << part << "; the odd card is in none";
    ASSERT_EQ(lists.lists[0].size(), 2u);
    EXPECT_EQ(lists.lists[0][0].level, 2);
    EXPECT_EQ(lists.lists[0][0].amount, 4);
    EXPECT_EQ(lists.lists[0][0].restriction, 0u);
    ASSERT_EQ(lists.lists[5].size(), 1u);
    EXPECT_EQ(lists.lists[5][0].level, 3);
    EXPECT_EQ(lists.lists[5][0].restriction, 4u);

    // Without a restriction nothing is marked; a second wing owned grows its list, the gearboxes
    // keep their two entries with the counts of now.
    catalogue.Component("wing-b", "Wing B", Rarity::Common, 5, 3);
    CardManager more;
    catalogue.InstallIn(more);
    more.UpdateCardRecordsFromServerAndTriggerEvents({record("gear-a", 1, 9), record("wing-a", 2, 7), record("wing-b", 0, 1)});
    BuildComponentsTabLists(more, {}, lists);
    EXPECT_EQ(guids(lists.lists[0]), (std::vector<std::string>{"gear-a"})) << "gear-b is not owned here: its entry goes";
    EXPECT_EQ(guids(lists.lists[5]), (std::vector<std::string>{"wing-a", "wing-b"}));
    EXPECT_EQ(lists.lists[0][0].amount, 9);
    EXPECT_EQ(lists.lists[5][0].restriction, 0u);
}

}  // namespace
}  // namespace pitlune
