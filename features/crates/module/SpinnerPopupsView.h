#pragma once
// The spinner screen's two popups as the game draws them, over their logic in
// features/crates/ui/SpinnerPopups: the reward popup (PopupNames::SpinnerRewardPopup: the prize
// on the free or gold background, Claim, which for a crate hands its contents to the crate
// opening and reports the claim to the crate manager's analytics) and the drop-rate popup
// (PopupNames::SpinDropRatePopup: one row per slot of the player's wheel, stacked from the top,
// and Close); and the no-spins popup (PopupNames::NoMoreSpinsPopup: home's and the game-mode
// screen's spin entry when neither a free nor a gold spin is the player's; OK closes it, and its
// shade over the whole screen keeps the screen under it out of reach).
//
//     UseSpinnerPopups();   // the crates module, before the game's scene is built

#include "engine/Math.h"
#include "features/crates/ui/SpinnerPopups.h"

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune::client {

class UIGameSpinnerRewardPopup final : public UISpinnerRewardPopup {
public:
    static constexpr kiln::Color k_normalColour{0.12f, 0.22f, 0.38f, 1.0f};
    static constexpr kiln::Color k_goldColour{0.55f, 0.42f, 0.10f, 1.0f};

    UIGameSpinnerRewardPopup() = default;
    UIGameSpinnerRewardPopup(const UIGameSpinnerRewardPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;

    kiln::Button* m_claimButton = nullptr;
};

class UIGameSpinnerDropRatePopup final : public UISpinnerDropRatePopup {
public:
    static constexpr kiln::Color k_backdrop{0.14f, 0.16f, 0.26f, 1.0f};
    static constexpr float k_rowHeight = 0.058f;

    UIGameSpinnerDropRatePopup() = default;
    UIGameSpinnerDropRatePopup(const UIGameSpinnerDropRatePopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // The rows of the wheel, then laid out one under another.
    void OnWillTransitionIn() override;

    kiln::Button* m_closeButton = nullptr;
};

class UIGameNoMoreSpinsPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr kiln::Color k_backdrop{0.14f, 0.16f, 0.26f, 1.0f};

    UIGameNoMoreSpinsPopup() = default;
    UIGameNoMoreSpinsPopup(const UIGameNoMoreSpinsPopup& other);
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    kiln::Button* m_closeButton = nullptr;
};

void UseSpinnerPopups();

}  // namespace pitlune::client
