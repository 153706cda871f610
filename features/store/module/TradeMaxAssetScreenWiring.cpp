/*
 * Registers a builder for the trade screen and joins that screen to the game. The builder lays out
 * the panels and stores pointers to them in the screen component, which makes its logic object in
 * Awake, so Awake has to run before the other screen callbacks. Payloads, transitions and clicks
 * go from the component to the logic; the logic acts back through the lambdas made in Services().
 * The component then reads the logic's state and shows the offer panel or the choices panel to
 * match.
 */
#include "features/store/module/TradeMaxAssetScreenWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/TradeInPopups.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/ui/TradeMaxAssetScreen.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace pitlune::client {

namespace {

namespace tb = template_boxes;

constexpr kiln::Color kTradeScreenBackdrop{0.12f, 0.11f, 0.22f, 1.0f};
constexpr kiln::Color kTradePanel{0.20f, 0.18f, 0.34f, 1.0f};
constexpr kiln::Color kTradeChoice{0.26f, 0.24f, 0.42f, 1.0f};
constexpr kiln::Color kTradeAccept{0.30f, 0.70f, 0.35f, 1.0f};
constexpr kiln::Color kTradeBack{0.45f, 0.45f, 0.50f, 1.0f};

// The cast gives null when the game has no card manager or one of another type, so callers check
// the result before using it.
CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// Whether the id is a boost of the content (asked without the card manager's log line for an
// unknown boost: the trade's choices are cards as often as boosts).
bool IsBoost(const std::string& id) {
    // TryGetBoostLocKey needs somewhere to write the key, but only its yes or no is used here.
    std::string key;
    const CardManager* cards = Cards();
    return cards != nullptr && cards->TryGetBoostLocKey(id, key);
}

// Gives no name when there is no card manager, the id is empty or no card is found; callers turn
// that into an empty label with value_or.
std::optional<std::string> CardName(const std::string& id) {
    const CardManager* cards = Cards();
    const std::shared_ptr<Card> card = cards != nullptr && !id.empty() ? cards->GetCard(id, 1) : nullptr;
    if (!card) return std::nullopt;
    return card->Name;
}

// The trade-in popups' services the boost choice and its claim popup need: the boost, its owned
// count, the trade's coin cost and the popup's opening.
TradeInServices BoostChoiceServices() {
    TradeInServices services;
    services.getBoostCard = [](const std::string& guid) -> std::shared_ptr<BoostCard> {
        const CardManager* cards = Cards();
        // IsBoost is asked first so that GetBoostCard is never called from here with an id the
        // manager does not know as a boost.
        return cards != nullptr && IsBoost(guid) ? cards->GetBoostCard(guid) : nullptr;
    };
    services.numOwnedBoosts = [](const std::string& guid) {
        const CardManager* cards = Cards();
        return cards != nullptr ? cards->GetNumOwnedBoosts(guid) : 0;
    };
    services.tradeMaxedAssetCoinCost = []() -> int32_t {
        const CardManager* cards = Cards();
        return cards != nullptr ? cards->TradeMaxedAssetCoinCost() : 0;
    };
    // The event carries an array of two entries in a fixed order, the popup's name and then its
    // payload. completeToStore below sends the same shape.
    services.openPopup = [](PopupNames name, const EventParameter& payload) {
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(EventParameterArray{EventParameter(name), payload}));
    };
    return services;
}

class UIGameTradeMaxAssetScreen final : public QuarnScreenBase {
public:
    static constexpr std::size_t k_choices = 3;

