/*
 * Checks how the store screen splits items into rows, orders its sections, passes purchase taps to
 * handlers and reuses widgets when content is set again. The fixture holds one set of content,
 * much of it stored out of order, and a screen whose handlers append to a shared list of taps.
 * Each fixture test hands BuildAllSections a copy of that content, so an edit to the fixture's
 * vectors reaches the screen only through another build.
 */
#include "features/store/ui/StoreScreen.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

std::shared_ptr<StoreItem> Item(const std::string& id, int32_t type, int64_t hard, std::string icon = {}) {
    auto item = std::make_shared<StoreItem>(id, id, type, "");
    item->HardCurrencyPrice = hard;
    item->DisplayIcon = std::move(icon);
    return item;
}

// The offer is allocated here because its fields are written through the pointer. A higher
// priority comes earlier on the screen.
std::shared_ptr<OfferReceipt> Receipt(const std::string& id, int64_t priority) {
    auto r = std::make_shared<OfferReceipt>();
    r->Offer = std::make_shared<Offer>();
    r->Offer->Id = id;
    r->Offer->Priority = priority;
    return r;
}

TEST(StoreScreenTest, RowsFollowTheItemCount) {
    struct Case {
        std::size_t count;
        std::vector<int32_t> rows;
    };
    // The lengths in a layout add up to the item count. Four items give 2 and 2 rather than 3 and
    // 1, and seven give three pairs and a single.
    const Case cases[] = {{0, {}},        {1, {1}},       {3, {3}},          {4, {2, 2}},
                          {5, {3, 2}},    {6, {3, 3}},    {7, {2, 2, 2, 1}}, {10, {2, 2, 2, 2, 2}}};
    for (const Case& c : cases) EXPECT_EQ(StoreRowLayout(c.count), c.rows) << c.count;
}

struct StoreScreenFixture : ::testing::Test {
    std::vector<std::string> taps;
    StoreScreenContent content;
    // Handlers() runs while the members are still being initialised, so it may only capture this.
    // The taps list is declared earlier and therefore exists before the screen and outlives it.
    UIStoreScreen screen{Handlers()};

    StoreScreenHandlers Handlers() {
        auto tap = [this](std::string kind) {
            return [this, kind](const std::shared_ptr<StoreItem>& item) { taps.push_back(kind + ":" + item->Id); };
        };
        // The order is positional and must match the fields of StoreScreenHandlers. A swapped pair
        // would show up as a wrong prefix in taps.
        return {tap("card"), tap("crate"), tap("boost"), tap("coins"), tap("cash"), tap("powerup"), {}, {}};
    }
    // Crates, boosts, power-ups and offers are stored in the reverse of the order the sorting test
    // expects. Both boosts cost 5 and both power-ups cost 20, so price alone cannot order them.
    StoreScreenFixture() {
        content.cards = {Item("card1", StoreItemType::Driver, 0)};
        content.crates = {Item("crate-dear", StoreItemType::Crate, 500), Item("crate-cheap", StoreItemType::Crate, 50)};
        content.boosts = {Item("boost-b", StoreItemType::Boost, 5, "b"), Item("boost-a", StoreItemType::Boost, 5, "a")};
        content.softCurrency = {Item("coins", StoreItemType::SoftCurrency, 10)};
        content.premiumCurrency = {Item("cash", StoreItemType::HardCurrency, 0)};
        content.powerUps = {Item("pu14", 14, 20), Item("pu10", 10, 20)};
        content.offers = {Receipt("low", 1), Receipt("high", 9)};
        content.groups = {{Receipt("g1", 5), Receipt("g2", 5)}, {Receipt("lonely", 99)}};
    }
};

TEST_F(StoreScreenFixture, SectionsAreSortedAndEachKindsTapReachesItsFlow) {
    screen.BuildAllSections(std::make_shared<StoreScreenContent>(content));
    EXPECT_EQ(screen.crates.Item(0)->Id, "crate-cheap");
    EXPECT_EQ(screen.boosts.Item(0)->Id, "boost-a");
    EXPECT_EQ(screen.powerUps.Item(0)->Id, "pu10");
    for (const UIStoreSection* s : {&screen.cards, &screen.crates, &screen.boosts, &screen.softCurrency,
                                    &screen.premiumCurrency, &screen.powerUps})
        s->OnClickPurchase(0);
    EXPECT_EQ(taps, (std::vector<std::string>{"card:card1", "crate:crate-cheap", "boost:boost-a", "coins:coins",
                                              "cash:cash", "powerup:pu10"}));
    // Groups of two or more and single offers, by priority; a one-receipt group is not shown.
    ASSERT_EQ(screen.offers.Widgets().size(), 3u);
    // Priorities 9, 5 and 1 give positions 0, 1 and 2. The group is a single widget that its
    // second member, g2, also finds, while lonely would come first with 99 if it were shown.
    EXPECT_EQ(screen.offers.PositionOf("high"), 0);
    EXPECT_EQ(screen.offers.PositionOf("g2"), 1);
    EXPECT_EQ(screen.offers.PositionOf("low"), 2);
    EXPECT_EQ(screen.offers.PositionOf("lonely"), -1);
}

TEST_F(StoreScreenFixture, UnchangedCountsRebindInPlaceAndChangedCountsRebuild) {
    screen.BuildAllSections(std::make_shared<StoreScreenContent>(content));
    content.crates[0] = Item("crate-new", StoreItemType::Crate, 1);
    content.offers[0] = Receipt("replacement", 1);
    screen.BuildAllSections(std::make_shared<StoreScreenContent>(content));
    // The first build counts as one. The second still has two crates, so the new crate is bound
    // into the existing widgets and the count stays at 1.
    EXPECT_EQ(screen.crates.Rebuilds(), 1);
    EXPECT_EQ(screen.crates.Item(0)->Id, "crate-new");
    EXPECT_EQ(screen.offers.Rebuilds(), 1);
    content.crates.push_back(Item("crate-3", StoreItemType::Crate, 2));
    content.crates.push_back(Item("crate-4", StoreItemType::Crate, 3));
    screen.BuildAllSections(std::make_shared<StoreScreenContent>(content));
    EXPECT_EQ(screen.crates.Rebuilds(), 2);
    EXPECT_EQ(screen.crates.RowCount(), 2) << "4 items: rows of 2 and 2";
    content.crates.clear();
    screen.BuildAllSections(std::make_shared<StoreScreenContent>(content));
    EXPECT_FALSE(screen.crates.IsActive());
}

}  // namespace
}  // namespace pitlune::store
