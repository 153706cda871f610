#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

#include <string>

#include "base/Exceptions.h"
#include "net/realtime/transport/AESCrypto.h"

namespace Quarn::Core::UDP {

void QuarnUDPProtocolHeader::Serialize(pitlune::ByteWriter& writer) const {
    writer.Write(protocolId);
    writer.Write(version);
    writer.Write(messageType);
    writer.Write(sessionID);
    writer.Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(serverId.data()), serverId.size()));
    writer.Write(playerId);
    writer.Write(sequence);
    writer.Write(ackSequence);
    writer.Write(ackHistory);
    writer.Write(std::span<const uint8_t>(proof));
}

void QuarnUDPProtocolHeader::DeSerialize(ByteArrayReader& reader) {
    if (reader.GetBytesLeft() < GetSize()) return;
    protocolId = reader.ReadByte();
    version = reader.ReadByte();
    messageType = reader.ReadByte();
    sessionID = reader.ReadByte();
    reader.ReadInto(std::span<uint8_t>(reinterpret_cast<uint8_t*>(serverId.data()), serverId.size()));
    playerId = reader.ReadUInt16();
    sequence = reader.ReadUInt32();
    ackSequence = reader.ReadUInt32();
    ackHistory = reader.ReadUInt32();
    reader.ReadInto(proof);
}

namespace {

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
    for (std::size_t i = 0; i < 8; ++i) iv[i] = iv[i + 8] = static_cast<uint8_t>(serverId[i]);
    return iv;
}

QuarnUDPProtocolHeader::Proof ProofOfIdentity::Make(AESBlockCipher& cipher,
                                                    const QuarnUDPProtocolHeader::ServerId& serverId,
                                                    uint32_t sequence) {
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
    if (secret.empty()) return true;
    const auto sequence = Decipher(secret, serverId, header.proof);
    return sequence && *sequence == header.sequence;
}

QuarnUDPProtocolHeader::ServerId ProofOfIdentity::ServerIdFromText(std::string_view text) {
    if (text.size() > QuarnUDPProtocolHeader::c_serverIdSize)
        throw base::ArgumentException("The server id is longer than 8 characters.", "serverId");
    QuarnUDPProtocolHeader::ServerId id{};
    for (std::size_t i = 0; i < text.size(); ++i) id[i] = text[i];
    return id;
}

}  // namespace Quarn::Core::UDP
