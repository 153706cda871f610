// The maxed-card trading popups on the headless engine: the locked notice closing itself at the
// next trade time, the missing-coins notice with its offer request, the trade summary of a card
// for a card, a boost or an unknown option (and again on a card change), the boost claim with
// its effect rows and confirmation, and the boost option.
#include "features/collection/ui/TradeInPopups.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/ui/BoostWidgets.h"
#include "features/collection/ui/LootCard.h"
#include "sim/race/GameRules.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/testing/RecordingLogger.h"
#include "ui/widgets/testing/ScreenRoot.h"
#include "wire/core/messages/CardMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace trade_in_popups_test {

// What the popups ask of the game is answered from these fields, so a test changes a map or the
// clock and watches the popup follow. Requests that leave the popup are written to calls in order.
struct TradeWorld : ::testing::Test {
    kiln::testing::TestWorld world;
    GameRules rules;
    // The clock moves when a test assigns it; running frames leaves it alone.
    base::DateTime now = base::DateTime(2026, 3, 1, 12, 0, 0);
    std::map<std::string, std::shared_ptr<Card>> cards;
    std::map<std::string, std::shared_ptr<BoostCard>> boosts;
    std::map<std::string, int32_t> ownedBoosts, ownedCards;
    std::vector<std::string> calls;
    std::shared_ptr<testing::RecordingLogger> logger = std::make_shared<testing::RecordingLogger>();
    // The offer request is parked here rather than answered, so a test decides when, and how, it
    // ends.
    std::function<void(const std::string&, int64_t, const std::array<CardTradeOption, 3>&)> tradeSuccess;
    std::function<void()> tradeFailure;

