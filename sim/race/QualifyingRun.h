#pragma once

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

// One timed qualifying lap on one tyre compound.
class QualifyingRun {
public:
    QualifyingRun() = default;
    QualifyingRun(ETyreType tyres, float time) : m_tyres(tyres), m_time(time) {}

    ETyreType Tyres() const { return m_tyres; }
    float Time() const { return m_time; }  // seconds

    bool operator==(const QualifyingRun&) const = default;

private:
    ETyreType m_tyres = ETyreType::None;
    float m_time = 0.0f;
};

}  // namespace pitlune
