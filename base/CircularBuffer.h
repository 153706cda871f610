#pragma once
// A fixed-capacity ring of values: each insert overwrites the oldest value once the ring is
// full, and a resize keeps the newest values that fit. RingSlots is the ring alone, guarded
// by whoever owns it; CircularBuffer adds one re-entrant lock around it, so subclasses may
// take the lock and call Insert and Resize while holding it.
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
class RingSlots {
public:
    explicit RingSlots(int32_t bufferSize) {
        // A ring without slots has no slot rule; refuse it here rather than divide by zero later.
        if (bufferSize < 1) throw base::ArgumentException("Cannot create circular buffer of size <= 0");
        m_bufferSize = bufferSize;
        m_buffer.assign(static_cast<std::size_t>(bufferSize), T{});
        m_nextSlot = bufferSize == 1 ? 0 : 1;
    }

    // Writes the value into the next slot; the value it overwrote is returned (T{} while the
    // ring is not yet full). No division: the next slot is carried from insert to insert.
    T Insert(T value) {
        const std::size_t slot = m_nextSlot;
        // At the end of the count, fold it back by whole turns of the ring: slot positions and
        // fullness stay as they were, the count just stops meaning "since creation".
        if (m_totalInserts == std::numeric_limits<int32_t>::max())
            m_totalInserts = m_bufferSize + m_totalInserts % m_bufferSize;
        ++m_totalInserts;
        const T old = m_buffer[slot];
        m_buffer[slot] = value;
        m_nextSlot = slot + 1 == static_cast<std::size_t>(m_bufferSize) ? 0 : slot + 1;
        return old;
    }

    void Resize(int32_t newBufferSize) {
        if (newBufferSize < 1) throw base::ArgumentException("Cannot resize circular buffer to <= 0");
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
        m_nextSlot = (Slot(m_totalInserts) + 1) % static_cast<std::size_t>(m_bufferSize);
    }

    int32_t BufferSize() const { return m_bufferSize; }
    const std::vector<T>& Buffer() const { return m_buffer; }
    int32_t TotalInserts() const { return m_totalInserts; }
    // The number of values held: the inserts, at most the capacity.
    int32_t Held() const { return std::min(m_bufferSize, m_totalInserts); }
    // The slot of insert number n.
    std::size_t Slot(int32_t n) const { return static_cast<std::size_t>(n % m_bufferSize); }
    // The slot the next insert writes: the oldest value once the ring is full.
    std::size_t NextSlot() const { return m_nextSlot; }

private:
    int32_t m_bufferSize = 0;
    std::vector<T> m_buffer;
    int32_t m_totalInserts = 0;
    std::size_t m_nextSlot = 0;
};

template <typename T>
class CircularBuffer {
public:
    explicit CircularBuffer(int32_t bufferSize) : m_ring(bufferSize) {}
    virtual ~CircularBuffer() = default;
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    virtual void Insert(T value) {
        std::lock_guard lock(m_lock);
        m_ring.Insert(value);
    }

    virtual void Resize(int32_t newBufferSize) {
        if (newBufferSize < 1) throw base::ArgumentException("Cannot resize circular buffer to <= 0");
        std::lock_guard lock(m_lock);
        m_ring.Resize(newBufferSize);
    }

protected:
    int32_t BufferSize() const { return m_ring.BufferSize(); }
    const std::vector<T>& Buffer() const { return m_ring.Buffer(); }
    int32_t TotalInserts() const { return m_ring.TotalInserts(); }
    std::recursive_mutex& LockObject() const { return m_lock; }

    // The slot of insert number n.
    std::size_t Slot(int32_t n) const { return m_ring.Slot(n); }
    // The slot the next insert writes: the oldest value once the ring is full.
    std::size_t NextSlot() const { return m_ring.NextSlot(); }

private:
    RingSlots<T> m_ring;
    mutable std::recursive_mutex m_lock;
};

}  // namespace Quarn::DataStructures
