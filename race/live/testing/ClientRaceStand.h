#pragma once
// A client race against a real server race on the sample design data, for the live race
// client's tests: the server race on the in-process link, the client race made from the
// RaceReady it sends (as matchmaking makes it), its teams from the race's initialisation
// object, the track from the race's baked road circuit, and the phone's screens played by
// the stand (track loaded, qualifying animation over). Each Step is one fixed step of both,
// in virtual time: the server steps first, then the client runs its pass and its networking.

#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/RaceReady.h"
#include "race/instance/ServerRace.h"
#include "race/instance/testing/RaceTestSupport.h"
#include "race/live/ClientRace.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/scene/ClientTrack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {

// The teams of a race's initialisation object, keyed by the race's team slots.
inline std::shared_ptr<ClientRaceTeamsData> TeamsFromInit(const QZServerRaceInitializationObject& init) {
    auto teams = std::make_shared<ClientRaceTeamsData>();
    std::vector<pitlune::CarStats> humans = init.players;
    if (init.botRivals) humans.insert(humans.end(), init.botRivals->begin(), init.botRivals->end());
    for (std::size_t i = 0; i < humans.size() && i < 2; ++i) {
        const auto loadout =
            i < init.PlayerMatchmakingData.size() ? init.PlayerMatchmakingData[i].Loadout : pitlune::TeamLoadoutData{};
        teams->AddTeam(static_cast<pitlune::Team>(i), loadout, humans[i]);
    }
    teams->AddAiTeams(std::vector<pitlune::TeamLoadoutData>(init.aiTeams.size()), init.aiTeams);
    return teams;
}

// Catches the RaceReady that makes the client race, then hands every message to the race.
class ClientRaceDoor final : public pitlune::IClientNetworkReceiver {
public:
    int32_t PlayerTeamIndex() const override { return 0; }
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) override {
        if (Race) {
            Race->HandleNetworkMessage(message);
        } else if (auto ready = std::dynamic_pointer_cast<Messages::RaceReady>(message)) {
            Ready = ready;
        }
    }
    ClientRace* Race = nullptr;
    std::shared_ptr<Messages::RaceReady> Ready;
};

struct ClientRaceStand {
    explicit ClientRaceStand(SampleRaceOptions options = {}, int32_t seed = 7) {
        options.recordTicks = false;
        Init = SampleInit(options, Logger);
        Server = std::make_unique<ServerRace>(Init);
        Server->RaceState()->SetSeed(seed);
        Server->Init();
        Link = std::make_shared<ClientToLocalServerNetworking>(*Server);
        Server->ReplaceNetworking(Link);
        Link->AddClient(Door);
        Steps.emplace(Server->RunNextUpdate());
    }

    // Builds the client race once the server has sent RaceReady.
    bool MakeClient() {
        if (Client) return true;
        if (!Door.Ready) return false;
        ClientRace::TrackInfo track{Init.TrackData, Init.weather, Init.Series};
        ClientRaceServices services = Services;
        if (!services.log) services.log = [this](ClientRaceLogLevel level, std::string_view text) {
            (level == ClientRaceLogLevel::Error ? Errors : Lines).emplace_back(text);
        };
        services.save = Save;
        Client = std::make_unique<ClientRace>(Init.gameRules, *Door.Ready, track, TeamsFromInit(Init), services);
        Door.Race = Client.get();
        Client->Connect(std::shared_ptr<INetworkingClient>(Link, Link.get()));
        Client->OnTrackLoaded(std::make_shared<ClientTrack>(Init.layout));
        Client->CmdPlayerReadyForQualifying();
        return true;
    }

    // One fixed step of the server and of the client; the qualifying animation ends in the step
    // after the client shows qualifying.
    bool Step() {
        const bool serverRan = !ServerEnded && Steps->MoveNext();
        if (!serverRan) ServerEnded = true;
        if (MakeClient()) {
            if (BeforeClientStep) BeforeClientStep();
            if (AutoFinishQualifying && Client->GetRaceMode() == pitlune::RaceMode::Qualifying)
                Client->CmdFinishedQualifyingAnim();
            Client->FixedUpdate(0.033f);
        }
        return serverRan;
    }

    bool StepUntil(const std::function<bool()>& done, int32_t maxSteps = 60000) {
        for (int32_t i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    std::shared_ptr<RecordingLogger> Logger = std::make_shared<RecordingLogger>();
    QZServerRaceInitializationObject Init;
    std::unique_ptr<ServerRace> Server;
    std::shared_ptr<ClientToLocalServerNetworking> Link;
    std::optional<AbstractRace::UpdateSequence> Steps;
    ClientRaceDoor Door;
    ClientRaceServices Services;
    std::shared_ptr<ClientRaceSaveFields> Save = std::make_shared<ClientRaceSaveFields>();
    // Before the client race: it logs while it is disposed.
    std::vector<std::string> Lines;
    std::vector<std::string> Errors;
    std::unique_ptr<ClientRace> Client;
    std::function<void()> BeforeClientStep;
    bool AutoFinishQualifying = true;
    bool ServerEnded = false;
};

}  // namespace QZSimulation::testing
