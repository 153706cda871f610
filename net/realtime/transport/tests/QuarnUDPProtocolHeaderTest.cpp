/*
 * Checks the fixed 42-byte packet header and the proof that ties it to a session. ExampleHeader
 * supplies a filled-in header whose proof stays unset. A test that needs a valid one calls
 * ProofOfIdentity::Make with the secret, server id and sequence, stores the result in the header
 * and passes that to Check. The last test runs the one-shot AES functions on their own, under a
 * fixed key and IV.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Exceptions.h"
#include "net/realtime/transport/AESCrypto.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

using namespace Quarn::Core::UDP;
using pitlune::ByteWriter;

namespace {

const char* kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";

QuarnUDPProtocolHeader ExampleHeader() {
    QuarnUDPProtocolHeader h;
    h.protocolId = 2;
    h.version = 6;
    h.messageType = 25;
    h.sessionID = 3;
    h.serverId = ProofOfIdentity::ServerIdFromText("ABCDEFGH");
    h.playerId = 513;
    h.sequence = 1;
    return h;
}

TEST(QuarnUDPProtocolHeader, WireLayout) {
    std::vector<uint8_t> buf(64);
    ByteWriter w(buf);
    ExampleHeader().Serialize(w);
    ASSERT_EQ(w.Count(), QuarnUDPProtocolHeader::GetSize());
    // Player id 513 is 0x0201 and goes out low byte first as 01 02; sequence 1 likewise becomes 01
    // 00 00 00. These 18 bytes hold what ExampleHeader sets, and the resize adds 24 zeros for the
    // fields it leaves alone.
    std::vector<uint8_t> expected = {0x02, 0x06, 0x19, 0x03, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                     0x01, 0x02, 0x01, 0x00, 0x00, 0x00};
    expected.resize(42, 0);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 42), expected);

    QuarnUDPProtocolHeader back;
    ByteArrayReader r(buf, w.Count());
    back.DeSerialize(r);
    EXPECT_EQ(back.protocolId, 2);
    EXPECT_EQ(back.messageType, 25);
    EXPECT_EQ(back.playerId, 513);
    EXPECT_EQ(back.serverId, ExampleHeader().serverId);
    EXPECT_EQ(r.GetBytesRead(), 42);
}

TEST(QuarnUDPProtocolHeader, ShortDatagramKeepsDefaults) {
    // One byte short of a header. The 0x11 filler would show as 17 in a one-byte field read from
    // it, so defaults together with a read count of 0 mean the reader was not touched at all.
    std::vector<uint8_t> buf(41, 0x11);
    ByteArrayReader r(buf);
    QuarnUDPProtocolHeader h(r);
    EXPECT_EQ(h.protocolId, 255);
    EXPECT_EQ(h.version, 0);
    EXPECT_EQ(h.sequence, 0u);
    EXPECT_EQ(r.GetBytesRead(), 0);
}

TEST(ProofOfIdentity, ChecksOnlyUnderTheSameSecretAndServer) {
    auto h = ExampleHeader();
    h.sequence = 77;
    h.proof = ProofOfIdentity::Make(kSecret, h.serverId, h.sequence);
    EXPECT_NE(h.proof, QuarnUDPProtocolHeader::Proof{});
    EXPECT_TRUE(ProofOfIdentity::Check(kSecret, h.serverId, h));

    const char* otherSecret = "1f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_FALSE(ProofOfIdentity::Check(otherSecret, h.serverId, h));
    EXPECT_FALSE(ProofOfIdentity::Check(kSecret, ProofOfIdentity::ServerIdFromText("ABCDEFGX"), h));

    auto replayed = h;  // a proof lifted onto another sequence number
    replayed.sequence = 78;
    EXPECT_FALSE(ProofOfIdentity::Check(kSecret, h.serverId, replayed));

    for (int i = 0; i < 16; ++i) {
        // Each pass flips one bit in a fresh copy, so a proof byte left out of the check would be
        // reported by its index.
        auto tampered = h;
        tampered.proof[static_cast<std::size_t>(i)] ^= 0x01;
        EXPECT_FALSE(ProofOfIdentity::Check(kSecret, h.serverId, tampered)) << i;
    }
}

TEST(ProofOfIdentity, ConsecutiveSequencesGiveDifferentProofs) {
    const auto id = ProofOfIdentity::ServerIdFromText("ABCDEFGH");
    EXPECT_NE(ProofOfIdentity::Make(kSecret, id, 1), ProofOfIdentity::Make(kSecret, id, 2));
    EXPECT_EQ(ProofOfIdentity::Make(kSecret, id, 1), ProofOfIdentity::Make(kSecret, id, 1));
}

TEST(ProofOfIdentity, EmptySecretMeansNoProof) {
    auto h = ExampleHeader();
    EXPECT_EQ(ProofOfIdentity::Make("", h.serverId, 5), QuarnUDPProtocolHeader::Proof{});
    EXPECT_TRUE(ProofOfIdentity::Check("", h.serverId, h));
}

TEST(ProofOfIdentity, BadSecretOrServerIdFailsWithoutEchoingTheSecret) {
    const auto id = ProofOfIdentity::ServerIdFromText("ABCDEFGH");
    // The message itself has to be inspected, which EXPECT_THROW cannot do. FAIL is reached only
    // if Make returns normally.
    try {
        ProofOfIdentity::Make("short-secret", id, 1);
        FAIL();
    } catch (const base::ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()).find("short-secret"), std::string::npos);
    }
    EXPECT_THROW(ProofOfIdentity::ServerIdFromText("ABCDEFGHI"), base::ArgumentException);
}

TEST(AESCrypto, EncryptDecryptAndGarbage) {
    std::vector<uint8_t> key(32, 7), iv(16, 9), plain = {1, 2, 3, 4};
    const auto cipher = AESCrypto::AES_Encrypt(plain, key, iv);
    EXPECT_EQ(cipher.size(), 16u);
    EXPECT_EQ(AESCrypto::AES_Decrypt(cipher, key, iv), plain);
    std::vector<uint8_t> garbage(16, 0x42);
    EXPECT_TRUE(AESCrypto::AES_Decrypt(garbage, key, iv).empty());  // bad padding: empty, no error
    EXPECT_TRUE(AESCrypto::AES_Decrypt(std::vector<uint8_t>(5, 1), key, iv).empty());  // not a whole block
    // Sixteen bytes would be a valid AES-128 key, but the cipher is AES-256 and must refuse it
    // rather than switch variants.
    std::vector<uint8_t> shortKey(16, 1);
    EXPECT_THROW(AESCrypto::AES_Encrypt(plain, shortKey, iv), base::ArgumentException);
}

}  // namespace
