#pragma once
// Smooths a stream of samples: keeps the last six and, after each new one, stores their
// mean as its value. A lone first sample never becomes the value; with RequiresNumSamples
// set, nothing does until six samples have been added.

#include <algorithm>
#include <array>
#include <cstdint>

namespace pitlune {

template <typename T>
class Averager {
public:
    static constexpr int32_t kNumSamples = 6;

    virtual ~Averager() = default;

    void AddSample(T sample) {
        m_samples[static_cast<std::size_t>(m_sampleCount % kNumSamples)] = sample;
        ++m_sampleCount;
        if (m_requiresNumSamples) {
            if (m_sampleCount >= kNumSamples) {
                m_value = CalculateAverage(kNumSamples);
            }
        } else if (m_sampleCount >= 2) {
            m_value = CalculateAverage(static_cast<int32_t>(std::min<int64_t>(m_sampleCount, kNumSamples)));
        }
    }

    const T& Value() const { return m_value; }

    // Takes effect from the next sample.
    void RequiresNumSamples(bool required) { m_requiresNumSamples = required; }

    // True right after the sample that produced the first value since creation or Reset.
    bool FirstValue() const { return m_sampleCount == (m_requiresNumSamples ? kNumSamples : 2); }

    // Starts over; the slots keep their old samples, and only those written since are averaged.
    void Reset() {
        m_sampleCount = 0;
        m_value = T{};
    }

protected:
    Averager() = default;

    // The mean of the samples in slots 0 to numSamples - 1; called with 2 to 6.
    virtual T CalculateAverage(int32_t numSamples) = 0;

    const std::array<T, kNumSamples>& Samples() const { return m_samples; }

private:
    std::array<T, kNumSamples> m_samples{};
    // 64 bits, so that the slot rule holds however long a stream runs without a reset.
    int64_t m_sampleCount = 0;
    bool m_requiresNumSamples = false;
    T m_value{};
};

}  // namespace pitlune
