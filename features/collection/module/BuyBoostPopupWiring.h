#pragma once
// The buy-boost popup in the program (BuyBoostPopup, opened with a UIBuyBoostPopupData by the
// store's boost cards and the cards screen's standard boosts): the boost's name, the copies the
// player owns, one row per effect ("Effects/Effect<i>": the effect's name and its value at the
// boost's tier) and one button per store pack of the boost ("Pack<i>", fewest copies first: "+N"
// and the price). A pack's tap buys it through the store's purchase flow; the owned count follows
// BoostsChanged and the rows' "On" the balances (CurrencyChanged) while the popup is open. In a
// race's qualifying-end countdown a pack goes to the race server instead (its bucks checked first,
// the bucks mini store opening when short; one at a time until the race confirms, which closes the
// popup, or a bounded wait ends). The close button closes it. Opened without a boost the card manager knows, it closes (logged).
// Main thread only.
//
//     UseBuyBoostPopup();   // once, before the game runs

#include "engine/Math.h"
#include "features/collection/ui/BoostPopups.h"
#include "foundation/RouterSubscription.h"

#include <array>
#include <memory>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

struct BuyBoostPopupLook {
    static constexpr kiln::Color Backdrop{0.16f, 0.20f, 0.38f, 1.0f};
    static constexpr kiln::Color PackOn{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color CloseButton{0.55f, 0.15f, 0.15f, 1.0f};
    static constexpr std::size_t k_packSlots = 3;
    static constexpr std::size_t k_effectSlots = 9;  // a boost's tiers: one per effect type
};

class UIGameBuyBoostPopup final : public QuarnPopupBase<UIBuyBoostPopupData> {
public:
    UIGameBuyBoostPopup() = default;
    UIGameBuyBoostPopup(const UIGameBuyBoostPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<UIBuyBoostPopupData>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    // The boost shown (empty before the first data), and the popup open on it now.
    const std::string& BoostId() const { return m_boostId; }
    static UIGameBuyBoostPopup* Shown();
    // None before the popup wakes.
    UIBuyBoostPopup* Behaviour() { return m_behaviour.get(); }

    QuarnText* m_boostName = nullptr;
    QuarnText* m_ownedLabel = nullptr;
    std::array<QuarnText*, BuyBoostPopupLook::k_effectSlots> m_effects{};
    std::array<kiln::Button*, BuyBoostPopupLook::k_packSlots> m_packButtons{};
    std::array<QuarnText*, BuyBoostPopupLook::k_packSlots> m_packAmounts{};
    std::array<QuarnText*, BuyBoostPopupLook::k_packSlots> m_packPrices{};
    kiln::Button* m_closeButton = nullptr;

private:
    void ShowInfo();
    void ShowRows();

    std::unique_ptr<UIBuyBoostPopup> m_behaviour;
    std::shared_ptr<InRaceBoostPurchase> m_inRacePurchase;
    std::string m_boostId;
    RouterSubscription m_boostsChanged, m_currencyChanged;
    bool m_closePending = false;
};

void UseBuyBoostPopup();

}  // namespace pitlune::client