    TradeWorld() {
        WidgetServices services;
        services.serverTime = [this] { return now; };
        WidgetServices::Install(services);
        // Known keys give a pattern with {0}, which shows the parameter in the text; any other key
        // comes back as itself, which is why a boost's name reads BOOST_NITRO.
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) {
                if (key == "ASSET_TRADING_NOCOINS_TITLE") return std::string("You need {0} coins");
                if (key == "GENERAL_OWNED_COUNT") return std::string("Owned: {0}");
                if (key == "TRADE_CONFIRM_TOOLTIP") return std::string("You get {0}");
                if (key == "COIN_PURCHASE_AMOUNT") return std::string("{0} coins");
                return std::string(key);
            },
            [](std::string_view) { return true; });
        // The tables are read by tier counted from 1: speed tier 2 picks the second entry, 4, and
        // corners tier 1 the first, 1. They must be loaded before a boost's rows are filled.
        auto stats = std::make_shared<BoostStatsDTO>();
        stats->speedModifiers = std::vector<int32_t>{2, 4, 6, 8, 10};
        stats->cornersModifiers = std::vector<int32_t>{1, 3, 5, 7, 9};
        BoostEffects().GetBoostStatsFromServer(stats);
        cards["turbo"] = std::make_shared<ComponentCard>("turbo", "Turbo Charger", 1, 4, Rarity::Rare, 100,
                                                         ComponentCard::CarpartType::Engine, 1, 1, 1, 1, 0, 0.0f, 2, 4,
                                                         "engine", 0, 0, rules);
        cards["hamer"] = std::make_shared<DriverCard>("hamer", "Lewis Hamer", "HAM", 1, 4, Rarity::Epic, 100, "hamer", 1,
                                                      1, 1, 1, 1, 2, 4, 0, 0, 0, 0, rules);
        BoostCardDTO dto;
        dto.id = "nitro";
        dto.name = "BOOST_NITRO";
        dto.speedTier = 2;
        dto.cornersTier = 1;
        boosts["nitro"] = std::make_shared<BoostCard>(dto);
    }
    // The text system, widget services and boost tables are global, and the clock service captures
    // this fixture, so they are emptied before the next test builds its own.
    ~TradeWorld() override {
        QuarnText::SetLocalisationSystem({}, {});
        WidgetServices::Install({});
        BoostEffects::Clear();
    }

    TradeInServices Services() {
        TradeInServices s;
        // An id missing from the map gives null, which is how "mystery" becomes neither a card nor
        // a boost.
        s.getCard = [this](const std::string& id, int32_t) -> std::shared_ptr<Card> {
            const auto found = cards.find(id);
            return found == cards.end() ? nullptr : found->second;
        };
        s.getBoostCard = [this](const std::string& id) -> std::shared_ptr<BoostCard> {
            const auto found = boosts.find(id);
            return found == boosts.end() ? nullptr : found->second;
        };
        s.numOwnedBoosts = [this](const std::string& id) { return ownedBoosts[id]; };
        s.cardRecordAmount = [this](const std::string& id) { return ownedCards[id]; };
        s.cardRecordLevel = [](const std::string&) { return 1; };
        // One cost, two readings: 2.5M in the missing-coins title and 2,500,000 on the confirm
        // button.
        s.tradeMaxedAssetCoinCost = [] { return 2500000; };
        s.getMaxAssetTradeDetails = [this](auto success, auto failure) {
            calls.push_back("offer asked");
            // Moved out to the fixture, so both callbacks outlive the popup's call and can be run
            // after it has closed.
            tradeSuccess = std::move(success);
            tradeFailure = std::move(failure);
        };
        // Computed from the clock at each call: a popup that asked again on every frame would find
        // the time three seconds ahead for ever, so it has to keep the first answer.
        s.nextAssetsTradeTimestamp = [this] { return now.AddSeconds(3); };
        s.goToStoreTrading = [this] { calls.push_back("store trading"); };
        s.goToTradeScreen = [this](const std::string& id, int64_t cost, const std::array<CardTradeOption, 3>& options) {
            // The last of the three options goes into the text to show that the offer's options
            // were passed on.
            calls.push_back("trade screen " + id + " " + std::to_string(cost) + " " + options[2].ID);
        };
        s.loadingPopup = [this](bool open) { calls.push_back(open ? "loading" : "loaded"); };
        s.openPopup = [this](PopupNames name, const EventParameter& payload) {
            // A payload of another type leaves just the popup's name in the entry, so a wrong
            // record shows up as a differing string.
            const auto data = PayloadRecord<UITradeClaimBoostPopupData>(payload);
            calls.push_back(std::string(UIEnumName(name)) + " " + (data ? data->BoostId + " " + std::to_string(data->NumberEarnedInTrade) : ""));
        };
        s.logger = logger;
        return s;
    }
    kiln::GameObject& Part(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object);
        return object;
    }
    template <class W>
    W* Widget(kiln::GameObject& parent, const std::string& name) {
        return &Part(parent, name).AddComponent<W>();
    }
    // A popup root with the parts every template has, inactive until the test has wired it.
    template <class Popup>
    Popup& MakePopup(PopupNames name) {
        auto& popup = testing::MakePopupRoot<Popup>(world.GetEngine(), name);
        // Popups without an m_services member compile too, as the branch is dropped for them.
        if constexpr (requires { popup.m_services; }) popup.m_services = Services();
        return popup;
    }
    void Open(QuarnScreenBase& popup) {
        // Activation comes after the test has filled the popup's fields; the frame lets the
        // opening run before anything is checked.
        popup.GetGameObject().SetActive(true);
        world.RunFrame();
    }
    UIBoostEffect& EffectRow(kiln::GameObject& parent, const std::string& name) {
        auto& row = *Widget<UIBoostEffect>(parent, name);
        row.m_effectValue = Widget<QuarnTextPro>(row.GetGameObject(), "Value");
        return row;
    }
};

// The locked notice counts down to the next trade time and closes itself when it gets there.
TEST_F(TradeWorld, TheLockedNoticeClosesItselfAtTheNextTradeTime) {
    auto& popup = MakePopup<UITradingLockedPopup>(PopupNames::TradingLockedPopup);
    popup.m_timer = Widget<CountdownTimer>(popup.GetGameObject(), "Timer");
    Open(popup);
    ASSERT_TRUE(popup.IsOpen());
    // Opened at 12:00:00, the notice aims at 12:00:03. 12:00:02 is short of that, so frames alone
    // must not close it; 12:00:04 below is past it. Forty frames give the timer room to look at
    // the clock again.
    now = now.AddSeconds(2);
    world.RunFrames(40);
    EXPECT_TRUE(popup.IsOpen());
    now = now.AddSeconds(2);
    world.RunFrames(40);
    EXPECT_FALSE(popup.IsOpen());
}

