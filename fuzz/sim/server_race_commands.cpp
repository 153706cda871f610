// The race server's command handling: a two-team race on the sample road circuit, stepped to a
// mode the input picks, takes any sequence of decoded race messages from either player (and
// from a player id no team has), with race steps between them. No crash, no undefined
// behaviour, nothing thrown out of the race, and the nonce tables only ever move forward: a
// command's nonce is taken once and an older one never replaces it.
//
// Input: [setup] then records of [type][sender][steps][length][payload]; setup bits 0 to 2
// pick the mode to step to, bit 3 allows the debug commands, bit 4 makes the rival a bot.
#include <array>
#include <cstdint>
#include <vector>

#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/ByteArrayReader.h"
#include "sim/race/HDebug.h"
#include "sim/race/instance/ServerRace.h"
#include "sim/race/instance/tests/RaceTestSupport.h"

using namespace QZSimulation;

namespace {

using Stand = testing::RaceStand<ServerRace>;
using Nonces = std::array<uint16_t, 12>;

Nonces ReadNonces(const ServerRace& race) {
    Nonces nonces{};
    for (int32_t team = 0; team < 2; ++team) {
        for (int32_t driver = 0; driver < 2; ++driver) {
            const auto at = static_cast<std::size_t>(team * 2 + driver) * 3;
            nonces[at] = race.LatestStartingTyreNonce(team, driver);
            nonces[at + 1] = race.LatestDrivingStyleNonce(team, driver);
            nonces[at + 2] = race.LatestPitStateNonce(team, driver);
        }
    }
    return nonces;
}

constexpr std::array<pitlune::RaceMode, 6> k_modes{
    pitlune::RaceMode::WaitingForConnection, pitlune::RaceMode::Qualifying, pitlune::RaceMode::QualifyingEndCountdown,
    pitlune::RaceMode::RaceCountdown,        pitlune::RaceMode::Race,       pitlune::RaceMode::Finished};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
    (void)testing::SampleData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t setup = data[0];
    testing::SampleRaceOptions options;
    options.secondPlayer = (setup & 16) == 0;
    options.botRival = !options.secondPlayer;
    options.recordTicks = false;
    options.allowDebugCommands = (setup & 8) != 0;
    Stand stand(options, 77);
    stand.StepUntil(k_modes[static_cast<std::size_t>(setup & 7) % k_modes.size()]);

    const QZUDPMessageFactory factory;
    Nonces before = ReadNonces(*stand.Race);
    std::size_t at = 1;
    while (at + 4 <= size) {
        const int32_t type = data[at];
        const uint16_t sender = data[at + 1] % 3;
        const int32_t steps = data[at + 2] % 32;
        const std::size_t length = std::min<std::size_t>(data[at + 3], size - at - 4);
        const std::vector<uint8_t> payload(data + at + 4, data + at + 4 + length);
        at += 4 + length;

        Quarn::Core::UDP::ByteArrayReader reader(payload);
        auto message = factory.DeserializeMessage(type, reader);
        if (message) {
            auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
            header->playerId = sender;
            message->SetHeader(std::move(header));
            stand.Race->HandleNetworkMessage(message);
        }
        const Nonces after = ReadNonces(*stand.Race);
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] < before[i]) __builtin_trap();
        before = after;

        auto sequence = stand.Race->RunNextUpdate();
        for (int32_t i = 0; i < steps && sequence.MoveNext(); ++i) {
        }
    }
    return 0;
}
