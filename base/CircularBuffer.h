#pragma once
// A fixed-capacity ring of values: each insert overwrites the oldest value once the ring is
// full, and a resize keeps the newest values that fit. One re-entrant lock guards the ring,
// so subclasses may take it and call Insert and Resize while holding it.
//
// Slot rule: insert number n (counting from 1) lands in slot n mod BufferSize, so the newest
// value sits in slot TotalInserts mod BufferSize and, while the ring is not full, the values
// fill slots 1 to TotalInserts. Slots never written hold T's default value.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "base/Exceptions.h"

namespace Quarn::DataStructures {

template <typename T>
class CircularBuffer {
public:
    explicit CircularBuffer(int32_t bufferSize) {
        // A ring without slots has no slot rule; refuse it here rather than divide by zero later.
        if (bufferSize < 1) throw base::ArgumentException("Cannot create circular buffer of size <= 0");
        m_bufferSize = bufferSize;
        m_buffer.assign(static_cast<std::size_t>(bufferSize), T{});
    }
    virtual ~CircularBuffer() = default;
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    virtual void Insert(T value) {
        std::lock_guard lock(m_lock);
        const std::size_t slot = NextSlot();
        // At the end of the count, fold it back by whole turns of the ring: slot positions and
        // fullness stay as they were, the count just stops meaning "since creation".
        if (m_totalInserts == std::numeric_limits<int32_t>::max())
            m_totalInserts = m_bufferSize + m_totalInserts % m_bufferSize;
        ++m_totalInserts;
        m_buffer[slot] = value;
    }

    virtual void Resize(int32_t newBufferSize) {
        if (newBufferSize < 1) throw base::ArgumentException("Cannot resize circular buffer to <= 0");
        std::lock_guard lock(m_lock);
        if (newBufferSize == m_bufferSize) return;
        // The values the old ring still holds are at most its capacity; growing a ring that has
        // overwritten values keeps those and leaves the new slots empty, so every slot without
        // a kept value holds the default.
        const int32_t kept = std::min({m_totalInserts, m_bufferSize, newBufferSize});
        std::vector<T> slots(static_cast<std::size_t>(newBufferSize), T{});
        for (int32_t k = 0; k < kept; ++k)
            slots[static_cast<std::size_t>((kept - k) % newBufferSize)] = m_buffer[Slot(m_totalInserts - k)];
        m_buffer = std::move(slots);
        m_bufferSize = newBufferSize;
        m_totalInserts = kept;
    }

protected:
    int32_t BufferSize() const { return m_bufferSize; }
    const std::vector<T>& Buffer() const { return m_buffer; }
    int32_t TotalInserts() const { return m_totalInserts; }
    std::recursive_mutex& LockObject() const { return m_lock; }

    // The slot of insert number n.
    std::size_t Slot(int32_t n) const { return static_cast<std::size_t>(n % m_bufferSize); }
    // The slot the next insert writes: the oldest value once the ring is full.
    std::size_t NextSlot() const { return (Slot(m_totalInserts) + 1) % static_cast<std::size_t>(m_bufferSize); }

private:
    int32_t m_bufferSize = 0;
    std::vector<T> m_buffer;
    int32_t m_totalInserts = 0;
    mutable std::recursive_mutex m_lock;
};

}  // namespace Quarn::DataStructures
