// Runs whole races on the bundled design data (a regular race and a feature race per seed)
// and prints, per race, one 64-bit FNV-1a hash over the wire bytes of every tick and result
// message the race sent, and one over the classification's figures. Built with g++ and with clang the program must print the same
// lines: the race server and the phones' predictors run the same simulation and must agree
// to the bit.
//
//   race-determinism <design data folder> [seed ...]     (default seeds 1 and 2)

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/codec/NullLogger.h"
#include "sim/race/HDebug.h"
#include "sim/race/JsonDataProvider.h"
#include "race/factory/HeadlessRace.h"
#include "race/factory/RaceFactory.h"
#include "race/factory/RaceTemplate.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using QZSimulation::QZMessageTypes;

class Fnv1a {
public:
    void Add(const uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 0x100000001b3ULL;
        }
    }
    void Add(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(value >> (8 * i));
            Add(&byte, 1);
        }
    }
    void Add(float value) { Add(std::bit_cast<uint32_t>(value)); }
    void Add(int32_t value) { Add(static_cast<uint32_t>(value)); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ULL;
};

// The race's networking, forwarding every call, with a hash of the wire bytes of every tick
// and result message at the moment the race sends it.
class HashingNetworking final : public QZSimulation::INetworkingServer {
public:
    explicit HashingNetworking(std::shared_ptr<QZSimulation::INetworkingServer> inner) : m_inner(std::move(inner)) {}

    void SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) override {
        Record(*msg);
        m_inner->SendMessageToClient(msg, playerId);
    }
    void SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) override {
        Record(*msg);
        m_inner->SendMessageToClients(msg);
    }
    std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>& msg) override {
        Record(*msg);
        return m_inner->SendMessageToClientsWithHandle(msg);
    }
    void DisconnectPlayer(int32_t playerID) override { m_inner->DisconnectPlayer(playerID); }
    std::shared_ptr<SessionList> GetSessions() override { return m_inner->GetSessions(); }
    std::shared_ptr<ConnectionStateList> GetConnectionState() override { return m_inner->GetConnectionState(); }
    void Update() override { m_inner->Update(); }

    Fnv1a Hash;
    int32_t Messages = 0;

private:
    void Record(const UDPMessageBase& message) {
        const auto type = static_cast<QZMessageTypes>(message.GetMessagePayloadType());
        if (type != QZMessageTypes::RaceTickFast && type != QZMessageTypes::RaceTickSlow &&
            type != QZMessageTypes::RaceFinished) {
            return;
        }
        m_buffer.assign(4096, 0);
        pitlune::ByteWriter writer(m_buffer);
        message.Serialize(writer);
        const auto kind = static_cast<uint8_t>(type);
        Hash.Add(&kind, 1);
        Hash.Add(m_buffer.data(), static_cast<std::size_t>(writer.Count()));
        ++Messages;
    }

    std::shared_ptr<QZSimulation::INetworkingServer> m_inner;
    std::vector<uint8_t> m_buffer;
};


// A feature race's challenges: finish in the top ten, gain places, hold a grid place.
constexpr const char* k_featureRacePayload = R"({
  "Challenges": [
    {"Index": 0, "Type": 7, "Amount": 1, "Progress": 0, "Target": 0, "TargetTeam": 0, "TargetDriverIndex": 0,
     "RequiredDrivers": [], "SecondDriverId": ""},
    {"Index": 1, "Type": 6, "Amount": 1, "Progress": 0, "Target": 0, "TargetTeam": 4, "TargetDriverIndex": 1,
     "RequiredDrivers": []},
    {"Index": 2, "Type": 3, "Amount": 4, "Progress": 0, "Target": 0, "TargetTeam": 0, "TargetDriverIndex": 0,
     "RequiredDrivers": []}
  ],
  "IsOneDriverRace": false
})";

// Runs the template's bots race to its end and prints its hash line.
void RunAndPrint(const QZSimulation::RaceTemplate& recipe, const char* kind) {
    QZSimulation::TemplateRace race = recipe.CreateBotsRace();
    auto hasher = std::make_shared<HashingNetworking>(race.Race->Networking());
    race.Race->ReplaceNetworking(hasher);
    const auto classification = QZSimulation::HeadlessRace::Run(race);

    Fnv1a result;
    for (const auto& car : classification.Cars) {
        result.Add(car.CarIndex);
        result.Add(car.BestLapTime);
        result.Add(car.FinishTime);
        result.Add(car.Gap);
        result.Add(car.PitStops);
        result.Add(static_cast<int32_t>(car.Retired));
    }
    result.Add(classification.Summary.RaceTime);
    result.Add(classification.Summary.WinningTeam);
    std::printf("seed %d %s: %zu cars, %d messages, ticks %016llx, result %016llx\n", recipe.Seed(), kind,
                classification.Cars.size(), hasher->Messages, static_cast<unsigned long long>(hasher->Hash.Value()),
                static_cast<unsigned long long>(result.Value()));
}

void RunSeed(const pitlune::JsonDataProvider& data, int32_t seed) {
    constexpr int32_t series = 0;
    constexpr int32_t track = 0;
    const auto trackData = data.GetTrackData(series, track);
    const pitlune::CarStats player = data.GetBotStats(series);
    const QZSimulation::RaceFactory factory(data);
    QZSimulation::RaceTemplate recipe = factory.CreateTemplate(nullptr, 1, true, player, player,
                                                               data.GetAILoadoutStats("GP Junior"), trackData,
                                                               data.GetTrack(series, track));
    recipe.SetSeed(seed);
    recipe.SetLapCount(3);
    recipe.SetLogger(std::make_shared<Quarn::Core::UDP::NullLogger>());
    RunAndPrint(recipe, "race");

    QZSimulation::QZServerRaceInitializationObject featureInit = recipe.Init();
    featureInit.raceType = pitlune::RaceType::FeatureRace;
    featureInit.extraPayload = k_featureRacePayload;
    QZSimulation::RaceTemplate feature(std::move(featureInit), recipe.NumPlayers());
    feature.SetSeed(seed);
    RunAndPrint(feature, "feature race");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(stderr, "usage: race-determinism <design data folder> [seed ...]\n");
        return argc < 2 ? 2 : 0;
    }
    // The race's debug log stays out of the output: only the hash lines are compared.
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
    try {
        std::string folder = argv[1];
        if (folder.back() != '/') folder += '/';
        const pitlune::JsonDataProvider data(folder);
        std::vector<int32_t> seeds;
        for (int i = 2; i < argc; ++i) seeds.push_back(std::stoi(argv[i]));
        if (seeds.empty()) seeds = {1, 2};
        for (const int32_t seed : seeds) RunSeed(data, seed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "race-determinism: %s\n", e.what());
        return 1;
    }
    return 0;
}
