// The events the features raise (crates, card upgrades, race weekends, the pit pass, the store) against
// their golden key lists in tests/data/events: for a bare and a full player, the standard
// payload's keys and then the event's own, in order.
#include "analytics/tests/FeatureFixture.h"

namespace Quarn::Analytics {
namespace {

using namespace test;
using RewardType = pitlune::RewardData::Type;
using FeatureEventKeysTest = FeatureFixture;

// Only the id varies between calls. The leaderboard is left unset, which keeps BucketPlayers out
// of the weekend's keys, so the golden lists for the weekend events depend on that too.
RaceWeekendFacts SpringCup(const std::string& id) {
    RaceWeekendFacts facts;
    facts.start = base::DateTime(2027, 3, 1, 10, 0, 0, base::DateTimeKind::Utc);
    facts.name = "Spring Cup";
    facts.id = id;
    facts.round = "QualifyingRound1";
    facts.difficulty = "Difficulty2";
    facts.bucketId = "B1";
    facts.racesThisEvent = 1;
    facts.eventType = "GP";
    return facts;
}

// Each event once, in this order; the race weekend is new to the stats store each round.
void RaiseFeatureEvents(GameAnalyticsCollector& collector, const std::string& round) {
    // One reward serves twice, as the crate's content and as the milestone's prize. The calls
    // below have to stay in step with k_events, because the test pairs them by position: the third
    // call is checked as Currency.Spent.
    const pitlune::RewardData coins(RewardType::SoftCurrency, "", 10);
    collector.CrateClaimed(CrateFacts{"Standard", "Standard", "crate-1", 2, 1, false}, {coins}, "Slots", "Slots", false, "");
    collector.CashCurrencyGivenBuffedRate(2, "CratePrize", "Slots", 5, 1);
    collector.CurrencySpent(pitlune::QZCurrencyType::SoftCurrency, 100, "CardUpgrade");
    collector.UpgradePurchased("Rear Wing", "Rare", "CarPart", "c-1", 15, 2500, 0);
    collector.CollectionPointsGained(15, {"Rear Wing", "c-1", "Rare", 2, 1, 2500}, 115);
    collector.EnteredRaceWeekend(SpringCup("rw-" + round), 2000, 700, false);
    // A weekend id is reported completed once, so the two rounds use rw-bare and rw-full. With one
    // shared id the second round would log eight events instead of nine.
    collector.CompletedRaceWeekendEvent(SpringCup("rw-" + round));
    collector.MilestoneReached(1, "Free", 0, true, 10, coins, false);
    collector.BucksDepositedInBonusBank(7, 25, 0);
}

// Each name is both the expected event name and the stem of its golden file, as in
// events/Crate.Claimed.txt. A new entry needs a call at the same place in RaiseFeatureEvents and a
// key list of its own.
const char* const k_events[] = {"Crate.Claimed",           "Currency.Gained",      "Currency.Spent",
                                "Upgrade.Purchased",       "Collection.Points.Gained", "WKND.Enter",
                                "WKND.GPCompleted",        "PitPass.Milestone.Reached", "Bucks.Deposited"};

TEST_F(FeatureEventKeysTest, TheFeaturesEventsMatchTheirGoldenKeysForABareAndAFullPlayer) {
    cards["c-1"] = CardFacts{AnalyticsCardType::CarPart, "Rear Wing", "Rare", ""};
    // UpgradePurchased takes the Level key from this record. Without an entry for c-1 the key
    // would be left out and the golden list would not match.
    records["c-1"] = CardRecordFacts{3, 0};
    // The bare round has to run first: facts is replaced for the full round and not put back.
    for (const char* player : {"bare", "full"}) {
        if (std::string(player) == "full") facts = FullPlayer();
        // Events pile up over both rounds, so the round's own events are found by their offset
        // from this count.
        const size_t before = Events().size();
        RaiseFeatureEvents(*collector, player);
        const std::string standard = Golden(std::string("standard_payload_") + player + ".txt");
        // An assertion that ends the test, because the loop below indexes by position and would
        // read past the end if fewer events had been logged.
        ASSERT_EQ(Events().size() - before, std::size(k_events)) << player;
        for (size_t i = 0; i < std::size(k_events); ++i) {
            const auto& [name, payload] = Events()[before + i];
            EXPECT_EQ(name, k_events[i]) << player;
            const std::string own = Golden(std::string("events/") + k_events[i] + ".txt");
            // An empty list fails by itself, since an event carrying nothing but the standard keys
            // would otherwise pass the comparison below.
            EXPECT_FALSE(own.empty()) << k_events[i];
            // Comparing the joined text checks order as well as presence. The two files are joined
            // with nothing between them, so the standard list must end with the separator that
            // KeyLines writes. On a mismatch the message prints the event's own keys, ready to
            // compare with its file.
            EXPECT_EQ(KeyLines(Keys(payload)), standard + own) << player << " " << k_events[i] << ", own keys:\n" << KeyLines(OwnKeys(payload));
        }
    }
}


// The store's funnel and offer views: a card entry's start, an offer's completion through the
// mini store, and an offer shown and seen (a new offer each round, so it is seen again).
StoreItemFacts CardEntry() {
    StoreItemFacts entry;
    entry.analyticsPriceName = "SoftCurrency";
    entry.price = 900.0f;
    entry.itemType = "Driver";
    entry.gameItemName = "Driver_Ada";
    entry.amount = 1;
    entry.id = "entry-ada";
    // The store test's trigger names this same card, by item name and by this id.
    entry.cardItemId = "ada";
    return entry;
}

// The id comes from the caller, so a test can choose between a new offer and a repeated one. The
// price of 4 stands against a full cost of 10.
StoreItemFacts StarterOffer(const std::string& id) {
    StoreItemFacts offer;
    offer.analyticsPriceName = "RealMoney";
    offer.price = 4.0f;
    offer.itemType = "Offer";
    offer.gameItemName = "OFFER_STARTER";
    offer.amount = 0;
    offer.id = id;
    offer.isInAppPurchase = true;
    offer.isOffer = true;
    offer.nonDiscountedCost = 10.0f;
    offer.offerNameKey = "OFFER_STARTER";
    offer.offerCategory = "Starter";
    return offer;
}

TEST_F(FeatureEventKeysTest, TheStoresEventsMatchTheirGoldenKeysForABareAndAFullPlayer) {
    const char* const events[] = {"Store.PurchaseStart", "Store.PurchaseComplete", "Offer.Shown", "Offer.Seen"};
    const base::DateTime start(2027, 3, 1, 10, 0, 0, base::DateTimeKind::Utc);
    const OfferPlacement placement{"Store", 1, 1, 2};
    const MiniStoreTrigger trigger{"Driver", "Driver_Ada", 1, "ada", std::nullopt, std::nullopt};
    for (const char* player : {"bare", "full"}) {
        if (std::string(player) == "full") facts = FullPlayer();
        // Past the firsts, so each round logs the same four events.
        collector->SetIntStat(GameAnalyticsCollector::k_numPurchases, 5, false);
        // Set again in each round, so that both start from the same counts whatever the round
        // before did to them.
        collector->SetIntStat(GameAnalyticsCollector::k_numPurchasesIAP, 5, false);
        const size_t before = Events().size();
        collector->StorePurchaseStart(CardEntry(), std::nullopt, std::nullopt);
        // The completed offer keeps one id in both rounds, unlike the shown and seen offer, whose
        // id is the player's name.
        collector->StorePurchaseComplete(StarterOffer("starter"), placement, trigger);
        collector->OfferShown(StarterOffer(player), start, start.AddDays(2), placement);
        collector->OfferSeen(StarterOffer(player), start, start.AddDays(2), placement);
        // The same standard lists serve the feature events test, so a change to the standard
        // payload shows in both.
        const std::string standard = Golden(std::string("standard_payload_") + player + ".txt");
        ASSERT_EQ(Events().size() - before, std::size(events)) << player;
        for (size_t i = 0; i < std::size(events); ++i) {
            const auto& [name, payload] = Events()[before + i];
            EXPECT_EQ(name, events[i]) << player;
            const std::string own = Golden(std::string("events/") + events[i] + ".txt");
            EXPECT_FALSE(own.empty()) << events[i];
            EXPECT_EQ(KeyLines(Keys(payload)), standard + own) << player << " " << events[i] << ", own keys:\n" << KeyLines(OwnKeys(payload));
        }
    }
}

}  // namespace
}  // namespace Quarn::Analytics
