#pragma once
// Shared helpers of the race protocol tests: the byte form of a message, a decode through the
// factory, and a capture of the simulation log.

#include "base/Determinism.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/ByteArrayReader.h"
#include "net/realtime/transport/ByteWriter.h"
#include "net/realtime/transport/UDPMessageBase.h"
#include "sim/race/HDebug.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Encode(const Quarn::Core::UDP::UDPMessageBase& message) {
    Bytes buffer(4096);
    ByteWriter writer(buffer);
    message.Serialize(writer);
    buffer.resize(static_cast<std::size_t>(writer.Count()));
    return buffer;
}

inline std::shared_ptr<Quarn::Core::UDP::UDPMessageBase> Decode(int32_t type, const Bytes& payload) {
    Quarn::Core::UDP::ByteArrayReader reader(payload);
    return QZSimulation::QZUDPMessageFactory().DeserializeMessage(type, reader);
}

template <typename T>
std::shared_ptr<T> RoundTrip(const T& message) {
    return std::dynamic_pointer_cast<T>(Decode(message.GetMessagePayloadType(), Encode(message)));
}

// Collects the simulation log for the life of the object.
class LogCapture {
public:
    struct Entry {
        QZSimulation::HDebugLevel level;
        std::string text;
    };

    LogCapture() {
        QZSimulation::HDebug::SetSink([this](QZSimulation::HDebugLevel level, std::string_view text) {
            entries.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { QZSimulation::HDebug::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries;
};

}  // namespace pitlune::testing
