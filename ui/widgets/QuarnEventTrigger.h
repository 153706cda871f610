#pragma once
// An event trigger whose gesture-starting events pass the input gate first: pointer down,
// pointer click, potential drag, drag begin, select and submit reach the designers' entries
// only when GestureController::CanPressButton(0, multitouch) accepts them, which also counts
// as a press for the gate. Every other event (up, enter, exit, drag, drop, move, drag end,
// cancel, deselect, scroll, update-selected) goes straight through, so a pointer-up entry runs
// even when its pointer-down was refused.

#include "engine/ui/Selectable.h"

namespace pitlune {

class QuarnEventTrigger : public kiln::EventTrigger {
public:
    struct UIAdvancedBlock {
        bool m_allowMultitouch = true;
    };

    void OnPointerDown(kiln::PointerEventData& data) override;
    void OnPointerClick(kiln::PointerEventData& data) override;
    void OnInitializePotentialDrag(kiln::PointerEventData& data) override;
    void OnBeginDrag(kiln::PointerEventData& data) override;
    void OnSelect(kiln::BaseEventData& data) override;
    void OnSubmit(kiln::BaseEventData& data) override;

    UIAdvancedBlock m_advanced;

protected:
    bool GateAllows() const;
};

}  // namespace pitlune
