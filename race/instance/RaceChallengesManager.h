#pragma once
// Evaluates the player's race challenges during a feature race: one runner per challenge and
// per player car that may complete it, all advanced every tick; a snapshot of each challenge's
// progress goes to the player's phone whenever a value changed and at least every 5 seconds,
// and once more when the player's cars have finished. It also holds the debug overrides of
// progress, which the indexer, the snapshot and the match report see in place of the
// challenge (the runners keep writing the challenge itself).

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/RaceChallengeBase.h"
#include "race/instance/RaceChallengeRunnerBase.h"
#include "race/instance/RaceChallengeRunnerFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QZSimulation::FeatureRaces::RaceChallenges {

class RaceChallengesManager {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using ChallengePtr = std::shared_ptr<RaceChallengeBase>;

    static constexpr int32_t ForceChallengeUpdateFrequencySeconds = 5;

    // Over the race's car manager (or a stand-in with the same lookups), which must outlive
    // this manager.
    template <typename TCarManager>
    RaceChallengesManager(int32_t playerIndex, const TCarManager& carManager,
                          std::shared_ptr<const SharedRaceState> raceState, std::shared_ptr<INetworkingServer> networking,
                          std::shared_ptr<Logger> logger)
        : RaceChallengesManager(playerIndex,
                                std::make_unique<RaceChallengeRunnerFactory<TCarManager>>(playerIndex, carManager,
                                                                                          std::move(raceState)),
                                std::move(networking), std::move(logger)) {}
    RaceChallengesManager(int32_t playerIndex, std::unique_ptr<IRaceChallengeRunnerFactory> runnerFactory,
                          std::shared_ptr<INetworkingServer> networking, std::shared_ptr<Logger> logger);

    int32_t Count() const { return static_cast<int32_t>(_allRaceChallengeData.size()); }
    // The debug override of that position when it has a progress of 0 or more, else the
    // challenge; an argument error outside 0 .. Count-1.
    const ChallengePtr& operator[](int32_t index) const;

    // At the feature race's entry: runners for the cars as they are now.
    void Init(std::vector<ChallengePtr> raceChallenges);
    void Update(float deltaTime);
    void SendRaceObjectivesUpdateMsg();
    // Once, when the player's cars have finished.
    void FinalObjectivesUpdate();
    // Logs an error and gives false when no runner has that challenge index.
    bool IsObjectiveComplete(int32_t challengeIndex) const;
    // A negative progress keeps the override but makes the indexer ignore it.
    void DebugSetRaceChallengeProgressOverride(int32_t challengeIndex, int32_t progressOverride);
    // Every challenge then reads as complete (progress = its amount).
    void DebugCompleteAllChallenges();

    const std::vector<std::unique_ptr<RaceChallengeRunnerBase>>& Runners() const { return _runningRaceChallenges; }
    const std::vector<int32_t>& ObjectiveProgress() const { return _objectiveProgress; }

private:
    const ChallengePtr& ChallengeAt(int32_t index) const;

    std::unique_ptr<IRaceChallengeRunnerFactory> _runnerFactory;
    std::shared_ptr<INetworkingServer> _networking;
    int32_t _playerIndex;
    std::shared_ptr<Logger> _logger;
    std::vector<ChallengePtr> _allRaceChallengeData;
    std::vector<std::unique_ptr<RaceChallengeRunnerBase>> _runningRaceChallenges;
    std::vector<int32_t> _objectiveProgress;
    float _nextForceUpdateTimer = 0.0f;
    std::map<int32_t, ChallengePtr> _debugOverrides;
};

}  // namespace QZSimulation::FeatureRaces::RaceChallenges
