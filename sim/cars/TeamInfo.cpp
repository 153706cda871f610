/*
 * Treats a team's cars as one unit. The constructor refuses an empty list or an empty entry, which
 * lets the other methods take the first car's type as the team's and call into the cars unchecked.
 * Handing the team to AI or a bot also raises three of the readiness flags.
 */
#include "sim/cars/TeamInfo.h"

#include "base/Exceptions.h"
#include "sim/cars/ICarTypeControl.h"
#include "sim/math/HMathf.h"

#include <utility>

namespace pitlune {

using KilnEngineNetStandard::HMathf;

TeamInfo::TeamInfo(int32_t teamIndex, pitlune::Team team, CarList cars)
    : m_index(teamIndex), m_team(team), m_cars(std::move(cars)) {
    if (m_cars.empty()) throw base::ArgumentException("No cars passed into new TeamInfo for team " + ToString(team));
    for (const auto& car : m_cars) {
        if (!car) throw base::ArgumentNullException("cars", "An empty car was passed into new TeamInfo for team " + ToString(team));
    }
    const bool player = team == Team::Player;
    const bool playerOrRival = player || team == Team::Rival;
    // Player starts with these three flags false, Rival with true, true, false, and other teams
    // with all three true.
    m_readyToStartQualifying = !player;
    m_readyToStartQualifyingCountdown = !player;
    m_qualifyingReadiedUp = !playerOrRival;
}

int32_t TeamInfo::Score() const {
    int32_t score = 0;
    for (const auto& car : m_cars) score += car->Score();
    return score;
}

int32_t TeamInfo::HighestRaceRank() const {
    // The best rank is the smallest number: ranks 7 and 4 give 4. The result never exceeds 99.
    int32_t rank = 99;
    for (const auto& car : m_cars) rank = HMathf::Min(rank, car->RaceRank());
    return rank;
}

void TeamInfo::SetCarTypes(ECarType type) {
    for (const auto& car : m_cars) {
        // Cars without this interface are skipped and keep their type.
        if (auto* control = dynamic_cast<QZSimulation::ICarTypeControl*>(car.get())) control->SetType(type);
    }
}

void TeamInfo::ChangeToBot() {
    if (Type() == ECarType::AIBot) return;
    SetCarTypes(ECarType::AIBot);
    m_raceReadyReceived = true;
    m_readyToStartQualifying = true;
    m_readyToStartQualifyingCountdown = true;
}

void TeamInfo::ChangeToAI() {
    if (Type() == ECarType::AI) return;
    SetCarTypes(ECarType::AI);
    m_raceReadyReceived = true;
    m_readyToStartQualifying = true;
    m_readyToStartQualifyingCountdown = true;
}

void TeamInfo::ChangeToPlayer() { SetCarTypes(ECarType::Player); }

}  // namespace pitlune