    // The pointers set by the builder have to be listed here, including those inside each Choice.
    // A pointer field added later needs its own line, or it is left out of the remap.
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        QuarnScreenBase::RemapReferences(remap);
        remap(m_offerPanel);
        remap(m_optionsPanel);
        remap(m_offerName);
        remap(m_offerCost);
        remap(m_tradeButton);
        remap(m_backButton);
        for (std::size_t k = 0; k < k_choices; ++k) {
            remap(m_choices[k].root);
            remap(m_choices[k].name);
            remap(m_choices[k].amount);
            remap(m_choices[k].cardButton);
            remap(m_choices[k].boost);
            remap(m_choices[k].boostButton);
        }
    }

    void Awake() override {
        QuarnScreenBase::Awake();
        // Made before any listener is added, since the listeners and the later callbacks use
        // m_logic without a null check.
        m_logic = std::make_shared<store::UITradeMaxAssetScreen>(Services());
        if (m_tradeButton != nullptr) m_tradeButton->onClick.AddListener([this] {
            m_logic->GoToTradeOptions();
            ShowState();
        });
        if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
        for (std::size_t k = 0; k < k_choices; ++k) {
            Choice& choice = m_choices[k];
            // A card's button trades directly. The index is captured by value because the loop
            // variable is gone by the time of a click.
            if (choice.cardButton != nullptr) choice.cardButton->onClick.AddListener([this, k] { TradeFor(k); });
            if (choice.boost != nullptr) {
                choice.boost->m_services = BoostChoiceServices();
                // The popup hands back the confirmed option itself, so a boost goes straight to
                // the logic and does not pass through TradeFor.
                choice.boost->OnTradeConfirmed = [this](const CardTradeOption& option) {
                    m_logic->ConfirmTrade(option);
                    ShowState();
                };
            }
            if (choice.boostButton != nullptr && choice.boost != nullptr) {
                // The pointer is copied into a local so that the listener holds the component's
                // address and not a reference to the loop's choice.
                UIBoostTradeIn* boost = choice.boost;
                choice.boostButton->onClick.AddListener([boost] { boost->ShowPopup(); });
            }
        }
    }

    void RefreshContent(const EventParameter& payload) override {
        QuarnScreenBase::RefreshContent(payload);
        // A payload of another type, or an empty one, gives null here and leaves the earlier offer
        // in both m_data and the logic untouched.
        if (const auto* data = std::any_cast<store::TradeMaxAssetScreenData>(&payload)) {
            // The screen keeps its own copy because FillChoices and TradeFor need the raw options,
            // while the logic gives the texts and what to show.
            m_data = *data;
            m_logic->OnDataReceived(*data);
        }
    }

    void OnWillTransitionIn() override {
        QuarnScreenBase::OnWillTransitionIn();
        // The logic is told first, since FillChoices reads its cost text and choice views, and
        // ShowState reads its state. The offer must have come through RefreshContent by now, or
        // the labels are not filled.
        m_logic->OnWillTransitionIn();
        FillChoices();
        ShowState();
    }

    void OnHasTransitionedOut() override {
        // The logic is told before the base class, the reverse of the order used on the way in.
        m_logic->OnHasTransitionedOut();
        QuarnScreenBase::OnHasTransitionedOut();
    }

    // The phone's back and the back button: from the choices to the offer, else to the store.
    void OnBackButton() override {
        // The logic decides what back means. The base class's back runs only through the
        // leaveScreen service, so calling it here as well would leave the screen even when the
        // step is just from the choices to the offer.
        m_logic->OnBackButton();
        ShowState();
    }

    void Update() override {
        QuarnScreenBase::Update();
        ShowState();  // a trade's failure puts the choices back
    }

    // Pointers into the screen's object tree, not owned. Every choice has both the card button and
    // the boost row, and FillChoices shows the ones that fit the option.
    struct Choice {
        kiln::GameObject* root = nullptr;
        QuarnText* name = nullptr;
        QuarnText* amount = nullptr;
        kiln::Button* cardButton = nullptr;
        UIBoostTradeIn* boost = nullptr;
        kiln::Button* boostButton = nullptr;
    };
    kiln::GameObject* m_offerPanel = nullptr;
    kiln::GameObject* m_optionsPanel = nullptr;
    QuarnText* m_offerName = nullptr;
    QuarnText* m_offerCost = nullptr;
    kiln::Button* m_tradeButton = nullptr;
    kiln::Button* m_backButton = nullptr;
    std::array<Choice, k_choices> m_choices{};

