// A store entry's purchase through the flow with the game's side played by the test: the mini
// store when the balance is short (in the currency the server charges), the pre-season
// confirmation, the feature flags, the loading popup around the 0.3 s pause and the backend's
// answer, and one purchase at a time.

#include "features/store/store/StorePurchaseFlow.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace pitlune::store {
namespace {

// Drives purchases from the call to the backend's answer and compares the ordered list of what
// happened on the way. FlowRig's hooks append lines to one shared list and park the callbacks they
// receive, so a test moves time and replies by hand: Buy, confirmYes or confirmNo if asked,
// RunPause, then answerOk or answerFail. An answer can be given only once the flow has handed it
// over, since calling an empty std::function throws. Most checks compare the whole list, so order
// and absence count as much as presence.
struct FlowRig {
    // The hooks capture this, so a rig has to stay where it was built; after a move they would
    // still write to the old object.
    FlowRig() {
        StorePurchaseServices s;
        s.balance = [this](QZCurrencyType currency) -> std::optional<int64_t> {
            auto it = balances.find(currency);
            // A currency missing from the map gives an empty answer, not a balance of 0.
            return it == balances.end() ? std::nullopt : std::optional<int64_t>(it->second);
        };
        s.openMiniStore = [this](const MiniStoreTriggerInfo& info) {
            seen.push_back("mini store " + info.itemId + " " + CurrencyName(info.currency));
            // Kept whole beside the short log line, for the test that checks the trigger field by
            // field.
            trigger = info;
        };
        s.scoreHubOpen = [this] { return scoreHubOpen; };
        s.highestAnnouncedSeasonYear = [] { return 2027; };
        s.coinsConfirmShownYear = [this] { return coinsShown; };
        s.cardsConfirmShownYear = [this] { return cardsShown; };
        s.showSeasonConfirm = [this](PreSeasonPurchaseType kind, std::function<void()> yes, std::function<void()> no) {
            // The enum's number goes into the line: 1 stands for the coins confirmation and 2 for
            // the cards one in the expected lists.
            seen.push_back("season popup " + std::to_string(static_cast<int>(kind)));
            confirmYes = std::move(yes);
            confirmNo = std::move(no);
        };
        s.purchasingEnabled = [this](bool realMoney) { return realMoney ? realMoneyOn : gameCurrencyOn; };
        s.showPurchasingUnavailable = [this] { seen.push_back("purchasing unavailable"); };
        s.loadingPopup = [this](bool open) { seen.push_back(open ? "loading open" : "loading closed"); };
        s.after = [this](double seconds, std::function<void()> action) {
            // std::to_string turns 0.3 into "0.300000", and its first three characters make "0.3".
            seen.push_back("wait " + std::to_string(seconds).substr(0, 3));
            // False tells the flow that the action was dropped. The line above is recorded first,
            // so a refused wait shows up in the list as well.
            if (!clockRuns) return false;
            pending = std::move(action);
            return true;
        };
        s.showPurchaseNotSent = [this] { seen.push_back("not sent"); };
        // Neither answer comes by itself: the purchase stays running until the test calls one of
        // the two.
        s.purchase = [this](const std::shared_ptr<StoreItem>& item, bool viaMiniStore, std::function<void()> ok,
                            std::function<void()> fail) {
            seen.push_back("buy " + item->Id + (viaMiniStore ? " via mini store" : ""));
            answerOk = std::move(ok);
            answerFail = std::move(fail);
        };
        s.playPurchaseSound = [this] { seen.push_back("sound"); };
        s.logError = [this](const std::string& line) { seen.push_back("error: " + line); };
        flow = std::make_unique<StorePurchaseFlow>(std::move(s));
    }
    // The outcome callbacks write to the same list as the hooks, which lets a test see whether the
    // popup closed before or after the caller was told.
    void Buy(const std::shared_ptr<StoreItem>& item, bool season = true, std::optional<MiniStoreTriggerInfo> mini = std::nullopt) {
        flow->Purchase(item, season, mini, [this] { seen.push_back("success"); }, [this] { seen.push_back("failure"); });
    }
    // Does nothing when no wait is parked, which lets the table tests call it for cases that
    // stopped at the mini store too.
    void RunPause() {
        // Taken out before it runs: the action may park a new wait, which clearing afterwards
        // would wipe, and a second call must not run the same action twice.
        auto action = std::exchange(pending, nullptr);
        if (action) action();
    }

