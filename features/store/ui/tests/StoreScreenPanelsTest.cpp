// The store page's panels and purchase hand-off on the headless engine: the trading button's
// states, its countdown's trade time and the trade's way through its popups to the trade screen;
// the free crate's states, the wait for the second crate and its tap; the pit pass button and its
// sighting once per showing; the web store's free gift; each section's tap reaching its flow.
#include "features/store/ui/StoreScreenPanels.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ViewAnimator.h"
#include "ui/widgets/testing/RecordingLogger.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "features/store/StoreEventCodes.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::store {
namespace store_screen_panels_test {

const base::DateTime kNow = base::DateTime::UnixEpoch + base::TimeSpan::FromDays(20000);

struct PanelWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    std::vector<std::string> calls;
    std::shared_ptr<testing::RecordingLogger> log = std::make_shared<testing::RecordingLogger>();
    // Trading.
    int32_t enabledSeason = 3, season = 4;
    bool hasMaxed = false, detailsOk = true;
    base::DateTime nextTrade = base::DateTime::UnixEpoch;
    base::DateTime now = kNow;  // the panels' server time (the countdowns keep kNow unless a test moves them)
    int64_t coins = 0, tradeCost = 500;
    // Free crate and pit pass.
    bool crateManager = true, showTimer = true, available = false, two = false, restarting = false, canOpen = true;
    StorePitPassState pass;

    PanelWorld() {
        WidgetServices services;
        services.serverTime = [] { return kNow; };
        WidgetServices::Install(services);
    }
    ~PanelWorld() override { WidgetServices::Install({}); }

    kiln::Animator& MakeAnimator(const char* name, std::initializer_list<std::string_view> bools,
                                 std::initializer_list<std::string_view> triggers) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name);
        auto& animator = object.AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(BuildViewController(name, bools, triggers));
        return animator;
    }
    // The triggers set since the last look, then cleared.
    static std::vector<std::string> Fired(kiln::Animator& animator) {
        std::vector<std::string> fired;
        for (const char* t : {"SetLocked", "SetNew", "SetActive", "SetOneCrate", "SetTwoCrates"}) {
            if (!animator.GetBool(t)) continue;
            fired.emplace_back(t);
            animator.ResetTrigger(t);
        }
        return fired;
    }

    StorePanelServices Services() {
        StorePanelServices s;
        s.serverTime = [this] { return now; };
        s.utcNow = [] { return kNow; };
        s.openPopup = [this](PopupNames popup, const std::any& payload) {
            std::string line = std::string("popup ") + std::string(UIEnumName(popup));
            if (const auto* needed = std::any_cast<std::array<int32_t, 4>>(&payload))
                for (int32_t n : *needed) line += " " + std::to_string(n);
            calls.push_back(line);
        };
        s.loadingPopup = [this](bool open) { calls.push_back(open ? "loading" : "loaded"); };
        s.tradingEnabledSeason = [this] { return enabledSeason; };
        s.setTradingEnabledSeason = [this](int32_t v) {
            enabledSeason = v;
            calls.push_back("saved season " + std::to_string(v));
        };
        s.currentSeason = [this] { return season; };
        s.hasMaxedCardToTrade = [this] { return hasMaxed; };
        s.nextAssetsTradeTimestamp = [this] { return nextTrade; };
        s.softCurrency = [this] { return coins; };
        s.tradeMaxedAssetCoinCost = [this] { return tradeCost; };
        s.surplusCardsToTrade = [](Rarity r) { return 10 * static_cast<int32_t>(r); };
        s.getMaxAssetTradeDetails = [this](auto ok, auto fail) {
            if (detailsOk) {
                ok("card-7", 3, {});
            } else {
                fail();
            }
        };
        s.goToTradeScreen = [this](const std::string& id, int64_t cost, const auto&) {
            calls.push_back("trade screen " + id + " " + std::to_string(cost));
        };
        s.pitPass = [this] { return pass; };
        s.initFeaturedRewards = [this](int32_t index) { calls.push_back("featured " + std::to_string(index)); };
        s.openPitPassPurchasePopup = [this] { calls.push_back("pit pass purchase"); };
        s.pitPassShown = [this](const std::string& source, int32_t index) { calls.push_back("shown " + source + " " + std::to_string(index)); };
        s.hasCrateManager = [this] { return crateManager; };
        s.showFreeCrateTimer = [this] { return showTimer; };
        s.isFreeCrateAvailable = [this] { return available; };
        s.areTwoFreeCratesAvailable = [this] { return two; };
        s.canOpenFreeCrate = [this] { return canOpen; };
        s.isRestarting = [this] { return restarting; };
        s.nextFreeCrateDate = [] { return kNow + base::TimeSpan::FromHours(2); };
        s.checkFreeCrateGet = [this](bool a) { calls.push_back(a ? "check available" : "check none"); };
        s.openFreeCrate = [this](std::function<void()> closed) {
            calls.push_back("open free crate");
            closed();
        };
        s.showNoFreeCratePopup = [this](int64_t hours) { calls.push_back("no free crate " + std::to_string(hours)); };
        s.logger = log;
        return s;
    }
};

