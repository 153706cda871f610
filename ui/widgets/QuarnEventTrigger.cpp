/*
 * Puts GateAllows in front of six base handlers and drops a refused event without queuing it. Each
 * handler asks on its own, so a single gesture can consult the gate several times, for example at
 * pointer down and again at click.
 */
#include "ui/widgets/QuarnEventTrigger.h"

#include "ui/core/GestureController.h"

namespace pitlune {

// The multitouch setting is read on each call, so a change applies from the next event.
bool QuarnEventTrigger::GateAllows() const { return GestureController::CanPressButton(0.0f, m_advanced.m_allowMultitouch); }

void QuarnEventTrigger::OnPointerDown(kiln::PointerEventData& data) {
    if (GateAllows()) kiln::EventTrigger::OnPointerDown(data);
}

void QuarnEventTrigger::OnPointerClick(kiln::PointerEventData& data) {
    if (GateAllows()) kiln::EventTrigger::OnPointerClick(data);
}

void QuarnEventTrigger::OnInitializePotentialDrag(kiln::PointerEventData& data) {
    if (GateAllows()) kiln::EventTrigger::OnInitializePotentialDrag(data);
}

void QuarnEventTrigger::OnBeginDrag(kiln::PointerEventData& data) {
    if (GateAllows()) kiln::EventTrigger::OnBeginDrag(data);
}

void QuarnEventTrigger::OnSelect(kiln::BaseEventData& data) {
    if (GateAllows()) kiln::EventTrigger::OnSelect(data);
}

void QuarnEventTrigger::OnSubmit(kiln::BaseEventData& data) {
    if (GateAllows()) kiln::EventTrigger::OnSubmit(data);
}

}  // namespace pitlune
