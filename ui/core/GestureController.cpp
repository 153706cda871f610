/*
 * Keeps one gate state in a function-local static and reaches it through Current(), which starts
 * it afresh when the engine differs. A press passes the switches first, then the loading grace,
 * then the spacing between presses, and only an accepted press moves the next time on.
 */
#include "ui/core/GestureController.h"

#include "engine/Engine.h"

namespace pitlune {

GestureController::State& GestureController::Current() {
    static State state;
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // The serial tells apart two engines that happen to get the same address.
    const uint64_t serial = engine != nullptr ? engine->GetSerial() : 0;
    if (state.engine != engine || state.engineSerial != serial) {
        state = State{};
        state.engine = engine;
        state.engineSerial = serial;
    }
    return state;
}

double GestureController::Now() {
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetUnscaledTimeAsDouble() : 0.0;
}

bool GestureController::CanPressButton(float delay, bool allowMultitouch) {
    State& gate = Current();
    const double now = Now();
    if (!gate.inputIsEnabled || gate.waitingForScreens) return false;
    if (now < gate.nextFrameTimer) return false;
    if (now < gate.nextButtonPress && !allowMultitouch) return false;
    // Accepted at 10.0 with delay 0.5, the next ordinary press is taken from 10.75; multitouch
    // presses push it back too.
    gate.nextButtonPress = now + k_buttonPressDeltaTime + delay;
    return true;
}

bool GestureController::WaitingForScreens() { return Current().waitingForScreens; }

void GestureController::SetWaitingForScreens(bool waiting) {
    State& gate = Current();
    // Clearing a flag that is already clear does not restart the grace.
    if (gate.waitingForScreens && !waiting) gate.nextFrameTimer = Now() + k_nextFrameTime;
    gate.waitingForScreens = waiting;
}

bool GestureController::CanDrag() { return Current().dragIsEnabled; }
void GestureController::EnableDrag(bool state) { Current().dragIsEnabled = state; }
void GestureController::EnableInput(bool state) { Current().inputIsEnabled = state; }
bool GestureController::InputEnabled() { return Current().inputIsEnabled; }

}  // namespace pitlune
