#pragma once
// The coin pack's confirmation in the program (BuySoftCurrencyPopup, opened with a
// UIBuySoftCurrencyPopupData by the store's coin cards once the pre-season confirmation passed):
// the pack's name, its coins ("Coins") and a buy button with its price ("BuyButton"). The buy
// button closes the popup and buys the pack through the store's purchase flow without a second
// season confirmation; the coins sound plays when it is bought. The close button closes it.
// Opened without a pack, it closes (logged). Main thread only.
//
//     UseBuySoftCurrencyPopup();   // once, before the game runs

#include "engine/Math.h"
#include "features/store/store/StoreItem.h"
#include "ui/core/QuarnPopupBase.h"

#include <memory>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

class UIBuySoftCurrencyPopupData final : public QuarnPopupData {
public:
    explicit UIBuySoftCurrencyPopupData(std::shared_ptr<store::StoreItem> item) : DisplayedStoreItem(std::move(item)) {}
    std::shared_ptr<store::StoreItem> DisplayedStoreItem;
};

struct BuySoftCurrencyPopupLook {
    static constexpr kiln::Color Backdrop{0.30f, 0.24f, 0.06f, 1.0f};
    static constexpr kiln::Color BuyButton{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color CloseButton{0.55f, 0.15f, 0.15f, 1.0f};
};

class UIGameBuySoftCurrencyPopup final : public QuarnPopupBase<UIBuySoftCurrencyPopupData> {
public:
    UIGameBuySoftCurrencyPopup() = default;
    UIGameBuySoftCurrencyPopup(const UIGameBuySoftCurrencyPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<UIBuySoftCurrencyPopupData>& data) override;
    // The buy button: the base confirmation closes the popup, then the pack shown is bought.
    void Confirm(kiln::GameObject* source) override;

    QuarnText* m_purchaseName = nullptr;
    QuarnText* m_purchaseCoinsText = nullptr;
    kiln::Button* m_buyButton = nullptr;
    QuarnText* m_buyPrice = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    std::shared_ptr<store::StoreItem> m_pack;
    bool m_closePending = false;
};

void UseBuySoftCurrencyPopup();

}  // namespace pitlune::client
