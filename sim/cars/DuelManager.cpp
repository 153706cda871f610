/*
 * Starts, scores and cancels duels between cars of neighbouring race rank. A pair that passes the
 * distance and spacing tests and CanStartDuel goes to StartDuel, which has the outcome drawn and
 * hands it to both cars. The duel itself is kept on the cars; between updates the manager
 * remembers only whether the safety car was out. The order of the pairs matters, as a duel further
 * ahead can block one behind it.
 */
#include "sim/cars/DuelManager.h"

#include "base/Exceptions.h"
#include "sim/race/RaceLogExtensions.h"

namespace QZSimulation {

DuelManager::DuelManager(std::shared_ptr<const pitlune::GameRules> rules, ServerCarManager& carManager,
                         std::shared_ptr<SharedRaceState> raceState, std::shared_ptr<Logger> logger)
    : m_rules(std::move(rules)), m_carManager(carManager), m_raceState(std::move(raceState)),
      m_logger(std::move(logger)) {
    if (!m_rules) throw base::ArgumentNullException("rules");
    if (!m_raceState) throw base::ArgumentNullException("raceState");
    if (!m_logger) throw base::ArgumentNullException("logger");
}

void DuelManager::Update(float) {
    if (m_raceState->IsSafetyCarActive) {
        // Duels are cancelled once, on the first update with the safety car out; later updates
        // just return.
        if (!m_wasSafetyCarActiveOnLastFrame) {
            m_wasSafetyCarActiveOnLastFrame = true;
            CancelAllDuels();
        }
        return;
    }
    m_wasSafetyCarActiveOnLastFrame = false;

    const int32_t numCars = m_carManager.NumCarsExceptSafety();
    if (numCars < 2) return;
    const bool strict = m_rules->GeneralSteeringSettings.UseNewStrictDuelFinishingStrategy;
    float lastDuelDistance = -1.0f;
    for (int32_t rank = 1; rank <= numCars - 1; ++rank) {
        ServerCar* attacker = m_carManager.CarAtRaceRank(rank + 1);
        ServerCar* defender = m_carManager.CarAtRaceRank(rank);
        if (attacker == nullptr || defender == nullptr) continue;
        if (!attacker->CanParticipateInDuel()) {
            if (attacker->IsDueling()) CancelDuelForBothDrivers(*attacker);
            continue;
        }
        const float distance = defender->TrackDistance() - attacker->TrackDistance();
        attacker->Debug.DuelOpponentDistance = distance;
        // Being too far apart only prevents a start; a duel already running is not cancelled here.
        if (distance > DuelStartDistance(*attacker, *defender)) continue;
        // Keeps duels apart on track: with the last attacker at 500, a defender at 480 and a
        // minimum of 30, the gap of 20 rules the pair out. The car that just attacked is the next
        // pair's defender, so its gap is 0 and a positive minimum skips that pair.
        if (lastDuelDistance > -1.0f && lastDuelDistance - defender->TrackDistance() < m_rules->DuelSettings.MinDistBetweenDuels) {
            continue;
        }
        bool isPriority = false;
        if (attacker->CanStartDuel(*defender, isPriority)) {
            // A priority start breaks up the defender's running duel, but the attacker's own only
            // under the strict rule. This comes before StartDuel, while DuelOpponent still leads
            // to the old partner.
            if (isPriority) {
                if (strict && attacker->IsDueling()) CancelDuelForBothDrivers(*attacker);
                if (defender->IsDueling()) CancelDuelForBothDrivers(*defender);
            }
            StartDuel(*attacker, *defender, isPriority);
        }
        // A duel already running counts too, but a priority start does not hold back the pairs
        // behind it.
        if (!isPriority && attacker->IsDueling()) lastDuelDistance = attacker->TrackDistance();
    }
}

float DuelManager::DuelStartDistance(const ServerCar& attacker, const ServerCar& defender) const {
    const pitlune::DuelSettings& duels = m_rules->DuelSettings;
    float threshold = duels.DuelStartDistanceThreshold;
    if (duels.UseNewDuelStartDistanceForStraights && attacker.OnStraight() && defender.OnStraight()) {
        threshold = duels.DuelStartDistanceThresholdOnStraights;
    }
    // Tested last, so the attacker's open DRS overrides both thresholds above; the defender's DRS
    // plays no part.
    if (attacker.IsDrsOpen()) threshold = attacker.DrsBuff.Config.DuelConfig.StartDistanceThreshold;
    return threshold;
}

void DuelManager::StartDuel(ServerCar& attacker, ServerCar& defender, bool forceWin) {
    const DuelOutcomeData outcome = GetDuelOutcome(attacker, defender, forceWin);
    attacker.StartDuel(EDuelRole::Attacker, &defender, outcome.Outcome);
    defender.StartDuel(EDuelRole::Defender, &attacker, outcome.Outcome);
    if ((attacker.IsPlayer() || defender.IsPlayer()) && m_logger->KeepsInformation()) {
        Helpers::RaceLogExtensions::LogDuelStarted(*m_logger, attacker, defender, outcome);
    }
}

// Both scores are drawn even when forceWin already settles the result, so a priority start uses up
// random values just as an ordinary one does.
DuelManager::DuelOutcomeData DuelManager::GetDuelOutcome(ServerCar& attacker, ServerCar& defender, bool forceWin) {
    DuelOutcomeData outcome;
    outcome.ForceWin = forceWin;
    // Two statements: the attacker's draw must come first.
    outcome.AttackerScore = attacker.GetDuelScore(EDuelRole::Attacker);
    outcome.DefenderScore = defender.GetDuelScore(EDuelRole::Defender);
    const bool attackWins = outcome.AttackerScore > outcome.DefenderScore || forceWin;
    outcome.Outcome = attackWins ? EDuelOutcome::AttackWin : EDuelOutcome::DefenseWin;
    return outcome;
}

void DuelManager::CancelAllDuels() {
    for (ServerCar* car : m_carManager.FastServerCars()) {
        if (!car->IsSafetyCar() && car->IsDueling()) car->CancelDuel();
    }
}

void DuelManager::CancelDuelForBothDrivers(ServerCar& car) {
    // A car without an opponent is cancelled alone.
    if (ServerCar* opponent = car.DuelOpponent()) opponent->CancelDuel();
    car.CancelDuel();
}

}  // namespace QZSimulation