// Missing coins: the title names the cost shortened; trading asks for the offer behind the
// loading popup and goes to the trade screen with it, or only closes the loading on failure.
TEST_F(TradeWorld, TheMissingCoinsNoticeFetchesTheOfferBehindTheLoadingPopup) {
    auto& popup = MakePopup<UITradingNotEnoughCoinsPopup>(PopupNames::TradingNotEnoughCoinsPopup);
    popup.m_contentTitleText = Widget<QuarnTextPro>(popup.GetGameObject(), "Title");
    Open(popup);
    EXPECT_EQ(popup.m_contentTitleText->GetText(), "You need 2.5M coins");
    popup.OpenTradingScreen();
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_TRUE(tradeSuccess);
    // Both callbacks are run in turn on the same request, to see the two endings in one list:
    // success takes the loading popup away before it goes to the trade screen, failure adds just
    // the second "loaded".
    tradeSuccess("turbo", 400, {CardTradeOption{"hamer", 3}, CardTradeOption{"nitro", 5}, CardTradeOption{"wing", 2}});
    tradeFailure();
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "offer asked", "loaded", "trade screen turbo 400 wing", "loaded"}));
}

// The summary: the amounts, the traded card's view, and the received side as a card, a boost
// (card view hidden, the boost's owned count) or an unknown option (both hidden, logged); a card
// change while open fills the views again.
TEST_F(TradeWorld, TheTradeSummaryShowsACardABoostOrNeitherForWhatWasReceived) {
    struct Case {
        const char* received;
        bool cardShown, boostShown;
    };
    // The unknown option comes last because the logger is shared by the three passes: its error
    // could still be found by a pass after it.
    for (const Case& c : {Case{"hamer", true, false}, Case{"nitro", false, true}, Case{"mystery", false, false}}) {
        SCOPED_TRACE(c.received);
        auto& popup = MakePopup<UITradingTradeCompletePopup>(PopupNames::TradingTradeCompletePopup);
        kiln::GameObject& root = popup.GetGameObject();
        popup.m_tradedAmount = Widget<QuarnTextPro>(root, "TradedAmount");
        popup.m_receivedAmount = Widget<QuarnTextPro>(root, "ReceivedAmount");
        // The card views live on the stack of this pass and are not created as game objects, so
        // the popup holds bare pointers to them until they are cleared at the end.
        UILootCard traded(UILootCard::Services{}), received(UILootCard::Services{});
        traded.m_levelLabel = Widget<QuarnTextPro>(root, "TradedLevel");
        traded.m_progressLabel = Widget<QuarnTextPro>(root, "TradedProgress");
        traded.m_content.getCard = popup.m_services.getCard;
        popup.m_tradedCardUi = &traded;
        popup.m_receivedCardUi = &received;
        popup.m_tradedCardObject = &Part(root, "TradedCard");
        popup.m_receivedCardObject = &Part(root, "ReceivedCard");
        auto* boost = Widget<UIBoostTradeIn>(root, "ReceivedBoost");
        boost->m_ownCount = Widget<QuarnTextPro>(boost->GetGameObject(), "Owned");
        boost->m_services = popup.m_services;
        popup.m_receivedBoostUi = boost;
        // 7 owned against 5 received keeps the two numbers apart in the checks below; likewise 2
        // copies of turbo against 12 traded.
        ownedBoosts["nitro"] = 7;
        ownedCards["turbo"] = 2;
        Open(popup);
        popup.RefreshContent(ScreenPayload(std::make_shared<UITradingTradeCompletePopupData>(
            CardTradeOption{"turbo", 12}, CardTradeOption{c.received, 5})));
        EXPECT_EQ(popup.m_tradedAmount->GetText(), "x12");
        EXPECT_EQ(popup.m_receivedAmount->GetText(), "x5");
        EXPECT_TRUE(popup.m_tradedCardObject->IsActiveSelf());
        // The progress counts the copies the record now holds, 2, and not the 12 traded away.
        EXPECT_EQ(traded.m_progressLabel->GetText(), "<b>2</b>/4");
        EXPECT_EQ(popup.m_receivedCardObject->IsActiveSelf(), c.cardShown);
        EXPECT_EQ(boost->GetGameObject().IsActiveSelf(), c.boostShown);
        EXPECT_EQ(received.ShownCard() != nullptr, c.cardShown);
        if (c.boostShown) {
            EXPECT_EQ(boost->m_ownCount->GetText(), "Owned: 7");
        }
        // Holds in both directions: the error has to be logged for the unknown option and must be
        // absent for the card and the boost.
        EXPECT_EQ(logger->ErrorContains("Unknown card received. GUID: mystery"), !c.cardShown && !c.boostShown);

        // The map alone changes nothing on screen; the event makes the popup read the amount
        // again.
        ownedCards["turbo"] = 3;
        EventRouter::Global().RouteEvent(QZEventCode::CardsChanged);
        EXPECT_EQ(traded.m_progressLabel->GetText(), "<b>3</b>/4");
        // The order matters: the popup closes while its card views still exist, then lets go of
        // them, and its objects are destroyed before the next pass. Otherwise the popup would keep
        // pointers to views that end with this scope, and a later CardsChanged could still reach
        // it.
        popup.CloseImmediate(true);
        popup.m_tradedCardUi = popup.m_receivedCardUi = nullptr;
        world.GetEngine().DestroyImmediate(&root);
    }
}

