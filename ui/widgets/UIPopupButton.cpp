#include "ui/widgets/UIPopupButton.h"

#include "engine/GameObject.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/UIYesNoPopup.h"

namespace pitlune {

void UIPopupButton::Awake() {
    QuarnButton* button = GetGameObject().GetComponentInChildren<QuarnButton>();
    if (button == nullptr) {
        QZLogUtil::LogError(k_logSection, "No button to attach popup to!", &GetGameObject());
        return;
    }
    m_button = button;
    button->SetActionType(ButtonActionType::Custom);
    // The button's click list is its custom list from its own creation on; adding to both
    // reaches it once whether the button woke before this component or wakes after it.
    const auto onClick = [this] { OnClickButton(); };
    button->m_customEvents.AddListener(onClick);
    button->onClick.AddListener(onClick);
}

void UIPopupButton::OnClickButton() { ShowPopup(); }

void UIPopupButton::ShowPopup() {
    // The popup may outlive this component (its screen closed under it): the callbacks check.
    const kiln::Ref<UIPopupButton> self(this);
    UIYesNoPopup::Show(
        m_popup,
        [self] {
            if (UIPopupButton* button = self.Get()) button->CustomYesAction.Invoke();
        },
        [self] {
            if (UIPopupButton* button = self.Get()) button->CustomNoAction.Invoke();
        },
        nullptr);
}

}  // namespace pitlune
