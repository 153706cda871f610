#pragma once
// The float fields of a result record, with the markers that tell the generic aggregation
// which fields it must leave to the record's own hooks, and the metric each field exports.

#include "base/Determinism.h"
#include "sim/tools/ExportMetric.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace QZSimulation::MetricsTool {

enum MetricMarker : uint8_t {
    k_noMarker = 0,
    // The generic sum leaves the field to the record's CustomSum.
    k_customSum = 1,
    // The generic mean and standard deviation leave the field to the record.
    k_customAvg = 2,
    // The generic minimum and maximum leave the field at 0.
    k_customMinMax = 4,
    // Smaller is better: the minimum takes the larger value and the maximum the smaller one.
    k_inverseMinMax = 8 | k_customMinMax,
};

template <typename Record>
struct MetricField {
    std::string_view name;
    float Record::* member;
    uint8_t markers = k_noMarker;
    std::optional<ExportMetric> metric;

    bool Has(uint8_t marker) const { return (markers & marker) == marker; }
};

}  // namespace QZSimulation::MetricsTool
