/*
 * Converts the packet header to and from its fixed wire layout, and makes and checks the proof in
 * its last 16 bytes. Serialize and DeSerialize share the offsets below, so a field has to move in
 * both at once. For a proof, the secret becomes a key, the key a cipher, and the sequence number
 * is enciphered with an IV made from the server id. The overloads that take a secret set up a
 * cipher for one call and hand over to those that take a cipher.
 */
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

#include <array>
#include <cstring>
#include <string>

#include "base/Exceptions.h"
#include "net/realtime/transport/AESCrypto.h"

namespace Quarn::Core::UDP {

namespace {

// The header's 42 bytes, field by field, little-endian: protocol, version, type, session,
// the 8-byte server id, player, sequence, ack sequence, ack history and the 16-byte proof.
constexpr std::size_t kServerIdAt = 4, kPlayerAt = 12, kSequenceAt = 14, kAckAt = 18, kHistoryAt = 22, kProofAt = 26;

template <typename U>
void Store(uint8_t* at, U v) {
    // Shifting makes the byte order independent of the host: 0x01020304 stored at kSequenceAt puts
    // 04 03 02 01 in bytes 14 to 17.
    for (std::size_t i = 0; i < sizeof(U); ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Undoes Store. The caller has to name U, which also sets how many bytes are read: two for the
// player, four for a sequence.
template <typename U>
U Load(const uint8_t* at) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(at[i]) << (8 * i)));
    return v;
}

}  // namespace

// Put together in place and written (or read) as one block: one bounds check per header.
void QuarnUDPProtocolHeader::Serialize(pitlune::ByteWriter& writer) const {
    // Needs no initial value, because the writes below cover it fully: 4 + 8 + 2 + 3 * 4 + 16 = 42
    // bytes.
    std::array<uint8_t, GetSize()> bytes;
    bytes[0] = protocolId;
    bytes[1] = version;
    bytes[2] = messageType;
    bytes[3] = sessionID;
    std::memcpy(bytes.data() + kServerIdAt, serverId.data(), serverId.size());
    Store(bytes.data() + kPlayerAt, playerId);
    Store(bytes.data() + kSequenceAt, sequence);
    Store(bytes.data() + kAckAt, ackSequence);
    Store(bytes.data() + kHistoryAt, ackHistory);
    std::memcpy(bytes.data() + kProofAt, proof.data(), proof.size());
    writer.Write(std::span<const uint8_t>(bytes));
}

void QuarnUDPProtocolHeader::DeSerialize(ByteArrayReader& reader) {
    // Tested before any field is touched, so a header is filled whole or not at all; a reused one
    // keeps its earlier values.
    if (reader.GetBytesLeft() < GetSize()) return;
    std::array<uint8_t, GetSize()> bytes;
    reader.ReadInto(bytes);
    protocolId = bytes[0];
    version = bytes[1];
    messageType = bytes[2];
    sessionID = bytes[3];
    std::memcpy(serverId.data(), bytes.data() + kServerIdAt, serverId.size());
    playerId = Load<uint16_t>(bytes.data() + kPlayerAt);
    sequence = Load<uint32_t>(bytes.data() + kSequenceAt);
    ackSequence = Load<uint32_t>(bytes.data() + kAckAt);
    ackHistory = Load<uint32_t>(bytes.data() + kHistoryAt);
    std::memcpy(proof.data(), bytes.data() + kProofAt, proof.size());
}

namespace {

// The remaining characters are themselves the key bytes, with no hex decoding: a 36-character GUID
// text loses 4 hyphens and leaves 32 bytes, or 256 bits.
std::string KeyFromSecret(std::string_view secret) {
    std::string key;
    key.reserve(secret.size());
    for (char c : secret)
        if (c != '-') key.push_back(c);
    // The message deliberately leaves the secret out.
    if (key.size() != 32) throw base::ArgumentException("The session secret does not form a 256-bit key.", "secret");
    return key;
}

}  // namespace

