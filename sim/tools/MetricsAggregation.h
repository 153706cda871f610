/*
 * Folds records into one, driven by the table that the record type's FloatFields returns: fields
 * free of the relevant marker are computed here, the others are left to the record's Custom hooks.
 * The mean builds on the sum; the deviation builds on the mean and on a second sum, taken over
 * squared differences. A record type therefore has to be default constructible, with float fields
 * starting at 0, and its CustomSum has to work on squared differences as well as on plain records.
 */
#pragma once
// Sum, mean, minimum, maximum and sample standard deviation of result records, field by
// field over their float fields; each record fills its other fields through its own hooks.
// Every operation on an empty sequence fails with base::InvalidOperationException.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/tools/ExportMetric.h"
#include "sim/tools/MetricField.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace QZSimulation::MetricsTool {

enum class MinMaxOperation : int32_t { Min = 0, Max = 1 };

namespace aggregation_detail {
template <typename T>
void RequireElements(std::span<const T> sequence) {
    if (sequence.empty()) throw base::InvalidOperationException("Sequence contains no elements");
}
}  // namespace aggregation_detail

template <typename T>
T SumMetrics(std::span<const T> sequence) {
    // Has to come first, since front on an empty span is undefined.
    aggregation_detail::RequireElements(sequence);
    // A single record is returned as it is, without any hook being called.
    T accumulated = sequence.front();
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        const T& b = sequence[i];
        T r;
        for (const auto& field : T::FloatFields()) {
            if (!field.Has(k_customSum)) r.*field.member = accumulated.*field.member + b.*field.member;
        }
        // The accumulated record is given away here, so its float fields have to be read before
        // this call. The hook runs on a record whose generic fields are already filled.
        r.CustomSum(std::move(accumulated), b);
        accumulated = std::move(r);
    }
    return accumulated;
}

template <typename T>
T AverageMetrics(std::span<const T> sequence) {
    // Also rejects an empty sequence, so the count below is at least 1.
    const T sum = SumMetrics(sequence);
    const auto count = static_cast<int32_t>(sequence.size());
    T r;
    for (const auto& field : T::FloatFields()) {
        if (!field.Has(k_customAvg)) r.*field.member = sum.*field.member / static_cast<float>(count);
    }
    // The hook sees the full sum, including the fields the loop skipped, and can derive its own
    // means from them.
    r.CustomAverage(sum, count);
    return r;
}

template <typename T>
T MinMaxMetrics(std::span<const T> sequence, MinMaxOperation operation) {
    aggregation_detail::RequireElements(sequence);
    T accumulated = sequence.front();
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        const T& a = accumulated;
        const T& b = sequence[i];
        T r;
        for (const auto& field : T::FloatFields()) {
            // Has asks for all bits of a marker. The inverse marker contains the k_customMinMax
            // bit, so an inverse field passes both tests, while a field with k_customMinMax alone
            // is not inverse; hence the extra condition on the next line.
            const bool inverse = field.Has(k_inverseMinMax);
            if (field.Has(k_customMinMax) && !inverse) continue;
            // Inverse fields swap the direction: of grid positions 2 and 5 the maximum is 2 and
            // the minimum 5.
            const bool takeLarger = (operation == MinMaxOperation::Max) != inverse;
            r.*field.member = takeLarger ? KilnEngineNetStandard::HMathf::Max(a.*field.member, b.*field.member)
                                         : KilnEngineNetStandard::HMathf::Min(a.*field.member, b.*field.member);
        }
        if (operation == MinMaxOperation::Max) {
            r.CustomMax(a, b);
        } else {
            r.CustomMin(a, b);
        }
        // Only now may the accumulated record be replaced, because a still refers to it while the
        // loop and the hook read it.
        accumulated = std::move(r);
    }
    return accumulated;
}

template <typename T>
T MinMetrics(std::span<const T> sequence) {
    return MinMaxMetrics(sequence, MinMaxOperation::Min);
}

template <typename T>
T MaxMetrics(std::span<const T> sequence) {
    return MinMaxMetrics(sequence, MinMaxOperation::Max);
}

template <typename T>
T StdDeviationMetrics(std::span<const T> sequence) {
    const T mean = AverageMetrics(sequence);
    // Divides by n - 1. A single record would give 0, so 1 is used and its deviation comes out as
    // 0.
    const auto divisor = static_cast<int32_t>(sequence.size() > 1 ? sequence.size() - 1 : 1);
    // Both markers rule a field out: without a generic mean there is nothing to subtract, and
    // without a generic sum the squares would not be added up. Such fields stay 0 unless a hook
    // sets them.
    const auto generic = [](const auto& field) { return !field.Has(k_customAvg) && !field.Has(k_customSum); };
    std::vector<T> squares;
    squares.reserve(sequence.size());
    for (const T& element : sequence) {
        T d;
        for (const auto& field : T::FloatFields()) {
            if (!generic(field)) continue;
            const float difference = element.*field.member - mean.*field.member;
            d.*field.member = KilnEngineNetStandard::HMathf::Pow(difference, 2.0f);
        }
        d.CustomStdDev1(element, mean);
        squares.push_back(std::move(d));
    }
    // Values 2, 4 and 6 have the mean 4 and the squares 4, 0 and 4; their sum 8 over the divisor 2
    // gives a deviation of 2.
    const T sum = SumMetrics(std::span<const T>(squares));
    T r;
    for (const auto& field : T::FloatFields()) {
        if (generic(field)) r.*field.member = KilnEngineNetStandard::HMathf::Sqrt(sum.*field.member / static_cast<float>(divisor));
    }
    r.CustomStdDev2(sum, divisor);
    return r;
}

// Template deduction does not convert a vector to a span, so these overloads let callers pass
// vectors directly.
template <typename T>
T SumMetrics(const std::vector<T>& sequence) { return SumMetrics(std::span<const T>(sequence)); }
template <typename T>
T AverageMetrics(const std::vector<T>& sequence) { return AverageMetrics(std::span<const T>(sequence)); }
template <typename T>
T MinMetrics(const std::vector<T>& sequence) { return MinMetrics(std::span<const T>(sequence)); }
template <typename T>
T MaxMetrics(const std::vector<T>& sequence) { return MaxMetrics(std::span<const T>(sequence)); }
template <typename T>
T StdDeviationMetrics(const std::vector<T>& sequence) { return StdDeviationMetrics(std::span<const T>(sequence)); }

// The first float field named as the metric: its value and true; none: false, value -1.
template <typename T>
bool TryGetMetric(const T& record, ExportMetric metric, float& value) {
    value = -1.0f;
    // The match goes by the field's name, not by its metric entry.
    const std::string_view name = pitlune::EnumName(metric);
    for (const auto& field : T::FloatFields()) {
        if (field.name == name) {
            value = record.*field.member;
            return true;
        }
    }
    return false;
}

// Fails with base::Exception when a metric has no field marked with it in either record, or
// has one in both.
void CheckForMissingExportMetrics(std::span<const ExportMetric> metrics);

}  // namespace QZSimulation::MetricsTool
