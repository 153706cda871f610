#pragma once
// Runs an engine without a window: frames at a chosen rate, on a virtual clock (each frame
// moves the clock by exactly one frame step, so runs repeat exactly) or on the real clock
// (frames paced to the rate). The host also stands in for the operating system's pause,
// focus and quit notifications.

#include "engine/Engine.h"
#include "engine/TimeSource.h"

#include <functional>
#include <memory>

namespace kiln {

enum class ClockMode { Virtual, Real };

class HeadlessHost {
public:
    // The config's time source is replaced by the one the mode needs.
    explicit HeadlessHost(EngineConfig config = {}, ClockMode mode = ClockMode::Virtual);

    Engine& GetEngine() { return *m_engine; }
    ClockMode GetMode() const { return m_mode; }
    // The virtual clock; null in real time.
    VirtualTimeSource* GetClock() { return m_clock.get(); }

    // Runs up to `frames` frames at the rate; stops early once the application asks to quit.
    // Gives the number of frames run. A rate that is not positive fails with ArgumentException.
    int RunFrames(int frames, double framesPerSecond);
    // Runs frames until the condition holds after a frame, at most `maxFrames`; true if it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames, double framesPerSecond);
    // The screen the engine draws on: its size in pixels and its safe area (see Screen.h).
    void SetScreenSize(int width, int height) { m_engine->GetScreen().SetSize(width, height); }
    void SetSafeArea(Rect area) { m_engine->GetScreen().SetSafeArea(area); }
    // A picture of the screen as the engine's extensions draw it (the UI layer draws its
    // canvases); opaque black where nothing is drawn.
    CaptureImage Capture() { return m_engine->Capture(); }
    // Pauses the application for the given seconds of clock time (slept in real time), then resumes.
    void PauseFor(double seconds);

private:
    void Step(double frameSeconds);

    ClockMode m_mode;
    std::shared_ptr<VirtualTimeSource> m_clock;
    std::unique_ptr<Engine> m_engine;
    double m_nextFrameAt = 0.0;
};

}  // namespace kiln