std::unique_ptr<AESBlockCipher> ProofOfIdentity::CipherFor(std::string_view secret) {
    const std::string key = KeyFromSecret(secret);
    return std::make_unique<AESBlockCipher>(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(key.data()), key.size()));
}

ProofOfIdentity::Iv ProofOfIdentity::IvFor(const QuarnUDPProtocolHeader::ServerId& serverId) {
    Iv iv{};
    // Server id "ABCDEFGH" gives the IV "ABCDEFGHABCDEFGH".
    for (std::size_t i = 0; i < 8; ++i) iv[i] = iv[i + 8] = static_cast<uint8_t>(serverId[i]);
    return iv;
}

QuarnUDPProtocolHeader::Proof ProofOfIdentity::Make(AESBlockCipher& cipher,
                                                    const QuarnUDPProtocolHeader::ServerId& serverId,
                                                    uint32_t sequence) {
    // Lowest byte first, the order Decipher rebuilds: sequence 258 becomes 02 01 00 00.
    const uint8_t plain[4] = {static_cast<uint8_t>(sequence), static_cast<uint8_t>(sequence >> 8),
                              static_cast<uint8_t>(sequence >> 16), static_cast<uint8_t>(sequence >> 24)};
    return cipher.EncryptShort(plain, IvFor(serverId));
}

std::optional<uint32_t> ProofOfIdentity::Decipher(AESBlockCipher& cipher,
                                                  const QuarnUDPProtocolHeader::ServerId& serverId,
                                                  const QuarnUDPProtocolHeader::Proof& proof) {
    AESBlockCipher::Block plain{};
    const auto length = cipher.DecryptBlock(proof, IvFor(serverId), plain);
    if (!length || *length < 4) return std::nullopt;
    // Each byte is widened before its shift; left as a promoted int, a high top byte would run
    // into the sign bit.
    return static_cast<uint32_t>(plain[0]) | (static_cast<uint32_t>(plain[1]) << 8) |
           (static_cast<uint32_t>(plain[2]) << 16) | (static_cast<uint32_t>(plain[3]) << 24);
}

QuarnUDPProtocolHeader::Proof ProofOfIdentity::Make(std::string_view secret,
                                                    const QuarnUDPProtocolHeader::ServerId& serverId,
                                                    uint32_t sequence) {
    if (secret.empty()) return QuarnUDPProtocolHeader::Proof{};
    return Make(*CipherFor(secret), serverId, sequence);
}

std::optional<uint32_t> ProofOfIdentity::Decipher(std::string_view secret,
                                                  const QuarnUDPProtocolHeader::ServerId& serverId,
                                                  const QuarnUDPProtocolHeader::Proof& proof) {
    return Decipher(*CipherFor(secret), serverId, proof);
}

bool ProofOfIdentity::Check(std::string_view secret, const QuarnUDPProtocolHeader::ServerId& serverId,
                            const QuarnUDPProtocolHeader& header) {
    // Has to come before Decipher, where an empty secret would make KeyFromSecret throw.
    if (secret.empty()) return true;
    const auto sequence = Decipher(secret, serverId, header.proof);
    return sequence && *sequence == header.sequence;
}

QuarnUDPProtocolHeader::ServerId ProofOfIdentity::ServerIdFromText(std::string_view text) {
    if (text.size() > QuarnUDPProtocolHeader::c_serverIdSize)
        throw base::ArgumentException("The server id is longer than 8 characters.", "serverId");
    // Starts zeroed, so a shorter text is padded: "abc" is followed by five zero bytes. A text of
    // 8 characters fills the id and leaves no terminator.
    QuarnUDPProtocolHeader::ServerId id{};
    for (std::size_t i = 0; i < text.size(); ++i) id[i] = text[i];
    return id;
}

}  // namespace Quarn::Core::UDP
