#pragma once
// The engine's dropdown list and single-line input field behind the shared input gate: a tap
// opens the list or starts editing only when GestureController::CanPressButton(0, false)
// accepts it (no screen loading, input on, outside the gate's pause after another press),
// which also counts as a press for the gate. Every other event reaches the engine's control
// unchanged, so selection and submit from keys still work.

#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"

namespace pitlune {

class QuarnDropdown : public kiln::Dropdown {
public:
    void OnPointerClick(kiln::PointerEventData& data) override;
};

// The engine's field starts editing as soon as a pointer press selects it, before the click
// the gate looks at; this field lets a press select it (its look) and starts editing only on
// the accepted click. Selection by keys or code still starts editing at once.
class QuarnInputField : public kiln::InputField {
public:
    void OnPointerDown(kiln::PointerEventData& data) override;
    void OnPointerClick(kiln::PointerEventData& data) override;
    void OnSelect(kiln::BaseEventData& data) override;

private:
    bool m_selectingByPointer = false;
};

}  // namespace pitlune