    // The prices in the tests are chosen around these two: 800 coins and 40 cash are covered, 1200
    // coins and 60 cash are short.
    std::map<QZCurrencyType, int64_t> balances{{QZCurrencyType::SoftCurrency, 1000}, {QZCurrencyType::HardCurrency, 50}};
    bool scoreHubOpen = false, realMoneyOn = true, gameCurrencyOn = true, clockRuns = true;
    // Both equal the announced year, 2027, so by default no confirmation is due; a test sets 2026
    // to make one due.
    int32_t coinsShown = 2027, cardsShown = 2027;
    std::vector<std::string> seen;
    std::optional<MiniStoreTriggerInfo> trigger;  // the last mini store's
    std::function<void()> pending, confirmYes, confirmNo, answerOk, answerFail;
    // Declared last and so destroyed first, while the members that its hooks write to still exist.
    std::unique_ptr<StorePurchaseFlow> flow;
};

// A non-empty iap makes this a real-money entry. Its two prices are then 0, and the real-money
// switch governs it instead of the one for game currency.
std::shared_ptr<StoreItem> Entry(const std::string& id, int32_t type, int64_t soft, int64_t hard, std::string iap = {}) {
    auto item = std::make_shared<StoreItem>(id, id, type, std::move(iap));
    item->SoftCurrencyPrice = soft;
    item->HardCurrencyPrice = hard;
    item->Amount = 1;
    // Kept above zero because a limit of 0 counts as sold out from the start.
    item->MaxAmount = 5;
    return item;
}

using Lines = std::vector<std::string>;

TEST(StorePurchaseFlow, EachCurrencyIsCheckedAndAShortBalanceOpensTheMiniStoreInstead) {
    struct Case {
        const char* name;
        std::shared_ptr<StoreItem> item;
        Lines before;  // what happens up to the backend's purchase
    };
    const std::vector<Case> cases = {
        {"coins, covered", Entry("card-coins", StoreItemType::CarPart, 800, 0), {"wait 0.3", "buy card-coins"}},
        {"coins, short", Entry("card-dear", StoreItemType::CarPart, 1200, 0), {"mini store card-dear SoftCurrency"}},
        {"cash, covered", Entry("crate-cash", StoreItemType::Crate, 0, 40), {"wait 0.3", "buy crate-cash"}},
        {"cash, short", Entry("crate-dear", StoreItemType::Crate, 0, 60), {"mini store crate-dear HardCurrency"}},
        // Priced in both, charged in cash: the coins would cover it, the cash does not.
        {"dual-priced", Entry("boost-dual", StoreItemType::Boost, 100, 60), {"mini store boost-dual HardCurrency"}},
        {"real money", Entry("gems", StoreItemType::HardCurrency, 0, 0, "gems_small"), {"wait 0.3", "buy gems"}},
    };
    for (const Case& c : cases) {
        FlowRig rig;
        rig.Buy(c.item);
        Lines expected = c.before;
        // The table leaves out the popup line that all sent purchases share. Two lines mean that
        // the purchase was sent, so {"wait 0.3", "buy card-coins"} grows to three; a single line
        // is the mini store and stays as it is. A new case has to fit one of these two shapes.
        if (expected.size() == 2) expected.insert(expected.begin(), "loading open");
        rig.RunPause();
        EXPECT_EQ(rig.seen, expected) << c.name;
        // Three lines mean that the backend was asked and has not answered, so the flow is still
        // running. When the mini store opened in its place, the flow is free at once.
        EXPECT_EQ(rig.flow->IsRunning(), expected.size() > 1) << c.name;
    }
}

// A wait the game's clock drops (no game to run it) ends the purchase as failed, with the loading
// popup closed and the player told, so the next purchase is not ignored as "already running".
TEST(StorePurchaseFlow, ADroppedWaitEndsThePurchaseAndTheNextOneRuns) {
    FlowRig rig;
    rig.clockRuns = false;
    rig.Buy(Entry("crate-cash", StoreItemType::Crate, 0, 40));
    // The popup closes before the caller hears of the failure, and the player's notice comes last.
    // No "buy" line appears: the backend is not asked.
    EXPECT_EQ(rig.seen, (Lines{"loading open", "wait 0.3", "error: The purchase's wait was dropped; the purchase of crate-cash fails.",
                               "loading closed", "failure", "not sent"}));
    EXPECT_FALSE(rig.flow->IsRunning());

    // The same flow is used again on purpose, since a new one could not show a running mark left
    // behind by the dropped wait.
    rig.clockRuns = true;
    rig.seen.clear();
    rig.Buy(Entry("crate-cash", StoreItemType::Crate, 0, 40));
    rig.RunPause();
    rig.answerOk();
    EXPECT_EQ(rig.seen, (Lines{"loading open", "wait 0.3", "buy crate-cash", "sound", "loading closed", "success"}));
}

TEST(StorePurchaseFlow, TheAnswerClosesTheLoadingPopupAndOnlyOnePurchaseRunsAtATime) {
    FlowRig rig;
    // Handing a trigger to the purchase marks it as coming through the mini store, which the
    // purchase hook receives as a flag.
    MiniStoreTriggerInfo shortOfCoins;
    shortOfCoins.itemId = "card-coins";
    shortOfCoins.currency = QZCurrencyType::SoftCurrency;
    rig.Buy(Entry("card-coins", StoreItemType::CarPart, 800, 0), true, shortOfCoins);
    // Its 40 cash would be covered, so the running purchase is the one thing that stops it. The
    // ignored call runs neither of its callbacks: the list below holds no "failure".
    rig.Buy(Entry("crate-cash", StoreItemType::Crate, 0, 40));  // ignored: the first is running
    rig.RunPause();
    rig.answerOk();
    EXPECT_EQ(rig.seen, (Lines{"loading open", "wait 0.3", "buy card-coins via mini store", "sound", "loading closed", "success"}));
    EXPECT_FALSE(rig.flow->IsRunning());

    FlowRig failing;
    failing.Buy(Entry("gems", StoreItemType::HardCurrency, 0, 0, "gems_small"));
    failing.RunPause();
    failing.answerFail();
    EXPECT_EQ(failing.seen, (Lines{"loading open", "wait 0.3", "buy gems", "loading closed", "failure"}));
    // A real-money success plays no purchase sound (the platform's sheet did).
    failing.seen.clear();
    // The same flow buys again, so this also shows that a failed answer frees it for the next
    // purchase.
    failing.Buy(Entry("gems", StoreItemType::HardCurrency, 0, 0, "gems_small"));
    failing.RunPause();
    failing.answerOk();
    EXPECT_EQ(failing.seen, (Lines{"loading open", "wait 0.3", "buy gems", "loading closed", "success"}));
}

TEST(StorePurchaseFlow, ThePreSeasonConfirmationAsksOncePerAnnouncedSeason) {
    struct Case {
        const char* name;
        int32_t type;
        bool hubOpen;
        int32_t coinsShown, cardsShown;
        bool season;  // confirmation wanted by the caller
        PreSeasonPurchaseType kind;  // the confirmation that applies
    };
    // Coins and cards have separate shown years. In the first three rows just the year of the kind
    // under test is 2026, so reading the other one would give None; the fourth row turns this
    // round, with the cards year behind and a coins entry that must not ask.
    const std::vector<Case> cases = {
        {"coins in the hub", StoreItemType::SoftCurrency, true, 2026, 2027, true, PreSeasonPurchaseType::Coins},
        {"card in the hub", StoreItemType::Driver, true, 2027, 2026, true, PreSeasonPurchaseType::Cards},
        {"part in the hub", StoreItemType::CarPart, true, 2027, 2026, true, PreSeasonPurchaseType::Cards},
        {"coins already shown", StoreItemType::SoftCurrency, true, 2027, 2026, true, PreSeasonPurchaseType::None},
        {"hub closed", StoreItemType::Driver, false, 2026, 2026, true, PreSeasonPurchaseType::None},
        {"crate", StoreItemType::Crate, true, 2026, 2026, true, PreSeasonPurchaseType::None},
        {"confirmation not wanted", StoreItemType::SoftCurrency, true, 2026, 2026, false, PreSeasonPurchaseType::Coins},
    };
    for (const Case& c : cases) {
        FlowRig rig;
        rig.scoreHubOpen = c.hubOpen;
        rig.coinsShown = c.coinsShown;
        rig.cardsShown = c.cardsShown;
        // A price of 10 cash against 50 held keeps the mini store out of these cases.
        const auto item = Entry("entry", c.type, 0, 10);
        EXPECT_EQ(rig.flow->SeasonConfirmationKind(*item), c.kind) << c.name;
        rig.Buy(item, c.season);
        // Two things keep the popup away: no confirmation applies, or the caller did not want one.
        // The last row has the kind Coins and still goes straight on, so the kind alone does not
        // decide.
        if (c.kind == PreSeasonPurchaseType::None || !c.season) {
            EXPECT_EQ(rig.seen.front(), "loading open") << c.name;
            continue;
        }
        EXPECT_EQ(rig.seen, (Lines{"season popup " + std::to_string(static_cast<int>(c.kind))})) << c.name;
        rig.confirmNo();
        EXPECT_EQ(rig.seen.back(), "failure") << c.name << ": rejected";
        rig.seen.clear();
        // A refusal does not silence the question. The shown year has not moved, so the second
        // attempt is asked again; after the yes the list ends at the wait, because nobody has run
        // the pause.
        rig.Buy(item, c.season);
        rig.confirmYes();
        EXPECT_EQ(rig.seen, (Lines{"season popup " + std::to_string(static_cast<int>(c.kind)), "loading open", "wait 0.3"})) << c.name;
    }
}

// An offer with the given rewards (types as the server sends them) and prices.
std::shared_ptr<Offer> OfferOf(const std::string& id, std::vector<RewardData::Type> rewards, int64_t soft, int64_t hard,
                               std::string iap = {}) {
    auto offer = std::make_shared<Offer>();
    offer->Id = id;
    offer->IAPId = std::move(iap);
    offer->SoftCurrencyPrice = soft;
    offer->HardCurrencyPrice = hard;
    // The confirmation depends on the reward types, so the name and the count of 1 are the same
    // for all of them.
    for (RewardData::Type type : rewards) offer->Rewards.push_back(std::make_shared<RewardData>(type, "item", 1));
    return offer;
}

// An offer is checked in coins first (the currency the backend's claim charges), and asks the
// cards confirmation, never the coins one, when one of its rewards is a driver or a car part.
TEST(StorePurchaseFlow, AnOffersPurchaseChecksCoinsFirstAndAsksTheCardsConfirmationForCardRewards) {
    using T = RewardData::Type;
    struct Case {
        const char* name;
        std::shared_ptr<Offer> offer;
        bool hubOpen;
        int32_t cardsShown;
        PreSeasonPurchaseType kind;
        Lines before;  // up to the backend's purchase, the confirmation answered yes
    };
    // The "coins short" row shows the order of the checks: its cards confirmation would be due,
    // yet the mini store opens and nothing is asked, so the balance comes first. The "free" row
    // has no price and no product id and still goes through confirmation, popup, wait and
    // purchase.
    const std::vector<Case> cases = {
        {"driver in the hub", OfferOf("o-driver", {T::SoftCurrency, T::Driver}, 10, 0), true, 2026, PreSeasonPurchaseType::Cards,
         {"season popup 2", "loading open", "wait 0.3", "buy o-driver"}},
        {"car part in the hub", OfferOf("o-part", {T::CarPart}, 0, 5), true, 2026, PreSeasonPurchaseType::Cards,
         {"season popup 2", "loading open", "wait 0.3", "buy o-part"}},
        {"cards silenced for the year", OfferOf("o-silenced", {T::Driver}, 10, 0), true, 2027, PreSeasonPurchaseType::None,
         {"loading open", "wait 0.3", "buy o-silenced"}},
        {"hub closed", OfferOf("o-closed", {T::Driver}, 10, 0), false, 2026, PreSeasonPurchaseType::None,
         {"loading open", "wait 0.3", "buy o-closed"}},
        {"coins only in the hub", OfferOf("o-coins", {T::SoftCurrency}, 0, 5), true, 2026, PreSeasonPurchaseType::None,
         {"loading open", "wait 0.3", "buy o-coins"}},
        // Priced in both: charged, and so checked, in coins (1000 held), though the cash (50) is short.
        {"dual-priced", OfferOf("o-dual", {T::HardCurrency}, 900, 60), false, 2026, PreSeasonPurchaseType::None,
         {"loading open", "wait 0.3", "buy o-dual"}},
        {"coins short", OfferOf("o-dear", {T::Driver}, 1200, 0), true, 2026, PreSeasonPurchaseType::Cards,
         {"mini store o-dear SoftCurrency"}},
        {"free", OfferOf("o-free", {T::Driver}, 0, 0), true, 2026, PreSeasonPurchaseType::Cards,
         {"season popup 2", "loading open", "wait 0.3", "buy o-free"}},
        {"real money", OfferOf("o-iap", {T::CarPart}, 0, 0, "offer_iap"), false, 2026, PreSeasonPurchaseType::None,
         {"loading open", "wait 0.3", "buy o-iap"}},
    };
    for (const Case& c : cases) {
        FlowRig rig;
        rig.scoreHubOpen = c.hubOpen;
        rig.coinsShown = 2026;  // a coin store entry would ask; an offer never does
        rig.cardsShown = c.cardsShown;
        EXPECT_EQ(rig.flow->OfferSeasonConfirmationKind(*c.offer), c.kind) << c.name;
        rig.flow->PurchaseOffer(c.offer, [&rig] { rig.seen.push_back("success"); }, [&rig] { rig.seen.push_back("failure"); });
        // The hook fills this only when a confirmation was shown; calling it empty would throw, so
        // cases without one skip it.
        if (rig.confirmYes) rig.confirmYes();
        rig.RunPause();
        EXPECT_EQ(rig.seen, c.before) << c.name;
    }
    // Rejecting the confirmation runs the refusal and buys nothing.
    FlowRig rig;
    rig.scoreHubOpen = true;
    rig.cardsShown = 2026;
    rig.flow->PurchaseOffer(OfferOf("o-driver", {T::Driver}, 10, 0), [&rig] { rig.seen.push_back("success"); },
                            [&rig] { rig.seen.push_back("failure"); });
    // Ends the test here if no confirmation was asked, before the call below would throw on an
    // empty function.
    ASSERT_TRUE(rig.confirmNo);
    rig.confirmNo();
    EXPECT_EQ(rig.seen, (Lines{"season popup 2", "failure"}));
    EXPECT_FALSE(rig.flow->IsRunning());
}

// The mini store opened by a purchase short of its price is told what was being bought and its
// price, from which it works out the missing amount; an offer also names itself. Without the
// game's naming hook an entry goes by its display name.
TEST(StorePurchaseFlow, TheMiniStoreIsToldTheEntryAndThePriceItFellShortOf) {
    // Its 1200 coins exceed the rig's 1000, so the purchase ends at the mini store and the trigger
    // can be read.
    auto card = Entry("card-dear", StoreItemType::CarPart, 1200, 0);
    card->DisplayName = "Front wing";
    card->Amount = 2;
    auto offer = OfferOf("o-dear", {RewardData::Type::Driver}, 0, 80);
    offer->NameKey = "OFFER_DEAR";
    offer->OfferAnalyticsCategory = "Daily";
    offer->Amount = 1;

    FlowRig plain;
    plain.Buy(card);
    ASSERT_TRUE(plain.trigger.has_value());
    EXPECT_EQ(plain.trigger->itemType, "CarPart");
    EXPECT_EQ(plain.trigger->itemName, "Front wing");
    EXPECT_EQ(plain.trigger->itemAmount, 2);
    EXPECT_EQ(plain.trigger->itemId, "card-dear");
    EXPECT_EQ(plain.trigger->currencyAmount, 1200) << "the price, not the difference: the mini store takes the balance off";
    EXPECT_EQ(plain.trigger->currency, QZCurrencyType::SoftCurrency);
    // A store entry leaves the offer's part empty, so its presence tells the two kinds of trigger
    // apart.
    EXPECT_FALSE(plain.trigger->offerInfo.has_value());

    FlowRig named;
    // Replaces the rig's flow with one that has three services and leaves the others empty. The
    // way to the mini store therefore has to work without them, and below also without success and
    // failure callbacks.
    named.flow = std::make_unique<StorePurchaseFlow>([&] {
        StorePurchaseServices s;
        // The same 20 for any currency is short of the card's 1200 coins and of the offer's 80
        // cash alike.
        s.balance = [](QZCurrencyType) -> std::optional<int64_t> { return 20; };
        s.openMiniStore = [&named](const MiniStoreTriggerInfo& info) { named.trigger = info; };
        s.gameItemName = [](const StoreItem& item) { return "Game_" + item.Id; };
        return s;
    }());
    named.flow->Purchase(card, false, std::nullopt, {}, {});
    ASSERT_TRUE(named.trigger.has_value());
    EXPECT_EQ(named.trigger->itemName, "Game_card-dear");
    // Cleared so that the checks on the offer cannot pass on the card's trigger.
    named.trigger.reset();
    named.flow->PurchaseOffer(offer, {}, {});
    ASSERT_TRUE(named.trigger.has_value());
    EXPECT_EQ(named.trigger->itemType, "Offer");
    EXPECT_EQ(named.trigger->currencyAmount, 80);
    EXPECT_EQ(named.trigger->currency, QZCurrencyType::HardCurrency);
    ASSERT_TRUE(named.trigger->offerInfo.has_value());
    // The offer is named by its key as it stands, not by a translated text, and its type is the
    // analytics category.
    EXPECT_EQ(named.trigger->offerInfo->offerName, "OFFER_DEAR");
    EXPECT_EQ(named.trigger->offerInfo->offerType, "Daily");
}

TEST(StorePurchaseFlow, AKindOfPurchaseSwitchedOffShowsTheUnavailablePopupAndNothingElse) {
    struct Case {
        const char* name;
        bool realMoneyOn, gameCurrencyOn;
        std::shared_ptr<StoreItem> item;
        bool unavailable;
    };
    // Each switch is tried against both kinds of entry. A flow that read the two switches the
    // wrong way round would fail all four rows.
    const std::vector<Case> cases = {
        {"real money off", false, true, Entry("gems", StoreItemType::HardCurrency, 0, 0, "gems_small"), true},
        {"real money off, coins entry", false, true, Entry("card", StoreItemType::CarPart, 10, 0), false},
        {"game currency off", true, false, Entry("card", StoreItemType::CarPart, 10, 0), true},
        {"game currency off, real money entry", true, false, Entry("gems", StoreItemType::HardCurrency, 0, 0, "gems_small"), false},
    };
    for (const Case& c : cases) {
        FlowRig rig;
        rig.realMoneyOn = c.realMoneyOn;
        rig.gameCurrencyOn = c.gameCurrencyOn;
        rig.Buy(c.item);
        if (c.unavailable) {
            // The whole list is compared, so the loading popup stays shut and the caller's failure
            // callback does not run either.
            EXPECT_EQ(rig.seen, (Lines{"purchasing unavailable"})) << c.name;
            EXPECT_FALSE(rig.flow->IsRunning()) << c.name;
        } else {
            // With the other switch off the purchase starts as usual; the first line is enough to
            // show that it was let through.
            EXPECT_EQ(rig.seen.front(), "loading open") << c.name;
        }
    }
}

// The entry's reports: started as the purchase is sent for, completed only on success (with the
// mini store's trigger when it went through it); none when the mini store opened in its place,
// the kind of purchase is switched off or the player rejected the pre-season confirmation.
TEST(StorePurchaseFlow, AnEntrysPurchaseIsReportedStartedWhenSentAndCompletedOnlyOnSuccess) {
    // The reports write to the rig's own list, so their place among the popup, the sound and the
    // callbacks is checked too. They belong to one flow, so each new rig has to be given them
    // again.
    const auto reports = [](FlowRig& rig) {
        rig.flow->SetReports(
            [&rig](const StoreItem& item, const std::optional<MiniStoreTriggerInfo>& trigger) {
                rig.seen.push_back("started " + item.Id + (trigger ? " from " + trigger->itemId : ""));
            },
            [&rig](const StoreItem& item, const std::optional<MiniStoreTriggerInfo>& trigger) {
                rig.seen.push_back("completed " + item.Id + (trigger ? " from " + trigger->itemId : ""));
            });
    };
    FlowRig rig;
    reports(rig);
    MiniStoreTriggerInfo opened;
    // The trigger names what the player wanted at first, the card, while the entry bought is the
    // coin pack.
    opened.itemId = "card-coins";
    rig.Buy(Entry("pack", StoreItemType::SoftCurrency, 0, 20), true, opened);
    rig.RunPause();
    rig.answerOk();
    // The start is reported before the popup opens, and the completion after it closes but ahead
    // of the caller's success. The trigger has to be held across the wait and the backend's answer
    // to appear in both lines.
    EXPECT_EQ(rig.seen, (Lines{"started pack from card-coins", "loading open", "wait 0.3", "buy pack via mini store", "sound",
                               "loading closed", "completed pack from card-coins", "success"}));

    rig.seen.clear();
    // No trigger is passed this time, and the "started" line has no "from" part: the previous
    // purchase's trigger is not carried over.
    rig.Buy(Entry("crate", StoreItemType::Crate, 0, 40));
    rig.RunPause();
    rig.answerFail();
    EXPECT_EQ(rig.seen, (Lines{"started crate", "loading open", "wait 0.3", "buy crate", "loading closed", "failure"}));

    // Nothing sent, nothing reported.
    rig.seen.clear();
    rig.Buy(Entry("dear", StoreItemType::Crate, 0, 500));
    EXPECT_EQ(rig.seen, (Lines{"mini store dear HardCurrency"}));
    FlowRig off;
    reports(off);
    off.gameCurrencyOn = false;
    off.Buy(Entry("crate", StoreItemType::Crate, 0, 40));
    EXPECT_EQ(off.seen, (Lines{"purchasing unavailable"}));
    FlowRig season;
    reports(season);
    season.scoreHubOpen = true;
    // The year behind the announced one, together with the open hub, makes the coins confirmation
    // due.
    season.coinsShown = 2026;
    season.Buy(Entry("coins", StoreItemType::SoftCurrency, 0, 20));
    season.confirmNo();
    // The start is reported only after a yes: the popup has been shown and refused, and no
    // "started" line stands before or after it.
    EXPECT_EQ(season.seen, (Lines{"season popup 1", "failure"}));
}

}  // namespace
}  // namespace pitlune::store
