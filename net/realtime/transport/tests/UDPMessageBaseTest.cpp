/*
 * Builds transport messages against a small session, turns them into bytes and reads them back,
 * checking the exact layout as well as the values. CreateHeader takes the next sequence number
 * from the session and stores a header in the message; SerializeHeader and Serialize then write
 * header and payload, and the message factory turns a type number and the remaining bytes into an
 * object again. CreateHeader has to come before SerializeHeader, which throws without a header.
 * The session's sequence counter is the state shared between messages, so tests that expect
 * certain numbers start with a fresh session.
 */
#include <gtest/gtest.h>

#include <set>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "net/realtime/transport/MessageHandle.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"

using namespace Quarn::Core::UDP;
using pitlune::ByteWriter;

namespace {

const char* kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A race-protocol message in miniature: reliable, protocol 2, a 2-byte payload.
class TestCommand final : public ClonableMessage<TestCommand, UDPReliableMessageBase> {
public:
    uint16_t value = 0;
    int32_t GetMessagePayloadType() const override { return 4; }
    int32_t GetProtocolId() const override { return 2; }
    // Equals what Serialize writes, so a whole datagram of this message is 42 + 2 = 44 bytes.
    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(ByteWriter& w) const override { w.Write(value); }
    void Deserialize(ByteArrayReader& r) override { value = r.ReadUInt16(); }
};

// The unreliable counterpart, with no payload: its datagram is the header alone, which lets a test
// look at the proof bytes at the very end.
class TestTick final : public ClonableMessage<TestTick, UDPUnreliableMessageBase> {
public:
    int32_t GetMessagePayloadType() const override { return 57; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return 0; }
    void Serialize(ByteWriter&) const override {}
    void Deserialize(ByteArrayReader&) override {}
};

// Version 6, session 7 and player 513 are the values the header test expects back. Each call gives
// a session whose first header will carry sequence 1.
std::unique_ptr<SessionInfo> RaceSession(const char* secret = kSecret) {
    auto session = std::make_unique<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("SRV00001"),
                                                 7, 513);
    session->SetSecret(secret);
    return session;
}

// Header and payload as the UDP clients put them on the wire.
std::vector<uint8_t> Datagram(const UDPMessageBase& msg) {
    // The buffer starts larger than these messages need and is cut to the count written, so
    // comparing sizes shows the true length on the wire.
    std::vector<uint8_t> buf(4096);
    ByteWriter w(buf);
    msg.SerializeHeader(w);
    msg.Serialize(w);
    buf.resize(static_cast<std::size_t>(w.Count()));
    return buf;
}

TEST(UDPMessageBase, HeaderComesFromTheSession) {
    auto session = RaceSession();
    // What the session has recorded about the other side's packets travels back in each header: 40
    // becomes ackSequence and the bit pattern becomes ackHistory.
    session->remoteSequenceNumber = 40;
    session->localSequenceHistory = 0b1011;
    TestCommand msg;
    EXPECT_EQ(msg.Header(), nullptr);
    msg.CreateHeader(*session);
    const auto& h = *msg.Header();
    // Protocol and type come from the message class, while version, session, player and server
    // come from the session.
    EXPECT_EQ(h.protocolId, 2);
    EXPECT_EQ(h.version, 6);
    EXPECT_EQ(h.messageType, 4);
    EXPECT_EQ(h.sessionID, 7);
    EXPECT_EQ(h.playerId, 513);
    EXPECT_EQ(h.serverId, session->sessionServerId);
    // The counter is raised before it is used: the first header carries 1, not 0, and the
    // session's counter then stands at 1.
    EXPECT_EQ(h.sequence, 1u);
    EXPECT_EQ(h.ackSequence, 40u);
    EXPECT_EQ(h.ackHistory, 0b1011u);
    EXPECT_EQ(session->localSequenceNumber.load(), 1u);
}

