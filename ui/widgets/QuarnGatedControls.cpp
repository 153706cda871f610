/*
 * Asks the gate before passing clicks to the engine's controls, and uses a flag to tell OnSelect
 * that a pointer press caused the selection.
 */
#include "ui/widgets/QuarnGatedControls.h"

#include "ui/core/GestureController.h"

namespace pitlune {

void QuarnDropdown::OnPointerClick(kiln::PointerEventData& data) {
    if (!GestureController::CanPressButton(0, false)) return;
    kiln::Dropdown::OnPointerClick(data);
}

void QuarnInputField::OnPointerDown(kiln::PointerEventData& data) {
    m_selectingByPointer = true;
    kiln::InputField::OnPointerDown(data);
    // Cleared straight after the base call, or a later selection by keys would not start editing.
    m_selectingByPointer = false;
}

void QuarnInputField::OnSelect(kiln::BaseEventData& data) {
    if (m_selectingByPointer) {
        kiln::Selectable::OnSelect(data);
        return;
    }
    kiln::InputField::OnSelect(data);
}

void QuarnInputField::OnPointerClick(kiln::PointerEventData& data) {
    if (!GestureController::CanPressButton(0, false)) return;
    kiln::InputField::OnPointerClick(data);
}

}  // namespace pitlune
