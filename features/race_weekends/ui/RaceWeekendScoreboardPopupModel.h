#pragma once
// What the race weekend scoreboard popup shows for one leaderboard entry: the three stage tabs
// (enabled by the entry's round), the grid of the chosen stage, and the past round scores of the
// earlier stages, fetched at most once per opening. The popup's widgets draw this state.

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/ui/RaceWeekendScoreGrid.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pitlune {

class RaceWeekendScoreboardPopupModel {
public:
    using PastScores = std::map<ERaceWeekendRoundType, RaceWeekendHistoricalScoreData>;
    // Sends the past-score request for the entry; the popup hands the reply to OnPastScores.
    using RequestPastScores = std::function<void(const std::string& eventId, const RaceWeekendLeaderboardEntry&)>;
    using LogError = std::function<void(const std::string&)>;

    enum class StageTab : int32_t { Qualifying = 0, Opening = 1, AllOut = 2 };

    RaceWeekendScoreboardPopupModel(RequestPastScores request, LogError logError);

    // One opening: forgets past scores, reads the race count of the entry's round (keeping the
    // previous count when the event lacks it), enables the tabs and shows the entry's stage.
    void Open(std::shared_ptr<const RaceWeekendData> event, RaceWeekendLeaderboardEntry entry,
              ERaceWeekendRoundType roundType);
    void ShowQualifying();
    void ShowOpening();
    void ShowAllOut();
    // The reply of the past-score request; shows the awaited round when the reply holds it.
    void OnPastScores(PastScores scores);

    bool TabEnabled(StageTab tab) const { return m_enabled[static_cast<size_t>(tab)]; }
    StageTab ShownTab() const { return m_shown; }
    bool SpinnerShown() const { return m_spinner; }
    float SpinnerHeight() const { return ScoreGridSpinnerHeight(m_numberOfRaces); }
    // The grid; empty (scores hidden) while the spinner stands in for it.
    const ScoreGridLayout& Grid() const { return m_grid; }
    bool ScoresShown() const { return m_scoresShown; }
    int32_t NumberOfRaces() const { return m_numberOfRaces; }
    int32_t PastScoreRequests() const { return m_requests; }

private:
    void SetupScoreBoard(int32_t races, const std::vector<int64_t>& scores);
    void AwaitPastScores(ERaceWeekendRoundType round);
    void ShowPastScores(ERaceWeekendRoundType round);
    int32_t RacesOf(ERaceWeekendRoundType round) const;
    bool EntryIsInQualifying() const { return m_roundType <= ERaceWeekendRoundType::QualifyingRound3; }

    RequestPastScores m_request;
    LogError m_logError;
    std::shared_ptr<const RaceWeekendData> m_event;
    RaceWeekendLeaderboardEntry m_entry;
    ERaceWeekendRoundType m_roundType = ERaceWeekendRoundType::QualifyingRound1;
    int32_t m_numberOfRaces = 10;
    bool m_hasRequestedOldScore = false;
    PastScores m_historicalScores;
    std::optional<ERaceWeekendRoundType> m_awaited;
    bool m_enabled[3] = {false, false, false};
    StageTab m_shown = StageTab::Qualifying;
    bool m_spinner = false;
    bool m_scoresShown = false;
    ScoreGridLayout m_grid;
    int32_t m_requests = 0;
};

}  // namespace pitlune
