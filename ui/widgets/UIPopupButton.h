#pragma once
// Makes a button open the yes/no popup: when its object first becomes active it takes the
// first game button on its object or below, switches it to the custom action and adds its own
// click handler, which shows the designer's popup settings with the two designer event lists
// as the yes and no callbacks (and no close callback).

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UIEvent.h"
#include "ui/core/UIPopupSettings.h"

#include <memory>

namespace pitlune {

class QuarnButton;

class UIPopupButton : public kiln::Component {
public:
    static constexpr const char* k_logSection = "UIPopupButton";

    UIPopupButton() = default;
    UIPopupButton(const UIPopupButton& other)
        : kiln::Component(other), m_popup(other.m_popup), CustomYesAction(other.CustomYesAction),
          CustomNoAction(other.CustomNoAction) {}

    void Awake() override;
    void OnClickButton();
    void ShowPopup();

    QuarnButton* Button() const { return m_button.Get(); }

    // Designer data.
    std::shared_ptr<UIPopupSettings> m_popup;
    kiln::UIEvent<> CustomYesAction;
    kiln::UIEvent<> CustomNoAction;

private:
    kiln::Ref<QuarnButton> m_button;
};

}  // namespace pitlune
