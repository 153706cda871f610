#include "net/realtime/transport/SerializedMessage.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "base/Exceptions.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"

namespace Quarn::Core::UDP {

// Two owners share the block: the message's shared state and, once it is made, the first
// header's. The last of the two to go frees it.
struct alignas(std::max_align_t) SerializedMessage::SharedRoom {
    static constexpr std::size_t k_headerBytes = 128;  // a header's shared state with its allocator

    std::atomic<int> owners{1};
    void* block = nullptr;
    alignas(std::max_align_t) unsigned char header[k_headerBytes];

    uint8_t* Payload() { return reinterpret_cast<uint8_t*>(this) + sizeof(SharedRoom); }
    static void Release(SharedRoom* room) noexcept {
        // The last owner (the usual case for the second to go) frees the block without a locked
        // decrement: a count of 1 seen here is this owner's own.
        if (room->owners.load(std::memory_order_acquire) != 1 &&
            room->owners.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        void* const block = room->block;
        room->~SharedRoom();
        ::operator delete(block);
    }
};

namespace {

std::size_t RoundUp(std::size_t bytes) {
    return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

// Allocates the message's shared state with the shared room and `payload` bytes after it.
template <typename T>
struct MessageAllocator {
    using value_type = T;

    std::size_t payload = 0;
    SerializedMessage::SharedRoom** made = nullptr;

    MessageAllocator(std::size_t bytes, SerializedMessage::SharedRoom** room) : payload(bytes), made(room) {}
    template <typename U>
    MessageAllocator(const MessageAllocator<U>& other) : payload(other.payload), made(other.made) {}

    T* allocate(std::size_t n) {
        const std::size_t head = RoundUp(n * sizeof(T));
        auto* block = static_cast<uint8_t*>(::operator new(head + sizeof(SerializedMessage::SharedRoom) + payload));
        auto* room = new (block + head) SerializedMessage::SharedRoom();
        room->block = block;
        if (made) *made = room;
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        SerializedMessage::SharedRoom::Release(
            reinterpret_cast<SerializedMessage::SharedRoom*>(reinterpret_cast<uint8_t*>(p) + RoundUp(n * sizeof(T))));
    }

    template <typename U>
    bool operator==(const MessageAllocator<U>& other) const { return payload == other.payload; }
};

// Places the first header's shared state in the room.
template <typename T>
struct RoomAllocator {
    using value_type = T;

    SerializedMessage::SharedRoom* room = nullptr;

    explicit RoomAllocator(SerializedMessage::SharedRoom* r) : room(r) {}
    template <typename U>
    RoomAllocator(const RoomAllocator<U>& other) : room(other.room) {}

    T* allocate(std::size_t n) {
        static_assert(sizeof(T) <= SerializedMessage::SharedRoom::k_headerBytes && alignof(T) <= alignof(std::max_align_t));
        if (n != 1) throw std::bad_alloc();
        return reinterpret_cast<T*>(room->header);
    }
    void deallocate(T*, std::size_t) noexcept { SerializedMessage::SharedRoom::Release(room); }

    template <typename U>
    bool operator==(const RoomAllocator<U>& other) const { return room == other.room; }
};

}  // namespace

std::shared_ptr<SerializedMessage> SerializedMessage::Make(std::span<const uint8_t> payload) {
    auto copy = MakeRoom(payload.size());
    if (!payload.empty()) std::memcpy(copy->m_room->Payload(), payload.data(), payload.size());
    copy->m_payloadSize = payload.size();
    return copy;
}

std::shared_ptr<SerializedMessage> SerializedMessage::MakeRoom(std::size_t capacity) {
    SharedRoom* room = nullptr;
    auto copy = std::allocate_shared<SerializedMessage>(MessageAllocator<SerializedMessage>(capacity, &room), Private{});
    copy->m_room = room;
    copy->m_payload = room->Payload();
    return copy;
}

namespace {

// A message that declares at least this many bytes is written straight into its copy's own
// room (the declared size and some slack, for the few that write a little more than they
// declare); a smaller one, or one that overruns the room, goes through a scratch buffer.
constexpr int32_t k_directFromBytes = 128;
constexpr int32_t k_directSlackBytes = 64;

}  // namespace

std::shared_ptr<SerializedMessage> SerializedMessage::WriteDirect(const UDPMessageBase& message) {
    const int32_t declared = message.GetMessageSizeBytes();
    if (declared < k_directFromBytes || declared > k_maxPayloadBytes - k_directSlackBytes) return nullptr;
    const auto capacity = static_cast<std::size_t>(declared + k_directSlackBytes);
    auto copy = MakeRoom(capacity);
    pitlune::ByteWriter writer(std::span<uint8_t>(copy->m_room->Payload(), capacity));
    try {
        message.Serialize(writer);
    } catch (const base::IndexOutOfRangeException&) {
        return nullptr;
    }
    copy->m_payloadSize = static_cast<std::size_t>(writer.Count());
    return copy;
}

std::shared_ptr<QuarnUDPProtocolHeader> SerializedMessage::NewHeader() {
    if (!m_room || m_roomTaken) return UDPMessageBase::NewHeader();
    m_roomTaken = true;
    // Until this header exists the message is the block's only owner, and it cannot go while
    // its own member runs: no other thread can move the count, so a plain store does.
    m_room->owners.store(2, std::memory_order_relaxed);
    return std::allocate_shared<QuarnUDPProtocolHeader>(RoomAllocator<QuarnUDPProtocolHeader>(m_room));
}

std::shared_ptr<SerializedMessage> SerializedMessage::From(const UDPMessageBase& message) {
    auto copy = WriteDirect(message);
    if (!copy) {
        std::array<uint8_t, k_maxPayloadBytes> scratch;  // written before it is read
        pitlune::ByteWriter writer(scratch);
        try {
            message.Serialize(writer);
        } catch (const base::IndexOutOfRangeException&) {
            return nullptr;
        }
        copy = Make(writer.Written());
    }
    copy->m_type = message.GetUDPMessageType();
    copy->m_shouldRetry = message.ShouldRetry();
    copy->m_requiresProof = message.RequiresProofOfIdentity();
    copy->m_payloadType = message.GetMessagePayloadType();
    copy->m_protocolId = message.GetProtocolId();
    copy->m_declaredSize = message.GetMessageSizeBytes();
    if (message.Header()) {
        auto header = copy->NewHeader();
        *header = *message.Header();
        copy->SetHeader(std::move(header));
    }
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
