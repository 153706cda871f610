#pragma once
// A sender's receipt for one queued message: the session layer marks it once the peer has
// acknowledged the message or any resend of it.

#include <atomic>
#include <cstdint>

namespace Quarn::Core::UDP {

class MessageHandle {
public:
    bool WasReceived() const { return m_wasReceived.load(); }
    uint32_t MessageSequence() const { return m_messageSequence; }
    void SetMessageSequence(uint32_t sequence) { m_messageSequence = sequence; }
    // The transmission this one resends, or -1 for a first transmission.
    int64_t RetriedMessageSequence() const { return m_retriedMessageSequence; }
    void SetRetriedMessageSequence(int64_t sequence) { m_retriedMessageSequence = sequence; }

    void OnConfirmReceived() { m_wasReceived.store(true); }

private:
    // Set by the session's receive side, read by the sender's thread.
    std::atomic<bool> m_wasReceived{false};
    uint32_t m_messageSequence = 0;
    int64_t m_retriedMessageSequence = -1;
};

}  // namespace Quarn::Core::UDP
