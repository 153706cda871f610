/*
 * Keeps a feature race's challenge progress in step with the race server while the race runs, then
 * stores the outcome in the tier. The constructor builds simulation copies from the tier's
 * challenges; the init message replaces whatever differs in them, and update messages set their
 * progress by index. Completion counts, progress reads and rank targets all come from these
 * copies, and this code writes to the tier's own list only in OnRaceFinished. The debug commands
 * send a request and leave the local progress as it is.
 */
#include "features/race_events/feature_races/ClientFeatureRaceController.h"

#include "net/realtime/race/MsgDebugEndFeatureRace.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"
#include "pitlune_config/DebugTools.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pitlune {

namespace {

using QZSimulation::FeatureRaces::Messages::MsgDebugEndFeatureRace;
using QZSimulation::FeatureRaces::Messages::MsgDebugSetFeatureRaceProgressOverride;
using QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit;
using QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate;

// An empty Guid means the slot has no driver, which the simulation setup receives as nullopt
// rather than as an empty id.
std::optional<std::string> DriverId(const CardIdentifier& card) {
    return card.Guid.empty() ? std::nullopt : std::optional<std::string>(card.Guid);
}

// The race's cars as the simulation's rank look-up reads them (a team with up to two cars in
// team order, each with its race rank), over the client race's rank query, without allocating.
struct RankedCar {
    int32_t rank = -1;
    int32_t RaceRank() const { return rank; }
};
struct RankedTeam {
    std::array<std::optional<RankedCar>, 2> cars;
    const std::array<std::optional<RankedCar>, 2>& Cars() const { return cars; }
};
// Holds the rank query by reference, so it must not outlive the std::function it was built from;
// GetNextDriverRankTarget uses it only as a local.
struct RankedCars {
    const std::function<int32_t(Team, int32_t)>& rankOf;
    // A car keeps its team position: if only index 1 has a rank, slot 0 stays empty and slot 1 is
    // filled. A team with no ranked car at all gives nullopt.
    std::optional<RankedTeam> GetTeam(Team team) const {
        RankedTeam ranked;
        bool any = false;
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t rank = rankOf ? rankOf(team, i) : -1;
            if (rank >= 0) {
                ranked.cars[static_cast<size_t>(i)] = RankedCar{rank};
                any = true;
            }
        }
        return any ? std::optional<RankedTeam>(ranked) : std::nullopt;
    }
};

}  // namespace

// The initialisers depend on the member order in the class: the type is read from tier before tier
// is moved into m_tier, and m_raceChallenges then reads m_tier. Without a tier the type falls back
// to Junior and the challenge list is a new empty one, so m_raceChallenges is never null here.
ClientFeatureRaceEnabled::ClientFeatureRaceEnabled(const FeatureRace& race, std::shared_ptr<FeatureRaceDifficulty> tier,
                                                   const TeamLoadoutData& playerLoadout, Services services)
    : m_featureRaceId(race.Id),
      m_difficultyType(tier ? tier->Type : FeatureRaceDifficultyType::Junior),
      m_isSingleDriverRace(race.IsSingleDriverRace),
      m_tier(std::move(tier)),
      m_raceChallenges(m_tier ? m_tier->RaceChallenges : std::make_shared<std::vector<ClientRaceChallenge>>()),
      m_services(std::move(services)) {
    const auto driver1 = DriverId(playerLoadout.m_driver1Component);
    const auto driver2 = DriverId(playerLoadout.m_driver2Component);
    for (const ClientRaceChallenge& challenge : *m_raceChallenges) {
        m_simRaceChallenges.push_back(challenge.SimSetup().GetSimChallengeInstance(driver1, driver2));
    }
    // One flag per simulation challenge, at the same index. Valid() checks only the challenge
    // count, so the two lists must keep equal sizes.
    m_isRaceChallengeDebugActive.assign(m_simRaceChallenges.size(), false);
}

void ClientFeatureRaceEnabled::LogError(const std::string& line) const {
    if (m_services.logError) m_services.logError(line);
}

