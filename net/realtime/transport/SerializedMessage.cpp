#include "net/realtime/transport/SerializedMessage.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <new>

#include "base/Exceptions.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"

namespace Quarn::Core::UDP {

namespace {

// Allocates the shared state of a message with `tail` more bytes after it, and says where
// they begin; the state's own copy of the allocator frees the same size.
template <typename T>
struct TailAllocator {
    using value_type = T;

    std::size_t tail = 0;
    uint8_t** tailStart = nullptr;

    TailAllocator(std::size_t bytes, uint8_t** start) : tail(bytes), tailStart(start) {}
    template <typename U>
    TailAllocator(const TailAllocator<U>& other) : tail(other.tail), tailStart(other.tailStart) {}

    static std::size_t Head(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    }
    T* allocate(std::size_t n) {
        auto* block = static_cast<uint8_t*>(::operator new(Head(n) + tail));
        if (tailStart) *tailStart = block + Head(n);
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(static_cast<void*>(p)); }

    template <typename U>
    bool operator==(const TailAllocator<U>& other) const { return tail == other.tail; }
};

}  // namespace

std::shared_ptr<SerializedMessage> SerializedMessage::Make(std::span<const uint8_t> payload) {
    uint8_t* room = nullptr;
    auto copy = std::allocate_shared<SerializedMessage>(TailAllocator<SerializedMessage>(payload.size(), &room), Private{});
    if (!payload.empty()) std::memcpy(room, payload.data(), payload.size());
    copy->m_payload = room;
    copy->m_payloadSize = payload.size();
    return copy;
}

std::shared_ptr<SerializedMessage> SerializedMessage::From(const UDPMessageBase& message) {
    std::array<uint8_t, k_maxPayloadBytes> scratch;  // written before it is read
    pitlune::ByteWriter writer(scratch);
    try {
        message.Serialize(writer);
    } catch (const base::IndexOutOfRangeException&) {
        return nullptr;
    }
    auto copy = Make(writer.Written());
    copy->m_type = message.GetUDPMessageType();
    copy->m_shouldRetry = message.ShouldRetry();
    copy->m_requiresProof = message.RequiresProofOfIdentity();
    copy->m_payloadType = message.GetMessagePayloadType();
    copy->m_protocolId = message.GetProtocolId();
    copy->m_declaredSize = message.GetMessageSizeBytes();
    if (message.Header()) copy->SetHeader(std::make_shared<QuarnUDPProtocolHeader>(*message.Header()));
    return copy;
}

std::shared_ptr<UDPMessageBase> SerializedMessage::Clone() const {
    auto copy = Make(Payload());
    copy->m_type = m_type;
    copy->m_shouldRetry = m_shouldRetry;
    copy->m_requiresProof = m_requiresProof;
    copy->m_payloadType = m_payloadType;
    copy->m_protocolId = m_protocolId;
    copy->m_declaredSize = m_declaredSize;
    copy->SetHeader(Header());
    return copy;
}

void SerializedMessage::Deserialize(ByteArrayReader&) {
    throw base::InvalidOperationException("A queued message is not read back.");
}

void SerializedMessage::CreateHeader(SessionInfo& session) {
    UDPMessageBase::CreateHeader(session);
    if (m_protocolId == static_cast<int32_t>(ProtocolIds::UDPBase))
        Header()->version = UDPBaseMessageFactory::udpBaseProtocolVersion;
}

}  // namespace Quarn::Core::UDP
