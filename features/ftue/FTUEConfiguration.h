#pragma once
// The designers' configuration of the first-run flow: the ordered steps, the practice race's
// tuning and the per-season practice and easy-race setups, with the lookups the manager, the
// flags and the overlay use. Ids compare exactly (ordinal, case-sensitive).

#include "engine/ui/AnimationCurve.h"
#include "features/ftue/FTUEStepConfig.h"
#include "features/ftue/LocalRaceConfig.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

using FTUELog = std::function<void(const std::string&)>;

// An easy race's rival as matchmaking shows it: an authored name and picture.
struct EasyRacePlayerProfile {
    std::string ProfilePic;  // picture asset; empty is the default picture
    std::string ProfileName;
};

class FTUEConfiguration {
public:
    static constexpr float kDelayBeforeShowingGesture = 0.5f;

    std::string m_name;  // the asset's name, for the designers' checks
    std::vector<LocalRaceConfig> m_trainingRace;
    int m_practiceRaceLaps = 3;
    float m_cameraRotationRequired = 45.0f;
    float m_cameraZoomRequired = 50.0f;
    float m_tyreConditionPitStopTrigger = 0.5f;
    float m_slowDownRaceDuration = 1.0f;
    kiln::AnimationCurve m_slowDownRaceCurve = kiln::AnimationCurve::Linear(0, 1, 1, 0);
    float m_speedUpRaceDuration = 1.0f;
    kiln::AnimationCurve m_speedUpRaceCurve = kiln::AnimationCurve::Linear(0, 0, 1, 1);
    std::vector<LocalRaceConfig> m_easyRaces;
    // The easy races' rivals, shown in turn (the manager's `GetEasyRaceOpponent`).
    std::vector<EasyRacePlayerProfile> m_easyRaceOpponents;
    std::vector<FTUEStepConfig> m_steps;

    // Errors of the lookups (a missing season); empty logs nothing.
    FTUELog logError;
    // The designers' checks' output.
    FTUELog log;

    const std::vector<FTUEStepConfig>& Steps() const { return m_steps; }
    FTUEStepConfig* GetStep(const std::string& stepId);
    const FTUEStepConfig* GetStep(const std::string& stepId) const;
    const FTUEStepConfig* GetFirstStep() const;
    const FTUEStepConfig* GetLastStep() const;
    bool IsFirstStep(const std::string& stepId) const;
    bool IsLastStep(const std::string& stepId) const;
    // The given step's resume step; the first step when either is unknown or the resume id is empty.
    const FTUEStepConfig* GetStepResumePoint(const std::string& stepId) const;
    std::vector<std::string> GetStepIds() const;
    bool ContainsStep(const std::string& stepId) const { return GetStep(stepId) != nullptr; }
    static bool IsNotNone(const std::string& stepId) { return !stepId.empty(); }
    // Entry season - 1, else entry 0 with the missing-season error; none (logged) with an empty
    // list, so no local race is built from a setup that is not there.
    const LocalRaceConfig* GetTrainingRaceConfig(int season) const;
    const LocalRaceConfig* GetEasyRaceConfig(int season) const;
    // Every non-empty resume and next id names a step: logs "<name> passed validation!".
    bool ValidateSetup() const;

private:
    const LocalRaceConfig* BySeason(const std::vector<LocalRaceConfig>& list, int season, const char* what) const;
};

}  // namespace pitlune
