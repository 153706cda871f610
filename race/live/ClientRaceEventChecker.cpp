/*
 * Compares the cars' race ranks and duel roles with those stored on earlier passes, and raises
 * driver feedback when a player's car gains or loses a place or comes out of a duel. SetupCarRanks
 * stores the qualifying ranks and belongs before the first Update, which would otherwise measure
 * moves from ranks nobody set. Update then checks overtakes and duels in turn, and both report
 * through Raise. While the safety car is on track nothing is compared or stored, so the first pass
 * afterwards sees all the changes made meanwhile.
 */
#include "race/live/ClientRaceEventChecker.h"

#include "app/QZEventCode.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientCarManager.h"

#include <cstdlib>

namespace QZSimulation {

using Feedback = DuelFeedbackEventData::Feedback;

// A null router selects the global one, and an empty logError sends missing-car errors to
// QZLogUtil.
ClientRaceEventChecker::ClientRaceEventChecker(const ClientCarManager& carManager, pitlune::EventRouter* router,
                                               std::function<void(std::string_view)> logError)
    : m_carManager(carManager),
      m_router(router ? *router : pitlune::EventRouter::Global()),
      m_logError(std::move(logError)) {}

void ClientRaceEventChecker::SetupCarRanks() {
    for (const auto& car : m_carManager) {
        if (car->IsSafetyCar()) continue;
        if (CarState* state = StateOf(*car)) state->RaceRank = car->QualifyingRank();
    }
}

// Gives null for a car index outside 0 to k_maxCars - 1, and callers skip such a car.
ClientRaceEventChecker::CarState* ClientRaceEventChecker::StateOf(const ClientCar& car) {
    const int32_t index = car.CarIndex();
    if (index < 0 || index >= k_maxCars) return nullptr;
    return &m_oldCarStates[static_cast<std::size_t>(index)];
}

void ClientRaceEventChecker::Update(bool isSafetyCarOnTrack, float clientRaceTime, float serverRaceTime) {
    // The times are stored for the error text in TryGetCarAtRaceRank; no check depends on them.
    m_clientRaceTime = clientRaceTime;
    m_serverRaceTime = serverRaceTime;
    if (isSafetyCarOnTrack) return;
    CheckForPlayerOvertakes();
    CheckForPlayerDuelResults();
}

ClientCar* ClientRaceEventChecker::TryGetCarAtRaceRank(int32_t rank) const {
    ClientCar* car = m_carManager.GetCarAtRaceRankNonAlloc(rank);
    if (!car) {
        const std::string text = base::Format("Null car at race rank [{0}], ClientRaceTime = {1}, ServerRaceTime = {2}",
                                              rank, m_clientRaceTime, m_serverRaceTime);
        if (m_logError) {
            m_logError(text);
        } else {
            pitlune::QZLogUtil::LogError(kLogSectionName, text);
        }
    }
    return car;
}

bool ClientRaceEventChecker::CheckForPlayerCarAtRank(int32_t rank) const {
    // Tested before the lookup so that asking for the neighbour of the leader, rank 0, is a plain
    // no and not a logged error.
    if (rank <= 0 || rank >= m_carManager.NumCars()) return false;
    const ClientCar* car = TryGetCarAtRaceRank(rank);
    return car && car->IsLocalPlayer();
}

// Cars in the pits, crashed, broken down or retired change places without being passed on track,
// so their moves are counted apart.
bool ClientRaceEventChecker::IsIgnoredForOvertakes(const ClientCar& car) {
    return car.InPitBay() || car.InPitLane() || car.Crashed() || car.IsBrokenDown || car.Retired();
}

void ClientRaceEventChecker::Raise(const DuelFeedbackEventData& data) const {
    m_router.RouteEvent(pitlune::MultiplayerEventCode::DriverFeedback, data);
}

void ClientRaceEventChecker::CheckForPlayerOvertakes() {
    const int32_t n = m_carManager.NumCarsExceptSafety();
    // Backwards: a player's car is credited with the places it moved, less those explained by
    // ignored cars (and the player's other car) behind it that also moved.
    int32_t ignoredBehind = 0;
    for (int32_t rank = n; rank >= 1; --rank) {
        ClientCar* car = TryGetCarAtRaceRank(rank);
        if (!car) continue;
        const CarState* state = StateOf(*car);
        if (!state) continue;
        const int32_t old = state->RaceRank;
        if (rank == old || car->FinishedRace()) continue;
        if (IsIgnoredForOvertakes(*car)) {
            ++ignoredBehind;
        } else if (car->IsLocalPlayer()) {
            // A car that went from 5 to 3 with nothing counted behind it gives 2 - 0 and stores a
            // delta of 2. With two counted cars behind, 2 - 2 is 0 and nothing is stored.
            if (std::abs(old - rank) - ignoredBehind >= 1)
                m_playerCarsOvertakeDelta[static_cast<std::size_t>(car->DriverIndex() & 1)] = old - rank;
            ++ignoredBehind;
        }
    }
    // Forwards: a change that ignored cars (or the other player car) ahead explain is cleared; the
    // stored ranks follow.
    int32_t ignoredAhead = 0;
    for (int32_t rank = 1; rank <= n; ++rank) {
        ClientCar* car = TryGetCarAtRaceRank(rank);
        if (!car || car->FinishedRace()) continue;
        CarState* state = StateOf(*car);
        if (!state) continue;
        const int32_t old = state->RaceRank;
        if (rank != old) {
            if (IsIgnoredForOvertakes(*car)) {
                ++ignoredAhead;
            } else if (car->IsLocalPlayer()) {
                int32_t& delta = m_playerCarsOvertakeDelta[static_cast<std::size_t>(car->DriverIndex() & 1)];
                // This pass can clear a delta but not set one: one place moved with one counted
                // car ahead gives 1 - 1 = 0 and clears it, while two places moved leave 1 and keep
                // it.
                if (delta != 0 && std::abs(old - rank) - ignoredAhead <= 0) delta = 0;
                ++ignoredAhead;
            }
        }
        // Stored in the second loop because the first still needs the old ranks. Ignored cars are
        // updated too, while finished cars keep their last rank.
        state->RaceRank = rank;
    }
    for (int32_t driver = 0; driver < 2; ++driver) {
        int32_t& delta = m_playerCarsOvertakeDelta[static_cast<std::size_t>(driver)];
        if (delta == 0) continue;
        // A positive delta is a move towards rank 1, as from 5 to 3. Clearing it afterwards keeps
        // the next pass from raising it again.
        Raise(DuelFeedbackEventData{driver, delta > 0 ? Feedback::OvertakeSuccess : Feedback::DefenseFail});
        delta = 0;
    }
}

void ClientRaceEventChecker::CheckForPlayerDuelResults() {
    m_playerFinishedDuelEventCache = {};
    std::size_t results = 0;
    bool adjacent = false;
    for (const auto& entry : m_carManager.PlayerCars()) {
        ClientCar& car = *entry;
        // A skipped car keeps its stored duel role, so a duel that ends in the pit lane is judged
        // on the first pass after the car leaves it.
        if (!car.IsLocalPlayer() || car.FinishedRace() || car.InPitLane()) continue;
        CarState* state = StateOf(car);
        if (!state) continue;
        if (car.DriverIndex() == 0)
            adjacent = CheckForPlayerCarAtRank(car.RaceRankFast() - 1) || CheckForPlayerCarAtRank(car.RaceRankFast() + 1);
        // A result arises on the one pass where a role has turned to None. Outcomes other than a
        // defender's DefenseWin and an attacker's Timeout give none here.
        if (state->DuelRole != EDuelRole::None && car.DuelRole == EDuelRole::None) {
            std::optional<DuelFeedbackEventData> result;
            if (state->DuelRole == EDuelRole::Defender && car.LastDuelOutcome == EDuelOutcome::DefenseWin) {
                result = DuelFeedbackEventData{car.DriverIndex(), Feedback::DefenseSuccess};
            } else if (state->DuelRole == EDuelRole::Attacker && car.LastDuelOutcome == EDuelOutcome::Timeout) {
                result = DuelFeedbackEventData{car.DriverIndex(), Feedback::OvertakeFail};
            }
            if (result && results < m_playerFinishedDuelEventCache.size()) m_playerFinishedDuelEventCache[results++] = result;
        }
        state->DuelRole = car.DuelRole;
    }
    // Two results while the player's cars run next to each other are each other's: neither shows.
    if (results == 1 || (results == 2 && !adjacent)) {
        for (std::size_t i = 0; i < results; ++i) Raise(*m_playerFinishedDuelEventCache[i]);
    }
}

}  // namespace QZSimulation