TEST(UDPMessageBase, ReliableMessagesCarryAProofThatChecks) {
    auto session = RaceSession();
    TestCommand first, second;
    first.CreateHeader(*session);
    second.CreateHeader(*session);
    EXPECT_EQ(second.Header()->sequence, first.Header()->sequence + 1);
    // The two messages have the same payload and session and differ in their sequence number.
    // Equal proofs would mean that the number is not covered by the proof.
    EXPECT_NE(first.Header()->proof, second.Header()->proof);

    // The proof survives the wire and checks at the other end.
    const auto bytes = Datagram(second);
    ByteArrayReader r(bytes);
    const QuarnUDPProtocolHeader received(r);
    EXPECT_TRUE(ProofOfIdentity::Check(kSecret, session->sessionServerId, received));

    struct Case {
        const char* what;
        std::string secret;
        std::string serverId;
        // Index of the proof byte to damage, or -1 to leave the proof as received.
        int flipByte;
    };
    // Each row changes one input and keeps the rest valid, so a failure names the input that was
    // not checked. Bytes 0 and 15 are the two ends of the 16-byte proof, which catches a
    // comparison that stops short.
    const Case failing[] = {
        {"wrong key", "1f8fad5b-d9cb-469f-a165-70867728950e", "SRV00001", -1},
        {"wrong server id", kSecret, "SRV00002", -1},
        {"tampered first byte", kSecret, "SRV00001", 0},
        {"tampered last byte", kSecret, "SRV00001", 15},
    };
    for (const Case& c : failing) {
        QuarnUDPProtocolHeader h = received;
        // Flipping the top bit changes the byte whatever its value, for example 0x12 to 0x92.
        // Writing a fixed value could by chance leave it as it was.
        if (c.flipByte >= 0) h.proof[static_cast<std::size_t>(c.flipByte)] ^= 0x80;
        EXPECT_FALSE(ProofOfIdentity::Check(c.secret, ProofOfIdentity::ServerIdFromText(c.serverId), h)) << c.what;
    }
}

TEST(UDPMessageBase, UnreliableMessagesAndSessionsWithoutSecretCarryZeroProofs) {
    auto session = RaceSession();
    TestTick tick;
    tick.CreateHeader(*session);
    EXPECT_EQ(tick.Header()->proof, QuarnUDPProtocolHeader::Proof{});
    const auto bytes = Datagram(tick);
    ASSERT_EQ(bytes.size(), 42u);
    // The proof is the last 16 of the 42 header bytes, at offsets 26 to 41.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 26, bytes.end()), std::vector<uint8_t>(16, 0));

    auto open = RaceSession("");
    TestCommand cmd;
    cmd.CreateHeader(*open);
    EXPECT_EQ(cmd.Header()->proof, QuarnUDPProtocolHeader::Proof{});
    EXPECT_TRUE(ProofOfIdentity::Check("", open->sessionServerId, *cmd.Header()));
}

TEST(UDPMessageBase, SerializeHeaderWithoutHeaderFails) {
    std::vector<uint8_t> buf(64);
    ByteWriter w(buf);
    // The message is serialized without CreateHeader having been called. That is a caller's
    // mistake and has to throw, not send an invented header.
    EXPECT_THROW(TestCommand().SerializeHeader(w), base::InvalidOperationException);
}

TEST(UDPMessageBase, CloneSharesTheHeaderUntilTheCloneGetsItsOwn) {
    auto session = RaceSession();
    TestCommand msg;
    msg.value = 9;
    msg.CreateHeader(*session);
    const auto original = msg.Header();
    auto copy = std::dynamic_pointer_cast<TestCommand>(msg.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &msg);
    // Clone copies the pointer to the header, not the header itself.
    EXPECT_EQ(copy->Header(), original);
    EXPECT_EQ(copy->value, 9);
    // CreateHeader must put a new header in the copy and not write into the shared one. Otherwise
    // the original, which went out as sequence 1, would change its number along with the copy.
    copy->CreateHeader(*session);
    EXPECT_NE(copy->Header(), original);
    EXPECT_EQ(msg.Header(), original);
    EXPECT_EQ(msg.Header()->sequence, 1u);
}

TEST(BaseMessages, EmptyMessagesAreTheHeaderAloneWithBaseProtocolAndVersion) {
    auto session = RaceSession();
    struct Case {
        std::shared_ptr<UDPMessageBase> msg;
        uint8_t type;
        bool reliable;
    };
    const Case cases[] = {
        {std::make_shared<UDPBasePingMessage>(), 0, false},
        {std::make_shared<UDPBaseMakeConnectionMessage>(), 2, true},
        {std::make_shared<UDPBaseDisconnectMessage>(), 8, true},
        {std::make_shared<UDPBaseWrongServerMessage>(), 9, true},
    };
    for (const Case& c : cases) {
        c.msg->CreateHeader(*session);
        const auto bytes = Datagram(*c.msg);
        ASSERT_EQ(bytes.size(), 42u) << int(c.type);
        // Bytes 0 to 2 are protocol, version and type. Base messages carry protocol 0 and version
        // 1 even though this session's version is 6, so they do not depend on the race protocol's
        // version.
        EXPECT_EQ(bytes[0], 0) << int(c.type);
        EXPECT_EQ(bytes[1], 1) << int(c.type);
        EXPECT_EQ(bytes[2], c.type);
        EXPECT_EQ(c.msg->ShouldRetry(), c.reliable) << int(c.type);

        // The header constructor moves the reader past the 42 bytes, so the factory gets it at the
        // payload. With no payload there must be nothing left afterwards.
        ByteArrayReader r(bytes);
        const QuarnUDPProtocolHeader h(r);
        auto back = UDPBaseMessageFactory::StaticDeserializeMessage(h.messageType, r);
        ASSERT_NE(back, nullptr) << int(c.type);
        EXPECT_EQ(back->GetMessagePayloadType(), c.type);
        EXPECT_EQ(r.GetBytesLeft(), 0);
    }
}

