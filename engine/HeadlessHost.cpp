/*
 * Steps an engine from a loop the caller drives. The constructor chooses the time source and, for
 * the virtual clock, shares it with the engine, so Step can move time forward before it runs a
 * frame. In real time Step sleeps towards a deadline kept in m_nextFrameAt.
 */
#include "engine/HeadlessHost.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace kiln {

namespace {
double FrameSeconds(double framesPerSecond) {
    // Negating the comparison refuses NaN as well; an infinite rate would give a step of 0.
    if (!(framesPerSecond > 0.0) || !std::isfinite(framesPerSecond)) {
        throw base::ArgumentException("The frame rate must be positive.", "framesPerSecond");
    }
    return 1.0 / framesPerSecond;
}

void SleepSeconds(double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
}  // namespace

HeadlessHost::HeadlessHost(EngineConfig config, ClockMode mode) : m_mode(mode) {
    if (mode == ClockMode::Virtual) {
        m_clock = std::make_shared<VirtualTimeSource>();
        config.timeSource = m_clock;
    } else {
        config.timeSource = std::make_shared<SteadyTimeSource>();
    }
    m_engine = std::make_unique<Engine>(std::move(config));
    m_nextFrameAt = m_engine->GetTime().GetSource().Now();
}

void HeadlessHost::Step(double frameSeconds) {
    if (m_clock) {
        m_clock->Advance(frameSeconds);
    } else {
        // Pace to the rate; a frame that ran late starts the next one at once.
        const double now = m_engine->GetTime().GetSource().Now();
        // With the last deadline at 10.00 and a step of 0.02, a call at 10.005 sleeps 0.015 s; one
        // at 10.05 sleeps none and moves the deadline to 10.05, so lost time is not made up by a
        // burst of frames.
        const double target = std::max(m_nextFrameAt + frameSeconds, now);
        SleepSeconds(target - now);
        m_nextFrameAt = target;
    }
    m_engine->RunFrame();
}

int HeadlessHost::RunFrames(int frames, double framesPerSecond) {
    const double frameSeconds = FrameSeconds(framesPerSecond);
    int run = 0;
    while (run < frames && !m_engine->GetApplication().IsQuitRequested()) {
        Step(frameSeconds);
        ++run;
    }
    return run;
}

bool HeadlessHost::RunUntil(const std::function<bool()>& condition, int maxFrames, double framesPerSecond) {
    const double frameSeconds = FrameSeconds(framesPerSecond);
    for (int run = 0; run < maxFrames && !m_engine->GetApplication().IsQuitRequested(); ++run) {
        Step(frameSeconds);
        if (condition()) return true;
    }
    return false;
}

void HeadlessHost::PauseFor(double seconds) {
    m_engine->SetPaused(true);
    if (m_clock) {
        m_clock->Advance(seconds);
    } else {
        SleepSeconds(seconds);
    }
    m_engine->SetPaused(false);
    // Restarting the deadline here makes the next real-time frame wait a full step after the
    // pause.
    m_nextFrameAt = m_engine->GetTime().GetSource().Now();
}

}  // namespace kiln
