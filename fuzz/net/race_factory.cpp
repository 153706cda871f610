// Any payload of any type: the race message factory never throws, never reads past the
// datagram and logs exactly one line when it gives no message; whatever it decodes writes out
// again, and reading that back writes the very same bytes (for the ticks with quantised
// floats, which may move by a step each time round, the same number of bytes). The base
// protocol's factory is tried on the same bytes: it may refuse them only with the reader's
// checked error.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Exceptions.h"
#include "fuzz/net/WireBytes.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "sim/race/HDebug.h"

using Quarn::Core::UDP::ByteArrayReader;
using Quarn::Core::UDP::UDPMessageBase;

namespace {

int g_logLines = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) { ++g_logLines; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t type = data[0];
    // The payload lives in an exact-size heap block, so a read past it is an ASan finding.
    const std::vector<uint8_t> payload(data + 1, data + size);

    const QZSimulation::QZUDPMessageFactory factory;
    g_logLines = 0;
    ByteArrayReader reader(payload);
    std::shared_ptr<UDPMessageBase> message;
    try {
        message = factory.DeserializeMessage(type, reader);
    } catch (...) {
        __builtin_trap();  // the factory must never throw
    }
    if (g_logLines > 1 || (!message && g_logLines != 1)) __builtin_trap();
    if (reader.GetBytesRead() > static_cast<int32_t>(payload.size())) __builtin_trap();

    if (message) {
        if (message->GetMessagePayloadType() != type || message->GetProtocolId() != 2) __builtin_trap();
        // A decoded message must write out again, and its re-read must write the same bytes.
        const std::vector<uint8_t> first = WireBytes(*message);
        ByteArrayReader again(first);
        auto reread = factory.DeserializeMessage(type, again);
        if (!reread) __builtin_trap();
        const std::vector<uint8_t> second = WireBytes(*reread);
        const bool quantised = type == 57 || type == 62;
        if (quantised ? first.size() != second.size() : first != second) __builtin_trap();
        (void)message->ToJson();
    }

    ByteArrayReader baseReader(payload);
    try {
        (void)Quarn::Core::UDP::UDPBaseMessageFactory::StaticDeserializeMessage(type & 0x0F, baseReader);
    } catch (const base::IndexOutOfRangeException&) {
    }
    return 0;
}
