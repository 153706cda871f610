#pragma once
// The feature race a matched feature race plays: the in-race challenge controller over the
// chosen race's tier, as the client race's feature race. It sends its debug commands on the
// race's networking, reads the cars' race ranks from the race, and routes FeatureRacesInit after
// each message 110 and FeatureRacesChallengesUpdate (the challenges and which of them changed)
// after each message 111. The matchmaking row makes one for every feature race it starts.

#include "features/race_events/feature_races/ClientFeatureRaceController.h"
#include "race/live/ClientRace.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {
class FeatureRacesDataManager;
}

namespace pitlune::rows {

class FeatureRaceInRace final : public QZSimulation::IClientRaceFeatureRace {
public:
    explicit FeatureRaceInRace(std::shared_ptr<IClientFeatureRaceController> controller)
        : m_controller(std::move(controller)) {}

    void RpcInitFeatureRace(const QZSimulation::FeatureRaces::Messages::MsgFeatureRaceInit& msg) override {
        m_controller->RpcInitFeatureRace(msg);
    }
    void RpcUpdateRaceChallenges(const QZSimulation::FeatureRaces::Messages::MsgRaceChallengesUpdate& msg) override {
        m_controller->RpcUpdateRaceChallenges(msg);
    }
    int32_t GetNextDriverRankTarget(int32_t driverIndex) const override {
        return m_controller->GetNextDriverRankTarget(driverIndex);
    }
    void OnRaceFinished() override { m_controller->OnRaceFinished(); }

    IClientFeatureRaceController& Controller() const { return *m_controller; }

private:
    std::shared_ptr<IClientFeatureRaceController> m_controller;
};

// The enabled controller over the tier (the tier's own challenge records): what the race
// makes of its challenges on any feature race. Its differences with the server go to logError
// (the game's log when empty).
std::shared_ptr<FeatureRaceInRace> MakeFeatureRaceInRace(QZSimulation::ClientRace& race, const FeatureRace& featureRace,
                                                         std::shared_ptr<FeatureRaceDifficulty> tier,
                                                         const TeamLoadoutData& playerLoadout,
                                                         std::function<void(const std::string&)> logError = {});

// The enabled controller over the tier of that difficulty when the data manager knows the race
// and the race has the tier; else the disabled one, with an error logged. The race outlives it
// (the race holds it).
std::shared_ptr<FeatureRaceInRace> MakeFeatureRaceInRace(QZSimulation::ClientRace& race, const FeatureRacesDataManager* races,
                                                         const std::string& featureRaceId, FeatureRaceDifficultyType difficulty,
                                                         const TeamLoadoutData& playerLoadout,
                                                         std::function<void(const std::string&)> logError = {});

}  // namespace pitlune::rows
