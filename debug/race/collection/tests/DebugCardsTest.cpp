/*
 * Follows the card pages from the drawn list through the recorded requests to the card records and
 * loadouts. The fixture builds one catalogue for two seasons with a single owned and equipped
 * driver, d-abe, which most rows and prices below refer to. Requests wait in the harness until a
 * test answers them by index, so the state before a reply and the state after it can both be
 * checked. The last tests cover cheats that must do nothing, the extension tasks, and rebuilds
 * while the panel is closed.
 */
#include "debug/race/collection/CardManagerDebugExtensions.h"
#include "debug/race/collection/DebugCards.h"

#include "app/QZEventCode.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using testing::DriverDto;
using testing::PartDto;
using CarpartType = ComponentCard::CarpartType;

// Works on any list of pointers to cards, so drivers and components share it.
std::vector<std::string> Guids(const auto& cards) {
    std::vector<std::string> out;
    for (const auto& card : cards) out.push_back(card->GUID);
    return out;
}

class DebugCardsTest : public ::testing::Test {
protected:
    // The order matters: definitions before Load, ownership and the equipped driver after it, and
    // the page started last, with the panel still closed.
    DebugCardsTest() {
        auto& drivers = *world.drivers;
        drivers.push_back(DriverDto("d-zed", "Amy Zed", Rarity::Rare, 1, 3));
        drivers.push_back(DriverDto("d-abe", "Bob Abe", Rarity::Common, 1, 3));
        drivers.push_back(DriverDto("d-test", "Tia Test", Rarity::Common, 1, 1));  // stock: a test driver
        drivers.push_back(DriverDto("d-mid", "Cal Mid", Rarity::Epic, 1, 3));
        drivers.push_back(DriverDto("d-old", "Old Timer", Rarity::Rare, 0, 2));
        world.parts->push_back(PartDto("brk-slow", CarpartType::Brakes, Rarity::Common, 1, 3));
        world.parts->push_back(PartDto("brk-fast", CarpartType::Brakes, Rarity::Rare, 1, 3));
        world.parts->push_back(PartDto("eng-old", CarpartType::Engine, Rarity::Rare, 0, 2));
        world.Load();
        // d-abe is at level 2 of 3 and holds 3 cards of the 4 the next level needs.
        world.Own("d-abe", 2, 3);
        // Equipping the owned driver lets the upgrade tests see whether the loadout follows a new
        // level.
        world.Selected().SetDriver1(world.cards->GetDriverCard("d-abe", 2));
        page.Start();
    }
    // Lists the addresses in the order the requests were sent.
    std::vector<std::string> Urls() const {
        std::vector<std::string> out;
        for (const auto& call : harness.requests.calls) out.push_back(call.Url);
        return out;
    }

    testing::PanelHarness harness;
    testing::CardWorld world;
    DebugCards page{harness.gui, {[this] { return world.cards.get(); }, [this] { return world.loadouts.get(); },
                                  [] { return 1; }}};
};

TEST_F(DebugCardsTest, ListsPerSeasonLeaveOutStockCardsAndTestDriversInLastNameOrder) {
    EXPECT_TRUE(page.FilteredDrivers().empty());  // nothing before the panel first opens
    harness.Open("Drivers");
    // The order follows the last names Abe, Mid and Zed; first names would put Amy Zed at the
    // front. The starters, the test driver and the season-0 driver are missing from the list.
    EXPECT_EQ(Guids(page.FilteredDrivers()), (std::vector<std::string>{"d-abe", "d-mid", "d-zed"}));
    EXPECT_EQ(Guids(page.FilteredComponents(CarpartType::Brakes)), (std::vector<std::string>{"brk-fast", "brk-slow"}));
    // Season index 1 is captioned 2020, and index 0 is 2019.
    EXPECT_NE(harness.Find("Showing Drivers for season 2020"), nullptr);
    // The season row runs from the highest season down, captioned with the years.
    const DebugGuiItem* newer = harness.Find("2020");
    const DebugGuiItem* older = harness.Find("2019");
    ASSERT_TRUE(newer && older);
    // A smaller x lies further left, so the newer season comes first in the row.
    EXPECT_LT(newer->rect.x, older->rect.x);
    ASSERT_TRUE(harness.Press("2019"));
    EXPECT_EQ(page.SeasonIndex(), 0);
    EXPECT_EQ(Guids(page.FilteredDrivers()), (std::vector<std::string>{"d-old"}));
    EXPECT_EQ(Guids(page.FilteredComponents(CarpartType::Engine)), (std::vector<std::string>{"eng-old"}));
}

