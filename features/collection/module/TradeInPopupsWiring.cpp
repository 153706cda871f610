/*
 * Builds the five popups around trading cards in and connects them to the running game. Each Build
 * function lays out a template and stores its widgets in the popup component; Awake then binds the
 * buttons and, where the popup needs them, sets the game's services, and OnDataReceived writes the
 * texts that depend on the payload. Widget pointers pass from template to copy through the copy
 * constructor and RemapReferences, so a new one has to appear in both. UseTradeInPopups registers
 * the builders and has to run before the first of the popups is opened.
 */
#include "features/collection/module/TradeInPopupsWiring.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "engine/GameObject.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/TradeInPopups.h"
#include "features/store/ui/TradeMaxAssetScreen.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <array>
#include <memory>
#include <string>

namespace pitlune {
namespace {

namespace tb = template_boxes;

constexpr kiln::Color kTradeBackdrop{0.16f, 0.14f, 0.28f, 1.0f};
constexpr kiln::Color kTradeAccept{0.30f, 0.70f, 0.35f, 1.0f};
constexpr kiln::Color kTradeClose{0.45f, 0.45f, 0.50f, 1.0f};

// The trade's services of the game: the session's trade time, the card manager's offer and
// coin cost, the loading popup and the trade screen.
TradeInServices GameTradeInServices() {
    // None of the functions below captures anything: each looks up its manager when called, so a
    // popup that stays alive holds no pointer to a manager. Each also has an answer for a game
    // without that manager, such as a null card or a count of 0.
    TradeInServices services;
    services.nextAssetsTradeTimestamp = [] {
        const SessionState* session = Game::BackendSessionState();
        // Without a session the trade time is the Unix epoch, a moment long past, so nothing waits
        // on it.
        return session != nullptr ? session->NextAssetsTradeTimestamp : base::DateTime::UnixEpoch;
    };
    services.tradeMaxedAssetCoinCost = []() -> int32_t {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        return cards != nullptr ? cards->TradeMaxedAssetCoinCost() : 0;
    };
    services.getMaxAssetTradeDetails = [](auto onSuccess, std::function<void()> onFailure) {
        if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
            cards->GetMaxAssetTradeDetails(std::move(onSuccess), std::move(onFailure));
        } else if (onFailure) {
            // With no card manager the request fails at once, so the caller still gets an answer.
            // The callback is tested first because calling an empty std::function throws.
            onFailure();
        }
    };
    services.getCard = [](const std::string& guid, int32_t level) -> std::shared_ptr<Card> {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        // An empty GUID is answered here with no card and does not reach the card manager.
        return cards != nullptr && !guid.empty() ? cards->GetCard(guid, level) : nullptr;
    };
    services.getBoostCard = [](const std::string& guid) -> std::shared_ptr<BoostCard> {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        std::string key;
        // The key that is filled in goes unused; the call serves as a test that the card manager
        // knows the GUID as a boost before the boost card is asked for.
        return cards != nullptr && cards->TryGetBoostLocKey(guid, key) ? cards->GetBoostCard(guid) : nullptr;
    };
    services.numOwnedBoosts = [](const std::string& guid) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        return cards != nullptr ? cards->GetNumOwnedBoosts(guid) : 0;
    };
    services.cardRecordAmount = [](const std::string& guid) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        return cards != nullptr ? cards->GetCardRecordAmount(guid) : 0;
    };
    services.cardRecordLevel = [](const std::string& guid) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        return cards != nullptr ? cards->GetCardRecordLevel(guid) : 0;
    };
    services.openPopup = [](PopupNames name, const EventParameter& payload) {
        // The event carries an array of two: the popup's name first, its payload second. The trade
        // screen's event below follows the same order.
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(EventParameterArray{EventParameter(name), payload}));
    };
    services.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    services.goToTradeScreen = [](const std::string& cardId, int64_t cost, const std::array<CardTradeOption, 3>& options) {
        store::TradeMaxAssetScreenData data;
        data.TradeOfferCardID = cardId;
        data.CardCost = cost;
        data.TradeOfferCardOptions = options;
        // The data is complete at this point and is moved into the event, so it must not be read
        // after this call.
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::GoToScreen,
            EventParameter(EventParameterArray{EventParameter(ScreenNames::TradeMaxAssetScreen), EventParameter(std::move(data))}));
    };
    return services;
}