void ClientFeatureRaceEnabled::RpcInitFeatureRace(const MsgFeatureRaceInit& msg) {
    std::vector<std::shared_ptr<SimRaceChallenge>> remote;
    // Cloned so that later progress changes do not write into the message's own challenges. A null
    // entry stays as null to keep the indexes aligned.
    for (const auto& challenge : msg.RaceChallenges) remote.push_back(challenge ? challenge->GetClone() : nullptr);
    if (remote.size() != m_simRaceChallenges.size()) {
        LogError("Different race challenge count from remote! Overriding the client one with remote");
        // With different counts the indexes can't be matched one to one, so the whole remote list
        // is taken instead of comparing entry by entry.
        m_simRaceChallenges = std::move(remote);
    } else {
        for (size_t i = 0; i < remote.size(); ++i) {
            if (!remote[i]) continue;
            if (!m_simRaceChallenges[i] || !m_simRaceChallenges[i]->Equals(remote[i].get())) {
                LogError("Different race challenges from remote at index " + std::to_string(i) +
                         "! Overriding the client one with remote");
                m_simRaceChallenges[i] = remote[i];
            }
            const int32_t remoteProgress = std::min(remote[i]->Progress(), remote[i]->Amount());
            if (m_simRaceChallenges[i]->Progress() != remoteProgress) {
                LogError("Different progress for challenge at index " + std::to_string(i) +
                         "! Overriding the client one with remote. Client: (" +
                         std::to_string(m_simRaceChallenges[i]->Progress()) + ") - Remote: (" +
                         std::to_string(remote[i]->Progress()) + ")");
                m_simRaceChallenges[i]->SetProgress(remote[i]->Progress());
            }
        }
    }
    // The count may have changed above. Flags of surviving indexes keep their value and added ones
    // start off.
    m_isRaceChallengeDebugActive.resize(m_simRaceChallenges.size(), false);
    if (m_isSingleDriverRace != msg.IsOneDriverRace) {
        LogError(std::string("Different single race setting from remote! Overriding it. Local was ") +
                 (m_isSingleDriverRace ? "True" : "False"));
        m_isSingleDriverRace = msg.IsOneDriverRace;
    }
    // Called last, so a listener that reads this controller sees the server's values already in
    // place.
    if (m_services.featureRaceInit) m_services.featureRaceInit(msg);
}

void ClientFeatureRaceEnabled::RpcUpdateRaceChallenges(const MsgRaceChallengesUpdate& msg) {
    const std::vector<int32_t>& values = msg.UpdatedProgress();
    std::vector<bool> isUpdated(m_simRaceChallenges.size(), false);
    for (size_t i = 0; i < m_simRaceChallenges.size(); ++i) {
        // A short message leaves the tail alone: with three challenges and values {2, 5}, index 2
        // keeps its progress and is reported as not updated.
        if (i >= values.size() || !m_simRaceChallenges[i]) continue;
        // Compared before SetProgress, since afterwards the old value is gone and the change could
        // not be detected.
        isUpdated[i] = m_simRaceChallenges[i]->Progress() != values[i];
        m_simRaceChallenges[i]->SetProgress(values[i]);
    }
    if (m_services.challengesUpdated) m_services.challengesUpdated(m_simRaceChallenges, isUpdated);
}

int32_t ClientFeatureRaceEnabled::GetCompletedChallengeCount() const {
    return static_cast<int32_t>(std::count_if(m_simRaceChallenges.begin(), m_simRaceChallenges.end(),
                                              [](const auto& c) { return c && c->IsCompleted(); }));
}

// Picks the largest target that is still ahead of the car, which is the nearest one. At rank 8
// with targets 3, 5 and 10 the result is 5: 10 is already behind the car and 3 is further away.
// The leader at rank 1 gets -1, because no positive target is below 1.
int32_t ClientFeatureRaceEnabled::GetNextDriverRankTarget(int32_t driverIndex) const {
    const int32_t rank = m_services.raceRankOf ? m_services.raceRankOf(Team::Player, driverIndex) : -1;
    if (rank < 0) return -1;
    const RankedCars cars{m_services.raceRankOf};
    int32_t best = -1;
    for (const auto& challenge : m_simRaceChallenges) {
        if (!challenge) continue;
        const int32_t target = challenge->GetTargetRaceRank(driverIndex, cars);
        if (target > 0 && target < rank && target > best) best = target;
    }
    return best;
}

