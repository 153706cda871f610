/*
 * Compares the sequence number hidden in a message's proof with the one in its header, and words
 * the log line when they disagree. Of fills in the outcome and the deciphered number; Describe
 * reads both, so it belongs after a failed Of and needs the same message and session.
 */
#include "net/realtime/transport/ProofCheck.h"

#include <optional>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

namespace {

// Two lowercase digits a byte, high half first: 0x0A becomes "0a".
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

ProofCheck ProofCheck::Of(const UDPMessageBase& message, SessionInfo& session) {
    ProofCheck check;
    const std::string& secret = session.Secret();
    // With nothing to check, the default result goes back: Valid, with decryptedSequence 0. The
    // header test also guards the dereferences below.
    if (!message.RequiresProofOfIdentity() || secret.empty() || !message.Header()) return check;
    std::optional<uint32_t> sequence;
    try {
        // Only ArgumentException is turned into a failed check; any other exception reaches the
        // caller.
        sequence = session.DecipherProof(message.Header()->proof);
    } catch (const base::ArgumentException&) {
        sequence.reset();  // a secret that forms no key fails like a proof that does not decipher
    }
    if (!sequence) {
        check.outcome = Outcome::ZeroLength;
        return check;
    }
    // Kept on a mismatch too, for Describe: a proof holding 41 under header sequence 42 is
    // reported with both numbers.
    check.decryptedSequence = *sequence;
    if (check.decryptedSequence != message.Header()->sequence) check.outcome = Outcome::Mismatch;
    return check;
}

std::string ProofCheck::Describe(std::string_view prefix, const UDPMessageBase& message,
                                 const SessionInfo& session) const {
    // A message without a header is still described, with an empty proof and expected sequence 0.
    const std::string proof = message.Header() ? Hex(message.Header()->proof) : std::string();
    const uint32_t expected = message.Header() ? message.Header()->sequence : 0;
    // Built with an explicit length, so the id needs no terminator.
    const std::string serverId(session.sessionServerId.data(), session.sessionServerId.size());
    if (outcome == Outcome::ZeroLength)
        return base::Format(
            "{0}AES Decryption produced 0 length byte array for proof {1} (expected sequence {2}, server id {3}, "
            "protocol id {4}, payload type {5})",
            prefix, proof, expected, serverId, message.GetProtocolId(), message.GetMessagePayloadType());
    // Every outcome but ZeroLength gets this wording, even Valid.
    return base::Format(
        "{0}AES Decryption calculated decryptSequence {1} but expected {2} for proof {3} (server id {4}, payload "
        "type {5})",
        prefix, decryptedSequence, expected, proof, serverId, message.GetMessagePayloadType());
}

}  // namespace Quarn::Core::UDP
