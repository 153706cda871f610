#pragma once
// The consent flow's age gates as screens of the game, with the program's templates.
//
// The game's gate ("AgeGateScreen") asks for an age group with four buttons; a pick opens the
// confirmation ("AgeGateConfirmPopup"), which names the group: confirm answers the gate, cancel
// closes the popup and the player chooses again. The platform's plain gate
// ("BasicAgeGateScreen") answers at the first button, styled from the gate's designer values.
// The consent flow shows a gate by its Show; the gate's presenter, set here, opens its screen
// unless the client program's scripted answer already answered it. The phone's back on a gate
// leaves the game, as it does on the first screen.

#include "platform/social/consent/AgeStrategies.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <memory>
#include <string>

namespace kiln {
class Button;
}  // namespace kiln

namespace pitlune {

class PlatformSocialServices;
class QuarnText;

class UIAgeGateScreen : public QuarnScreenBase {
public:
    UIAgeGateScreen() = default;
    UIAgeGateScreen(const UIAgeGateScreen& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnBackButton() override;
    // An age button: the group is kept and the confirmation opens.
    void AgeGroupSelected(AgeGroup group);

    std::shared_ptr<QZAgeGateStrategy> m_gate;
    std::array<kiln::Button*, 4> m_buttons{};
};

class UIAgeGateConfirmPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    UIAgeGateConfirmPopup() = default;
    UIAgeGateConfirmPopup(const UIAgeGateConfirmPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // The subtitle names the group picked.
    void OnWillTransitionIn() override;
    void ConfirmAgeSelection();
    void RejectAndReshowAgeSelection();
    void OnBackButton() override { RejectAndReshowAgeSelection(); }

    std::shared_ptr<QZAgeGateStrategy> m_gate;
    kiln::Ref<QuarnText> m_confirmationSubtitleText;
    kiln::Button* m_confirmButton = nullptr;
    kiln::Button* m_cancelButton = nullptr;
};

class UIBasicAgeGateScreen : public QuarnScreenBase {
public:
    UIBasicAgeGateScreen() = default;
    UIBasicAgeGateScreen(const UIBasicAgeGateScreen& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // Styles the gate from its designer values: the logo (hidden without a sprite), the
    // background's tint, each button's images ("DropShadow", "ButtonPressed", "ButtonImage",
    // each only with its sprite, inset by its offset) under its label in the text colour.
    void Start() override;
    void OnBackButton() override;

    std::shared_ptr<BasicAgeGateStrategy> m_gate;
    kiln::Ref<kiln::GameObject> m_logo;
    kiln::Ref<kiln::GameObject> m_background;
    kiln::Ref<QuarnText> m_titleText;
    std::array<kiln::Button*, 4> m_buttons{};
};

// Registers the three templates over the social services' gates and sets the gates' presenters.
void UseAgeGateScreens(PlatformSocialServices& social);

}  // namespace pitlune
