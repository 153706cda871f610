#pragma once
// The client race's inbox. Any thread may append a received race message; the race's main
// thread swaps the whole inbox out once per fixed step into a list it keeps from step to step,
// and sorts it so that messages with a protocol header come first, ascending by the header's
// sequence as an unsigned 32-bit number (no wrap-around), and messages without a header last.
// The sort is stable, so messages with equal keys (the several messages of one packet share
// their packet's sequence) keep the order in which they arrived; it takes n log n steps
// whatever the arrival order (a backlog delivered newest first included) and, once its lists
// have grown to a pass's size, allocates nothing.
// The inbox holds at most its limit of messages between two passes: a message past it is
// dropped and counted, and the main thread takes the count (the race ends on it).

#include "base/Determinism.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace QZSimulation {

class RaceMessageQueue {
public:
    using MessagePtr = std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>;

    // Far more than a race sends in a fixed step (some tens of messages): only a flood fills it.
    static constexpr std::size_t k_defaultLimit = 4096;

    // Room for a pass's messages, so a steady race appends and swaps without allocating.
    explicit RaceMessageQueue(std::size_t reserve = 256, std::size_t limit = k_defaultLimit);

    // From any thread. A null message is kept: the pass reports it. Past the limit the message
    // is dropped and counted.
    void Add(MessagePtr message);
    // Main thread: the messages dropped since the last call.
    std::size_t TakeDropped();

    // Main thread: moves every queued message into the pass list (emptied first) and sorts it.
    // The list keeps its storage from pass to pass.
    std::vector<MessagePtr>& TakeSorted();
    // Main thread: the pass is over; the list's messages are released.
    void EndPass();

    // Messages waiting for the next pass.
    std::size_t Waiting() const;

private:
    // A message's place in the pass: headed ones by sequence, headerless ones after them, then
    // by arrival (which makes an unstable sort of the keys stable).
    struct SortKey {
        uint64_t key;
        uint32_t arrival;
        bool operator<(const SortKey& other) const {
            return key != other.key ? key < other.key : arrival < other.arrival;
        }
    };

    const std::size_t m_limit;
    mutable std::mutex m_mutex;
    std::vector<MessagePtr> m_inbox;
    std::size_t m_dropped = 0;
    std::vector<MessagePtr> m_pass;
    std::vector<MessagePtr> m_sorted;
    std::vector<SortKey> m_keys;
};

}  // namespace QZSimulation
