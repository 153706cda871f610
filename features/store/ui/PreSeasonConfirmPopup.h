#pragma once
// The pre-season confirmation of a coin or card purchase, asked while the season's score hub is
// open: the coins text for a coin purchase, the drivers text for a card, and a do-not-show-again
// toggle that starts off at every opening. Confirm closes the popup, records the kind as shown for
// the season when the toggle is on, then runs the purchase; reject (or back) closes it and runs
// the refusal. Exactly one of the two runs per opening. Help opens the season score help at the
// page of the purchase's kind.

#include "engine/GameObject.h"
#include "features/store/store/StorePurchaseFlow.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnToggle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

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
    // Opens the season score help popup at a page (0 the season score, 3 coins).
    std::function<void(int32_t)> openHelp;
    std::function<void(std::string_view)> logError;
};

// The season score help page for a purchase kind: the season score's for cards, the coins' for
// coins; none for another kind (the caller opens the default page, 0).
std::optional<int32_t> PreSeasonHelpPage(PreSeasonPurchaseType type);

class UIPreSeasonConfirmPopup : public QuarnPopupBase<UIPreSeasonConfirmPopupData> {
public:
    using Data = UIPreSeasonConfirmPopupData;
    using PurchaseType = PreSeasonPurchaseType;

    UIPreSeasonConfirmPopup() = default;
    UIPreSeasonConfirmPopup(const UIPreSeasonConfirmPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    void Confirm(kiln::GameObject* source) override;
    void Cancel(kiln::GameObject* source) override;
    void OnBackButton() override { Cancel(nullptr); }
    // The help button: the help popup at the page of this opening's kind.
    void OnHelpButton();

    // Designer data: the two texts, the toggle and the help button (optional).
    kiln::Ref<kiln::GameObject> m_coinsText;
    kiln::Ref<kiln::GameObject> m_driversText;
    kiln::Ref<QuarnToggle> m_doNotShowAgain;
    kiln::Ref<kiln::Button> m_helpButton;
    PreSeasonConfirmServices m_services;

private:
    // The opening's actions, taken once: a second press of either button does nothing.
    std::shared_ptr<Data> TakeData();
    std::shared_ptr<Data> m_open;
    // The kind of the last opening (the help button reads it after the answer too).
    PurchaseType m_shownType = PurchaseType::None;
};

}  // namespace pitlune::store
