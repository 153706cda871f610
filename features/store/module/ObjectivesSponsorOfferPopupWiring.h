#pragma once
// The objectives store's purchase popup in the program (ObjectivesSponsorOfferPopup, opened with
// an ObjectivesSponsorOfferPopupData by a tap on an entry of the store's objectives section): the
// entry's name and amount ("Name", "Amount"), its price in objective points ("Price"), and, when
// the campaign's points do not cover it, a note saying so ("NotEnoughPoints") with the way to earn
// them ("EarnPointsButton": the popup closes and the objectives screen opens). The purchase
// button ("PurchaseButton") buys the entry through the store's purchase flow: a success closes
// the popup, a refusal leaves it open. The animator holds the bool "HasEnoughPoints". Opened
// without an entry, it closes (logged). Main thread only.
//
//     UseObjectivesSponsorOfferPopup();   // once, before the game runs

#include "engine/Math.h"
#include "features/progression/module/ObjectivesStoreRow.h"
#include "features/progression/objectives/ObjectivesStoreViews.h"
#include "ui/core/QuarnPopupBase.h"

#include <memory>

namespace kiln {
class Animator;
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {
class QuarnText;
}  // namespace pitlune

namespace pitlune::client {

struct ObjectivesSponsorOfferPopupLook {
    static constexpr kiln::Color Backdrop{0.18f, 0.12f, 0.32f, 1.0f};
    static constexpr kiln::Color PurchaseButton{0.15f, 0.60f, 0.25f, 1.0f};
    static constexpr kiln::Color EarnPointsButton{0.25f, 0.35f, 0.70f, 1.0f};
    static constexpr kiln::Color CloseButton{0.55f, 0.15f, 0.15f, 1.0f};
};

class UIGameObjectivesSponsorOfferPopup final : public QuarnPopupBase<ObjectivesSponsorOfferPopupData> {
public:
    UIGameObjectivesSponsorOfferPopup() = default;
    UIGameObjectivesSponsorOfferPopup(const UIGameObjectivesSponsorOfferPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnDataReceived(const std::shared_ptr<ObjectivesSponsorOfferPopupData>& data) override;

    // The entry shown (none before the first opening).
    const std::shared_ptr<Objectives::ObjectiveStoreItem>& Item() const { return m_item; }
    bool HasEnoughPoints() const { return m_logic != nullptr && m_logic->HasEnoughPoints(); }

    QuarnText* m_name = nullptr;
    QuarnText* m_amount = nullptr;
    QuarnText* m_price = nullptr;
    kiln::GameObject* m_notEnoughPoints = nullptr;
    kiln::Animator* m_animator = nullptr;
    kiln::Button* m_purchaseButton = nullptr;
    kiln::Button* m_earnPointsButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

private:
    std::unique_ptr<Objectives::UIObjectivesSponsorOfferPopup> m_logic;
    std::shared_ptr<Objectives::ObjectiveStoreItem> m_item;
    bool m_closePending = false;
};

void UseObjectivesSponsorOfferPopup();

}  // namespace pitlune::client
