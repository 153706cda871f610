#pragma once
// The fixed 42-byte header that starts every datagram, and the proof of identity it carries:
// the packet's sequence number enciphered with the per-session secret.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"

namespace Quarn::Core::UDP {

enum class ProtocolIds : int32_t {
    UDPBase = 0,
    Prototype = 1,
    QZ = 2,
    INVALID = 255,
};

class QuarnUDPProtocolHeader {
public:
    static constexpr int32_t c_serverIdSize = 8;
    static constexpr int32_t c_proofSize = 16;
    using ServerId = std::array<char, c_serverIdSize>;
    using Proof = std::array<uint8_t, c_proofSize>;

    uint8_t protocolId = 255;
    uint8_t version = 0;
    uint8_t messageType = 0;
    uint8_t sessionID = 0;
    uint16_t playerId = 0;
    uint32_t sequence = 0;
    uint32_t ackSequence = 0;
    uint32_t ackHistory = 0;
    ServerId serverId{};
    Proof proof{};

    QuarnUDPProtocolHeader() = default;
    explicit QuarnUDPProtocolHeader(ByteArrayReader& reader) { DeSerialize(reader); }

    static constexpr int32_t GetSize() { return c_serverIdSize + c_proofSize + 18; }

    void Serialize(pitlune::ByteWriter& writer) const;
    // Reads nothing (the header keeps its defaults, protocol id 255) when fewer than 42 bytes
    // are left; otherwise leaves the cursor at the first payload byte.
    void DeSerialize(ByteArrayReader& reader);
};

// The proof of identity. The secret is a GUID text; with its hyphens removed it must be 32
// ASCII characters (the 256-bit key). The IV is the 8-byte server id twice. A null or empty
// secret means the session carries no proofs.
class AESBlockCipher;

struct ProofOfIdentity {
    using Iv = std::array<uint8_t, 16>;
    // The cipher of a secret, set up once; throws base::ArgumentException when the secret
    // forms no 256-bit key (the message leaves the secret out).
    static std::unique_ptr<AESBlockCipher> CipherFor(std::string_view secret);
    static Iv IvFor(const QuarnUDPProtocolHeader::ServerId& serverId);
    // The same proof and check with a cipher already set up, for every packet of a session.
    static QuarnUDPProtocolHeader::Proof Make(AESBlockCipher& cipher, const QuarnUDPProtocolHeader::ServerId& serverId,
                                              uint32_t sequence);
    static std::optional<uint32_t> Decipher(AESBlockCipher& cipher, const QuarnUDPProtocolHeader::ServerId& serverId,
                                            const QuarnUDPProtocolHeader::Proof& proof);

    static QuarnUDPProtocolHeader::Proof Make(std::string_view secret, const QuarnUDPProtocolHeader::ServerId& serverId,
                                              uint32_t sequence);
    // True when the header's proof deciphers to its own sequence number under the receiving
    // session's secret and server id.
    static bool Check(std::string_view secret, const QuarnUDPProtocolHeader::ServerId& serverId,
                      const QuarnUDPProtocolHeader& header);
    // The sequence number a proof deciphers to, or none when it does not decipher. Throws
    // base::ArgumentException when the secret forms no 256-bit key.
    static std::optional<uint32_t> Decipher(std::string_view secret, const QuarnUDPProtocolHeader::ServerId& serverId,
                                            const QuarnUDPProtocolHeader::Proof& proof);
    static QuarnUDPProtocolHeader::ServerId ServerIdFromText(std::string_view text);
};

}  // namespace Quarn::Core::UDP
