#pragma once
// The process-wide input gate. Every button press, pointer event of the widgets and the back
// key ask it first: presses come at least 0.25 s apart, and none is taken while screens that
// are to open are loading or for 0.06 s after they have loaded. Times are the current engine's
// unscaled time, which slow motion and game pause do not affect.
//
// The state belongs to the current engine: a new engine (each test world, a restart) starts
// with a fresh gate, so no press is taken in its first 0.25 s.
//
// Main thread only; nothing is locked.

#include <cstdint>

namespace kiln {
class Engine;
}

namespace pitlune {

class GestureController {
public:
    GestureController() = delete;

    static constexpr float k_buttonPressDeltaTime = 0.25f;
    static constexpr float k_nextFrameTime = 0.06f;

    // Accepts a press (and pushes the next one back by 0.25 s + delay) or refuses it; a
    // multitouch press is not held back by the previous press, only by loading and its grace.
    static bool CanPressButton(float delay, bool allowMultitouch);

    static bool WaitingForScreens();
    // Clearing the flag arms the 0.06 s grace.
    static void SetWaitingForScreens(bool waiting);

    static bool CanDrag();
    static void EnableDrag(bool state);
    static void EnableInput(bool state);
    static bool InputEnabled();

private:
    struct State {
        const kiln::Engine* engine = nullptr;
        uint64_t engineSerial = 0;
        double nextButtonPress = k_buttonPressDeltaTime;
        double nextFrameTimer = 0.0;
        bool inputIsEnabled = true;
        bool waitingForScreens = false;
        bool dragIsEnabled = true;
    };

    // The gate of the current engine, made fresh when the engine changed.
    static State& Current();
    static double Now();
};

}  // namespace pitlune
