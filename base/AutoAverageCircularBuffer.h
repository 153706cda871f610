#pragma once
// Ring buffers of numbers that keep the sum of the values they hold and their mean up to
// date on every insert, so reading the average costs nothing. Four kinds (32- and 64-bit
// integers, floats, doubles) behave alike; the factory picks one from the element type.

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

template <typename T>
class AutoAverageCircularBufferBase : public CircularBuffer<T>, public IAutoAverageCircularBuffer<T> {
public:
    explicit AutoAverageCircularBufferBase(int32_t bufferSize) : CircularBuffer<T>(bufferSize) {}

    double GetAverage() const override {
        std::lock_guard lock(this->LockObject());
        return m_average;
    }

    void Insert(T value) override {
        std::lock_guard lock(this->LockObject());
        m_runningTotal += static_cast<double>(value);
        int32_t count = this->TotalInserts() + 1;
        if (this->TotalInserts() >= this->BufferSize()) {
            m_runningTotal -= static_cast<double>(this->Buffer()[this->NextSlot()]);
            count = this->BufferSize();
        }
        m_average = m_runningTotal / static_cast<double>(count);
        CircularBuffer<T>::Insert(value);
    }

    void Resize(int32_t newBufferSize) override {
        std::lock_guard lock(this->LockObject());
        CircularBuffer<T>::Resize(newBufferSize);
        // Only here is the total summed afresh, so rounding carried by the inserts ends here.
        m_runningTotal = 0.0;
        for (const T& v : this->Buffer()) m_runningTotal += static_cast<double>(v);
        const int32_t held = std::min(this->BufferSize(), this->TotalInserts());
        m_average = held == 0 ? 0.0 : m_runningTotal / static_cast<double>(held);
    }

protected:
    double RunningTotal() const { return m_runningTotal; }

private:
    double m_runningTotal = 0.0;
    double m_average = 0.0;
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