private:
    store::TradeMaxAssetServices Services() {
        store::TradeMaxAssetServices s;
        s.cardName = CardName;
        s.boostExists = IsBoost;
        s.coinCost = []() -> int64_t {
            const CardManager* cards = Cards();
            return cards != nullptr ? cards->TradeMaxedAssetCoinCost() : 0;
        };
        s.validateCoins = [](int64_t price, const std::string& itemName, store::TradeMaxAssetServices::Done onAffordable,
                             store::TradeMaxAssetServices::Done) {
            // The purchase services are fetched anew for each check and not kept from the time the
            // screen was made.
            const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
            if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::SoftCurrency, price)) {
                // With enough coins the trade goes on through this callback and the mini store is
                // not opened.
                if (onAffordable) onAffordable();
                return;
            }
            store::MiniStoreTriggerInfo trigger;
            trigger.itemType = "TradeCard";
            trigger.itemName = itemName;
            trigger.itemAmount = 1;
            // The mini store gets the full price, not the missing part: with a price of 500 and a
            // balance of 200 it is told 500.
            trigger.currencyAmount = static_cast<int32_t>(price);
            trigger.currency = store::QZCurrencyType::SoftCurrency;
            if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        };
        s.confirmTrade = [](const std::string& selectedId, store::TradeMaxAssetServices::Done onSuccess,
                            store::TradeMaxAssetServices::Done onFailure) {
            CardManager* cards = Cards();
            // With no card manager the trade is reported as failed at once, so the logic still
            // gets an answer to its request.
            if (cards == nullptr) {
                if (onFailure) onFailure();
                return;
            }
            cards->ConfirmTrade(selectedId, std::move(onSuccess), std::move(onFailure));
        };
        s.loadingPopup = [](bool open) {
            if (open) {
                QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
            } else {
                QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            }
        };
        s.completeToStore = [](const CardTradeOption& traded, const CardTradeOption& received) {
            // The store is requested before the popup event is sent, so that the popup belongs
            // over the store and not over the screen being left.
            QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen);
            EventRouter::Global().RouteEvent(
                QuarnUIEventCode::OpenPopup,
                EventParameter(EventParameterArray{EventParameter(PopupNames::TradingTradeCompletePopup),
                                                   ScreenPayload(std::make_shared<UITradingTradeCompletePopupData>(traded, received))}));
        };
        // The qualified name calls the base version. A plain OnBackButton() would enter this
        // class's override, which calls the logic again, and so on without end.
        s.leaveScreen = [this] { QuarnScreenBase::OnBackButton(); };
        s.analytics = [](const std::string& event) { QZLogUtil::Log("UITradeMaxAssetScreen", event); };
        return s;
    }

    void TradeFor(std::size_t k) {
        if (!m_data) return;
        // The same index k picks the button, the option here and the view in FillChoices, so the
        // three have to stay in one order.
        m_logic->ConfirmTrade(m_data->TradeOfferCardOptions[k]);
        ShowState();
    }

    // The offer's card and each choice's name and amount, from the offer the screen was given.
    void FillChoices() {
        if (!m_data) return;
        if (m_offerName != nullptr) m_offerName->SetText(CardName(m_data->TradeOfferCardID).value_or(""));
        if (m_offerCost != nullptr) m_offerCost->SetText(m_logic->TradeInAssetText());
        const CardManager* cards = Cards();
        for (std::size_t k = 0; k < k_choices; ++k) {
            const Choice& choice = m_choices[k];
            const CardTradeOption& option = m_data->TradeOfferCardOptions[k];
            // The view decides whether this choice is drawn as a card or as a boost; the option
            // supplies the id and the amount gained.
            const store::UITradeMaxAssetScreen::ChoiceView& view = m_logic->Choice(k);
            if (choice.amount != nullptr) choice.amount->SetText(view.amountText);
            // For anything but a card the name is blanked, which also clears a name left from an
            // earlier offer. A boost has its own name label in its row.
            if (choice.name != nullptr) choice.name->SetText(view.lootCardShown ? CardName(option.ID).value_or("") : std::string());
            if (choice.cardButton != nullptr) choice.cardButton->GetGameObject().SetActive(view.lootCardShown);
            if (choice.boost != nullptr) {
                choice.boost->GetGameObject().SetActive(view.boostRowShown);
                // The id is looked up as a boost only when the boost row is shown, because the
                // same field holds a card's id otherwise.
                if (view.boostRowShown && cards != nullptr) choice.boost->SetBoost(cards->GetBoostCard(option.ID), option.AmountGained);
            }
        }
    }

    // Shows the panel that matches the logic's state; in a state that is neither of the two, both
    // are hidden. Update calls this each frame, so SetActive is called only when a panel's active
    // flag really differs.
    void ShowState() {
        const bool offer = m_logic->State() == store::UITradeMaxAssetScreen::ScreenState::TradeOffer;
        const bool options = m_logic->State() == store::UITradeMaxAssetScreen::ScreenState::TradeOptions;
        if (m_offerPanel != nullptr && m_offerPanel->IsActiveSelf() != offer) m_offerPanel->SetActive(offer);
        if (m_optionsPanel != nullptr && m_optionsPanel->IsActiveSelf() != options) m_optionsPanel->SetActive(options);
    }

    std::shared_ptr<store::UITradeMaxAssetScreen> m_logic;
    std::optional<store::TradeMaxAssetScreenData> m_data;
};

// For text that is set at run time, such as names and amounts. Fixed texts use WhiteLabel with a
// localisation key instead.
QuarnText& TradeLabel(kiln::GameObject& parent, const char* name, kiln::Rect anchors) {
    QuarnText& label = tb::LiteralWhiteLabel(parent, name, anchors);
    label.SetAlignment(kiln::TextAnchor::MiddleCenter);
    return label;
}

