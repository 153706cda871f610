#pragma once
// Races on the sample design data for the race instance's tests: an initialisation object for
// the road circuit, a logger that keeps its lines, a receiver that keeps the bytes of every
// tick it is sent, and a stand that runs a race on the in-process link with dummy clients.

#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "race/instance/AbstractRace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QZSimulation::testing {

using pitlune::testing::RecordingLogger;

// Keeps the wire bytes of every fast and slow tick, and of the result, that reach it.
class TickRecorder final : public pitlune::IClientNetworkReceiver {
public:
    explicit TickRecorder(int32_t teamIndex) : m_teamIndex(teamIndex) {}
    int32_t PlayerTeamIndex() const override { return m_teamIndex; }
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) override {
        const auto type = static_cast<QZMessageTypes>(message->GetMessagePayloadType());
        if (type != QZMessageTypes::RaceTickFast && type != QZMessageTypes::RaceTickSlow &&
            type != QZMessageTypes::RaceFinished) {
            return;
        }
        std::vector<uint8_t> buffer(2048);
        pitlune::ByteWriter writer(buffer);
        message->Serialize(writer);
        buffer.resize(static_cast<std::size_t>(writer.Count()));
        buffer.insert(buffer.begin(), static_cast<uint8_t>(type));
        Messages.push_back(std::move(buffer));
    }

    std::vector<std::vector<uint8_t>> Messages;

private:
    int32_t m_teamIndex;
};

struct SampleRaceOptions {
    int32_t laps = 1;
    int32_t aiTeams = 3;
    bool botRival = true;
    bool secondPlayer = false;
    bool allowDebugCommands = false;
    // A receiver of the tick bytes joins the link after the players (not for server races,
    // which expect one session per player).
    bool recordTicks = true;
    // The second team (rival or second player) drives the season's best cars.
    bool strongSecondTeam = false;
};

// The sample design folder, read once for the test binary.
inline const pitlune::JsonDataProvider& SampleData() {
    static const pitlune::JsonDataProvider provider(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    return provider;
}

inline const char* k_testBoostGuid = "0b3c1c2e-5c8e-4d0e-9a7a-1f2b3c4d5e6f";
inline const char* k_roadCircuitTrackData = "S01_CrescentPark";

// A regular race on the road circuit. The track data is a copy whose id is the layout GUID
// (the race sends it to the phones as a GUID) and whose lap count is the option's.
inline QZServerRaceInitializationObject SampleInit(const SampleRaceOptions& options,
                                                   std::shared_ptr<RecordingLogger> logger) {
    const auto& data = SampleData();
    const auto track = data.GetTrackData(k_roadCircuitTrackData);
    QZServerRaceInitializationObject init;
    init.raceType = pitlune::RaceType::Regular;
    init.matchId = "5a0e8a5e-1b7e-4c8b-9d1e-2f3a4b5c6d7e";
    init.AllowDebugCommands = options.allowDebugCommands;
    init.Series = 0;
    init.layout = data.GetTrack(track->trackGuid);
    init.TrackData = std::make_shared<pitlune::ServerTrackData>(*track);
    init.TrackData->id = track->trackGuid;
    init.TrackData->lapcount = options.laps;
    init.weather = track->weather;
    init.gameRules = data.GetRules(track->gameRules);
    const pitlune::CarStats stats = data.GetBotStats(0);
    init.players.push_back(stats);
    init.PlayerIDs.push_back("player-0");
    const pitlune::CarStats second = options.strongSecondTeam ? init.gameRules->CreateMaximumLoadoutForSeason(false) : stats;
    if (options.secondPlayer) {
        init.players.push_back(second);
        init.PlayerIDs.push_back("player-1");
    }
    if (options.botRival) init.botRivals = std::vector<pitlune::CarStats>{second};
    const auto& ai = data.GetAILoadoutStats("Series 1");
    // A field larger than the series' loadouts takes them again from the first.
    for (int32_t i = 0; i < options.aiTeams && !ai.empty(); ++i) {
        init.aiTeams.push_back(ai[static_cast<std::size_t>(i) % ai.size()]);
    }
    for (int32_t team = 0; team < 2; ++team) {
        init.boosts.push_back({std::make_shared<pitlune::BoostRaceData>(k_testBoostGuid, false, 3, 0)});
    }
    for (int32_t team = 0; team < 2; ++team) {
        pitlune::PlayerMatchmakingData player;
        player.Name = team == 0 ? "Tester" : "Rival";
        player.SocialID = team == 0 ? 1001 : 0;
        player.Loadout = data.GetTestLoadout("Starter");
        init.PlayerMatchmakingData.push_back(std::move(player));
    }
    init.secrets = {"secret-0", "secret-1"};
    init.QuarnUDPLogger = std::move(logger);
    return init;
}

// A race of type TRace on the in-process link, with one dummy client per player team and a
// tick recorder; Init has run and the link has replaced the race's networking.
template <typename TRace>
class RaceStand {
public:
    template <typename... Args>
    explicit RaceStand(const SampleRaceOptions& options, int32_t seed, Args&&... args)
        : Logger(std::make_shared<RecordingLogger>()) {
        Race = std::make_unique<TRace>(SampleInit(options, Logger), std::forward<Args>(args)...);
        Race->RaceState()->SetSeed(seed);
        Race->Init();
        Link = std::make_shared<ClientToLocalServerNetworking>(*Race);
        Race->ReplaceNetworking(Link);
        const int32_t players = options.secondPlayer ? 2 : 1;
        for (int32_t i = 0; i < players; ++i) {
            Clients.push_back(std::make_unique<DummyClient>(i, *Race));
            Link->AddClient(*Clients.back());
        }
        Recorder = std::make_unique<TickRecorder>(9);
        if (options.recordTicks) Link->AddClient(*Recorder);
    }

    // Steps until the mode is reached (or the step budget runs out); true when reached.
    bool StepUntil(pitlune::RaceMode mode, int32_t maxSteps = 20000) {
        auto steps = Race->RunNextUpdate();
        for (int32_t i = 0; i < maxSteps; ++i) {
            if (Race->Mode() == mode) return true;
            if (!steps.MoveNext()) return Race->Mode() == mode;
        }
        return Race->Mode() == mode;
    }

    // Steps until the sequence ends; returns the steps taken.
    int32_t RunToEnd(int32_t maxSteps = 40000) {
        auto steps = Race->RunNextUpdate();
        int32_t taken = 0;
        while (taken < maxSteps && steps.MoveNext()) ++taken;
        return taken;
    }

    // A message from a player, with the header the session layer gives it.
    template <typename T, typename... Args>
    static std::shared_ptr<T> From(int32_t player, Args&&... args) {
        auto message = std::make_shared<T>(std::forward<Args>(args)...);
        auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
        header->playerId = static_cast<uint16_t>(player);
        message->SetHeader(std::move(header));
        return message;
    }

    std::shared_ptr<RecordingLogger> Logger;
    std::unique_ptr<TRace> Race;
    std::shared_ptr<ClientToLocalServerNetworking> Link;
    std::vector<std::unique_ptr<DummyClient>> Clients;
    std::unique_ptr<TickRecorder> Recorder;
};

}  // namespace QZSimulation::testing
