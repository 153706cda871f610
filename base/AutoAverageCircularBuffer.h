#pragma once
// Ring buffers of numbers that keep the sum of the values they hold up to date on every
// insert, so reading the average is one division. Four locked kinds (32- and 64-bit integers,
// floats, doubles) behave alike; the factory picks one from the element type.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "base/CircularBuffer.h"
#include "base/Exceptions.h"

namespace Quarn::DataStructures {

template <typename T>
class IAutoAverageCircularBuffer {
public:
    virtual ~IAutoAverageCircularBuffer() = default;
    virtual void Insert(T value) = 0;
    // The mean of the values held; 0 while empty.
    virtual double GetAverage() const = 0;
    virtual void Resize(int32_t newBufferSize) = 0;
};

// The ring and its running total alone, with no lock: for an owner that already guards
// every insert, resize and read (a session's round-trip samples, under its receive lock).
// An insert costs no division; the mean is worked out when it is read.
template <typename T>
class AutoAverageRing {
public:
    explicit AutoAverageRing(int32_t bufferSize) : m_ring(bufferSize) {}

    void Insert(T value) {
        const bool full = m_ring.TotalInserts() >= m_ring.BufferSize();
        m_runningTotal += static_cast<double>(value);
        const T overwritten = m_ring.Insert(value);
        if (full) m_runningTotal -= static_cast<double>(overwritten);
    }

    // The mean of the values held; 0 while empty.
    double GetAverage() const {
        const int32_t held = m_ring.Held();
        return held == 0 ? 0.0 : m_runningTotal / static_cast<double>(held);
    }

    void Resize(int32_t newBufferSize) {
        m_ring.Resize(newBufferSize);
        // Only here is the total summed afresh, so rounding carried by the inserts ends here.
        m_runningTotal = 0.0;
        for (const T& v : m_ring.Buffer()) m_runningTotal += static_cast<double>(v);
    }

    int32_t BufferSize() const { return m_ring.BufferSize(); }

private:
    RingSlots<T> m_ring;
    double m_runningTotal = 0.0;
};

// The same behind one lock, taken once per call, for buffers read and written anywhere.
template <typename T>
class AutoAverageCircularBufferBase : public IAutoAverageCircularBuffer<T> {
public:
    explicit AutoAverageCircularBufferBase(int32_t bufferSize) : m_ring(bufferSize) {}

    double GetAverage() const override {
        std::lock_guard lock(m_lock);
        return m_ring.GetAverage();
    }

    void Insert(T value) override {
        std::lock_guard lock(m_lock);
        m_ring.Insert(value);
    }

    void Resize(int32_t newBufferSize) override {
        std::lock_guard lock(m_lock);
        m_ring.Resize(newBufferSize);
    }

private:
    mutable std::mutex m_lock;
    AutoAverageRing<T> m_ring;
};

class AutoAverageCircularBufferInt final : public AutoAverageCircularBufferBase<int32_t> {
public:
    using AutoAverageCircularBufferBase::AutoAverageCircularBufferBase;
};

class AutoAverageCircularBufferLong final : public AutoAverageCircularBufferBase<int64_t> {
public:
    using AutoAverageCircularBufferBase::AutoAverageCircularBufferBase;
};

class AutoAverageCircularBufferFloat final : public AutoAverageCircularBufferBase<float> {
public:
    using AutoAverageCircularBufferBase::AutoAverageCircularBufferBase;
};

class AutoAverageCircularBufferDouble final : public AutoAverageCircularBufferBase<double> {
public:
    using AutoAverageCircularBufferBase::AutoAverageCircularBufferBase;
};

struct AutoAverageCircularBufferFactory {
    // A new buffer of the kind for T; any other element type fails with NotImplementedException.
    template <typename T>
    static std::unique_ptr<IAutoAverageCircularBuffer<T>> GetAutoAverageCircularBuffer(int32_t bufferSize) {
        if constexpr (std::is_same_v<T, int32_t>) {
            return std::make_unique<AutoAverageCircularBufferInt>(bufferSize);
        } else if constexpr (std::is_same_v<T, float>) {
            return std::make_unique<AutoAverageCircularBufferFloat>(bufferSize);
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return std::make_unique<AutoAverageCircularBufferLong>(bufferSize);
        } else if constexpr (std::is_same_v<T, double>) {
            return std::make_unique<AutoAverageCircularBufferDouble>(bufferSize);
        } else {
            throw base::NotImplementedException();
        }
    }
};

}  // namespace Quarn::DataStructures
