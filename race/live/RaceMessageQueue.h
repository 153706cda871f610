#pragma once
// The client race's inbox. Any thread may append a received race message; the race's main
// thread swaps the whole inbox out once per fixed step into a list it keeps from step to step,
// and sorts it so that messages with a protocol header come first, ascending by the header's
// sequence as an unsigned 32-bit number (no wrap-around), and messages without a header last.
// The sort is stable, so messages with equal keys (the several messages of one packet share
// their packet's sequence) keep the order in which they arrived.

#include "base/Determinism.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace QZSimulation {

class RaceMessageQueue {
public:
    using MessagePtr = std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>;

    // Room for a pass's messages, so a steady race appends and swaps without allocating.
    explicit RaceMessageQueue(std::size_t reserve = 256);

    // From any thread. A null message is kept: the pass reports it.
    void Add(MessagePtr message);

    // Main thread: moves every queued message into the pass list (emptied first) and sorts it.
    // The list keeps its storage from pass to pass.
    std::vector<MessagePtr>& TakeSorted();
    // Main thread: the pass is over; the list's messages are released.
    void EndPass();

    // Messages waiting for the next pass.
    std::size_t Waiting() const;

private:
    mutable std::mutex m_mutex;
    std::vector<MessagePtr> m_inbox;
    std::vector<MessagePtr> m_pass;
};

}  // namespace QZSimulation
