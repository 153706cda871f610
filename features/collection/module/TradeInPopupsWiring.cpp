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
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {
namespace {

namespace tb = template_boxes;

constexpr kiln::Color kTradeBackdrop{0.16f, 0.14f, 0.28f, 1.0f};
constexpr kiln::Color kTradeAccept{0.30f, 0.70f, 0.35f, 1.0f};
constexpr kiln::Color kTradeClose{0.45f, 0.45f, 0.50f, 1.0f};

// The trade's services of the game: the session's trade time, the card manager's offer and
// coin cost, the loading popup and the trade screen.
TradeInServices GameTradeInServices() {
    TradeInServices services;
    services.nextAssetsTradeTimestamp = [] {
        const SessionState* session = Game::BackendSessionState();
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
            onFailure();
        }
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
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::GoToScreen,
            EventParameter(EventParameterArray{EventParameter(ScreenNames::TradeMaxAssetScreen), EventParameter(std::move(data))}));
    };
    return services;
}

void Bind(kiln::Button* button, std::function<void()> action) {
    if (button != nullptr) button->onClick.AddListener(std::move(action));
}

class UIGameTradingLockedPopup final : public UITradingLockedPopup {
public:
    UIGameTradingLockedPopup() = default;
    UIGameTradingLockedPopup(const UIGameTradingLockedPopup& other) : UITradingLockedPopup(other), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        UITradingLockedPopup::RemapReferences(remap);
        remap(m_closeButton);
    }
    void Awake() override {
        UITradingLockedPopup::Awake();
        m_services = GameTradeInServices();
        Bind(m_closeButton, [this] { OnBackButton(); });
    }
    kiln::Button* m_closeButton = nullptr;
};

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
        m_services = GameTradeInServices();
        Bind(m_tradeButton, [this] { OpenTradingScreen(); });
        Bind(m_closeButton, [this] { Close(); });
    }
    kiln::Button* m_tradeButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

template <typename Popup>
Popup& TradePopupRoot(kiln::GameObject& root, PopupNames name, kiln::GameObject*& canvas) {
    canvas = &TemplateCanvas(root);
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
    QuarnText& countdown = tb::LiteralWhiteLabel(*canvas, "Countdown", {0.25f, 0.48f, 0.5f, 0.08f});
    popup.m_timer = &countdown.GetGameObject().AddComponent<CountdownTimer>();
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.35f, 0.3f, 0.3f, 0.08f}, kTradeClose);
    tb::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

void BuildTradingNotEnoughCoinsPopup(kiln::GameObject& root) {
    kiln::GameObject* canvas = nullptr;
    auto& popup = TradePopupRoot<UIGameTradingNotEnoughCoinsPopup>(root, PopupNames::TradingNotEnoughCoinsPopup, canvas);
    auto& title = tb::Box(*canvas, "Title", {0.25f, 0.58f, 0.5f, 0.1f}).AddComponent<QuarnTextPro>();
    title.SetNoLocalisationNeeded(true);
    popup.m_contentTitleText = &title;
    popup.m_tradeButton = &tb::ButtonPanel(*canvas, "OpenTradingButton", {0.25f, 0.3f, 0.22f, 0.08f}, kTradeAccept);
    tb::Caption(*popup.m_tradeButton, "ASSET_TRADING_OPEN");
    popup.m_closeButton = &tb::ButtonPanel(*canvas, "CloseButton", {0.53f, 0.3f, 0.22f, 0.08f}, kTradeClose);
    tb::Caption(*popup.m_closeButton, "CARD_STATS_CLOSE");
}

}  // namespace

void UseTradeInPopups() {
    static bool used = false;
    if (used) return;
    used = true;
    ScreenTemplates::UsePopup(PopupNames::TradingLockedPopup, BuildTradingLockedPopup);
    ScreenTemplates::UsePopup(PopupNames::TradingNotEnoughCoinsPopup, BuildTradingNotEnoughCoinsPopup);
}

}  // namespace pitlune