void Bind(kiln::Button* button, std::function<void()> action) {
    // A template may leave a button out, in which case nothing is bound. A listener is added and
    // none is replaced, so binding the same button twice would run its action twice per press.
    if (button != nullptr) button->onClick.AddListener(std::move(action));
}

// Adds a close button to the locked notice; the countdown label that the template fills in is a
// field of the base class.
class UIGameTradingLockedPopup final : public UITradingLockedPopup {
public:
    // Has to be written out: declaring the copy constructor below removes the implicit default
    // constructor, which the template needs to add the component. The other popups here do the
    // same.
    UIGameTradingLockedPopup() = default;
    UIGameTradingLockedPopup(const UIGameTradingLockedPopup& other) : UITradingLockedPopup(other), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradingLockedPopup::RemapReferences(remap);
        // After copying, the pointer still refers to the template's button; the remap replaces it
        // with the copy's own, which is the one the player can press.
        remap(m_closeButton);
    }
    void Awake() override {
        UITradingLockedPopup::Awake();
        m_services = GameTradeInServices();
        // Bound in Awake because the action captures this: a listener belongs to the very object
        // that woke, not to the template it was copied from. This popup closes through its back
        // handling, where the others call Close.
        Bind(m_closeButton, [this] { OnBackButton(); });
    }
    kiln::Button* m_closeButton = nullptr;
};

// The notice for too few coins, with a second button that leads on to the trade screen.
class UIGameTradingNotEnoughCoinsPopup final : public UITradingNotEnoughCoinsPopup {
public:
    UIGameTradingNotEnoughCoinsPopup() = default;
    UIGameTradingNotEnoughCoinsPopup(const UIGameTradingNotEnoughCoinsPopup& other)
        : UITradingNotEnoughCoinsPopup(other), m_tradeButton(other.m_tradeButton), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradingNotEnoughCoinsPopup::RemapReferences(remap);
        remap(m_tradeButton);
        remap(m_closeButton);
    }
    void Awake() override {
        UITradingNotEnoughCoinsPopup::Awake();
        // OpenTradingScreen belongs to the base class and reaches the game through these services,
        // so they are set before the button is bound to it.
        m_services = GameTradeInServices();
        Bind(m_tradeButton, [this] { OpenTradingScreen(); });
        Bind(m_closeButton, [this] { Close(); });
    }
    kiln::Button* m_tradeButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

// The short-of-copies notice: the spare copies a card of each rarity needs before it can be
// traded, each on its line.
class UIGameTradingNotEnoughAssetsPopup final : public UITradingNotEnoughAssetsPopup {
public:
    UIGameTradingNotEnoughAssetsPopup() = default;
    UIGameTradingNotEnoughAssetsPopup(const UIGameTradingNotEnoughAssetsPopup& other)
        : UITradingNotEnoughAssetsPopup(other), m_lines(other.m_lines), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradingNotEnoughAssetsPopup::RemapReferences(remap);
        // The loop variable is a reference to the pointer, so the remap changes the array itself.
        // A plain copy would be remapped and lost, leaving the lines on the template's labels.
        for (QuarnText*& line : m_lines) remap(line);
        remap(m_closeButton);
    }
    void Awake() override {
        UITradingNotEnoughAssetsPopup::Awake();
        // Sets no services, unlike the other popups: the numbers it shows all come with the
        // payload.
        Bind(m_closeButton, [this] { Close(); });
    }
    void OnDataReceived(const std::shared_ptr<Data>& data) override {
        UITradingNotEnoughAssetsPopup::OnDataReceived(data);
        static constexpr const char* k_keys[] = {"ASSET_TRADING_NEED_COMMON", "ASSET_TRADING_NEED_RARE", "ASSET_TRADING_NEED_EPIC",
                                                 "ASSET_TRADING_NEED_LEGENDARY"};
        // The keys, these amounts and m_lines share one order: common, rare, epic, legendary.
        // Index 2, for example, puts EpicRequirement into the text of ASSET_TRADING_NEED_EPIC. The
        // loop runs over m_lines, so a fifth line needs a fifth entry in both arrays, or it would
        // read past their ends.
        const int64_t needed[] = {data->CommonRequirement, data->RareRequirement, data->EpicRequirement, data->LegendaryRequirement};
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i] != nullptr) m_lines[i]->SetText(QuarnText::Localise(k_keys[i], std::to_string(needed[i])));
        }
    }
    std::array<QuarnText*, 4> m_lines{};
    kiln::Button* m_closeButton = nullptr;
};

