#pragma once
// The receive side of the proof of identity, with the outcome the handlers count and log:
// a reliable message's proof must decipher, under the receiving session's secret and server
// id, to the header's own sequence number.

#include <cstdint>
#include <string>
#include <string_view>

namespace Quarn::Core::UDP {

class SessionInfo;
class UDPMessageBase;

struct ProofCheck {
    enum class Outcome {
        Valid,       // checked and right, or nothing to check
        ZeroLength,  // the proof did not decipher (or the session's secret forms no key)
        Mismatch,    // it deciphered to another sequence
    };
    Outcome outcome = Outcome::Valid;
    uint32_t decryptedSequence = 0;

    static ProofCheck Of(const UDPMessageBase& message, SessionInfo& session);

    // The error line of a failed check, after `prefix`. It names the proof, the sequences,
    // the server id and the message kind; never the secret.
    std::string Describe(std::string_view prefix, const UDPMessageBase& message, const SessionInfo& session) const;
};

}  // namespace Quarn::Core::UDP