// The boost claim: the template row moves under the canvas and hides; the data names the boost,
// its owned count, the trade's number and the coin cost, and makes one row per tier (replacing
// earlier rows); a boost change refreshes the counts; confirming closes and hands the trade on.
TEST_F(TradeWorld, TheBoostClaimShowsTheBoostsRowsAndConfirmsTheTrade) {
    auto& popup = MakePopup<UITradeClaimBoostPopup>(PopupNames::TradeClaimBoostPopup);
    kiln::GameObject& root = popup.GetGameObject();
    popup.m_boostName = Widget<QuarnTextPro>(root, "Name");
    popup.m_ownedLabel = Widget<QuarnTextPro>(root, "Owned");
    popup.m_tradeToolTip = Widget<QuarnTextPro>(root, "Tooltip");
    popup.m_tradeConfirmButtonText = Widget<QuarnTextPro>(root, "Confirm");
    popup.m_boostEffectsParent = &Part(root, "Effects");
    // Stands for a row of an earlier boost. It has no UIBoostEffect, so the loop below, which
    // reads that component from each child, depends on the refresh having removed it.
    Part(*popup.m_boostEffectsParent, "Stale");
    // The template sits outside the rows' parent, so that clearing the rows doesn't take it along.
    popup.m_boostEffect = &EffectRow(root, "EffectTemplate");
    ownedBoosts["nitro"] = 2;
    Open(popup);
    EXPECT_EQ(popup.m_boostEffect->GetGameObject().GetParent()->GetName(), "Canvas");
    EXPECT_FALSE(popup.m_boostEffect->GetGameObject().IsActiveSelf());

    std::vector<CardTradeOption> confirmed;
    // The callback writes to a local by reference, so it may run just while this test's scope
    // lasts; ConfirmTrade below calls it.
    popup.RefreshContent(ScreenPayload(std::make_shared<UITradeClaimBoostPopupData>(
        "nitro", 6, [&confirmed](const CardTradeOption& option) { confirmed.push_back(option); })));
    EXPECT_EQ(popup.m_boostName->GetText(), "BOOST_NITRO");
    EXPECT_EQ(popup.m_ownedLabel->GetText(), "Owned: 2");
    EXPECT_EQ(popup.m_tradeToolTip->GetText(), "You get 6");
    EXPECT_EQ(popup.m_tradeConfirmButtonText->GetText(), "2,500,000 coins");
    std::vector<std::string> rows;
    for (const kiln::GameObject* row : popup.m_boostEffectsParent->GetChildren())
        rows.push_back(row->GetComponent<UIBoostEffect>()->m_effectValue->GetText());
    EXPECT_EQ(rows, (std::vector<std::string>{"+4", "+1"}));  // speed tier 2, corners tier 1, in the effects' order

    // Raising the count by itself leaves the label at 2 until BoostsChanged arrives.
    ownedBoosts["nitro"] = 3;
    EventRouter::Global().RouteEvent(QZEventCode::BoostsChanged);
    EXPECT_EQ(popup.m_ownedLabel->GetText(), "Owned: 3");
    popup.ConfirmTrade();
    EXPECT_FALSE(popup.IsOpen());
    // The option handed on carries the trade's number, 6, not the owned count; one entry means one
    // confirmation.
    EXPECT_EQ(confirmed, (std::vector<CardTradeOption>{CardTradeOption{"nitro", 6}}));
}

