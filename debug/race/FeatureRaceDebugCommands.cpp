/*
 * Turns developer actions on the race challenges into messages sent through the client race.
 * m_overridden records which challenge indices are under override here, and setting or adding
 * progress sends nothing until the toggle has put the index there. Progress is read through the
 * supplied callback, not from what was last sent.
 */
#include "debug/race/FeatureRaceDebugCommands.h"

#include "net/realtime/race/MsgDebugEndFeatureRace.h"
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"

#include <algorithm>
#include <utility>

namespace pitlune {

using QZSimulation::FeatureRaces::Messages::MsgDebugEndFeatureRace;
using QZSimulation::FeatureRaces::Messages::MsgDebugSetFeatureRaceProgressOverride;

FeatureRaceDebugCommands::FeatureRaceDebugCommands(QZSimulation::ClientRace& race,
                                                   std::vector<DebugRaceChallenge> challenges,
                                                   std::function<int32_t(int32_t)> progress)
    : m_race(race), m_challenges(std::move(challenges)), m_progress(std::move(progress)) {}

// Matches the challenge's own Index, not its position in the list; an unknown index gives null,
// which makes the commands do nothing.
const DebugRaceChallenge* FeatureRaceDebugCommands::Find(int32_t index) const {
    for (const auto& challenge : m_challenges)
        if (challenge.Index == index) return &challenge;
    return nullptr;
}

int32_t FeatureRaceDebugCommands::GetRaceChallengeProgressDuringRace(int32_t index) const {
    return m_progress ? m_progress(index) : 0;
}

bool FeatureRaceDebugCommands::IsRaceChallengeDebugEnabled(int32_t index) const {
    return std::find(m_overridden.begin(), m_overridden.end(), index) != m_overridden.end();
}

void FeatureRaceDebugCommands::CmdDebugEndFeatureRace(bool completeAll) {
    m_race.SendNetworkedMessage(std::make_shared<MsgDebugEndFeatureRace>(completeAll));
}

void FeatureRaceDebugCommands::CmdToggleRaceChallengeProgressOverride(int32_t index, bool on) {
    if (!Find(index)) return;
    // Erasing before adding keeps each index in the list at most once, even when switched on
    // twice.
    std::erase(m_overridden, index);
    if (on) m_overridden.push_back(index);
    m_race.SendNetworkedMessage(std::make_shared<MsgDebugSetFeatureRaceProgressOverride>(index, on ? 0 : -1));
}

void FeatureRaceDebugCommands::CmdSetRaceChallengeProgress(int32_t index, int32_t value) {
    const DebugRaceChallenge* challenge = Find(index);
    if (!challenge || !IsRaceChallengeDebugEnabled(index)) return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With an
    // amount of 5, 9 becomes 5 and -2 becomes 0.
    const int32_t clamped = std::clamp(value, 0, std::max(0, challenge->Amount));
    m_race.SendNetworkedMessage(std::make_shared<MsgDebugSetFeatureRaceProgressOverride>(index, clamped));
}

// Starts from the reported progress: 3 of 5 plus 4 asks for 7, which is sent as 5.
void FeatureRaceDebugCommands::CmdAddRaceChallengeProgress(int32_t index, int32_t delta) {
    CmdSetRaceChallengeProgress(index, GetRaceChallengeProgressDuringRace(index) + delta);
}

}  // namespace pitlune