void ClientFeatureRaceEnabled::OnRaceFinished() {
    for (size_t i = 0; i < m_simRaceChallenges.size(); ++i) {
        // The simulation list can be longer than the tier's list after the init message replaced
        // it. The extra challenges have no record to write to, so the mismatch is logged once and
        // the loop ends.
        if (i >= m_raceChallenges->size()) {
            LogError("Mismatch between ClientRace sim race challenges (" + std::to_string(m_simRaceChallenges.size()) +
                     ") and race challenge setups (" + std::to_string(m_raceChallenges->size()) + ")!");
            break;
        }
        const auto& challenge = m_simRaceChallenges[i];
        if (challenge && challenge->IsCompleted()) (*m_raceChallenges)[i].SetProgress(challenge->Progress());
    }
    // The tier caches its completed count, so it must be recounted after the writes above.
    if (m_tier) m_tier->UpdateTotalProgress();
}

int32_t ClientFeatureRaceEnabled::GetRaceChallengeProgressDuringRace(int32_t challengeIndex) const {
    return Valid(challengeIndex) && m_simRaceChallenges[static_cast<size_t>(challengeIndex)]
               ? m_simRaceChallenges[static_cast<size_t>(challengeIndex)]->Progress()
               : 0;
}

bool ClientFeatureRaceEnabled::IsRaceChallengeDebugEnabled(int32_t challengeIndex) const {
    return Valid(challengeIndex) && m_isRaceChallengeDebugActive[static_cast<size_t>(challengeIndex)];
}

void ClientFeatureRaceEnabled::CmdToggleRaceChallengeProgressOverride(int32_t challengeIndex, bool enabled) {
    if (!Valid(challengeIndex)) return;
    m_isRaceChallengeDebugActive[static_cast<size_t>(challengeIndex)] = enabled;
    // Switching on sends an override value of 0, switching off sends -1.
    if (m_services.send) m_services.send(std::make_shared<MsgDebugSetFeatureRaceProgressOverride>(challengeIndex, enabled ? 0 : -1));
}

void ClientFeatureRaceEnabled::CmdSetRaceChallengeProgress(int32_t challengeIndex, int32_t value) {
    if (!IsRaceChallengeDebugEnabled(challengeIndex) || !m_simRaceChallenges[static_cast<size_t>(challengeIndex)]) return;
    // std::clamp needs its upper bound to be no lower than 0, so a negative amount becomes 0. With
    // amount 3, a value of 5 is sent as 3.
    const int32_t amount = std::max(m_simRaceChallenges[static_cast<size_t>(challengeIndex)]->Amount(), 0);
    if (m_services.send) {
        m_services.send(std::make_shared<MsgDebugSetFeatureRaceProgressOverride>(challengeIndex, std::clamp(value, 0, amount)));
    }
}

// Turns the delta into an absolute value based on the progress held now. The set command does the
// clamping: progress 2 with delta -5 gives -3, which is sent as 0.
void ClientFeatureRaceEnabled::CmdAddRaceChallengeProgress(int32_t challengeIndex, int32_t delta) {
    if (!IsRaceChallengeDebugEnabled(challengeIndex)) return;
    CmdSetRaceChallengeProgress(challengeIndex, GetRaceChallengeProgressDuringRace(challengeIndex) + delta);
}

#ifdef PITLUNE_DEBUG_TOOLS
// The debug panel's end of the race; the shipped client has no such command.
void ClientFeatureRaceEnabled::CmdDebugEndFeatureRace(bool completeAllChallenges) {
    if (m_services.send) m_services.send(std::make_shared<MsgDebugEndFeatureRace>(completeAllChallenges));
}
#endif

}  // namespace pitlune