// The claim popup of a boost the trade offers: the boost's name, the copies owned and earned, and
// the confirmation with the trade's coin cost.
class UIGameTradeClaimBoostPopup final : public UITradeClaimBoostPopup {
public:
    UIGameTradeClaimBoostPopup() = default;
    UIGameTradeClaimBoostPopup(const UIGameTradeClaimBoostPopup& other)
        : UITradeClaimBoostPopup(other), m_confirmButton(other.m_confirmButton), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradeClaimBoostPopup::RemapReferences(remap);
        remap(m_confirmButton);
        remap(m_closeButton);
    }
    void Awake() override {
        UITradeClaimBoostPopup::Awake();
        m_services = GameTradeInServices();
        // The trade is carried out by the base class; this button just starts it. Its label, the
        // price, is a separate field filled in by the template.
        Bind(m_confirmButton, [this] { ConfirmTrade(); });
        Bind(m_closeButton, [this] { Close(); });
    }
    kiln::Button* m_confirmButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

// The trade's summary over the store: the copies given and received, each card by its name (a
// boost received by its name and owned count).
class UIGameTradingTradeCompletePopup final : public UITradingTradeCompletePopup {
public:
    UIGameTradingTradeCompletePopup() = default;
    UIGameTradingTradeCompletePopup(const UIGameTradingTradeCompletePopup& other)
        : UITradingTradeCompletePopup(other), m_tradedName(other.m_tradedName), m_receivedName(other.m_receivedName),
          m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradingTradeCompletePopup::RemapReferences(remap);
        remap(m_tradedName);
        remap(m_receivedName);
        remap(m_closeButton);
    }
    void Awake() override {
        UITradingTradeCompletePopup::Awake();
        m_services = GameTradeInServices();
        // The received boost's panel is a component of its own with its own services, so it is
        // handed a copy of the popup's. The reference may be unset, hence the test.
        if (UIBoostTradeIn* boost = m_receivedBoostUi.Get()) boost->m_services = m_services;
        Bind(m_closeButton, [this] { Close(); });
    }
    void OnDataReceived(const std::shared_ptr<Data>& data) override {
        UITradingTradeCompletePopup::OnDataReceived(data);
        const auto name = [this](const std::string& id) {
            // Level 1 is enough, since the name is all that is read from the card.
            const auto card = m_services.getCard ? m_services.getCard(id, 1) : nullptr;
            // An id without a card gives an empty name, which also wipes a name left by an earlier
            // trade.
            return card ? card->Name : std::string();
        };
        if (m_tradedName != nullptr) m_tradedName->SetText(name(data->TradedCardInfo.ID));
        if (m_receivedName != nullptr) m_receivedName->SetText(name(data->ReceivedCardInfo.ID));
    }
    QuarnText* m_tradedName = nullptr;
    QuarnText* m_receivedName = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

// The popup's root: a shade over the whole screen, which takes the taps around the backdrop (the
// store and the bars under the popup stay out of reach until it closes), and the backdrop.
template <typename Popup>
Popup& TradePopupRoot(kiln::GameObject& root, PopupNames name, kiln::GameObject*& canvas) {
    // The canvas goes back through the parameter because the return value is the popup. Popup
    // appears in no parameter, so callers have to name it explicitly.
    canvas = &TemplateCanvas(root);
    tb::Panel(*canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.6f});
    // The backdrop covers 0.2 to 0.8 across and 0.25 to 0.75 up. The builders place their boxes in
    // fractions of the whole canvas, not of the backdrop, so they have to keep within these bounds
    // themselves.
    tb::Panel(*canvas, "Backdrop", {0.2f, 0.25f, 0.6f, 0.5f}, kTradeBackdrop);
    auto& popup = root.AddComponent<Popup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(name);
    return popup;
}

