/*
 * Works out what the round results screen shows and where it leads. Show stores one result and
 * rewinds the flow, Continue steps from the result to the standing and then to an exit, and Close
 * drops the result and asks the hooks what follows. The two free functions keep no state: one
 * finds the player's row on the board, the other picks the next-round panel.
 */
#include "features/race_weekends/ui/RaceWeekendResultsFlow.h"

namespace pitlune {

ResultsPosition PlayerResultsPosition(const std::vector<RaceWeekendLeaderboardEntry>& list, const std::string& playerId) {
    ResultsPosition p;
    p.players = static_cast<int32_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].QuarnID == playerId) {
            p.position = list[i].Rank;
            p.snapIndex = static_cast<int32_t>(i);
            break;
        }
    }
    // When no entry matches, position and snapIndex keep their defaults, so a board of 20 without
    // the player gives "<b>1/</b>20".
    p.text = "<b>" + std::to_string(p.position) + "/</b>" + std::to_string(p.players);
    return p;
}

NextRoundPanel NextRoundPanelFor(std::optional<PlayerDataState> playerState, bool success, ERaceWeekendRoundType resultRound) {
    const PlayerDataState s = playerState.value_or(PlayerDataState::Finished);
    const bool qualifyingResult = resultRound <= ERaceWeekendRoundType::QualifyingRound3;
    if (s == PlayerDataState::InQualifying) return NextRoundPanel::TryAgain;
    if (s == PlayerDataState::None) return NextRoundPanel::Hidden;
    // Comes before the InOpening test below, so a passed qualifying result still gives Opening for
    // a player who is already InOpening.
    if (success && qualifyingResult) return NextRoundPanel::Opening;
    if (success && s == PlayerDataState::InOpening) return NextRoundPanel::Hidden;
    if (success && resultRound == ERaceWeekendRoundType::OpeningRound) return NextRoundPanel::AllOut;
    if (s == PlayerDataState::Finished && resultRound != ERaceWeekendRoundType::AllOutRound) return NextRoundPanel::Failed;
    return NextRoundPanel::Hidden;
}

void RaceWeekendResultsFlow::Show(std::shared_ptr<RaceWeekendResultsData> result, bool hasCrateRewards) {
    m_result = std::move(result);
    m_hasCrate = hasCrateRewards;
    m_standing = false;
    m_next.reset();
}

RaceWeekendResultsFlow::Press RaceWeekendResultsFlow::Continue() {
    if (!m_result) return Press::ClosedNoResult;  // "Showing race weekend results screen, but results are null"
    if (m_standing) return m_hasCrate ? Press::ExitWithCrate : Press::ExitNoCrate;
    m_standing = true;
    return Press::ShowStanding;
}

RaceWeekendResultsFlow::After RaceWeekendResultsFlow::Close() {
    // The ID is read from the result, so this has to run before the reset. The lookup for the next
    // result comes after both, once the closed one has been cleared.
    if (m_result && m_hooks.clearCachedReward) m_hooks.clearCachedReward(m_result->RaceWeekendID);
    m_result.reset();
    m_standing = false;
    m_next = m_hooks.firstResultToShow ? m_hooks.firstResultToShow() : nullptr;
    if (m_next) return After::NextResult;
    return m_hooks.openedHomeScreen && m_hooks.openedHomeScreen() ? After::GameModeScreen : After::NextBootFlowScreen;
}

}  // namespace pitlune
