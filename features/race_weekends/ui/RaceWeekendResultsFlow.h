#pragma once
// The round results screen's flow: the player's position on the result's board, the two presses
// of Continue (the standing with the next-round panel, then the exit with or without the crate),
// and the close that drops the shown result from the save and chains the next waiting result,
// else goes to the game-mode screen or on with the boot flow.

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct ResultsPosition {
    int32_t position = 1;
    int32_t players = 0;
    int32_t snapIndex = 0;
    std::string text;  // "<b>{0}/</b>{1}"
};
ResultsPosition PlayerResultsPosition(const std::vector<RaceWeekendLeaderboardEntry>& list, const std::string& playerId);

enum class NextRoundPanel : int32_t { Hidden = 0, TryAgain = 1, Opening = 2, AllOut = 3, Failed = 4 };
// success: the result passed its round. playerState none: no current player data (Finished).
NextRoundPanel NextRoundPanelFor(std::optional<PlayerDataState> playerState, bool success, ERaceWeekendRoundType resultRound);

class RaceWeekendResultsFlow {
public:
    enum class Press : int32_t { ClosedNoResult = 0, ShowStanding = 1, ExitWithCrate = 2, ExitNoCrate = 3 };
    enum class After : int32_t { NextResult = 0, GameModeScreen = 1, NextBootFlowScreen = 2 };
    struct Hooks {
        std::function<void(const std::string& eventId)> clearCachedReward;
        // The manager's GetFirstResultsToShow after the shown result was dropped.
        std::function<std::shared_ptr<const RaceWeekendResultsToShow>()> firstResultToShow;
        std::function<bool()> openedHomeScreen;
    };

    explicit RaceWeekendResultsFlow(Hooks hooks) : m_hooks(std::move(hooks)) {}
    void Show(std::shared_ptr<RaceWeekendResultsData> result, bool hasCrateRewards);
    Press Continue();
    // The crate popup's end or the no-crate exit: drops the shown result and picks what follows.
    After Close();
    // The result Close chained to (NextResult only).
    const std::shared_ptr<const RaceWeekendResultsToShow>& Next() const { return m_next; }
    const std::shared_ptr<RaceWeekendResultsData>& Result() const { return m_result; }

private:
    Hooks m_hooks;
    std::shared_ptr<RaceWeekendResultsData> m_result;
    bool m_hasCrate = false;
    bool m_standing = false;
    std::shared_ptr<const RaceWeekendResultsToShow> m_next;
};

}  // namespace pitlune