TEST_F(DebugCardsTest, SearchMatchesNameOrGuidFragmentsAndACaseOnlyChangeRebuildsNothing) {
    harness.Open("Drivers");
    // Matches part of the GUID d-mid; the name Cal Mid does not contain this text, so a search by
    // name alone would find nothing.
    page.SetSearchText("D-M");
    harness.Pass();
    EXPECT_EQ(Guids(page.FilteredDrivers()), (std::vector<std::string>{"d-mid"}));
    EXPECT_TRUE(page.FilteredComponents(CarpartType::Brakes).empty());  // the entry stays, empty
    // Noted after the first search was applied, so that the same text in lower case can be shown
    // to cost no rebuild.
    const int32_t rebuilds = page.SearchRebuilds();
    page.SetSearchText("d-m");
    harness.Pass();
    EXPECT_EQ(page.SearchRebuilds(), rebuilds);
    page.SetSearchText("zed");
    harness.Pass();
    EXPECT_EQ(Guids(page.FilteredDrivers()), (std::vector<std::string>{"d-zed"}));
    page.SetSearchText("");
    harness.Pass();
    // An empty search filters nothing, so the season's three drivers come back.
    EXPECT_EQ(page.FilteredDrivers().size(), 3u);
}

TEST_F(DebugCardsTest, CardRowsShowOwnershipAndOnlyOwnedCardsOfferRemoval) {
    harness.Open("Drivers");
    // The 3 is the highest level and the 4 is the price in cards, both from the definition that
    // DriverDto makes with three levels.
    EXPECT_NE(harness.Find("Series: 0. Level: 2/3. Amount: 3/4"), nullptr);
    EXPECT_NE(harness.Find("Series: 0. Level: Not Owned"), nullptr);
    EXPECT_NE(harness.Find("Remove Card"), nullptr);
    EXPECT_EQ(harness.Find("Remove Card", 1), nullptr);  // d-abe's only
}

TEST_F(DebugCardsTest, RemoveCardDropsTheRecordOnceTheServerHasAndTheListRedraws) {
    harness.Open("Drivers");
    ASSERT_TRUE(harness.Press("Remove Card"));
    ASSERT_EQ(harness.requests.calls.size(), 1u);
    EXPECT_EQ(harness.requests.calls[0].Url, "debug/api/cards/removecard");
    EXPECT_EQ(harness.requests.calls[0].Payload->at("cardId"), "d-abe");
    // The request is out but not answered, so the record must still be there.
    EXPECT_TRUE(world.cards->DoesOwnCard("d-abe"));
    // The reply is handled inside Succeed: the record is gone before the next pass, and the pass
    // below is needed just for the drawing.
    harness.requests.Succeed(0, std::make_shared<Quarn::ServerResponses::QuarnResponse>());
    EXPECT_FALSE(world.cards->DoesOwnCard("d-abe"));
    harness.Pass();
    EXPECT_EQ(harness.Find("Remove Card"), nullptr);
}

TEST_F(DebugCardsTest, AFailedRemovalKeepsTheRecord) {
    harness.Open("Drivers");
    ASSERT_TRUE(harness.Press("Remove Card"));
    // The card stays owned after a refusal, because the record is dropped on success alone.
    harness.requests.Fail(0, 404, "Not Found");
    EXPECT_TRUE(world.cards->DoesOwnCard("d-abe"));
}

TEST_F(DebugCardsTest, OneUpgradeSendsThePriceThenTheUpgradeAndFollowsItIntoTheLoadouts) {
    harness.Open("Drivers");
    // d-abe is the first card listed: its level-2 price is 100 coins and 14 legacy points.
    ASSERT_TRUE(harness.Press("1 x Upgrade"));
    // All three requests are out before any has been answered, so the upgrade does not wait for
    // the currency updates.
    ASSERT_EQ(Urls(), (std::vector<std::string>{"debug/api/user/updatestats", "debug/api/user/updatestats",
                                                "api/game/upgradecard"}));
    const auto& calls = harness.requests.calls;
    EXPECT_EQ(calls[0].Payload->at("stats").at(0), "softCurrency");
    // The delta is positive: the price is added to the player's coins ahead of the upgrade. It
    // comes from the second level entry, 50 * 2 = 100, and the legacy points likewise, 7 * 2 = 14.
    EXPECT_EQ(calls[0].Payload->at("deltas").at(0), 100);
    EXPECT_EQ(calls[1].Payload->at("stats").at(0), "legacyPoints");
    EXPECT_EQ(calls[1].Payload->at("deltas").at(0), 14);
    EXPECT_EQ(calls[2].Payload->at("cardId"), "d-abe");
    auto reply = std::make_shared<UpgradeCardResponse>();
    // Wire level 2 means level 3, which both checks below expect.
    reply->card = testing::RecordDto("d-abe", 2, 0);
    // Answers the third call only. The two currency updates stay open, and the new level is taken
    // over all the same.
    harness.requests.Succeed(2, reply);
    EXPECT_EQ(world.cards->GetCardRecordLevel("d-abe"), 3);
    EXPECT_EQ(world.Selected().Data.m_driver1Component.Level, 3);
}