// The boost option shows its buttons only when interactable, fills like a boost widget and
// opens the claim popup with the trade's number.
TEST_F(TradeWorld, TheBoostOptionOpensTheClaimPopupWithTheTradesNumber) {
    for (bool interactable : {true, false}) {
        SCOPED_TRACE(interactable);
        kiln::GameObject& object = world.GetEngine().CreateGameObject("BoostOption");
        // Inactive while its fields are set: the buttons are shown or hidden on activation from
        // m_isInteractable, which has to be there by then.
        object.SetActive(false);
        auto& option = object.AddComponent<UIBoostTradeIn>();
        option.m_selectButton = &Part(object, "Select");
        option.m_toggleSelectedButton = &Part(object, "Toggle");
        option.m_name = Widget<QuarnTextPro>(object, "Name");
        // Three rows for a boost with two effects: the third has nothing to show and is hidden.
        option.m_boostEffects = {&EffectRow(object, "Row0"), &EffectRow(object, "Row1"), &EffectRow(object, "Row2")};
        option.m_isInteractable = interactable;
        option.m_services = Services();
        object.SetActive(true);
        EXPECT_EQ(option.m_selectButton->IsActiveSelf(), interactable);
        EXPECT_EQ(option.m_toggleSelectedButton->IsActiveSelf(), interactable);
        option.SetBoost(boosts["nitro"], 4);
        EXPECT_EQ(option.m_name->GetText(), "BOOST_NITRO");
        EXPECT_FALSE(option.m_boostEffects[2]->GetGameObject().IsActiveSelf());
        // The popup request doesn't depend on m_isInteractable: it is recorded for the option
        // without buttons too, hence two equal entries.
        option.ShowPopup();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"TradeClaimBoostPopup nitro 4", "TradeClaimBoostPopup nitro 4"}));
}

// The notices: the missing-copies labels take their numbers as parameters; the introduction
// closes and goes to the store's trading section.
TEST_F(TradeWorld, TheNoticesFillTheirLabelsAndTheIntroductionLeadsToTheStore) {
    auto& assets = MakePopup<UITradingNotEnoughAssetsPopup>(PopupNames::TradingNotEnoughAssetsPopup);
    kiln::GameObject& root = assets.GetGameObject();
    assets.m_commonRequirement = Widget<QuarnTextPro>(root, "Common");
    assets.m_rareRequirement = Widget<QuarnTextPro>(root, "Rare");
    assets.m_epicRequirement = Widget<QuarnTextPro>(root, "Epic");
    assets.m_legendaryRequirement = Widget<QuarnTextPro>(root, "Legendary");
    Open(assets);
    assets.RefreshContent(ScreenPayload(std::make_shared<UITradingNotEnoughAssetsPopupData>(10, 5, 3, 1)));
    std::vector<std::string> params;
    // Reads the parameter itself rather than the text, and "none" marks a label that was left
    // unset or got an empty list.
    for (const auto* label : {&assets.m_commonRequirement, &assets.m_rareRequirement, &assets.m_epicRequirement,
                              &assets.m_legendaryRequirement}) {
        const auto& given = (*label)->GetLocalisationParams();
        params.push_back(given && !given->empty() ? given->front() : "none");
    }
    EXPECT_EQ(params, (std::vector<std::string>{"10", "5", "3", "1"}));

    auto& intro = MakePopup<UITradingIntroductionPopup>(PopupNames::TradingIntroductionPopup);
    Open(intro);
    intro.OpenAssetTrading();
    EXPECT_FALSE(intro.IsOpen());
    EXPECT_EQ(calls, std::vector<std::string>{"store trading"});
}

}  // namespace trade_in_popups_test
}  // namespace pitlune
