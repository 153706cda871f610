#pragma once
// The averaging step of the running averager for single values and engine vectors: the
// first numSamples slots summed and divided by numSamples, component by component.

#include "engine/Vector.h"
#include "foundation/Averager.h"

namespace pitlune {

class FloatAverager : public Averager<float> {
protected:
    float CalculateAverage(int32_t numSamples) override;
};

class Vector2Averager : public Averager<kiln::Vector2> {
protected:
    kiln::Vector2 CalculateAverage(int32_t numSamples) override;
};

class Vector3Averager : public Averager<kiln::Vector3> {
protected:
    kiln::Vector3 CalculateAverage(int32_t numSamples) override;
};

}  // namespace pitlune