TEST_F(DebugCardsTest, AnUnownedCardsUpgradeStillSendsThreeRequestsAtTheLevelOnePrice) {
    harness.Open("Drivers");
    ASSERT_TRUE(harness.Press("1 x Upgrade", 1));  // d-mid, not owned
    ASSERT_EQ(harness.requests.calls.size(), 3u);
    // An unowned card is priced from the first level entry: 50 * 1 coins and 7 * 1 legacy points.
    EXPECT_EQ(harness.requests.calls[0].Payload->at("deltas").at(0), 50);
    EXPECT_EQ(harness.requests.calls[1].Payload->at("deltas").at(0), 7);
    harness.requests.Fail(2);
    // The slot holds d-abe at level 2, untouched by the failed upgrade of another card.
    EXPECT_EQ(world.Selected().Data.m_driver1Component.Level, 2);
}

TEST_F(DebugCardsTest, TheSwitchedOffCheatsSendNothingAndChangeNothing) {
    int cardEvents = 0;
    // Counts both kinds of event from here on, so the ones raised while the fixture was built are
    // left out. The counter is declared first because the handler refers to it until the
    // subscription ends.
    RouterSubscription counting(EventRouter::Global(), EventRouter::Handler0([&] { ++cardEvents; }),
                                std::vector<EventValue>{QZEventCode::CardsChanged, QZEventCode::LoadoutChanged});
    for (const std::string title : {"Drivers", "Brakes"}) {
        harness.Open(title);
        // The captions with "All" act on the whole list, the others on a row, where Press takes
        // the first match. The row's button is written "+1,000" with a comma, the list's "+1000
        // All" without.
        for (const char* caption : {"+1 All", "+10 All", "+100 All", "+1000 All", "Max Upgrade All", "+1", "+10",
                                    "+100", "+1,000", "Max Upgrade"}) {
            ASSERT_TRUE(harness.Press(caption)) << title << " " << caption;
        }
    }
    EXPECT_TRUE(harness.requests.calls.empty());
    EXPECT_EQ(cardEvents, 0);
    EXPECT_EQ(world.cards->GetCardRecordAmount("d-abe"), 3);
    EXPECT_FALSE(world.cards->DoesOwnCard("brk-fast"));
}

// The extensions end in the step that starts them, with failure or an empty list.
TEST_F(DebugCardsTest, TheExtensionsReportFailureAtOnce) {
    using X = CardManagerDebugExtensions;
    CardManager& cards = *world.cards;
    const auto card = cards.GetCard("d-mid", 1);
    // Shared with the tasks, which write their outcome into it.
    auto flag = std::make_shared<bool>(true);
    // Sets the flag to true before each task, so a false afterwards must have been written by that
    // task and not left over from the one before.
    const auto expectFalse = [&](kiln::Task task, const char* what) {
        *flag = true;
        // No engine frame runs between the start and the check. A task that suspended before
        // writing its result would leave the flag true and fail here.
        kiln::Coroutine handle = QZStaticCoroutine::Start(std::move(task));
        (void)handle;
        EXPECT_FALSE(*flag) << what;
    };
    expectFalse(X::DebugAddCardAsync(cards, card, 5, flag), "add card");
    expectFalse(X::DebugAddCardAsync(cards, std::string("d-mid"), 5, flag), "add guid");
    expectFalse(X::DebugUpgradeCardAsync(cards, card, flag), "upgrade");
    expectFalse(X::DebugUpgradeCardAsync(cards, card, 1, 3, flag), "upgrade levels");
    expectFalse(X::DebugUpgradeCardAsync(cards, std::string("d-mid"), 1, 3, flag), "upgrade guid");
    expectFalse(X::DebugMaxUpgradeCardAsync(cards, card, {{"d-mid", 3}}, flag), "max upgrade");
    expectFalse(X::DebugMaxUpgradeCardAsync(cards, std::string("d-mid"), {}, flag), "max upgrade guid");
    // Starts with one entry, so finding it empty shows that the task cleared it.
    auto results = std::make_shared<X::MaxUpgradeResults>(1);
    QZStaticCoroutine::Start(X::DebugMaxUpgradeCardsAsync(cards, std::vector<std::string>{"d-mid", "d-zed"}, {}, results));
    EXPECT_TRUE(results->empty());
    EXPECT_TRUE(harness.requests.calls.empty());
    EXPECT_FALSE(cards.DoesOwnCard("d-mid"));
}

TEST_F(DebugCardsTest, CardsChangedRebuildsOnlyWhileThePanelIsOpen) {
    harness.Open("Drivers");
    // The new record raises the card event while the page is open, so after one pass a second row
    // offers removal.
    world.Own("d-mid", 1, 0);
    harness.Pass();
    EXPECT_NE(harness.Find("Remove Card", 1), nullptr);
    harness.panel->Close();
    harness.Pass();
    // Read after the panel has closed and a pass has run, so the closing itself is not counted.
    const int32_t rebuilds = page.SearchRebuilds();
    // The same kind of change as above, now with the panel closed: the event arrives but the lists
    // are not rebuilt.
    world.Own("d-zed", 1, 0);
    EXPECT_EQ(page.SearchRebuilds(), rebuilds);
}

}  // namespace
}  // namespace pitlune
