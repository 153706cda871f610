#pragma once
// The "Diagnostics" page: the quality level and its steps, a frame-rate override, the frame-rate
// read-out's switch, the race track, UI rendering and simulation switches, a burst of sync
// requests, a break of the screen manager, the device's facts and the emulator check. Each
// neighbour is the game's, looked up at the press; a missing one leaves its control inert (an
// action that needs a race and has none throws, and the panel shows the error).

#include "app/core/DevicePlatform.h"
#include "app/core/FrameCounters.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

struct DebugDiagnosticsServices {
    std::function<int32_t()> qualityLevel;
    // One quality level up or down (+1 or -1), then the shader level for the new one.
    std::function<void(int32_t step)> stepQuality;
    // The game's frame rate: 30, 60 or 120 frames per second, vertical sync off.
    std::function<void(int32_t framesPerSecond)> setFrameRate;
    std::function<FPSCounter*()> fpsCounter;  // the diagnostics singleton's counter
    std::function<void()> toggleTrack;         // the current race's track object; throws without a race
    std::function<void()> toggleUiRendering;   // the "ScreenSpaceCamera" object's camera
    std::function<void()> destroyScreenManager;
    std::function<void()> toggleSimulation;   // the in-process race host's pause
    std::function<void()> spamRequests;       // 300 sync requests, no callbacks
    std::function<core::DeviceFacts()> deviceFacts;
    // The detected emulator's name, empty when none is detected.
    std::function<std::string()> detectEmulator;
};

class DebugDiagnostics : public DebugSectionBehaviour {
public:
    static constexpr std::array<int32_t, 3> k_targetFrameRates = {30, 60, 120};
    static constexpr std::array<const char*, 3> k_targetFrameRateLabels = {"ThirtyFramesPerSecond", "SixtyFramesPerSecond",
                                                                           "ALotFramesPerSecond"};

    DebugDiagnostics(DebugGui& gui, DebugDiagnosticsServices services);

    int32_t CurrentFpsMode() const { return m_currentFPSMode; }
    const std::string& EmulatorDetection() const { return m_emulatorDetectionString; }

protected:
    void draw() override;

private:
    DebugDiagnosticsServices m_services;
    int32_t m_currentFPSMode = 0;
    bool m_overrideFrameRate = false;
    std::string m_emulatorDetectionString;
};

// One GUI pass of the corner frame-rate read-out ("FPS: " and the counter's number), over
// whatever the screen shows: nothing before the read-out's start time, then fading in. The debug
// composition draws it while the diagnostics counter's "Toggle FPS" is on.
void DrawFpsReadout(DebugGui& gui, QuarnFPSCounter& readout, double time, double unscaledDeltaTime, float width,
                    float height);

}  // namespace pitlune