void BuildTradeMaxAssetScreen(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    tb::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kTradeScreenBackdrop);
    auto& screen = root.AddComponent<UIGameTradeMaxAssetScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::TradeMaxAssetScreen);
    tb::WhiteLabel(canvas, "Title", {0.1f, 0.86f, 0.8f, 0.08f}).SetCustomKey("ASSET_TRADING_SCREEN_TITLE");

    kiln::GameObject& offer = tb::Panel(canvas, "OfferPanel", {0.1f, 0.25f, 0.8f, 0.55f}, kTradePanel);
    tb::WhiteLabel(offer, "Heading", {0.05f, 0.8f, 0.9f, 0.12f}).SetCustomKey("ASSET_TRADING_OFFER_HEADING");
    screen.m_offerName = &TradeLabel(offer, "CardName", {0.05f, 0.55f, 0.9f, 0.15f});
    screen.m_offerCost = &TradeLabel(offer, "Cost", {0.05f, 0.38f, 0.9f, 0.12f});
    screen.m_offerPanel = &offer;
    screen.m_tradeButton = &tb::ButtonPanel(offer, "TradeButton", {0.3f, 0.08f, 0.4f, 0.15f}, kTradeAccept);
    tb::Caption(*screen.m_tradeButton, "ASSET_TRADING_TRADE");

    kiln::GameObject& options = tb::Panel(canvas, "OptionsPanel", {0.05f, 0.2f, 0.9f, 0.62f}, kTradePanel);
    tb::WhiteLabel(options, "Heading", {0.05f, 0.86f, 0.9f, 0.1f}).SetCustomKey("ASSET_TRADING_CHOOSE");
    for (std::size_t k = 0; k < UIGameTradeMaxAssetScreen::k_choices; ++k) {
        // The three boxes start at 0.02, 0.35 and 0.68. Each is 0.3 wide, which leaves gaps of
        // 0.03 and ends the last one at 0.98.
        const float left = 0.02f + 0.33f * static_cast<float>(k);
        kiln::GameObject& box = tb::Panel(options, "Choice" + std::to_string(k), {left, 0.05f, 0.3f, 0.76f}, kTradeChoice);
        // A reference, so the assignments below land in the screen's own array and not in a copy.
        UIGameTradeMaxAssetScreen::Choice& choice = screen.m_choices[k];
        choice.root = &box;
        choice.name = &TradeLabel(box, "Name", {0.05f, 0.62f, 0.9f, 0.14f});
        choice.amount = &TradeLabel(box, "Amount", {0.05f, 0.45f, 0.9f, 0.12f});
        choice.cardButton = &tb::ButtonPanel(box, "TakeButton", {0.1f, 0.08f, 0.8f, 0.16f}, kTradeAccept);
        tb::Caption(*choice.cardButton, "ASSET_TRADING_TRADE_FOR");
        // The boost choice: its name and owned count, and the button that opens its claim popup.
        kiln::GameObject& row = tb::Box(box, "BoostRow", {0.0f, 0.0f, 1.0f, 0.8f});
        auto& boost = row.AddComponent<UIBoostTradeIn>();
        auto& boostName = tb::Box(row, "BoostName", {0.05f, 0.72f, 0.9f, 0.16f}).AddComponent<QuarnTextPro>();
        // The boost's name and owned count are finished texts, not localisation keys, so both
        // labels opt out of localisation.
        boostName.SetNoLocalisationNeeded(true);
        auto& owned = tb::Box(row, "Owned", {0.05f, 0.36f, 0.9f, 0.12f}).AddComponent<QuarnTextPro>();
        owned.SetNoLocalisationNeeded(true);
        boost.m_name = &boostName;
        boost.m_ownCount = &owned;
        boost.m_isInteractable = true;
        choice.boost = &boost;
        choice.boostButton = &tb::ButtonPanel(row, "SelectButton", {0.1f, 0.1f, 0.8f, 0.2f}, kTradeAccept);
        tb::Caption(*choice.boostButton, "ASSET_TRADING_SELECT_BOOST");
        // The boost component wants the button's game object, while choice.boostButton keeps the
        // Button itself for the click listener added in Awake.
        boost.m_selectButton = &choice.boostButton->GetGameObject();
        // Hidden until FillChoices finds that the choice is a boost.
        row.SetActive(false);
    }
    // The choices start hidden, so a newly built screen has only the offer panel showing.
    options.SetActive(false);
    screen.m_optionsPanel = &options;

    // Placed on the canvas and not in either panel, so it stays visible when ShowState swaps them.
    screen.m_backButton = &tb::ButtonPanel(canvas, "BackButton", {0.05f, 0.05f, 0.25f, 0.08f}, kTradeBack);
    tb::Caption(*screen.m_backButton, "ASSET_TRADING_BACK");
}

}  // namespace

void UseTradeMaxAssetScreen() {
    // Makes repeated calls harmless: the builder is registered by the first call only, and later
    // ones return at once.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UseScreen(ScreenNames::TradeMaxAssetScreen, BuildTradeMaxAssetScreen);
}

}  // namespace pitlune::client
