#pragma once
// For every span of a race's layout, a mask of the cars touching it (bit c for car index c),
// so a car finds the few cars near it without looking at the whole field. Rebuilt from
// scratch at the start of every race pass, one bit operation per touched span.
//
// A car takes part through one function found by argument-dependent lookup,
//     SpanCarMap::CarSpans TouchedSpansOf(const Car& car);
// giving its car index, its layout and the spans of its racing line (the one before its
// last passed span, the last passed span, the next span and the one after it).

#include "base/Determinism.h"

#include <cstdint>
#include <vector>

namespace QZSimulation {

class TrackLayout;

class SpanCarMap {
public:
    struct CarSpans {
        int32_t CarIndex = 0;
        const TrackLayout* Layout = nullptr;
        int32_t PrevPrevSpan = 0;
        int32_t PrevSpan = 0;
        int32_t NextSpan = 0;
        int32_t NextNextSpan = 0;
    };

    static constexpr int32_t k_maxCars = 32;
    // A car spreads to the spans beyond its two when those are closer than a car's length.
    static constexpr float k_carLengthSqr = 30.25f;

    explicit SpanCarMap(int32_t numSpans);

    const std::vector<uint32_t>& AllSpanCars() const { return spanCars; }
    // A span index outside the map is an index error.
    uint32_t GetSpanCars(int32_t spanIndex) const;
    // A car index outside 0..31 is an argument error and leaves the mask unchanged.
    void AddSpanCar(int32_t spanIndex, int32_t carIndex);
    void ResetSpans();

    template <typename Cars>
    void UpdateTouchedSpans(const Cars& cars) {
        ResetSpans();
        for (const auto& car : cars) TouchSpans(TouchedSpansOf(Deref(car)));
    }

    void TouchSpans(const CarSpans& car);

private:
    template <typename T>
    static const auto& Deref(const T& car) {
        if constexpr (requires { *car; }) {
            return *car;
        } else {
            return car;
        }
    }

    std::vector<uint32_t> spanCars;
};

}  // namespace QZSimulation
