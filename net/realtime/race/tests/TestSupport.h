#pragma once
// Shared helpers of the race protocol tests: the byte form of a message, a decode through the
// factory, and the capture of the simulation log under its short name.

#include "base/Determinism.h"
#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/race/IServerNetworkingReceiver.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/UDPMessageBase.h"
#include "sim/race/HDebug.h"
#include "sim/race/testing/DebugLogCapture.h"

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
using LogCapture = QZSimulation::testing::DebugLogCapture;

// A race in miniature: it keeps what the players send, header and all.
struct RecordingRace final : IServerNetworkingReceiver {
    std::vector<std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>> messages;
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& request) override {
        messages.push_back(request);
    }
    uint8_t GetId() const override { return 4; }

    QZSimulation::QZMessageTypes TypeAt(std::size_t i) const {
        return static_cast<QZSimulation::QZMessageTypes>(messages.at(i)->GetMessagePayloadType());
    }
    // 0xFFFF for a message without a header.
    uint16_t PlayerIdAt(std::size_t i) const {
        const auto& header = messages.at(i)->Header();
        return header ? header->playerId : uint16_t{0xFFFF};
    }
};

// A client that keeps what it receives.
struct RecordingClient final : IClientNetworkReceiver {
    explicit RecordingClient(int32_t team) : team(team) {}
    int32_t team;
    std::vector<std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>> received;
    int32_t PlayerTeamIndex() const override { return team; }
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& request) override {
        received.push_back(request);
    }
};

}  // namespace pitlune::testing
