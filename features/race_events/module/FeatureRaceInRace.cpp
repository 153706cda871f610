/*
 * Builds the adapter through which a client race drives its feature race challenges. The lookup
 * overload turns a race id and a difficulty into records, then hands them to the overload that
 * wires an enabled controller to the race, the global event router and the log. A failed lookup
 * still gives a usable object, wrapped around a disabled controller, so callers get no null back.
 */
#include "features/race_events/module/FeatureRaceInRace.h"

#include "app/QZEventCode.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

#include <any>
#include <utility>
#include <vector>

namespace pitlune::rows {
namespace {

constexpr std::string_view kFeatureRaceInRaceSection = "FeatureRaceInRace";

// Reports the reason once, to the caller's logger if there is one and otherwise to the game's log,
// then returns a fresh adapter.
std::shared_ptr<FeatureRaceInRace> Disabled(const std::string& why, const std::function<void(const std::string&)>& logError) {
    if (logError) {
        logError(why);
    } else {
        QZLogUtil::LogError(kFeatureRaceInRaceSection, why);
    }
    return std::make_shared<FeatureRaceInRace>(std::make_shared<ClientFeatureRaceDisabled>());
}

}  // namespace

std::shared_ptr<FeatureRaceInRace> MakeFeatureRaceInRace(QZSimulation::ClientRace& race, const FeatureRacesDataManager* races,
                                                         const std::string& featureRaceId, FeatureRaceDifficultyType difficulty,
                                                         const TeamLoadoutData& playerLoadout,
                                                         std::function<void(const std::string&)> logError) {
    // A null data manager is treated like an unknown id, so both end in the disabled controller
    // below.
    const std::shared_ptr<FeatureRace> featureRace = races ? races->TryGetFeatureRace(featureRaceId) : nullptr;
    if (!featureRace) {
        return Disabled("No feature race " + featureRaceId + " is known: the race plays without its challenges.", logError);
    }
    std::shared_ptr<FeatureRaceDifficulty> tier = featureRace->TryGetDifficulty(difficulty);
    if (!tier) {
        return Disabled("The feature race " + featureRaceId + " has no tier " + std::to_string(static_cast<int32_t>(difficulty)) +
                            ": the race plays without its challenges.",
                        logError);
    }
    // logError is moved only here, after both early returns that still need it.
    return MakeFeatureRaceInRace(race, *featureRace, std::move(tier), playerLoadout, std::move(logError));
}

std::shared_ptr<FeatureRaceInRace> MakeFeatureRaceInRace(QZSimulation::ClientRace& race, const FeatureRace& featureRace,
                                                         std::shared_ptr<FeatureRaceDifficulty> tier,
                                                         const TeamLoadoutData& playerLoadout,
                                                         std::function<void(const std::string&)> logError) {
    ClientFeatureRaceEnabled::Services services;
    // The race is captured by reference, so these callbacks are valid only while the race exists.
    services.send = [&race](const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) { race.SendNetworkedMessage(message); };
    // The player's team is the race's own team index; the other teams by their number.
    services.raceRankOf = [&race](Team team, int32_t driverIndex) -> int32_t {
        // For example, the team numbered 3 matches cars whose TeamIndex is 3, while Team::Player
        // is replaced by the race's own index before the search.
        const int32_t teamIndex = team == Team::Player ? race.PlayerTeamIndex() : static_cast<int32_t>(team);
        for (const auto& car : race.Cars) {
            if (car->TeamIndex() == teamIndex && car->DriverIndex() == driverIndex) return car->RaceRank();
        }
        // No car matches that team and driver, so -1 stands for no rank.
        return -1;
    };
    // The message itself is not forwarded; a listener has to read the new state from the
    // controller.
    services.featureRaceInit = [](const QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit&) {
        EventRouter::Global().RouteEvent(MultiplayerEventCode::FeatureRacesInit);
    };
    services.challengesUpdated = [](const std::vector<std::shared_ptr<SimRaceChallenge>>& challenges,
                                    const std::vector<bool>& isUpdated) {
        // Listeners unpack this by position and exact type: the challenges first, the flags
        // second. FeatureRaceRacePanels::OnChallengesUpdated casts the first element to this same
        // vector type, so a change here must be made there too.
        EventRouter::Global().RouteEvent(MultiplayerEventCode::FeatureRacesChallengesUpdate,
                                         EventParameter(std::vector<std::any>{challenges, isUpdated}));
    };
    services.logError = logError ? std::move(logError) : [](const std::string& line) { QZLogUtil::LogError(kFeatureRaceInRaceSection, line); };
    return std::make_shared<FeatureRaceInRace>(
        std::make_shared<ClientFeatureRaceEnabled>(featureRace, std::move(tier), playerLoadout, std::move(services)));
}

}  // namespace pitlune::rows
