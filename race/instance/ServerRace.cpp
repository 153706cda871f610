/*
 * Starts a live match by building the mode that waits for connections, and ends it by sending the
 * result to the backend. PostUpdate looks for disconnections until ReportResultAndFinish sets the
 * reported flag, which also makes the report happen once. The backend's answer arrives in
 * OnMatchReported, which moves the race to its finished mode.
 */
#include "race/instance/ServerRace.h"

#include "base/Format.h"
#include "race/instance/FeatureRaceInProgressMode.h"
#include "race/instance/WaitForConnectionMode.h"

#include <algorithm>

namespace QZSimulation {

ServerRace::ServerRace(const QZServerRaceInitializationObject& init)
    : AbstractRace(init, true, Variant{}),
      _playerAndRivalCount(init.raceType == pitlune::RaceType::FeatureRace ? 1 : 2) {}

void ServerRace::PostUpdate() {
    if (!m_reportedResults) CheckForDisconnections();
}

void ServerRace::ReportResultAndFinish() {
    if (m_reportedResults) return;
    // A match nobody joined is only logged here; the report below still goes out.
    if (std::none_of(m_playersJoinedMatch.begin(), m_playersJoinedMatch.end(), [](bool joined) { return joined; })) {
        Log("No players were ready for the match - endmatch will still be called to ensure Match History records are "
            "successfully finished.");
    }
    // Marked first: the offline signal manager answers inside the call.
    m_reportedResults = true;
    TakeResult();
    // Captures the raw this pointer, so the race must still exist when the answer comes.
    auto callback = [this](bool success, const pitlune::SignalManager::ResponseMap&) { OnMatchReported(success); };
    if (RaceType == pitlune::RaceType::FeatureRace) {
        std::vector<FeatureRaces::FeatureRaceInProgressMode::ChallengePtr> challenges;
        // The challenges are collected before EndFeatureRace, because an answer given inside that
        // call switches the mode to Finished and this lookup would no longer find the feature
        // race.
        const auto featureMode = std::dynamic_pointer_cast<FeatureRaces::FeatureRaceInProgressMode>(CurrentMode());
        if (Mode() == pitlune::RaceMode::FeatureRace && featureMode) {
            challenges = featureMode->GetRaceChallenges();
        } else {
            // The race can end before its feature mode is running; the report is then sent with an
            // empty challenge list.
            LogWarning(base::Format("Expected [{0}], but got [{1}] - not sending RaceChallenge progress to endmatch. ",
                                    pitlune::RaceMode::FeatureRace, Mode()) +
                       "This can be caused by a player disconnection, and should be fine in this case");
        }
        std::optional<std::vector<std::string>> guids;
        std::optional<std::vector<int32_t>> uses;
        // Index 0 is the feature race's one player, which is why the lists below hold one entry
        // each.
        AddPlayersUsedBoosts(0, guids, uses);
        std::vector<pitlune::SignalManager::BoostGuids> equipped{guids};
        std::vector<pitlune::SignalManager::BoostUses> used{uses};
        m_signalManager->EndFeatureRace(equipped, used, GetForfeits(), GetPlayersThatFinishedRace(), challenges,
                                        callback);
        return;
    }
    ReportMatchResult(m_winningTeam, callback);
}

void ServerRace::OnMatchReported(bool success) {
    Log(base::Format("endmatch call success: {0}", success));
    // The race finishes whether or not the report succeeded, so a failed call cannot leave the
    // match open, and it is not tried again here.
    ChangeMode(pitlune::RaceMode::Finished);
}

std::shared_ptr<IRaceMode> ServerRace::CreateStartMode(std::function<void()> onExitCallback) {
    std::vector<pitlune::PlayerMatchmakingData> records = CreatePlayerMatchmakingData();
    Log(base::Format("(Creating WaitForConnection Mode) RaceType = [{0}]", RaceType));
    WaitForConnectionMode::StartConditions conditions;
    conditions.RaceType = RaceType;
    conditions.Series = m_series;
    conditions.ConnectionTimeout = k_connectionWaitTimeout;
    conditions.TrackLoadoutTimeout = k_loadTrackTimeout;
    conditions.PlayerData = std::move(records);
    conditions.TrackDataGuid = TrackData->id;
    conditions.LapCount = LapCount();
    conditions.MatchID = m_matchId;
    // Passes on the seed the race's lookup table already uses, so the waiting mode works with the
    // same seed as the simulation.
    conditions.RandomSeed = m_raceState->LookupTable->Seed();
    conditions.ForfeitsBeforeMatchStart = m_forfeitedBeforeMatchStart;
    conditions.OnExitCallback = std::move(onExitCallback);
    return std::make_shared<WaitForConnectionMode>(std::move(conditions), m_networking, m_previousConnectionStates,
                                                   Cars, m_signalManager, m_logger);
}

}  // namespace QZSimulation