void BuildTradingLockedPopup(kiln::GameObject& root) {
    kiln::GameObject* canvas = nullptr;
    auto& popup = TradePopupRoot<UIGameTradingLockedPopup>(root, PopupNames::TradingLockedPopup, canvas);
    tb::WhiteLabel(*canvas, "Title", {0.25f, 0.6f, 0.5f, 0.08f}).SetCustomKey("ASSET_TRADING_LOCKED_TITLE");
    // The label is handed to the base class, which has the trade time from the services to count
    // towards.
    popup.m_timer = &tb::CountdownLabel(*canvas, "Countdown", {0.25f, 0.48f, 0.5f, 0.08f});
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.35f, 0.3f, 0.3f, 0.08f}, kTradeClose);
    tb::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

void BuildTradingNotEnoughCoinsPopup(kiln::GameObject& root) {
    kiln::GameObject* canvas = nullptr;
    auto& popup = TradePopupRoot<UIGameTradingNotEnoughCoinsPopup>(root, PopupNames::TradingNotEnoughCoinsPopup, canvas);
    auto& title = tb::Box(*canvas, "Title", {0.25f, 0.58f, 0.5f, 0.1f}).AddComponent<QuarnTextPro>();
    // The title is written by code when the popup is shown, so it has no key, unlike the fixed
    // titles that use SetCustomKey.
    title.SetNoLocalisationNeeded(true);
    popup.m_contentTitleText = &title;
    popup.m_tradeButton = &tb::ButtonPanel(*canvas, "OpenTradingButton", {0.25f, 0.3f, 0.22f, 0.08f}, kTradeAccept);
    tb::Caption(*popup.m_tradeButton, "ASSET_TRADING_OPEN");
    // The two buttons share one row: the first runs from 0.25 to 0.47, this one from 0.53 to 0.75,
    // with a gap of 0.06 between them.
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.53f, 0.3f, 0.22f, 0.08f}, kTradeClose);
    tb::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

// A rich text label whose content is set from code, so it is marked as needing no localisation.
QuarnTextPro& PlainTextPro(kiln::GameObject& parent, const char* name, kiln::Rect anchors) {
    auto& text = tb::Box(parent, name, anchors).AddComponent<QuarnTextPro>();
    text.SetNoLocalisationNeeded(true);
    return text;
}

void BuildTradingNotEnoughAssetsPopup(kiln::GameObject& root) {
    kiln::GameObject* canvas = nullptr;
    auto& popup = TradePopupRoot<UIGameTradingNotEnoughAssetsPopup>(root, PopupNames::TradingNotEnoughAssetsPopup, canvas);
    tb::WhiteLabel(*canvas, "Title", {0.25f, 0.64f, 0.5f, 0.08f}).SetCustomKey("ASSET_TRADING_NOASSETS_TITLE");
    static constexpr const char* k_names[] = {"CommonRequirement", "RareRequirement", "EpicRequirement", "LegendaryRequirement"};
    for (std::size_t i = 0; i < popup.m_lines.size(); ++i) {
        // Each line is 0.05 high and sits 0.055 below the one before: the first starts at 0.56,
        // the fourth at 0.56 - 0.165 = 0.395. That stays above the close button, whose top is at
        // 0.36, so a fifth line would run into it.
        popup.m_lines[i] = &tb::LiteralWhiteLabel(*canvas, k_names[i], {0.25f, 0.56f - 0.055f * static_cast<float>(i), 0.5f, 0.05f});
    }
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.35f, 0.28f, 0.3f, 0.08f}, kTradeClose);
    tb::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

void BuildTradeClaimBoostPopup(kiln::GameObject& root) {
    kiln::GameObject* canvas = nullptr;
    auto& popup = TradePopupRoot<UIGameTradeClaimBoostPopup>(root, PopupNames::TradeClaimBoostPopup, canvas);
    popup.m_boostName = &PlainTextPro(*canvas, "BoostName", {0.25f, 0.63f, 0.5f, 0.08f});
    popup.m_ownedLabel = &PlainTextPro(*canvas, "Owned", {0.25f, 0.55f, 0.5f, 0.06f});
    popup.m_tradeToolTip = &PlainTextPro(*canvas, "Tooltip", {0.25f, 0.45f, 0.5f, 0.08f});
    popup.m_confirmButton = &tb::ButtonPanel(*canvas, "ConfirmButton", {0.25f, 0.3f, 0.22f, 0.08f}, kTradeAccept);
    // The price label is a child of the button and fills it, taking the place of a fixed caption.
    // That is why this button gets no Caption call.
    popup.m_tradeConfirmButtonText = &PlainTextPro(popup.m_confirmButton->GetGameObject(), "Price", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.53f, 0.3f, 0.22f, 0.08f}, kTradeClose);
    tb::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

