#pragma once
// Everything one race is built from: race type, match identity, rules, track, weather, the
// cars of every team, boosts, liveries, per-player session secrets and display data. The race
// server's host, the phone's local race host, the phone's predictor and the balancing tools
// fill it; the race reads it once, when it is built and initialised. Per-player arrays are
// indexed by team index (0 the player, 1 the rival); the secrets by player id. The secrets are
// keys: they are never logged.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/ISimulationInstance.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/CarLiveryData.h"
#include "sim/race/CarStats.h"
#include "sim/race/DisabledRaceManipulator.h"
#include "sim/race/EnabledRaceManipulator.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
struct ServerTrackData;
}  // namespace pitlune
namespace QZSimulation {
class ServerCar;
class TrackLayout;
struct Weather;
namespace FeatureRaces {
class FeatureRacesRules;
}
}  // namespace QZSimulation

namespace QZSimulation {

class QZServerRaceInitializationObject : public Quarn::Core::UDP::ISimulationInitializer {
public:
    pitlune::RaceType raceType = pitlune::RaceType::Regular;
    std::string extraPayload;  // JSON of the race-type payload; read for feature races only
    std::string ClusterUrl;    // empty: the race's default backend base URL
    bool LiveMatch = false;    // carried for the hosts
    std::string matchId;       // the match GUID as text; unparsable gives the empty GUID
    bool AllowDebugCommands = false;
    int32_t Series = 0;
    std::shared_ptr<TrackLayout> layout;  // required for live races
    std::shared_ptr<Weather> weather;
    std::shared_ptr<pitlune::GameRules> gameRules;  // required
    std::shared_ptr<FeatureRaces::FeatureRacesRules> ReatureRacesRules;  // carried for the hosts
    std::shared_ptr<pitlune::ServerTrackData> TrackData;               // required
    std::vector<pitlune::CarStats> players;  // entry i is team index i
    std::optional<std::vector<pitlune::CarStats>> botRivals;  // after the players
    std::vector<pitlune::CarStats> aiTeams;                   // after the rivals; at most 10
    // The boosts each human team owns, by team index.
    std::vector<std::vector<std::shared_ptr<pitlune::BoostRaceData>>> boosts;
    std::optional<std::vector<pitlune::CarLiveryData>> liveries;  // by team index
    std::vector<std::string> secrets;                             // by player id
    std::vector<pitlune::PlayerMatchmakingData> PlayerMatchmakingData;  // by team index; at most 2
    std::vector<std::string> PlayerIDs;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> QuarnUDPLogger;  // none: the race's default logger
    int32_t BotStatImprovementWeight = 0;  // percent, for bot cars without a boost
    int32_t Season = 3;                    // carried for the hosts
    int32_t SendRate = 33;                 // milliseconds between host steps
    int32_t DriversPerTeam = 2;

    void SetLogger(std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger) { QuarnUDPLogger = std::move(logger); }

    // The working manipulator when debug commands are allowed, else the inert one. Over the
    // race's car type (the simulated car unless a caller names another).
    template <typename TCar = ServerCar>
    std::shared_ptr<pitlune::IRaceManipulatorOf<TCar>> CreateRaceManipulator(
        std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger) const {
        if (AllowDebugCommands) {
            return std::make_shared<pitlune::EnabledRaceManipulatorOf<TCar>>(gameRules, std::move(logger));
        }
        return std::make_shared<pitlune::DisabledRaceManipulatorOf<TCar>>();
    }
};

}  // namespace QZSimulation
