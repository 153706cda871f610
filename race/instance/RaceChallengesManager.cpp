/*
 * Turns the car state read by the runners into one progress number per challenge and decides when
 * those numbers go to the player. Init stores the challenges and builds their runners, Update
 * advances the runners and compares progress with the last snapshot, and the send passes that
 * snapshot on. Runners write into the shared challenge objects, while readers go through the
 * indexer, where a debug override can take a challenge's place. Init has to come before Update for
 * there to be anything to evaluate.
 */
#include "race/instance/RaceChallengesManager.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/MsgRaceChallengesUpdate.h"

#include <algorithm>

namespace QZSimulation::FeatureRaces::RaceChallenges {

RaceChallengesManager::RaceChallengesManager(int32_t playerIndex,
                                             std::unique_ptr<IRaceChallengeRunnerFactory> runnerFactory,
                                             std::shared_ptr<INetworkingServer> networking,
                                             std::shared_ptr<Logger> logger)
    : _runnerFactory(std::move(runnerFactory)), _networking(std::move(networking)), _playerIndex(playerIndex),
      _logger(std::move(logger)) {
    if (!_runnerFactory || !_networking || !_logger) throw base::ArgumentNullException();
}

const RaceChallengesManager::ChallengePtr& RaceChallengesManager::ChallengeAt(int32_t index) const {
    if (index < 0 || index >= Count()) {
        throw base::ArgumentOutOfRangeException("index", base::Format("Invalid challenge index: {0}", index));
    }
    return _allRaceChallengeData[static_cast<std::size_t>(index)];
}

const RaceChallengesManager::ChallengePtr& RaceChallengesManager::operator[](int32_t index) const {
    // The range check comes before the override lookup, so a position outside the list is refused
    // even if an override is stored under it.
    const ChallengePtr& challenge = ChallengeAt(index);
    const auto found = _debugOverrides.find(index);
    if (found != _debugOverrides.end() && found->second->Progress() >= 0) return found->second;
    return challenge;
}

void RaceChallengesManager::Init(std::vector<ChallengePtr> raceChallenges) {
    // Nulls are refused before any member changes, so a failed Init leaves the previous challenges
    // and runners in place.
    if (std::any_of(raceChallenges.begin(), raceChallenges.end(), [](const ChallengePtr& c) { return !c; })) {
        throw base::ArgumentNullException("raceChallenges");
    }
    _allRaceChallengeData = std::move(raceChallenges);
    _runningRaceChallenges.clear();
    const auto add = [this](const ChallengePtr& challenge, int32_t driverIndex) {
        // The factory may return no runner, for instance for the second driver of a one-car team;
        // the challenge then stays listed and counted but nothing advances it.
        if (auto runner = _runnerFactory->CreateRunner(challenge, driverIndex)) {
            _runningRaceChallenges.push_back(std::move(runner));
        }
    };
    for (const ChallengePtr& challenge : _allRaceChallengeData) {
        switch (challenge->DriverRestriction()) {
            case RaceChallengeDriverRestriction::AnyDriver:
                // Both runners share one challenge object, and the first car's is added first
                // because Update runs them in this order.
                add(challenge, 0);
                add(challenge, 1);
                break;
            case RaceChallengeDriverRestriction::Driver1: add(challenge, 0); break;
            case RaceChallengeDriverRestriction::Driver2: add(challenge, 1); break;
            default: break;
        }
    }
    _objectiveProgress.assign(_allRaceChallengeData.size(), 0);
}

void RaceChallengesManager::Update(float deltaTime) {
    // All resets must finish before the first write. With reset and update interleaved, the second
    // car's reset would wipe out the +1 just written for the first car.
    for (const auto& runner : _runningRaceChallenges) runner->PreUpdate();
    for (const auto& runner : _runningRaceChallenges) runner->Update(deltaTime);
    // The timer starts at 0, so the first update sends at once.
    _nextForceUpdateTimer -= deltaTime;
    if (_nextForceUpdateTimer <= 0.0f) {
        _nextForceUpdateTimer = static_cast<float>(ForceChallengeUpdateFrequencySeconds);
        SendRaceObjectivesUpdateMsg();
        return;
    }
    bool changed = false;
    for (int32_t i = 0; i < Count(); ++i) {
        // Progress is read through the indexer, so setting an override counts as a change here.
        const int32_t progress = (*this)[i]->Progress();
        int32_t& snapshot = _objectiveProgress[static_cast<std::size_t>(i)];
        if (snapshot != progress) changed = true;
        snapshot = progress;
    }
    if (changed) {
        _nextForceUpdateTimer = static_cast<float>(ForceChallengeUpdateFrequencySeconds);
        SendRaceObjectivesUpdateMsg();
    }
}

// The message keeps its own copy of the snapshot, so a resend carries what was sent.
void RaceChallengesManager::SendRaceObjectivesUpdateMsg() {
    auto message = std::make_shared<FeatureRaces::Messages::MsgRaceChallengesUpdate>(_objectiveProgress);
    _networking->SendMessageToClient(message, static_cast<uint8_t>(_playerIndex));
}

void RaceChallengesManager::FinalObjectivesUpdate() {
    // A zero step evaluates the final ranks without moving the timer. After any earlier Update the
    // timer is above 0, so this takes the comparing path and refreshes the snapshot before the
    // send below.
    Update(0.0f);
    SendRaceObjectivesUpdateMsg();
}

bool RaceChallengesManager::IsObjectiveComplete(int32_t challengeIndex) const {
    for (const auto& runner : _runningRaceChallenges) {
        // Matches the challenge's own Index(), not its position in the list, and ignores
        // overrides. The first match is enough, since two runners of one challenge share its
        // object.
        if (runner->RaceChallenge()->Index() == challengeIndex) return runner->RaceChallenge()->IsCompleted();
    }
    _logger->LogError(base::Format("No objective found for index: {0}", challengeIndex));
    return false;
}

void RaceChallengesManager::DebugSetRaceChallengeProgressOverride(int32_t challengeIndex, int32_t progressOverride) {
    auto found = _debugOverrides.find(challengeIndex);
    if (found == _debugOverrides.end()) {
        // The override is a clone, so the runners' writes to the real challenge do not touch it.
        // An invalid position throws before anything is stored.
        found = _debugOverrides.emplace(challengeIndex, ChallengeAt(challengeIndex)->GetClone()).first;
    }
    found->second->SetProgress(progressOverride);
}

// Keyed by position, as the indexer reads overrides, so each challenge reads as complete.
void RaceChallengesManager::DebugCompleteAllChallenges() {
    for (int32_t i = 0; i < Count(); ++i) {
        // The floor of 0 matters because the indexer ignores an override with negative progress.
        DebugSetRaceChallengeProgressOverride(i, std::max(ChallengeAt(i)->Amount(), 0));
    }
}

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