// A received ping is read into an object nothing else holds: while one is held (a session keeps
// the latest of each unreliable type), the next is another; once let go, it is read into again,
// with no header of its last reading.
TEST(BaseMessages, AReceivedPingIsReadAgainOnlyIntoAnObjectNobodyHolds) {
    ByteArrayReader none(std::vector<uint8_t>{});
    // Type 0 is the ping. It reads no payload, so the same empty reader can serve each call in
    // this test.
    auto first = UDPBaseMessageFactory::StaticDeserializeMessage(0, none);
    ASSERT_NE(first, nullptr);
    auto second = UDPBaseMessageFactory::StaticDeserializeMessage(0, none);
    auto third = UDPBaseMessageFactory::StaticDeserializeMessage(0, none);
    // Each ping is given a header on purpose: the null check further down then shows that reading
    // into an object again clears it.
    for (const auto* ping : {&first, &second, &third}) (*ping)->SetHeader(std::make_shared<QuarnUDPProtocolHeader>());
    EXPECT_NE(second.get(), first.get());
    EXPECT_NE(third.get(), first.get());
    EXPECT_NE(third.get(), second.get());
    first.reset();
    second.reset();
    std::set<UDPMessageBase*> seen;
    // The ping of one pass is let go at the end of that pass, so the next call may use the same
    // object again. The addresses are collected to show that the four passes share one object, and
    // that it is not the one still held.
    for (int i = 0; i < 4; ++i) {
        auto again = UDPBaseMessageFactory::StaticDeserializeMessage(0, none);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again.get(), third.get()) << "still held";
        EXPECT_EQ(again->Header(), nullptr);
        EXPECT_EQ(again->GetMessagePayloadType(), 0);
        seen.insert(again.get());
    }
    EXPECT_EQ(seen.size(), 1u) << "let go, one object is read into again";
}

TEST(BaseMessages, PayloadsRoundTripAtTheirSizes) {
    std::vector<uint8_t> buf(64);
    {
        ByteWriter w(buf);
        // The layout is 2 bytes of player (0x0102 as 02 01), 1 of instance, 8 characters of server
        // id with no length before them, and 4 of send rate: 2 + 1 + 8 + 4 = 15.
        UDPBaseRedirectMessage(0x0102, 5, "NEWSRV01", 200).Serialize(w);
        ASSERT_EQ(w.Count(), 15);
        const std::vector<uint8_t> expected = {0x02, 0x01, 0x05, 'N', 'E', 'W', 'S', 'R', 'V', '0', '1', 200, 0, 0, 0};
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 15), expected);
        ByteArrayReader r(buf, w.Count());
        auto back = std::dynamic_pointer_cast<UDPBaseRedirectMessage>(UDPBaseMessageFactory::StaticDeserializeMessage(3, r));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->playerId, 0x0102);
        EXPECT_EQ(back->instanceId, 5);
        EXPECT_EQ(back->serverId, "NEWSRV01");
        EXPECT_EQ(back->newMillisecondSendRate, 200u);
    }
    {
        ByteWriter w(buf);
        // Three 4-byte numbers make 12 bytes. The values differ from each other, so two swapped
        // fields would show up.
        UDPBaseAdjustRateMessage(200, 1000, 20000).Serialize(w);
        ASSERT_EQ(w.Count(), 12);
        ByteArrayReader r(buf, w.Count());
        auto back = std::dynamic_pointer_cast<UDPBaseAdjustRateMessage>(UDPBaseMessageFactory::StaticDeserializeMessage(6, r));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->newSendRateInMilliseconds, 200u);
        EXPECT_EQ(back->newRetryDelayInMilliseconds, 1000u);
        EXPECT_EQ(back->newTimeoutDelayInMilliseconds, 20000u);
    }
    {
        // A redirect payload cut short fails as a whole.
        ByteArrayReader r(buf, 14);
        // Only the length counts here, whatever the buffer still holds: with 14 of 15 bytes the
        // last field, at offsets 11 to 14, lacks one byte. The read must throw and not return a
        // half-filled message.
        EXPECT_THROW(UDPBaseMessageFactory::StaticDeserializeMessage(3, r), base::IndexOutOfRangeException);
    }
}

