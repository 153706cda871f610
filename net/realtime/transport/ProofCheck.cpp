#include "net/realtime/transport/ProofCheck.h"

#include <array>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/transport/AESCrypto.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

namespace {

std::string Hex(const QuarnUDPProtocolHeader::Proof& proof) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : proof) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0xF]);
    }
    return text;
}

}  // namespace

ProofCheck ProofCheck::Of(const UDPMessageBase& message, const SessionInfo& session) {
    ProofCheck check;
    const std::string& secret = session.Secret();
    if (!message.RequiresProofOfIdentity() || secret.empty() || !message.Header()) return check;
    std::string key;
    for (char c : secret)
        if (c != '-') key.push_back(c);
    std::array<uint8_t, 16> iv{};
    for (std::size_t i = 0; i < 8; ++i) iv[i] = iv[i + 8] = static_cast<uint8_t>(session.sessionServerId[i]);
    std::vector<uint8_t> plain;
    try {
        plain = AESCrypto::AES_Decrypt(message.Header()->proof,
                                       std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()), iv);
    } catch (const base::ArgumentException&) {
        plain.clear();
    }
    if (plain.size() < 4) {
        check.outcome = Outcome::ZeroLength;
        return check;
    }
    check.decryptedSequence = static_cast<uint32_t>(plain[0]) | (static_cast<uint32_t>(plain[1]) << 8) |
                              (static_cast<uint32_t>(plain[2]) << 16) | (static_cast<uint32_t>(plain[3]) << 24);
    if (check.decryptedSequence != message.Header()->sequence) check.outcome = Outcome::Mismatch;
    return check;
}

std::string ProofCheck::Describe(std::string_view prefix, const UDPMessageBase& message,
                                 const SessionInfo& session) const {
    const std::string proof = message.Header() ? Hex(message.Header()->proof) : std::string();
    const uint32_t expected = message.Header() ? message.Header()->sequence : 0;
    const std::string serverId(session.sessionServerId.data(), session.sessionServerId.size());
    if (outcome == Outcome::ZeroLength)
        return base::Format(
            "{0}AES Decryption produced 0 length byte array for proof {1} (expected sequence {2}, server id {3}, "
            "protocol id {4}, payload type {5})",
            prefix, proof, expected, serverId, message.GetProtocolId(), message.GetMessagePayloadType());
    return base::Format(
        "{0}AES Decryption calculated decryptSequence {1} but expected {2} for proof {3} (server id {4}, payload "
        "type {5})",
        prefix, decryptedSequence, expected, proof, serverId, message.GetMessagePayloadType());
}

}  // namespace Quarn::Core::UDP
