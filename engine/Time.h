#pragma once
// The engine's clocks, all read from one time source and advanced once per frame, so every
// hook and task of a frame sees the same time.
//
// Scaled time moves by the frame's real step, capped at the maximum frame step, times the
// time scale; unscaled time by the real step. Both stop while the application is paused.
// Real time since start-up reads the source directly and counts through pauses. Inside
// FixedUpdate, GetTime and GetDeltaTime give the fixed clock and the fixed step.

#include "engine/TimeSource.h"

#include <cstdint>
#include <memory>

namespace kiln {

class Time {
public:
    static constexpr float kDefaultFixedDeltaTime = 0.033f;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;

    explicit Time(std::shared_ptr<TimeSource> source);

    float GetTime() const { return static_cast<float>(GetTimeAsDouble()); }
    double GetTimeAsDouble() const { return m_inFixedStep ? m_fixedTime : m_time; }
    float GetDeltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : static_cast<float>(m_deltaTime); }
    float GetUnscaledTime() const { return static_cast<float>(m_unscaledTime); }
    double GetUnscaledTimeAsDouble() const { return m_unscaledTime; }
    float GetUnscaledDeltaTime() const { return static_cast<float>(m_unscaledDeltaTime); }
    // Seconds since the engine started, read now, pauses included.
    float GetRealtimeSinceStartup() const { return static_cast<float>(GetRealtimeSinceStartupAsDouble()); }
    double GetRealtimeSinceStartupAsDouble() const;
    float GetTimeSinceLevelLoad() const { return static_cast<float>(m_time - m_levelLoadTime); }
    // Frames begun so far: 1 during the first frame.
    int64_t GetFrameCount() const { return m_frameCount; }
    // Fixed steps begun so far.
    int64_t GetFixedStepCount() const { return m_fixedStepCount; }
    float GetFixedTime() const { return static_cast<float>(m_fixedTime); }
    bool InFixedStep() const { return m_inFixedStep; }

    float GetTimeScale() const { return m_timeScale; }
    // Fails with ArgumentOutOfRangeException for a negative or non-finite scale.
    void SetTimeScale(float scale);
    float GetFixedDeltaTime() const { return m_fixedDeltaTime; }
    // Fails with ArgumentOutOfRangeException unless positive and finite.
    void SetFixedDeltaTime(float seconds);
    float GetMaximumDeltaTime() const { return m_maximumDeltaTime; }
    // Fails with ArgumentOutOfRangeException unless positive and finite.
    void SetMaximumDeltaTime(float seconds);

    const TimeSource& GetSource() const { return *m_source; }

private:
    friend class Engine;
    friend class SceneManager;

    void BeginFrame();
    // True, and the fixed clock moved on, when a fixed step is due.
    bool BeginFixedStep();
    void EndFixedStep() { m_inFixedStep = false; }
    // The time spent paused is left out of the next frame's step.
    void Resume() { m_lastFrameReal = m_source->Now(); }
    void MarkLevelLoaded() { m_levelLoadTime = m_time; }

    std::shared_ptr<TimeSource> m_source;
    double m_startReal;
    double m_lastFrameReal;
    double m_time = 0.0;
    double m_deltaTime = 0.0;
    double m_unscaledTime = 0.0;
    double m_unscaledDeltaTime = 0.0;
    double m_fixedTime = 0.0;
    double m_levelLoadTime = 0.0;
    int64_t m_frameCount = 0;
    int64_t m_fixedStepCount = 0;
    float m_timeScale = 1.0f;
    float m_fixedDeltaTime = kDefaultFixedDeltaTime;
    float m_maximumDeltaTime = kDefaultMaximumDeltaTime;
    bool m_inFixedStep = false;
};

}  // namespace kiln