void BuildTradingTradeCompletePopup(kiln::GameObject& root) {
    kiln::GameObject* canvas = nullptr;
    auto& popup = TradePopupRoot<UIGameTradingTradeCompletePopup>(root, PopupNames::TradingTradeCompletePopup, canvas);
    tb::WhiteLabel(*canvas, "Title", {0.25f, 0.66f, 0.5f, 0.07f}).SetCustomKey("ASSET_TRADING_COMPLETE_TITLE");
    // The two halves stand side by side, the given card from 0.22 to 0.48 and the received one
    // from 0.52 to 0.78. Boxes inside a half use fractions of that half: a card from 0.3 to 0.7 of
    // a height of 0.2 ends up between 0.48 and 0.56 of the canvas.
    kiln::GameObject& traded = tb::Box(*canvas, "Traded", {0.22f, 0.42f, 0.26f, 0.2f});
    tb::WhiteLabel(traded, "Heading", {0.0f, 0.75f, 1.0f, 0.25f}).SetCustomKey("ASSET_TRADING_COMPLETE_GAVE");
    kiln::GameObject& tradedCard = tb::Box(traded, "Card", {0.0f, 0.3f, 1.0f, 0.4f});
    popup.m_tradedName = &tb::LiteralWhiteLabel(tradedCard, "Name", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_tradedCardObject = &tradedCard;
    popup.m_tradedAmount = &PlainTextPro(traded, "Amount", {0.0f, 0.0f, 1.0f, 0.28f});
    kiln::GameObject& received = tb::Box(*canvas, "Received", {0.52f, 0.42f, 0.26f, 0.2f});
    tb::WhiteLabel(received, "Heading", {0.0f, 0.75f, 1.0f, 0.25f}).SetCustomKey("ASSET_TRADING_COMPLETE_GOT");
    kiln::GameObject& receivedCard = tb::Box(received, "Card", {0.0f, 0.3f, 1.0f, 0.4f});
    popup.m_receivedName = &tb::LiteralWhiteLabel(receivedCard, "Name", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_receivedCardObject = &receivedCard;
    // The boost row takes exactly the rectangle of the received card, as a trade yields one or the
    // other; with both active they would overlap.
    kiln::GameObject& boostRow = tb::Box(received, "Boost", {0.0f, 0.3f, 1.0f, 0.4f});
    auto& boost = boostRow.AddComponent<UIBoostTradeIn>();
    boost.m_name = &PlainTextPro(boostRow, "Name", {0.0f, 0.5f, 1.0f, 0.5f});
    boost.m_ownCount = &PlainTextPro(boostRow, "Owned", {0.0f, 0.0f, 1.0f, 0.5f});
    popup.m_receivedBoostUi = &boost;
    // Hidden at first, so the card's box is the one in view until a boost is shown. The popup
    // reaches the row through m_receivedBoostUi, which is set before this.
    boostRow.SetActive(false);
    popup.m_receivedAmount = &PlainTextPro(received, "Amount", {0.0f, 0.0f, 1.0f, 0.28f});
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.35f, 0.3f, 0.3f, 0.08f}, kTradeAccept);
    tb::Caption(*popup.m_closeButton, "GENERAL_BUTTON_OK");
}

}  // namespace

void UseTradeInPopups() {
    // A repeated call returns here, so each popup name is given its builder once.
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::TradingLockedPopup, BuildTradingLockedPopup);
    ScreenTemplates::UsePopup(PopupNames::TradingNotEnoughCoinsPopup, BuildTradingNotEnoughCoinsPopup);
    ScreenTemplates::UsePopup(PopupNames::TradingNotEnoughAssetsPopup, BuildTradingNotEnoughAssetsPopup);
    ScreenTemplates::UsePopup(PopupNames::TradeClaimBoostPopup, BuildTradeClaimBoostPopup);
    ScreenTemplates::UsePopup(PopupNames::TradingTradeCompletePopup, BuildTradingTradeCompletePopup);
}

}  // namespace pitlune
