// Any payload of any type into the base protocol's factory, the decoder every session runs on
// packets of protocol 0 before any proof is checked. It may refuse a payload only with the
// reader's checked error and never reads past it. What it decodes is a base-protocol message
// of the type asked for, that read exactly its own size; it writes out again in that many
// bytes, its copy writes the same bytes, and reading those back writes them unchanged (text
// fields settle after one round: bytes outside ASCII read as '?').
#include <cstdint>
#include <vector>

#include "base/Exceptions.h"
#include "fuzz/net/WireBytes.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"

using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::UDPBaseMessageFactory;
using Quarn::Core::UDP::UDPMessageBase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Every byte value as a type, so the unknown types are tried too.
    const int32_t type = data[0];
    // The payload lives in an exact-size heap block, so a read past it is an ASan finding.
    const std::vector<uint8_t> payload(data + 1, data + size);

    ByteArrayReader reader(payload);
    std::shared_ptr<UDPMessageBase> message;
    try {
        message = UDPBaseMessageFactory::StaticDeserializeMessage(type, reader);
    } catch (const base::IndexOutOfRangeException&) {
        if (reader.GetBytesRead() > static_cast<int32_t>(payload.size())) __builtin_trap();
        return 0;
    }
    if (reader.GetBytesRead() > static_cast<int32_t>(payload.size())) __builtin_trap();
    if (!message) {
        if (reader.GetBytesRead() != 0) __builtin_trap();  // an unknown type reads nothing
        return 0;
    }
    if (message->GetMessagePayloadType() != type || message->GetProtocolId() != 0) __builtin_trap();
    if (reader.GetBytesRead() != message->GetMessageSizeBytes()) __builtin_trap();

    const std::vector<uint8_t> first = WireBytes(*message);
    if (static_cast<int32_t>(first.size()) != message->GetMessageSizeBytes()) __builtin_trap();
    if (WireBytes(*message->Clone()) != first) __builtin_trap();
    ByteArrayReader again(first);
    const auto reread = UDPBaseMessageFactory::StaticDeserializeMessage(type, again);
    if (!reread || again.GetBytesRead() != static_cast<int32_t>(first.size())) __builtin_trap();
    if (WireBytes(*reread) != first) __builtin_trap();
    (void)message->ToJson();
    return 0;
}
