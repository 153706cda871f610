/*
 * Collects messages from several threads and hands them to the main thread in sequence order. The
 * mutex guards only the inbox and the drop count; the pass, sorted and key lists are used without
 * it and so belong to the main thread. A pass runs as TakeSorted, use of the returned list, then
 * EndPass. That list is a member, so the next TakeSorted empties it.
 */
#include "race/live/RaceMessageQueue.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace QZSimulation {

namespace {

// Headed messages by sequence (unsigned, no wrap), headerless ones after every headed one.
uint64_t KeyOf(const RaceMessageQueue::MessagePtr& message) {
    const auto* header = message ? message->Header().get() : nullptr;
    // Sequence -1 becomes 4294967295, still one below the headerless key 4294967296, which is why
    // the key needs 64 bits.
    return header ? static_cast<uint64_t>(static_cast<uint32_t>(header->sequence)) : (uint64_t{1} << 32);
}

}  // namespace

RaceMessageQueue::RaceMessageQueue(std::size_t reserve, std::size_t limit) : m_limit(limit) {
    m_inbox.reserve(reserve);
    m_pass.reserve(reserve);
    m_sorted.reserve(reserve);
    m_keys.reserve(reserve);
}

void RaceMessageQueue::Add(MessagePtr message) {
    std::lock_guard lock(m_mutex);
    if (m_inbox.size() >= m_limit) {
        ++m_dropped;
        return;
    }
    m_inbox.push_back(std::move(message));
}

std::size_t RaceMessageQueue::TakeDropped() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_dropped, 0);
}

std::vector<RaceMessageQueue::MessagePtr>& RaceMessageQueue::TakeSorted() {
    // Must precede the swap: the inbox receives this vector, and leftover messages would be queued
    // again.
    m_pass.clear();
    {
        std::lock_guard lock(m_mutex);
        m_pass.swap(m_inbox);
    }
    // A pass that arrived in order (as a session mostly delivers it) is left as it is.
    m_keys.clear();
    bool inOrder = true;
    for (std::size_t i = 0; i < m_pass.size(); ++i) {
        m_keys.push_back(SortKey{KeyOf(m_pass[i]), static_cast<uint32_t>(i)});
        if (i > 0 && m_keys[i].key < m_keys[i - 1].key) inOrder = false;
    }
    if (inOrder) return m_pass;
    // Keys 7, 5, 5 sort to arrivals 1, 2, 0.
    std::sort(m_keys.begin(), m_keys.end());
    m_sorted.clear();
    for (const SortKey& key : m_keys) m_sorted.push_back(std::move(m_pass[key.arrival]));
    m_pass.swap(m_sorted);
    m_sorted.clear();
    return m_pass;
}

void RaceMessageQueue::EndPass() { m_pass.clear(); }

std::size_t RaceMessageQueue::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_inbox.size();
}

}  // namespace QZSimulation
