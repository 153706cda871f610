#pragma once
// The two offer popups the home chains and the start links open, built in code as plain boxes
// over the store's views:
//   - HomeScreenOffersPopup: today's deals or the new driver-unlock offers, a row per single
//     offer (its name, price and buy button) or per offer group (the group's shown offer and its
//     counter), the do-not-show-today option for today's deals, the way to the store and the
//     close button;
//   - NewSpecialOfferPopup: one offer or one compensation deal with its buy (or claim) button;
//     an offer no longer found closes the popup once it has opened.
// The chains name offers by id: each id is looked up in the live offers manager when the popup
// opens (`GetValidOfferById`), so an offer that ended in between is left out. Purchases go
// through the offers' purchase flow (`PurchaseOfferOfGame`, the store's checks with the
// backend's offer claim), after the coin or cash confirmation and the balance check (the mini
// store opens when the balance is short). Main thread only.
//
//     UseHomeOfferPopups();   // once, before the game runs (beside UseHomePopups)

#include "engine/Math.h"
#include "features/store/ui/OfferPopups.h"
#include "ui/core/QuarnPopupBase.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Animator;
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace kiln

namespace pitlune {
class QuarnText;
class QuarnTextPro;
}

namespace pitlune::client {

// The popups' flat colours, read back from captures: the backdrops and a row's panel.
struct HomeOfferPopupColours {
    static constexpr kiln::Color DailyDeals{0.18f, 0.12f, 0.05f, 1.0f};
    static constexpr kiln::Color SpecialOffer{0.05f, 0.16f, 0.14f, 1.0f};
    static constexpr kiln::Color Row{0.35f, 0.25f, 0.10f, 1.0f};
    static constexpr kiln::Color Buy{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color Close{0.75f, 0.15f, 0.15f, 1.0f};
};

// How far an object lies from the middle of a scroll view's viewport along the way the view
// scrolls (both ways: the distance in the plane and depth). The offers popup marks a row seen
// once this falls below 250 as the list moves.
float ScrollFocusDistance(const kiln::ScrollRect& scroll, const kiln::Transform& object);

// The store's widget services over the live game: the server clock, the currency confirmation
// and balance check, the offers manager's processing state and refresh, the store manager's
// purchase, the expired and error notices, the popups closed by name.
store::OfferItemServices HomeOfferItemServices();
// The offers manager's analytics reports as the offer views raise them.
store::OfferViewAnalytics HomeOfferViewAnalytics();

class UIHomeOffersPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr std::size_t k_rowSlots = 4;  // rows past these are made but not drawn

    UIHomeOffersPopup() = default;
    UIHomeOffersPopup(const UIHomeOffersPopup& other);
    ~UIHomeOffersPopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    // The payload is the chains' HomeScreenOffersData.
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void Update() override;

    store::UIHomeScreenOffersPopup* Behaviour() { return m_popup.get(); }
    // The receipts the payload's ids named, in the payload's order, those still valid only.
    const store::ReceiptGroup& Receipts() const { return m_receipts; }
    void Draw();

    // Designer data: the title and the size animator, the rows' scroll view (its viewport clips the
    // rows; its content holds the row slots, sized to the rows shown), one slot per row (panel,
    // name, price and buy button), the do-not-show option with its highlight, the store and close
    // buttons.
    QuarnTextPro* m_titleLabel = nullptr;
    kiln::Animator* m_sizeAnimatorObject = nullptr;  // its "OfferAmount" is the row count
    kiln::ScrollRect* m_rowsScroll = nullptr;
    kiln::RectTransform* m_rowsContent = nullptr;
    std::array<kiln::GameObject*, k_rowSlots> m_rowPanels{};
    std::array<QuarnText*, k_rowSlots> m_rowNames{};
    std::array<QuarnText*, k_rowSlots> m_rowPrices{};
    std::array<kiln::Button*, k_rowSlots> m_rowBuyButtons{};
    kiln::GameObject* m_doNotShowContainerObject = nullptr;
    kiln::GameObject* m_doNotShowHighlightObject = nullptr;
    kiln::Button* m_doNotShowButton = nullptr;
    kiln::Button* m_storeButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    void Buy(std::size_t slot);
    // The content as tall as `count` rows (at least the viewport), the slots stacked from its top.
    void LayOutRows(std::size_t count);
    std::unique_ptr<store::UIHomeScreenOffersPopup> m_popup;
    store::ReceiptGroup m_receipts;
    std::size_t m_laidOutRows = k_rowSlots + 1;  // none laid out yet
    uint32_t m_scrollListener = 0;
    bool m_listening = false;
};

class UIHomeNewSpecialOfferPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIHomeNewSpecialOfferPopup() = default;
    UIHomeNewSpecialOfferPopup(const UIHomeNewSpecialOfferPopup& other);
    ~UIHomeNewSpecialOfferPopup() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    // The payload is the chains' (or a start link's) NewSpecialOfferData.
    void RefreshContent(const EventParameter& payload) override;
    void OnHasTransitionedIn() override;
    // A compensation deal takes the back press; any other offer closes as usual.
    void OnBackButton() override;

    store::UINewSpecialOfferPopup* Behaviour() { return m_popup.get(); }
    void Draw();

    // Designer data: the offer's name and price, the buy button, the close button (hidden for a
    // compensation deal, which is claimed, not dismissed).
    QuarnText* m_offerName = nullptr;
    QuarnText* m_price = nullptr;
    kiln::Button* m_buyButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    std::unique_ptr<store::UINewSpecialOfferPopup> m_popup;
    std::shared_ptr<store::OfferReceipt> m_shown;
};

// The two popups' templates.
void UseHomeOfferPopups();

// Buys or claims an offer through the game's offer purchase flow: the balance check, the season
// confirmation of an offer with a driver or car part while the score hub is open, the loading
// popup and purchase sound, the claim sent as the backend's offer claim ("api/game/claimofferv3";
// the store entry route refuses offer ids), one offer at a time (a second call meanwhile is
// refused). The store page's offers, the home popups' and the cash mini store's bonus offers buy
// through it. Exactly one callback runs: `onFailure` when the purchase is refused, cancelled or
// fails, and when it cannot start (another runs, the balance is short and the mini store opens
// for the offer instead, purchasing is switched off).
void PurchaseOfferOfGame(const std::shared_ptr<store::OfferReceipt>& receipt, std::function<void()> onSuccess,
                         std::function<void()> onFailure = {});

}  // namespace pitlune::client
