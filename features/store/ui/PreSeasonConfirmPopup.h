#pragma once
// The pre-season confirmation of a coin or card purchase, asked while the season's score hub is
// open: the coins text for a coin purchase, the drivers text for a card, and a do-not-show-again
// toggle that starts off at every opening. Confirm closes the popup, records the kind as shown for
// the season when the toggle is on, then runs the purchase; reject (or back) closes it and runs
// the refusal. Exactly one of the two runs per opening.

#include "engine/GameObject.h"
#include "features/store/store/StorePurchaseFlow.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnToggle.h"

#include <functional>
#include <memory>

namespace pitlune::store {

class UIPreSeasonConfirmPopupData : public QuarnPopupData {
public:
    UIPreSeasonConfirmPopupData(PreSeasonPurchaseType type, std::function<void()> confirm, std::function<void()> reject)
        : purchaseType(type), onConfirm(std::move(confirm)), onReject(std::move(reject)) {}
    PreSeasonPurchaseType purchaseType = PreSeasonPurchaseType::None;
    std::function<void()> onConfirm;
    std::function<void()> onReject;
};

struct PreSeasonConfirmServices {
    // Records in the save that the confirmation of this kind was shown for the announced season,
    // and writes the save.
    std::function<void(PreSeasonPurchaseType)> recordShown;
};

class UIPreSeasonConfirmPopup : public QuarnPopupBase<UIPreSeasonConfirmPopupData> {
public:
    using Data = UIPreSeasonConfirmPopupData;
    using PurchaseType = PreSeasonPurchaseType;

    UIPreSeasonConfirmPopup() = default;
    UIPreSeasonConfirmPopup(const UIPreSeasonConfirmPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    void Confirm(kiln::GameObject* source) override;
    void Cancel(kiln::GameObject* source) override;
    void OnBackButton() override { Cancel(nullptr); }

    // Designer data: the two texts and the toggle.
    kiln::Ref<kiln::GameObject> m_coinsText;
    kiln::Ref<kiln::GameObject> m_driversText;
    kiln::Ref<QuarnToggle> m_doNotShowAgain;
    PreSeasonConfirmServices m_services;

private:
    // The opening's actions, taken once: a second press of either button does nothing.
    std::shared_ptr<Data> TakeData();
    std::shared_ptr<Data> m_open;
};

}  // namespace pitlune::store
