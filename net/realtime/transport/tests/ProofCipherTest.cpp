// The session's proof cipher, set up once per session, against the one-shot AES-256-CBC of
// AESCrypto and against known answers: the bytes on the wire must not change.
#include <gtest/gtest.h>

#include <random>

#include "net/realtime/transport/AESCrypto.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;

namespace {

QuarnUDPProtocolHeader::Proof FromHex(const char* hex) {
    QuarnUDPProtocolHeader::Proof proof{};
    for (std::size_t i = 0; i < proof.size(); ++i) proof[i] = static_cast<uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return proof;
}

TEST(ProofCipher, GivesTheKnownProofsAndReadsThemBack) {
    // AES-256-CBC of the little-endian sequence under the secret without hyphens, IV "ABCDEFGH" twice.
    struct Case {
        uint32_t sequence;
        const char* proof;
    };
    const auto serverId = ProofOfIdentity::ServerIdFromText("ABCDEFGH");
    SessionInfo session(ProtocolIds::QZ, 6, serverId, 1, 0);
    session.SetSecret(kSecret);
    for (const Case c : {Case{77, "5dae081d76f612dfa5a1f41d9c9f142a"}, Case{1, "b8bde14902b79c71dbaadd5b9daa38ef"}}) {
        EXPECT_EQ(session.MakeProof(c.sequence), FromHex(c.proof)) << c.sequence;
        EXPECT_EQ(ProofOfIdentity::Make(kSecret, serverId, c.sequence), FromHex(c.proof)) << c.sequence;
        EXPECT_EQ(session.DecipherProof(FromHex(c.proof)), c.sequence);
    }
}

TEST(ProofCipher, AgreesWithTheOneShotCipherOnEveryBlock) {
    const std::string key = "0f8fad5bd9cb469fa16570867728950e";
    const std::span<const uint8_t> keyBytes(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    AESBlockCipher cipher(keyBytes);
    std::mt19937 random(7);
    int valid = 0;
    for (int i = 0; i < 20000; ++i) {
        AESBlockCipher::Block block, iv, plain{};
        for (auto& b : block) b = static_cast<uint8_t>(random());
        for (auto& b : iv) b = static_cast<uint8_t>(random());
        const auto expected = AESCrypto::AES_Decrypt(block, keyBytes, iv);
        const auto length = cipher.DecryptBlock(block, iv, plain);
        if (!length) {
            EXPECT_TRUE(expected.empty()) << i;  // refused here, refused by the one-shot cipher
            continue;
        }
        ++valid;
        EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + static_cast<long>(*length)), expected) << i;
        // And enciphering that plaintext under the same IV gives the block back.
        if (*length < 16) { EXPECT_EQ(cipher.EncryptShort(expected, iv), block) << i; }
    }
    EXPECT_GT(valid, 20);  // some random blocks do unpad, so both paths are compared
}

// The key schedule, kept per session, against the one-shot cipher under many keys: every short
// plaintext enciphers to the same block and deciphers back.
TEST(ProofCipher, AgreesWithTheOneShotCipherUnderManyKeys) {
    std::mt19937 random(11);
    for (int k = 0; k < 64; ++k) {
        std::array<uint8_t, 32> key;
        for (auto& b : key) b = static_cast<uint8_t>(random());
        AESBlockCipher cipher(key);
        for (std::size_t length = 0; length < 16; length += 3) {
            std::vector<uint8_t> plain(length);
            AESBlockCipher::Block iv;
            for (auto& b : plain) b = static_cast<uint8_t>(random());
            for (auto& b : iv) b = static_cast<uint8_t>(random());
            const auto expected = AESCrypto::AES_Encrypt(plain, key, iv);
            const AESBlockCipher::Block block = cipher.EncryptShort(plain, iv);
            ASSERT_EQ(std::vector<uint8_t>(block.begin(), block.end()), expected) << "key " << k << " length " << length;
            AESBlockCipher::Block back{};
            ASSERT_EQ(cipher.DecryptBlock(block, iv, back), length) << "key " << k;
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin())) << "key " << k << " length " << length;
        }
    }
}

}  // namespace
