#pragma once
// A live race for the race tools: the race server's race on loopback UDP in the rig's virtual
// time, debug commands allowed or not as the race server decides, the phone's session matched
// as matchmaking matches it, and the client race behind a tap that records what it sends. No
// race runs in process, so the tools see no host race.

#include "debug/race/tests/RaceDebugStand.h"
#include "race/live/testing/LoopbackClientRace.h"

namespace pitlune::testing {

struct LiveRaceDebugStand {
    using Loopback = QZSimulation::testing::LoopbackClientRace;

    explicit LiveRaceDebugStand(bool allowDebugCommands)
        : rig(Loopback::Settings(std::nullopt)), init(Init(allowDebugCommands, rig)), server(init, Loopback::k_raceId, rig.Clock()) {
        rig.AttachRace(server.Networking(), [this] { server.Step(); });
        phone = &rig.AddPhone(0, LiveRaceOptions().secrets[0], Loopback::k_raceId);
    }

    static QZSimulation::QZServerRaceInitializationObject Init(bool allowDebugCommands, RaceLinkRig& rig) {
        LiveRaceOptions options;
        options.timeWarp = 4.0f;
        options.laps = 5;
        auto init = LiveRaceInit::Build(std::string(PITLUNE_SOURCE_DIR) + "/data/design/", options, rig.ServerLog());
        init.AllowDebugCommands = allowDebugCommands;
        return init;
    }

    void Step() {
        rig.Step();
        if (!client && phone->Matchmaking() == PhoneRaceClient::MatchmakingState::Success) {
            const auto& ready = phone->Team().RaceReadyMessage();
            client = std::make_unique<QZSimulation::ClientRace>(
                init.gameRules, *ready, QZSimulation::ClientRace::TrackInfo{init.TrackData, init.weather, init.Series},
                QZSimulation::testing::TeamsFromInit(init), QZSimulation::ClientRaceServices{});
            pumped = std::make_shared<QZSimulation::testing::RigPumpedNetworking>(phone->Networking());
            tap = std::make_shared<TapNetworking>(pumped);
            phone->Networking().SetClient(*client);
            client->Connect(tap);
            client->OnTrackLoaded(std::make_shared<QZSimulation::ClientTrack>(init.layout));
            client->CmdPlayerReadyForQualifying();
        }
        if (client && ++rigSteps % 3 == 0) {
            if (client->GetRaceMode() == RaceMode::Qualifying) client->CmdFinishedQualifyingAnim();
            client->FixedUpdate(0.033f);
        }
    }
    bool StepUntil(const std::function<bool()>& done, int32_t maxSteps = 40000) {
        for (int32_t i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool StepUntilMode(RaceMode mode) {
        return StepUntil([this, mode] { return client && client->GetRaceMode() == mode; });
    }
    // The race tools' neighbours: the client race and the session; no host race.
    DebugRaceServices Services() {
        DebugRaceServices services;
        services.race = [this] { return client.get(); };
        return services;
    }
    Quarn::Core::UDP::SessionInfo* Session() { return phone->Networking().GetSessionInfo().get(); }

    RaceLinkRig rig;
    QZSimulation::QZServerRaceInitializationObject init;
    LiveServerRace server;
    PhoneRaceClient* phone = nullptr;
    std::shared_ptr<QZSimulation::testing::RigPumpedNetworking> pumped;
    std::shared_ptr<TapNetworking> tap;
    std::unique_ptr<QZSimulation::ClientRace> client;
    int64_t rigSteps = 0;
};

}  // namespace pitlune::testing