TEST(BaseMessages, UnhandledErrorText) {
    // The 0xEE filling makes bytes that were never written stand out if they are read. The size
    // leaves room for the longest message below, 65537 bytes.
    std::vector<uint8_t> buf(70000, 0xEE);
    {
        ByteWriter w(buf);
        UDPBaseUnhandledErrorMessage("").Serialize(w);
        ASSERT_EQ(w.Count(), 2);
        EXPECT_EQ(buf[0], 0);
        EXPECT_EQ(buf[1], 0);
        // The bytes after the zero count are not read as a second count.
        ByteArrayReader r(buf, 6);
        // The reader is offered 6 bytes, but a count of zero means that the text ends after the 2
        // count bytes.
        UDPBaseUnhandledErrorMessage back(r);
        EXPECT_EQ(back.errorMessage, "");
        EXPECT_EQ(r.GetBytesRead(), 2);
    }
    {
        ByteWriter w(buf);
        const UDPBaseUnhandledErrorMessage msg("Race instance 4 crashed: é");
        // The text has 26 characters, plus 2 bytes for the count. The é takes one byte and arrives
        // as a question mark, so the size must be counted in characters and not in the bytes of
        // the source string.
        EXPECT_EQ(msg.GetMessageSizeBytes(), 28);
        msg.Serialize(w);
        ByteArrayReader r(buf, w.Count());
        EXPECT_EQ(UDPBaseUnhandledErrorMessage(r).errorMessage, "Race instance 4 crashed: ?");
    }
    {
        ByteWriter w(buf);
        const UDPBaseUnhandledErrorMessage msg(std::string(70000 - 10, 'x'));
        // The 69990 characters are cut to 65535, the most a 2-byte count can hold, and 65535 + 2 =
        // 65537. The announced size has to reflect the cut, as Serialize writes just that many
        // bytes.
        EXPECT_EQ(msg.GetMessageSizeBytes(), 65537);
        msg.Serialize(w);
        EXPECT_EQ(w.Count(), 65537);
        ByteArrayReader r(buf, w.Count());
        EXPECT_EQ(UDPBaseUnhandledErrorMessage(r).errorMessage.size(), 65535u);
    }
    {
        // Too long for the buffer: nothing goes out, rather than a count that lies.
        std::vector<uint8_t> small(10);
        ByteWriter w(small);
        // It needs 2 + 12 = 14 bytes and has 10. The room must be checked before the count is
        // written, or the writer would already stand at 2 when the exception comes.
        EXPECT_THROW(UDPBaseUnhandledErrorMessage("twelve chars").Serialize(w), base::IndexOutOfRangeException);
        EXPECT_EQ(w.Count(), 0);
    }
}

TEST(BaseMessages, TypesWithoutClassGiveNothingAndReadNothing) {
    // There are bytes to read, so a read count of zero shows that the factory left the reader
    // alone and not that it had run dry.
    const std::vector<uint8_t> buf(20, 0x01);
    // Type 4 is used by TestCommand, but under protocol 2. The factory here covers the base
    // protocol alone, so the caller has to choose by protocol before it looks at the type.
    for (int type : {1, 4, 5, 10, -1, 255}) {
        ByteArrayReader r(buf);
        EXPECT_EQ(UDPBaseMessageFactory::StaticDeserializeMessage(type, r), nullptr) << type;
        EXPECT_EQ(r.GetBytesRead(), 0) << type;
    }
}

TEST(MessageHandle, StartsUnconfirmedAsAFirstTransmission) {
    MessageHandle handle;
    EXPECT_FALSE(handle.WasReceived());
    // -1 means that this is no resend of an earlier message; sequence numbers taken from a new
    // session start at 1.
    EXPECT_EQ(handle.RetriedMessageSequence(), -1);
    handle.OnConfirmReceived();
    EXPECT_TRUE(handle.WasReceived());
}

}  // namespace
