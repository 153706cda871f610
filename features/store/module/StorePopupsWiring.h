#pragma once
// The store's popups that other features open, in the program: code-built templates over their
// behaviours.
// - MiniStorePopupCoins and MiniStorePopupBucks, opened by the game's currency check (the
//   openMiniStore of rows::StorePurchasesOfGame, with a rows::MiniStoreOpening: a card upgrade, a
//   name change's fee, a race entry...): the coin mini store quotes the missing coins in cash
//   ("api/game/currencyprice") and buys them ("api/game/purchasecoins") once the cash check
//   passes; the cash mini store shows up to three cash packs and the smallest current offer that
//   covers the missing cash (reported to the offers' analytics as shown and seen, and its
//   purchase's start and end, placed in "MiniStorePopUp"). Either closes after its purchase; its
//   store button closes every
//   popup and shows the store at the coin or the cash packs. While one is open the top bar draws
//   in front of it (the bars' own rule, over the screen manager's open popups).
// - PowerUpExpiredPopUp, opened by the power-ups manager with the ended types (a
//   std::vector<PowerUpType> as its payload): the description says whether the store sells
//   them; the "not today" toggle is kept by either button as a hidden-until time one day after
//   the server time; close closes, buy closes and shows the store at its power-ups.
// Main thread only.
//
//     UseStorePopups();          // once, before the game runs
//     UseCoinMiniStorePopup();   // likewise (see below)

#include "engine/Math.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/store/ui/MiniStorePopups.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

// The templates' colours, for captures read back by position.
struct StorePopupColours {
    static constexpr kiln::Color Coins{0.30f, 0.24f, 0.06f, 1.0f};
    static constexpr kiln::Color Bucks{0.06f, 0.26f, 0.16f, 1.0f};
    static constexpr kiln::Color PowerUpExpired{0.22f, 0.10f, 0.28f, 1.0f};
    static constexpr kiln::Color Button{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color StoreButton{0.20f, 0.35f, 0.75f, 1.0f};
    static constexpr kiln::Color CloseButton{0.55f, 0.15f, 0.15f, 1.0f};
};

// The coin mini store: the missing coins, the cash quote once it has arrived, buy, store, close.
class UIGameMiniStorePopupCoins final : public QuarnPopupBase<rows::MiniStoreOpening> {
public:
    UIGameMiniStorePopupCoins() = default;
    UIGameMiniStorePopupCoins(const UIGameMiniStorePopupCoins& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<rows::MiniStoreOpening>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    // None before the popup wakes.
    store::UIMiniStorePopupCoins* Behaviour() { return m_behaviour.get(); }

    QuarnText* m_coinsAmountLabel = nullptr;
    QuarnText* m_purchasePriceLabel = nullptr;
    kiln::Button* m_buyButton = nullptr;
    kiln::Button* m_storeButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    std::unique_ptr<store::UIMiniStorePopupCoins> m_behaviour;
    std::string m_shownPrice;
};

// The cash mini store: up to three packs (each its amount and price, its own buy button), the
// offer that covers the missing cash when one runs, store, close.
class UIGameMiniStorePopupBucks final : public QuarnPopupBase<rows::MiniStoreOpening> {
public:
    static constexpr std::size_t k_packSlots = 3;

    UIGameMiniStorePopupBucks() = default;
    UIGameMiniStorePopupBucks(const UIGameMiniStorePopupBucks& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<rows::MiniStoreOpening>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    // The offer's buy press: bought through the offers' purchase flow; its success closes both
    // mini stores.
    void PurchaseShownOffer();

    // None before the popup wakes.
    store::UIMiniStorePopupBucks* Behaviour() { return m_behaviour.get(); }

    std::array<kiln::Button*, k_packSlots> m_packButtons{};
    std::array<QuarnText*, k_packSlots> m_packLabels{};
    kiln::GameObject* m_offerContainer = nullptr;
    QuarnText* m_offerLabel = nullptr;
    kiln::Button* m_offerButton = nullptr;
    kiln::Button* m_storeButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    std::unique_ptr<store::UIMiniStorePopupBucks> m_behaviour;
};

// The ended power-ups' notice.
class UIGamePowerUpExpiredPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr const char* k_logSectionName = "UIPowerUpExpiredPopup";
    static constexpr const char* k_closeAnalyticsActionValue = "Close";
    static constexpr const char* k_buyAnalyticsActionValue = "Buy";

    UIGamePowerUpExpiredPopup() = default;
    UIGamePowerUpExpiredPopup(const UIGamePowerUpExpiredPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void RefreshContent(const EventParameter& payload) override;
    void Update() override;

    // Bound to the toggle and the two buttons.
    void ToggleDoNotShow();
    void ClosePressed();
    void BuyPressed();

    const std::vector<PowerUpType>& PowerUpTypes() const { return m_powerUpTypes; }
    bool DoNotShowToday() const { return m_doNotShowToday; }
    // Whether the store sells one of the types (the buy button shows only then).
    bool StoreHasIt() const { return m_storeHasIt; }

    QuarnText* m_powerUpDescription = nullptr;
    kiln::GameObject* m_doNotShowHighlight = nullptr;  // the toggle's tick
    kiln::Button* m_toggleButton = nullptr;
    kiln::Button* m_buyButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    void ApplyToggle() const;
    std::string TypeNames() const;

    std::vector<PowerUpType> m_powerUpTypes;
    bool m_doNotShowToday = false;
    bool m_storeHasIt = false;
    bool m_closePending = false;
};

// The cash mini store's and the expired power-ups' templates; a second call does nothing.
void UseStorePopups();
// The coin mini store's template; a second call does nothing. It asks the backend for its quote
// ("api/game/currencyprice") as it opens, so a composition without a backend that answers it
// (a test of the other popups alone) may leave it out.
void UseCoinMiniStorePopup();

}  // namespace pitlune::client
