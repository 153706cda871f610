/*
 * Produces the texts that exports show for a metric, and finds a metric by its name. For a cell,
 * the metric is first mapped to a kind of text and the value is then formatted by that kind, so
 * metrics of one kind share one format. The enumeration values double as indices when all metrics
 * are listed.
 */
#include "sim/tools/ExportMetric.h"

#include "base/Format.h"
#include "base/TimeSpan.h"

#include <cmath>

namespace QZSimulation::MetricsTool {

namespace {

enum class CellText { Number, Signed, MinutesSeconds, Percent, Kph };

// A metric not listed here is shown as a plain number, so a new metric needs a case only when it
// wants another format.
CellText CellTextOf(ExportMetric metric) {
    switch (metric) {
        case ExportMetric::NumberOfOvertakes:
            return CellText::Signed;
        case ExportMetric::AverageLapTime:
        case ExportMetric::RaceDuration:
        case ExportMetric::CarsAverageTimeInPitLane:
            return CellText::MinutesSeconds;
        case ExportMetric::CarOutOfTrackTime:
        case ExportMetric::CarsTimeBelow10kph:
        case ExportMetric::CarsTimeBelow50kph:
        case ExportMetric::CarsTimeBelow100kph:
            return CellText::Percent;
        case ExportMetric::CarsAverageSpeedInPitLane:
            return CellText::Kph;
        default:
            return CellText::Number;
    }
}

// Minutes and seconds of a duration; hours are dropped and fractions of a second cut. A value
// no duration can hold (not a number, or beyond the duration range) has no time text.
std::string MinutesSeconds(float seconds) {
    // The finite check is needed besides the range check because a comparison with NaN is false
    // and would let it through.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e11f) return base::FormatValue(seconds);
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, and give "02:05".
    return base::TimeSpan::FromSeconds(static_cast<double>(seconds)).ToString("mm':'ss");
}

}  // namespace

// Relies on the enumeration running from 0 without gaps; a metric added to it also needs
// k_exportMetricCount raised and a name in the name list.
std::array<ExportMetric, k_exportMetricCount> AllExportMetrics() {
    std::array<ExportMetric, k_exportMetricCount> metrics{};
    for (int32_t i = 0; i < k_exportMetricCount; ++i) metrics[static_cast<std::size_t>(i)] = static_cast<ExportMetric>(i);
    return metrics;
}

// The short forms are for display only: TryParseExportMetric does not recognise them.
std::string ToStringShorter(ExportMetric metric) {
    switch (metric) {
        case ExportMetric::AverageCarOnCarCollisions:
            return "CarColCount";
        case ExportMetric::AverageCarOnWallCollisions:
            return "WallColCount";
        case ExportMetric::CarsTimeBelow10kph:
            return "Time < 10kph";
        case ExportMetric::CarsTimeBelow50kph:
            return "Time < 50kph";
        case ExportMetric::CarsTimeBelow100kph:
            return "Time < 100kph";
        default:
            return pitlune::ToString(metric);
    }
}

std::string ToFormattedString(ExportMetric metric, float value) {
    switch (CellTextOf(metric)) {
        case CellText::Signed:
            return base::Format("{0:+#;-#}", value);
        case CellText::MinutesSeconds:
            return MinutesSeconds(value);
        case CellText::Percent:
            // The value is a fraction: 0.125 becomes "12.5%".
            return base::Format("{0:0.#}%", value * 100.0f);
        case CellText::Kph:
            return base::Format("{0:0.##}kph", value);
        case CellText::Number:
            break;
    }
    return base::Format("{0:0.##}", value);
}

// The comparison is exact, including case, and the output argument is left untouched when no name
// matches.
bool TryParseExportMetric(std::string_view name, ExportMetric& metric) {
    for (const ExportMetric candidate : AllExportMetrics()) {
        if (pitlune::EnumName(candidate) == name) {
            metric = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace QZSimulation::MetricsTool
