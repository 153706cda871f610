#include "ui/core/GestureController.h"

#include "engine/Engine.h"

namespace pitlune {

namespace {

// The engine's serial when it has one; else its frame count, which a new engine at the
// address of an old one starts again from 0.
template <typename E>
uint64_t EngineIdentity(const E& engine, uint64_t previous, bool& changed) {
    if constexpr (requires { engine.GetSerial(); }) {
        const uint64_t serial = engine.GetSerial();
        changed = serial != previous;
        return serial;
    } else {
        const auto frames = static_cast<uint64_t>(engine.GetTime().GetFrameCount());
        changed = frames < previous;
        return frames;
    }
}

}  // namespace

GestureController::State& GestureController::Current() {
    static State state;
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    bool changed = state.engine != engine;
    if (engine != nullptr) {
        bool identityChanged = false;
        const uint64_t identity = EngineIdentity(*engine, state.engineSerial, identityChanged);
        changed = changed || identityChanged;
        if (changed) state = State{};
        state.engineSerial = identity;
    } else if (changed) {
        state = State{};
    }
    state.engine = engine;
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
    gate.nextButtonPress = now + k_buttonPressDeltaTime + delay;
    return true;
}

bool GestureController::WaitingForScreens() { return Current().waitingForScreens; }

void GestureController::SetWaitingForScreens(bool waiting) {
    State& gate = Current();
    if (gate.waitingForScreens && !waiting) gate.nextFrameTimer = Now() + k_nextFrameTime;
    gate.waitingForScreens = waiting;
}

bool GestureController::CanDrag() { return Current().dragIsEnabled; }
void GestureController::EnableDrag(bool state) { Current().dragIsEnabled = state; }
void GestureController::EnableInput(bool state) { Current().inputIsEnabled = state; }
bool GestureController::InputEnabled() { return Current().inputIsEnabled; }

}  // namespace pitlune
