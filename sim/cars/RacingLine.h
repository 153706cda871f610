#pragma once
// A car's window of the next 30 spans, each with the line it aims for, and the span it
// passed last. Passing a span shifts the window down by one and writes the new last span,
// with no allocation: the array is reused for the whole race.

#include "base/Determinism.h"
#include "sim/cars/RacingSpan.h"
#include "sim/math/HVector2.h"

#include <array>
#include <cstdint>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

class TrackLayout;

class RacingLine {
public:
    using HVector2 = KilnEngineNetStandard::HVector2;

    static constexpr int32_t k_length = 30;
    static constexpr float k_span2dPositionDiffTolerance = 0.001f;
    using Spans = std::array<RacingSpan, k_length>;

    RacingLine() = default;

    Spans& GetSpans() { return m_racingSpans; }
    const Spans& GetSpans() const { return m_racingSpans; }
    // An index outside 0..29 is an index error.
    RacingSpan Get(int32_t index) const { return At(index); }
    void Set(int32_t index, const RacingSpan& value) { At(index) = value; }
    void SetLine(int32_t index, float line) { At(index).Line = line; }
    void SetTimeSqr(int32_t index, float timeSqr) { At(index).TimeSqr = timeSqr; }
    float GetLine(int32_t index) const { return At(index).Line; }
    int32_t GetSpanIndex(int32_t index) const { return At(index).TrackSpanIndex; }
    SpanBlockers GetBlockers(int32_t index) const { return At(index).Blocked; }

    RacingSpan Next() const { return m_racingSpans[0]; }
    RacingSpan NextNext() const { return m_racingSpans[1]; }
    RacingSpan Last() const { return m_racingSpans[k_length - 1]; }

    RacingSpan GetPrev() const { return m_passedLine; }
    int32_t GetPrevSpanIndex() const { return m_passedLine.TrackSpanIndex; }
    float GetPrevSpanLine() const { return m_passedLine.Line; }
    void PassedSpan() { m_passedLine = m_racingSpans[0]; }
    void SetPrev(const RacingSpan& span) { m_passedLine = span; }
    // Element i - 1 takes element i for i = 1..29; element 29 keeps its value until the
    // caller writes the new last span.
    void ShuffleDown();

    float GetMaxSpeed(const pitlune::GameRules& rules, int32_t index) const { return At(index).GetMaxSpeed(rules); }
    // Whether any of elements 1..29 lies in the pit lane (element 0 is not looked at).
    bool DoesRacingLineIntersectPitLaneSpans() const;
    bool IsRacingLineSlowerThanSpeed(const pitlune::GameRules& rules, float speed, int32_t numSpans) const;
    void UpdateRacingSpans(const TrackLayout& layout, float currentSpeed, HVector2 startPosition);

private:
    RacingSpan& At(int32_t index);
    const RacingSpan& At(int32_t index) const;

    RacingSpan m_passedLine;
    Spans m_racingSpans{};
};

}  // namespace QZSimulation