// The trading root by record and maxed cards: hidden for a player who never traded and has none;
// a maxed card moves the save's trading season to the current one and shows "SetNew" at once; a
// next trade at the server time is unlocked, after it locked; an old season without a maxed card
// hides it.
TEST_F(PanelWorld, TheTradingButtonFollowsTheRecordAndTheSeason) {
    struct Case {
        const char* what;
        int32_t savedSeason;
        bool maxed;
        base::DateTime next;
        bool shown;
        std::vector<std::string> fired;
        int32_t seasonAfter;
    };
    const Case cases[] = {
        {"never traded, nothing maxed", 3, false, base::DateTime::UnixEpoch, false, {}, 3},
        {"never traded, a maxed card", 3, true, base::DateTime::UnixEpoch, true, {"SetNew"}, 4},
        {"traded, next trade now", 4, false, kNow, true, {"SetActive"}, 4},
        {"traded, next trade later", 4, true, kNow + base::TimeSpan::FromSeconds(1), true, {"SetLocked"}, 4},
        {"traded in an old season, nothing maxed", 3, false, kNow, false, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enabledSeason = c.savedSeason, hasMaxed = c.maxed, nextTrade = c.next;
        UIStoreScreenPanels panels(Services());
        kiln::Animator& animator = MakeAnimator("Trading", {}, {"SetLocked", "SetNew", "SetActive"});
        panels.m_tradingAnimator = &animator;
        panels.m_tradingRoot = &world.GetEngine().CreateGameObject("TradingRoot");
        panels.RefreshTradingButtonState();
        EXPECT_EQ(panels.m_tradingRoot->IsActiveSelf(), c.shown);
        EXPECT_EQ(Fired(animator), c.fired);
        EXPECT_EQ(enabledSeason, c.seasonAfter);
    }
}

// The trading countdown at the next trade time routes AssetsTradingTimeReached once (the bottom
// bar's cards badge and store tab look again) and unlocks the button; nothing before.
TEST_F(PanelWorld, TheTradingCountdownRoutesTheTradeTimeAtZero) {
    enabledSeason = season, nextTrade = kNow + base::TimeSpan::FromSeconds(5);
    UIStoreScreenPanels panels(Services());
    kiln::Animator& animator = MakeAnimator("Trading", {}, {"SetLocked", "SetNew", "SetActive"});
    panels.m_tradingAnimator = &animator;
    panels.m_tradingRoot = &world.GetEngine().CreateGameObject("TradingRoot");
    kiln::GameObject& timerObject = world.GetEngine().CreateGameObject("TradingTimer");
    kiln::EnsureRectTransform(timerObject);
    timerObject.AddComponent<QuarnTextPro>();
    auto& countdown = timerObject.AddComponent<CountdownTimer>();
    panels.m_tradingCountdown = &countdown;
    int reached = 0;
    RouterSubscription subscription(EventRouter::Global(), EventRouter::Handler0([&] { ++reached; }),
                                    std::vector<EventValue>{kAssetsTradingTimeReached});

    panels.SetTradingTimer();
    EXPECT_EQ(Fired(animator), std::vector<std::string>{"SetLocked"});
    countdown.RefreshText();
    EXPECT_EQ(reached, 0) << "before the trade time";

    now = nextTrade;
    WidgetServices services;
    services.serverTime = [this] { return now; };
    WidgetServices::Install(services);
    countdown.RefreshText();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(Fired(animator), std::vector<std::string>{"SetActive"});
    countdown.RefreshText();
    EXPECT_EQ(reached, 1) << "once per countdown";
}

// The trade's way: locked after the server time; without a maxed card the surplus needed per
// rarity; too few coins; coins equal to the cost ask for the details behind the loading popup and
// go to the trade screen, or only close the loading popup when the request fails.
TEST_F(PanelWorld, OpeningTheTradeGoesThroughItsPopupsToTheTradeScreen) {
    struct Case {
        const char* what;
        base::DateTime next;
        bool maxed;
        int64_t coins;
        bool detailsOk;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"locked", kNow + base::TimeSpan::FromSeconds(1), true, 900, true, {"popup TradingLockedPopup"}},
        {"nothing maxed", kNow, false, 900, true, {"popup TradingNotEnoughAssetsPopup 10 20 30 40"}},
        {"short of coins", kNow, true, 499, true, {"popup TradingNotEnoughCoinsPopup"}},
        {"coins exactly the cost", kNow, true, 500, true, {"loading", "loaded", "trade screen card-7 3"}},
        {"the request fails", base::DateTime::UnixEpoch, true, 900, false, {"loading", "loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        nextTrade = c.next, hasMaxed = c.maxed, coins = c.coins, detailsOk = c.detailsOk;
        UIStoreScreenPanels panels(Services());
        panels.OpenTradingScreen();
        EXPECT_EQ(calls, c.calls);
    }
}

// The free crate: with one crate the button shows one and waits for the second, which turns it to
// two without a tap; a restart ends the wait without a refresh; hiding the page ends it too. None
// available locks it with the countdown running to the next; no crate manager locks it with an
// error and the countdown off. The tap opens the crate (refreshing once its popup closes), or the
// popup of the four hours, and nothing while the first run forbids it.
TEST_F(PanelWorld, TheFreeCrateButtonWaitsForTheSecondCrateAndItsTapOpensOrExplains) {
    UIStoreScreenPanels panels(Services());
    kiln::Animator& animator = MakeAnimator("FreeCrate", {}, {"SetLocked", "SetOneCrate", "SetTwoCrates"});
    panels.m_freeCrateAnimator = &animator;
    kiln::GameObject& timerObject = world.GetEngine().CreateGameObject("FreeCrateTimer");
    kiln::EnsureRectTransform(timerObject);
    timerObject.AddComponent<QuarnTextPro>();
    auto& countdown = timerObject.AddComponent<CountdownTimer>();
    panels.m_freeCrateCountdown = &countdown;

    available = true;
    panels.RefreshFreeCrateButton();
    EXPECT_EQ(Fired(animator), std::vector<std::string>{"SetOneCrate"});
    EXPECT_TRUE(panels.IsWaitingForTwoFreeCrates());
    panels.Update();
    EXPECT_TRUE(Fired(animator).empty()) << "still one crate";
    two = true;
    panels.Update();
    EXPECT_EQ(Fired(animator), std::vector<std::string>{"SetTwoCrates"});
    EXPECT_FALSE(panels.IsWaitingForTwoFreeCrates());

    two = false;
    panels.RefreshFreeCrateButton();
    restarting = true;
    Fired(animator);
    panels.Update();
    EXPECT_FALSE(panels.IsWaitingForTwoFreeCrates());
    EXPECT_TRUE(Fired(animator).empty()) << "a restart refreshes nothing";
    restarting = false;
    panels.RefreshFreeCrateButton();
    panels.OnHiding();
    EXPECT_FALSE(panels.IsWaitingForTwoFreeCrates());

    Fired(animator);
    available = false;
    panels.RefreshFreeCrateButton();
    EXPECT_EQ(Fired(animator), std::vector<std::string>{"SetLocked"});
    EXPECT_TRUE(countdown.IsEnabled());
    EXPECT_TRUE(countdown.IsRemainingTimeSpanAboveZero());

    crateManager = false;
    panels.RefreshFreeCrateButton();
    EXPECT_EQ(Fired(animator), std::vector<std::string>{"SetLocked"});
    EXPECT_FALSE(countdown.IsEnabled());
    EXPECT_TRUE(log->ErrorContains("Crate Manager was null when updating free crates button!"));
    crateManager = true;

    calls.clear();
    canOpen = false;
    panels.OpenFreeCratePopup();
    EXPECT_TRUE(calls.empty());
    canOpen = true;
    panels.OpenFreeCratePopup();
    available = true;
    panels.OpenFreeCratePopup();
    EXPECT_EQ(calls, (std::vector<std::string>{"no free crate 4", "open free crate", "check available"}));
}

// The pit pass button only for a running, unlocked, active pass without premium, titled by its
// number; its purchase only for the active pass without premium; the sighting reported once per
// showing, and only when the page is open and the button focused.
TEST_F(PanelWorld, ThePitPassButtonShowsForABuyablePassAndItsSightingIsReportedOncePerShowing) {
    QuarnText::SetLocalisationSystem([](std::string_view key) { return std::string(key) + " {0}"; }, [](std::string_view) { return true; });
    const StorePitPassState buyable{true, false, true, true, false, 6};
    struct Case {
        const char* what;
        StorePitPassState state;
        bool shown, purchase;
    };
    StorePitPassState maintenance = buyable, locked = buyable, notActive = buyable, premium = buyable, none;
    maintenance.inMaintenance = true;
    locked.featureUnlocked = false;
    notActive.currentIsActive = false;
    premium.premiumUnlocked = true;
    for (const Case& c : {Case{"buyable", buyable, true, true}, Case{"in maintenance", maintenance, false, true},
                          Case{"feature locked", locked, false, true}, Case{"not the active pass", notActive, false, false},
                          Case{"premium owned", premium, false, false}, Case{"no manager", none, false, false}}) {
        SCOPED_TRACE(c.what);
        calls.clear();
        pass = c.state;
        UIStoreScreenPanels panels(Services());
        panels.m_pitPassButton = &world.GetEngine().CreateGameObject("PitPassButton");
        kiln::GameObject& title = world.GetEngine().CreateGameObject("Title", panels.m_pitPassButton.Get());
        kiln::EnsureRectTransform(title);
        panels.m_pitPassTitle = &title.AddComponent<QuarnTextPro>();
        panels.RefreshPitPassButton();
        EXPECT_EQ(panels.m_pitPassButton->IsActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(panels.m_pitPassTitle->GetText(), "PITPASS_NUMBER_LABEL 7");
        }
        panels.OpenPitPassPurchasePopup();
        std::vector<std::string> expected;
        if (c.shown) expected.push_back("featured 6");
        if (c.purchase) expected.push_back("pit pass purchase");
        EXPECT_EQ(calls, expected);
    }

    pass = buyable;
    UIStoreScreenPanels panels(Services());
    panels.m_pitPassButton = &world.GetEngine().CreateGameObject("PitPassButton");
    calls.clear();
    panels.OnShowing();
    panels.CheckPitPassSighting(true, false);
    panels.CheckPitPassSighting(false, true);
    panels.CheckPitPassSighting(true, true);
    panels.CheckPitPassSighting(true, true);
    panels.OnShowing();
    panels.CheckPitPassSighting(true, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown Store 6", "shown Store 6"}));
    QuarnText::SetLocalisationSystem({}, {});
}

// The free gift: the panel and the button by their own visibility, both with the claimed flag;
// a tap marks the gift claimed now, reports the link, opens the page its target names within the
// session and applies the web store's data afresh.
TEST_F(PanelWorld, TheFreeGiftPanelAndButtonShowTheGiftAndTheirTapsOpenTheirPages) {
    StoreWebStoreData data;
    data.ui.FreeGiftPanelUIVisible = true;
    data.ui.FreeGiftButtonUIVisible = false;
    data.ui.FreeGiftPanelTargetPage = WebStoreTargetPage::STORE;
    data.ui.FreeGiftButtonTargetPage = WebStoreTargetPage::HOME;
    data.metadata.IsFreeGiftClaimed = false;
    data.metadata.NewUnlockTime = kNow + base::TimeSpan::FromHours(3);
    StorePanelServices services = Services();
    services.webStoreData = [&data] { return std::optional<StoreWebStoreData>(data); };
    services.markFreeGiftClaimed = [this, &data](base::DateTime at) {
        calls.push_back(at == kNow ? "claimed now" : "claimed at another time");
        data.metadata.IsFreeGiftClaimed = true;
    };
    services.preAuthLinkUsed = [this](const std::string& source) { calls.push_back("link " + source); };
    services.authenticateThenGoToWebStorePage = [this](WebStoreTargetPage page, WebStoreAuthenticateContext context) {
        calls.push_back("page " + std::to_string(static_cast<int>(page)) + " context " + std::to_string(static_cast<int>(context)));
    };
    UIStoreScreenPanels panels(services);
    panels.m_webStorePanel = &world.GetEngine().CreateGameObject("GiftPanel");
    panels.m_webStoreButton = &world.GetEngine().CreateGameObject("GiftButton");
    kiln::Animator& panelAnimator = MakeAnimator("GiftPanelAnimator", {"FreeGiftIsClaimed"}, {});
    panels.m_webStorePanelAnimator = &panelAnimator;
    panels.ApplyWebStoreData(data);
    EXPECT_TRUE(panels.m_webStorePanel->IsActiveSelf());
    EXPECT_FALSE(panels.m_webStoreButton->IsActiveSelf());
    EXPECT_FALSE(panelAnimator.GetBool("FreeGiftIsClaimed"));

    panels.GoToWebStoreViaPanel();
    panels.GoToWebStoreViaButton();
    EXPECT_EQ(calls, (std::vector<std::string>{"claimed now", "link Store", "page 1 context 2", "claimed now", "link Store", "page 0 context 2"}));
    EXPECT_TRUE(panelAnimator.GetBool("FreeGiftIsClaimed")) << "applied afresh after the tap";
    panels.ApplyWebStoreData(std::nullopt);  // no data: nothing changes
    EXPECT_TRUE(panels.m_webStorePanel->IsActiveSelf());
}

// Each section's tap: the card's own popup; a standard boost the buy-boost popup without a boost
// id, another the boost offer by the entry's id; the crate's information; coins only after the
// season confirmation; cash as its bonus offer (reported with its source, never bought as itself)
// or else as itself, both with the purchase sound; a power-up by its type.
TEST_F(PanelWorld, EachSectionsTapReachesItsFlow) {
    std::shared_ptr<OfferReceipt> bonus;
    bool confirm = false;
    StoreTapServices s;
    s.openPopup = [this](PopupNames popup, const std::any& payload) {
        std::string line = std::string(UIEnumName(popup));
        if (const auto* request = std::any_cast<BuyBoostPopupRequest>(&payload))
            line += " boost '" + request->boostId + "' item " + request->storeItemId + (request->isEquipState ? " equip" : "");
        if (const auto* id = std::any_cast<std::string>(&payload)) line += " " + *id;
        if (const auto* item = std::any_cast<std::shared_ptr<StoreItem>>(&payload)) line += " " + (*item)->Id;
        if (const auto* type = std::any_cast<int32_t>(&payload)) line += " type " + std::to_string(*type);
        calls.push_back(line);
    };
    s.showCardPopup = [this](const std::shared_ptr<StoreItem>& item) { calls.push_back("card popup " + item->Id); };
    s.openCrateInfo = [this](const std::shared_ptr<StoreItem>& item) { calls.push_back("crate info " + item->Id); };
    s.confirmSeasonPurchase = [&confirm](const StoreItem&, std::function<void()> ok) {
        if (confirm) ok();
    };
    s.checkForBonus = [&bonus](const StoreItem&) { return bonus; };
    s.purchaseOffer = [this](const std::shared_ptr<OfferReceipt>& receipt, std::function<void()> ok) {
        calls.push_back("buy offer " + receipt->Offer->Id);
        ok();
    };
    s.offerStorePurchaseComplete = [this](const OfferReceipt& receipt, const std::string& source) {
        calls.push_back("offer bought " + receipt.Offer->Id + " from " + source);
    };
    s.purchaseItem = [this](const std::shared_ptr<StoreItem>& item, std::function<void()> ok) {
        calls.push_back("buy item " + item->Id);
        ok();
    };
    s.playPurchaseSound = [this] { calls.push_back("sound"); };
    const StoreScreenHandlers handlers = StorePurchaseHandlers(s);
    const auto entry = [](const char* id, const std::string& itemId, int32_t type) {
        auto item = std::make_shared<StoreItem>(id, id, type, "");
        item->ItemId = itemId;
        return item;
    };
    handlers.showCard(entry("card-entry", "wing", StoreItemType::CarPart));
    handlers.buyBoost(entry("standard-entry", *BoostCard::StandardBoostGuids().begin(), StoreItemType::Boost));
    handlers.buyBoost(entry("special-entry", "special-boost", StoreItemType::Boost));
    handlers.crateInfo(entry("crate-entry", "gold", StoreItemType::Crate));
    handlers.buyCoins(entry("coins-refused", "", StoreItemType::SoftCurrency));
    confirm = true;
    handlers.buyCoins(entry("coins-entry", "", StoreItemType::SoftCurrency));
    handlers.buyCash(entry("cash-entry", "", StoreItemType::HardCurrency));
    bonus = std::make_shared<OfferReceipt>();
    bonus->Offer = std::make_shared<Offer>();
    bonus->Offer->Id = "bonus-offer";
    handlers.buyCash(entry("cash-entry", "", StoreItemType::HardCurrency));
    handlers.buyPowerUp(entry("power-entry", "", StoreItemType::DoubleCoinsPowerUp));
    EXPECT_EQ(calls, (std::vector<std::string>{"card popup card-entry", "BuyBoostPopup boost '' item standard-entry",
                                               "BoostOfferPopup special-entry", "crate info crate-entry", "BuySoftCurrencyPopup coins-entry",
                                               "buy item cash-entry", "sound", "buy offer bonus-offer",
                                               "offer bought bonus-offer from Store:PurchasePremiumCurrency", "sound",
                                               "BuyPowerUpPopup type 10"}));
}

// The offers section's buy button goes through the offer widget's flow: a coin offer asks the
// confirmation, then the currency check, then the offers' purchase, and its completion closes
// the flow's popups; the purchase's start is reported at the tap and its completion after it, each
// with the source "Store" and the widget's place. A free offer is bought at once. A group widget buys the receipt it shows. A second tap while a confirmation is
// open replaces that widget, whose late yes buys nothing. A tap outside the shown widgets does
// nothing.
TEST_F(PanelWorld, AnOffersSectionTapBuysThroughTheOfferWidgetsFlow) {
    std::vector<std::function<void()>> confirmations;
    StoreTapServices s;
    s.offerItem.confirmPurchase = [&](QZCurrencyType, int64_t price, std::function<void()> yes) {
        calls.push_back("confirm " + std::to_string(price));
        confirmations.push_back(std::move(yes));
    };
    s.offerItem.validateCurrency = [this](QZCurrencyType, int64_t price, std::function<void()> ok) {
        calls.push_back("validate " + std::to_string(price));
        ok();
    };
    s.offerItem.purchaseOffer = [this](const std::shared_ptr<OfferReceipt>& receipt, std::function<void()> ok) {
        calls.push_back("buy offer " + receipt->Offer->Id);
        ok();
    };
    s.offerItem.closePopup = [this](const std::string& popup) {
        if (popup == "HomeScreenOffersPopup") calls.push_back("popups closed");
    };
    const auto report = [this](const char* what) {
        return [this, what](const OfferReceipt& receipt, const std::string& source, int32_t groupSize, int32_t groupNumber,
                            int32_t position) {
            calls.push_back(std::string(what) + " " + receipt.Offer->Id + " from " + source + " " + std::to_string(groupSize) + "/" +
                            std::to_string(groupNumber) + " at " + std::to_string(position));
        };
    };
    s.offersSection.offerShown = report("shown");
    s.offersSection.purchaseStart = report("started");
    s.offersSection.purchaseComplete = report("bought");
    UIStoreScreen page(StorePurchaseHandlers(s));
    const auto receipt = [](const char* id, int64_t coins, int64_t priority) {
        auto r = std::make_shared<OfferReceipt>();
        r->Offer = std::make_shared<Offer>();
        r->Offer->Id = id;
        r->Offer->SoftCurrencyPrice = coins;
        r->Offer->Priority = priority;
        return r;
    };
    // Shown by priority: the group (its first receipt's priority 9), the coin offer, the free one.
    page.offers.Show({receipt("coins", 250, 5), receipt("free", 0, 1)}, {{receipt("group-a", 40, 9), receipt("group-b", 60, 9)}}, false);
    ASSERT_EQ(page.offers.Widgets().size(), 3u);
    // The page opened: each single offer is reported shown at its place (the group reports its own).
    page.offers.SetShown();
    EXPECT_EQ(calls, (std::vector<std::string>{"shown coins from Store 1/1 at 2", "shown free from Store 1/1 at 3"}));
    calls.clear();

    page.offers.OnClickPurchase(1);
    page.offers.OnClickPurchase(0, 1);  // the group, showing its second offer, replaces the first tap
    ASSERT_EQ(confirmations.size(), 2u);
    confirmations[0]();  // the replaced widget's yes
    confirmations[1]();
    page.offers.OnClickPurchase(2);
    page.offers.OnClickPurchase(3);
    page.offers.OnClickPurchase(0, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"started coins from Store 1/1 at 2", "confirm 250", "started group-b from Store 1/1 at 1",
                                               "confirm 60", "validate 60", "buy offer group-b", "popups closed",
                                               "bought group-b from Store 1/1 at 1", "started free from Store 1/1 at 3", "buy offer free",
                                               "popups closed", "bought free from Store 1/1 at 3"}));
}

// The objectives section: a missing entry is logged; a crate opens its information, affordable
// with points exactly its price and not one below, and its handler buys an objectives entry through
// the objectives purchase but logs a plain store entry as a fault and buys it the ordinary way; any
// other entry opens the sponsor offer.
TEST_F(PanelWorld, AnObjectivesEntrysTapOpensItsCrateOrOfferAndItsHandlerBuysTheRightWay) {
    int64_t points = 300;
    StoreObjectivesTapServices::PurchaseHandler handler;
    StoreObjectivesTapServices s;
    s.objectivePointsPrice = [](const pitlune::StoreItem& item) -> std::optional<int64_t> {
        if (item.Id.rfind("objective-", 0) != 0) return std::nullopt;
        return int64_t{300};
    };
    s.currentObjectivePoints = [&points] { return points; };
    s.openCrateInfo = [&](const std::shared_ptr<pitlune::StoreItem>& item, bool affordable, StoreObjectivesTapServices::PurchaseHandler h) {
        calls.push_back("crate info " + item->Id + (affordable ? " affordable" : " short"));
        handler = std::move(h);
    };
    s.openSponsorOffer = [this](const std::shared_ptr<pitlune::StoreItem>& item) { calls.push_back("sponsor offer " + item->Id); };
    s.purchaseObjectivesItem = [this](const std::shared_ptr<pitlune::StoreItem>& item, auto ok, auto) {
        calls.push_back("objectives purchase " + item->Id);
        ok();
    };
    s.purchaseItem = [this](const std::shared_ptr<pitlune::StoreItem>& item, auto ok, auto) {
        calls.push_back("ordinary purchase " + item->Id);
        ok();
    };
    s.logger = log;
    const auto entry = [](const std::string& id, int32_t type) { return std::make_shared<StoreItem>(id, id, type, ""); };

    OnObjectivesItemClicked(nullptr, s);
    EXPECT_TRUE(log->ErrorContains("Trying to purchase a null objective item"));
    OnObjectivesItemClicked(entry("objective-crate", StoreItemType::Crate), s);
    points = 299;
    OnObjectivesItemClicked(entry("objective-crate", StoreItemType::Crate), s);
    OnObjectivesItemClicked(entry("objective-coins", StoreItemType::SoftCurrency), s);
    ASSERT_TRUE(handler);
    int done = 0;
    handler(entry("objective-crate", StoreItemType::Crate), [&done] { ++done; }, [] {});
    handler(entry("plain-crate", StoreItemType::Crate), [&done] { ++done; }, [] {});
    EXPECT_EQ(done, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"crate info objective-crate affordable", "crate info objective-crate short",
                                               "sponsor offer objective-coins", "objectives purchase objective-crate",
                                               "ordinary purchase plain-crate"}));
    EXPECT_TRUE(log->ErrorContains("the callback for Objectives Crates has been used to handle store item purchasing.  Will fallback"));
}

}  // namespace store_screen_panels_test
}  // namespace pitlune::store
