/*
 * Keeps the state of one popup opening and decides for each stage tab whether its scores come from
 * the entry or from a past-score reply. The entry's own stage is drawn at once from RaceScores,
 * while an earlier stage goes through AwaitPastScores, which raises the spinner until
 * ShowPastScores finds the round in m_historicalScores. The first miss sends the request, and
 * OnPastScores stores the reply and retries whatever round m_awaited still holds.
 */
#include "features/race_weekends/ui/RaceWeekendScoreboardPopupModel.h"

namespace pitlune {

RaceWeekendScoreboardPopupModel::RaceWeekendScoreboardPopupModel(RequestPastScores request, LogError logError)
    : m_request(std::move(request)), m_logError(std::move(logError)) {}

void RaceWeekendScoreboardPopupModel::Open(std::shared_ptr<const RaceWeekendData> event,
                                           RaceWeekendLeaderboardEntry entry, ERaceWeekendRoundType roundType) {
    m_historicalScores.clear();
    m_hasRequestedOldScore = false;
    m_awaited.reset();
    m_event = std::move(event);
    m_entry = std::move(entry);
    m_roundType = roundType;
    if (m_event) {
        if (const auto* round = m_event->GetRound(roundType)) {
            m_numberOfRaces = round->NumberOfRaces;
        } else if (m_logError) {
            m_logError("current race weekend round is unable to get data");
        }
    }
    m_enabled[0] = true;
    // Relies on the round enum's order, with the opening round above the qualifying ones: an
    // all-out entry gets all three tabs, an opening entry two and a qualifying entry one.
    m_enabled[1] = roundType >= ERaceWeekendRoundType::OpeningRound;
    m_enabled[2] = roundType == ERaceWeekendRoundType::AllOutRound;
    if (roundType == ERaceWeekendRoundType::AllOutRound) {
        ShowAllOut();
    } else if (roundType == ERaceWeekendRoundType::OpeningRound) {
        ShowOpening();
    } else {
        ShowQualifying();
    }
}

void RaceWeekendScoreboardPopupModel::ShowAllOut() {
    m_shown = StageTab::AllOut;
    m_spinner = false;
    m_awaited.reset();
    if (m_roundType == ERaceWeekendRoundType::AllOutRound) SetupScoreBoard(m_numberOfRaces, m_entry.RaceScores);
}

void RaceWeekendScoreboardPopupModel::ShowOpening() {
    m_shown = StageTab::Opening;
    if (m_roundType == ERaceWeekendRoundType::OpeningRound) {
        m_awaited.reset();
        SetupScoreBoard(m_numberOfRaces, m_entry.RaceScores);
    } else if (m_roundType == ERaceWeekendRoundType::AllOutRound) {
        AwaitPastScores(ERaceWeekendRoundType::OpeningRound);
    }
}

void RaceWeekendScoreboardPopupModel::ShowQualifying() {
    m_shown = StageTab::Qualifying;
    if (EntryIsInQualifying()) {
        m_awaited.reset();
        SetupScoreBoard(m_numberOfRaces, m_entry.RaceScores);
    } else {
        AwaitPastScores(ERaceWeekendRoundType::QualifyingRound3);
    }
}

void RaceWeekendScoreboardPopupModel::AwaitPastScores(ERaceWeekendRoundType round) {
    m_scoresShown = false;
    m_grid = {};
    m_spinner = true;
    // Set before the call below, because ShowPastScores clears it again when the scores are
    // already held, and the spinner then goes down at once.
    m_awaited = round;
    ShowPastScores(round);
}

void RaceWeekendScoreboardPopupModel::ShowPastScores(ERaceWeekendRoundType round) {
    const RaceWeekendHistoricalScoreData* data = nullptr;
    auto find = [&](ERaceWeekendRoundType t) {
        auto it = m_historicalScores.find(t);
        return it == m_historicalScores.end() ? nullptr : &it->second;
    };
    // QualifyingRound3 stands for the whole qualifying stage here. The search runs from round 3
    // down to 1, so a reply with rounds 1 and 2 shows round 2.
    if (round == ERaceWeekendRoundType::QualifyingRound3) {
        // The last qualifying round the entry played.
        for (auto t : {ERaceWeekendRoundType::QualifyingRound3, ERaceWeekendRoundType::QualifyingRound2,
                       ERaceWeekendRoundType::QualifyingRound1}) {
            if ((data = find(t))) break;
        }
    } else {
        data = find(round);
    }
    if (data) {
        m_awaited.reset();
        SetupScoreBoard(RacesOf(round), data->Scores);
        return;
    }
    if (m_hasRequestedOldScore) return;
    // Set before the request goes out, so a callback that replies at once and misses again can't
    // send a second one. It stays set until the next Open, which lets one request cover both
    // earlier tabs.
    m_hasRequestedOldScore = true;
    ++m_requests;
    if (m_request) m_request(m_event ? m_event->RaceWeekendID : std::string(), m_entry);
}

void RaceWeekendScoreboardPopupModel::OnPastScores(PastScores scores) {
    // The reply replaces the whole map and isn't merged into it.
    m_historicalScores = std::move(scores);
    // A reply that lands after the player went back to the entry's own stage changes nothing shown.
    if (m_awaited) ShowPastScores(*m_awaited);
}

// Falls back to the count read by Open when there is no event or the event lacks the round.
int32_t RaceWeekendScoreboardPopupModel::RacesOf(ERaceWeekendRoundType round) const {
    const auto* r = m_event ? m_event->GetRound(round) : nullptr;
    return r ? r->NumberOfRaces : m_numberOfRaces;
}

void RaceWeekendScoreboardPopupModel::SetupScoreBoard(int32_t races, const std::vector<int64_t>& scores) {
    m_scoresShown = true;
    m_spinner = false;
    m_grid = LayoutScoreGrid(races, scores);
}

}  // namespace pitlune
