#include "race/live/RaceMessageQueue.h"

#include <cstdint>
#include <utility>

namespace QZSimulation {

namespace {

// Headed messages before headerless ones, headed ones by sequence (unsigned, no wrap).
bool SortsBefore(const RaceMessageQueue::MessagePtr& a, const RaceMessageQueue::MessagePtr& b) {
    const auto* headerA = a ? a->Header().get() : nullptr;
    const auto* headerB = b ? b->Header().get() : nullptr;
    if (!headerA || !headerB) return headerA && !headerB;
    return static_cast<uint32_t>(headerA->sequence) < static_cast<uint32_t>(headerB->sequence);
}

}  // namespace

RaceMessageQueue::RaceMessageQueue(std::size_t reserve) {
    m_inbox.reserve(reserve);
    m_pass.reserve(reserve);
}

void RaceMessageQueue::Add(MessagePtr message) {
    std::lock_guard lock(m_mutex);
    m_inbox.push_back(std::move(message));
}

std::vector<RaceMessageQueue::MessagePtr>& RaceMessageQueue::TakeSorted() {
    m_pass.clear();
    {
        std::lock_guard lock(m_mutex);
        m_pass.swap(m_inbox);
    }
    // Insertion sort: stable, allocates nothing, and near linear for a pass that arrived
    // almost in order, as a session delivers it.
    for (std::size_t i = 1; i < m_pass.size(); ++i) {
        if (!SortsBefore(m_pass[i], m_pass[i - 1])) continue;
        MessagePtr moving = std::move(m_pass[i]);
        std::size_t j = i;
        for (; j > 0 && SortsBefore(moving, m_pass[j - 1]); --j) m_pass[j] = std::move(m_pass[j - 1]);
        m_pass[j] = std::move(moving);
    }
    return m_pass;
}

void RaceMessageQueue::EndPass() { m_pass.clear(); }

std::size_t RaceMessageQueue::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_inbox.size();
}

}  // namespace QZSimulation
