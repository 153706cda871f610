#include "engine/Time.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
// A step due within this much of the fixed clock counts as due, so that a frame step equal
// to the fixed step gives exactly one fixed step despite rounding in the running sums.
constexpr double kFixedStepTolerance = 1e-9;

void RequirePositiveFinite(float value, const char* name) {
    if (!(value > 0.0f) || !std::isfinite(value)) throw base::ArgumentOutOfRangeException(name);
}
}  // namespace

Time::Time(std::shared_ptr<TimeSource> source)
    : m_source(std::move(source)), m_startReal(m_source->Now()), m_lastFrameReal(m_startReal) {}

double Time::GetRealtimeSinceStartupAsDouble() const { return m_source->Now() - m_startReal; }

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f) || !std::isfinite(scale)) throw base::ArgumentOutOfRangeException("timeScale");
    m_timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    RequirePositiveFinite(seconds, "fixedDeltaTime");
    m_fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
    RequirePositiveFinite(seconds, "maximumDeltaTime");
    m_maximumDeltaTime = seconds;
}

void Time::BeginFrame() {
    const double now = m_source->Now();
    const double step = std::max(0.0, now - m_lastFrameReal);
    m_lastFrameReal = now;
    ++m_frameCount;
    m_unscaledDeltaTime = step;
    m_unscaledTime += step;
    m_deltaTime = std::min(step, static_cast<double>(m_maximumDeltaTime)) * static_cast<double>(m_timeScale);
    m_time += m_deltaTime;
}

bool Time::BeginFixedStep() {
    const double fixedStep = m_fixedDeltaTime;
    if (m_time - m_fixedTime + kFixedStepTolerance < fixedStep) return false;
    m_fixedTime += fixedStep;
    ++m_fixedStepCount;
    m_inFixedStep = true;
    return true;
}

}  // namespace kiln
