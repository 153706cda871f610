#pragma once
// The feature race controller's debug commands, which exist only with the debug tools: ending
// the feature race and overriding the progress of its race challenges. Each sends a debug race
// message through the client race; the race host applies it when its race allows debug commands.

#include "race/live/ClientRace.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugRaceChallenge {
    bool isRewardClaimed = false;
    int32_t Index = 0;
    int32_t Amount = 0;
    std::string uiText;  // GetUIText: the challenge's text for its progress
};

class FeatureRaceDebugCommands {
public:
    // `progress` answers the progress the simulation reports for a challenge index.
    FeatureRaceDebugCommands(QZSimulation::ClientRace& race, std::vector<DebugRaceChallenge> challenges,
                             std::function<int32_t(int32_t)> progress);

    const std::vector<DebugRaceChallenge>& RaceChallenges() const { return m_challenges; }
    int32_t GetRaceChallengeProgressDuringRace(int32_t index) const;
    bool IsRaceChallengeDebugEnabled(int32_t index) const;

    void CmdDebugEndFeatureRace(bool completeAll);
    // Records the state and sends the index with -1 (off) or 0 (on).
    void CmdToggleRaceChallengeProgressOverride(int32_t index, bool on);
    // While the override is on: sends the value clamped to 0..amount; otherwise nothing.
    void CmdSetRaceChallengeProgress(int32_t index, int32_t value);
    void CmdAddRaceChallengeProgress(int32_t index, int32_t delta);

private:
    const DebugRaceChallenge* Find(int32_t index) const;

    QZSimulation::ClientRace& m_race;
    std::vector<DebugRaceChallenge> m_challenges;
    std::function<int32_t(int32_t)> m_progress;
    std::vector<int32_t> m_overridden;
};

}  // namespace pitlune
