#pragma once
// The test-scene starter of a local feature race on a chosen track and difficulty (track
// testing), and the small test-scene components beside it: the scenario assets, the track
// tester placeholder, the editor-only race controls marker and the development-only switch.
// Its neighbours (matchmaking's local feature race, the profiles, the track loader) come
// through its services.

#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "race/live/SimDataEnums.h"
#include "sim/race/TeamLoadoutData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct FeatureRacesTesterServices {
    // MatchMakingManager.TryCreateLocalServerFeatureRace(race, difficulty, debug flag).
    std::function<bool(const std::shared_ptr<FeatureRaceDebug>&, QZSimulation::FeatureRaceDifficultyType, bool)>
        tryCreateLocalServerFeatureRace;
    std::function<void(const std::string&)> setPlayerUserName;
    std::function<void(const std::string&)> setRivalUserName;
    // The race scene of a track (its client track data's palette).
    std::function<std::string(const std::string& track)> raceSceneOf;
    // TrackLoader.Load(scene, ready callback, no editor loading, no span override).
    std::function<void(const std::string& scene, std::function<void()> onTrackLoaded)> loadTrack;
};

class FeatureRacesTester {
public:
    explicit FeatureRacesTester(FeatureRacesTesterServices services) : m_services(std::move(services)) {}

    // Starts the local feature race: a debug race "trackTesting" of the set-up, whose track-testing
    // loadout and AI statistics are the overrides when set. Fails with InvalidOperationException,
    // before creating anything, without a set-up or when the set-up lacks the difficulty.
    void Init(std::function<void()> onTrackLoaded);

    // Scene data, set by the designers.
    std::shared_ptr<ClientFeatureRaceSetup> m_featureRaceConfig;
    QZSimulation::FeatureRaceDifficultyType m_featureRaceDifficulty = QZSimulation::FeatureRaceDifficultyType::Junior;
    std::optional<TeamLoadoutData> m_playerLoadoutOverride;
    std::optional<std::string> m_aiStatsOverride;  // an AI statistics table's name

private:
    FeatureRacesTesterServices m_services;
};

std::string_view DifficultyName(QZSimulation::FeatureRaceDifficultyType difficulty);

// The track testing scenarios: configuration assets with no fields, created under this menu.
struct DebugScenario {
    static constexpr std::string_view k_MenuPath = "QZ/Track Testing Scenario/";
    virtual ~DebugScenario() = default;

protected:
    DebugScenario() = default;
};
struct AutomaticPitStopScenario : DebugScenario {};
struct OvertakeScenario : DebugScenario {
protected:
    OvertakeScenario() = default;
};
struct EasyOvertakeScenario : OvertakeScenario {};
struct TeamOrdersScenario : OvertakeScenario {};
struct FirstCornerOvertakeScenario final : DebugScenario {};
struct PitLaneCongestionScenario : DebugScenario {};
struct SafetyCarScenario : DebugScenario {};
struct SendToPitScenario : DebugScenario {};

}  // namespace pitlune
