// Received race messages into the client race: any bytes through the race message factory, with
// any header sequence, into the race's inbox, and its fixed step run between them, in a live
// race (fast ticks through the smoother) or a local one (fast ticks applied at once). No crash,
// no undefined behaviour, and bounded memory: a message that does not fit the race (car
// indices, sectors, laps, arrays) is dropped, so no per-car table grows with what a datagram
// claims.
//
// Input: [mode][records of [type][sequence][length][payload]]; the mode's low bit chooses a
// local race; after each record the race takes a fixed step when the sequence byte is odd.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "race/live/testing/LocalClientRace.h"
#include "sim/race/HDebug.h"

using namespace QZSimulation;

namespace {

constexpr int k_maxRecords = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HDebug::SetSink([](HDebugLevel, std::string_view) {});
    (void)testing::SampleData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ClientRaceServices services;
    services.log = [](ClientRaceLogLevel, std::string_view) {};
    testing::LocalClientRace stand({}, services, (data[0] & 1) != 0);
    auto& race = *stand.Race;
    const QZUDPMessageFactory factory;
    std::size_t at = 1;
    for (int records = 0; records < k_maxRecords && at + 3 <= size; ++records) {
        const int32_t type = data[at];
        const uint32_t sequence = data[at + 1];
        const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
        const std::vector<uint8_t> payload(data + at + 3, data + at + 3 + length);
        at += 3 + length;
        Quarn::Core::UDP::ByteArrayReader reader(payload);
        std::shared_ptr<Quarn::Core::UDP::UDPMessageBase> message;
        try {
            message = factory.DeserializeMessage(type, reader);
        } catch (const base::IndexOutOfRangeException&) {
            continue;
        }
        if (!message) continue;
        auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
        header->sequence = sequence * 2654435761u;
        message->SetHeader(std::move(header));
        race.HandleNetworkMessage(message);
        if (sequence & 1) race.FixedUpdate(0.033f);
    }
    race.FixedUpdate(0.033f);
    return 0;
}
