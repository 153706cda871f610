// A queued copy's first header and a received message's header live inside the allocation of
// the copy or of the datagram. Whoever holds a header keeps it valid however long the message,
// the packet or their other copies live, and no two messages ever share one by accident.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "net/realtime/transport/SerializedMessage.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;

namespace {

TEST(HeaderRoom, AQueuedCopysHeaderOutlivesTheCopyAndItsClones) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    struct Case {
        const char* name;
        bool keepClone;  // a clone shares the header and outlives the copy
    };
    for (const Case c : {Case{"copy alone", false}, Case{"clone kept", true}}) {
        auto copy = SerializedMessage::From(Command(0x1234));
        session->CreateHeaderFor(*copy);
        const auto header = copy->Header();
        const uint32_t sequence = header->sequence;
        std::shared_ptr<UDPMessageBase> clone = c.keepClone ? copy->Clone() : nullptr;
        copy.reset();
        // Read after the copy is gone: the header (and under ASan its room) is still sound.
        EXPECT_EQ(header->sequence, sequence) << c.name;
        EXPECT_EQ(header->protocolId, 2) << c.name;
        if (clone) {
            EXPECT_EQ(clone->Header(), header) << c.name;
            EXPECT_EQ(Datagram(*clone).size(), static_cast<std::size_t>(QuarnUDPProtocolHeader::GetSize() + 2)) << c.name;
        }
    }
}

TEST(HeaderRoom, ASecondHeaderWhileTheFirstIsHeldIsANewObject) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    auto copy = SerializedMessage::From(Command(7));
    session->CreateHeaderFor(*copy);
    const auto first = copy->Header();
    session->CreateHeaderFor(*copy);  // a resend's header while the first is still held
    EXPECT_NE(copy->Header(), first);
    EXPECT_EQ(copy->Header()->sequence, first->sequence + 1);
    // One no one else holds is refilled in place.
    const QuarnUDPProtocolHeader* const second = copy->Header().get();
    session->CreateHeaderFor(*copy);
    EXPECT_EQ(copy->Header().get(), second);
    EXPECT_EQ(copy->Header()->sequence, first->sequence + 2);
}

TEST(HeaderRoom, EachMessageDecodedFromAPacketHasItsOwnHeader) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto sender = MakeSession(clock);
    struct Case {
        const char* name;
        bool copyFirst;  // a copy of the packet exists while the header is taken
    };
    for (const Case c : {Case{"sole packet", false}, Case{"copied packet", true}}) {
        ReceivedPacket own = PacketFrom(*sender, Command(3), UDPEndpoint::Loopback(47000));
        const QuarnUDPProtocolHeader read = own.header;
        std::optional<ReceivedPacket> other;
        if (c.copyFirst) other = own;  // shares the datagram
        auto a = own.TakeHeader();
        auto b = own.TakeHeader();
        ASSERT_NE(a, nullptr) << c.name;
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_NE(a, b) << c.name;
        a->playerId = 99;  // changing one message's header leaves the other's alone
        EXPECT_EQ(b->playerId, read.playerId) << c.name;
        EXPECT_EQ(a->sequence, read.sequence) << c.name;
        EXPECT_EQ(b->sequence, read.sequence) << c.name;
        if (other) {
            auto fromCopy = other->TakeHeader();
            EXPECT_NE(fromCopy, a) << c.name;
            EXPECT_EQ(fromCopy->playerId, read.playerId) << c.name;
        }
    }
    // A header taken from the only holder of the datagram outlives the packet.
    std::shared_ptr<QuarnUDPProtocolHeader> kept;
    {
        ReceivedPacket sole = PacketFrom(*sender, Command(4), UDPEndpoint::Loopback(47000));
        kept = sole.TakeHeader();
    }
    EXPECT_EQ(kept->protocolId, 2);
    EXPECT_EQ(kept->messageType, Command::k_type);
}

TEST(HeaderRoom, TheAcknowledgedListMatchesTheHeaderFields) {
    struct Case {
        uint32_t ack, history;
        std::vector<uint32_t> listed;
    };
    const Case cases[] = {
        {5, 0b1011, {5, 4, 2}},
        {5, 0, {5}},  // the ack itself even without its history bit
        {40, 1u | (1u << 31), {40, 9}},
        {2, 0b111, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        AckList list;
        list.Set(c.ack, c.history);
        const auto view = list.View();
        EXPECT_EQ(std::vector<uint32_t>(view.begin(), view.end()), c.listed) << c.ack;
        for (uint32_t back = 0; back < 40; ++back) {
            const uint32_t sequence = c.ack - back;
            const bool listed = std::find(c.listed.begin(), c.listed.end(), sequence) != c.listed.end();
            EXPECT_EQ(list.Contains(sequence), listed) << c.ack << " " << sequence;
        }
        list.Clear();
        EXPECT_TRUE(list.Empty());
        EXPECT_EQ(list.Size(), 0u);
    }
}

}  // namespace
