// The collector's race events from matchmaking to the race's end, with the race counters the
// home screen, the first-run flow and the rating prompt read.
#include "analytics/GameAnalyticsCollector.h"

#include "foundation/logging/QZLogUtil.h"

#include <map>
#include <utility>

namespace Quarn::Analytics {
namespace {

constexpr std::string_view k_logSectionName = "AnalyticsCollector";

// Completed-race counts that have an event of their own.
const std::map<int32_t, std::string>& RaceCountEvents() {
    static const std::map<int32_t, std::string> events{{7, "RaceComplete7"}, {19, "RaceComplete19"}};
    return events;
}

// Completed-race counts the customer-engagement service hears of, each behind its flag.
const std::map<int32_t, std::pair<std::string, std::string>>& MarketingRaceEvents() {
    static const std::map<int32_t, std::pair<std::string, std::string>> events{
        {2, {"braze_pqv_easy_race_1_complete", "SendBrazeRaceEvents"}}};
    return events;
}

template <typename Call>
void IfSet(const Call& call, AnalyticsPayload& payload) {
    if (call) call(payload);
}

}  // namespace

void GameAnalyticsCollector::MatchmakingStart() {
    // A new match request starts a new race story.
    RaceEndReason.clear();
    PausedDuringRace = false;
    SendGuarded("Matchmake.Start", [&](AnalyticsPayload& payload) { AddStandardPayload(payload); });
}

void GameAnalyticsCollector::MatchmakingInQueue() {
    SendGuarded("Matchmake.InQueue", [&](AnalyticsPayload& payload) { AddStandardPayload(payload); });
}

void GameAnalyticsCollector::MatchmakingFoundOpponent() {
    SendGuarded("Matchmake.FoundOpponent", [&](AnalyticsPayload& payload) { AddStandardPayload(payload); });
}

void GameAnalyticsCollector::TrackLoadFinish() {
    const float trackLoad = StopTimer("TrackLoadTime");
    SendGuarded("Track.Load", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        IfSet(m_settings.race.addRacePayload, payload);
        payload.Add("MatchmakingTime", GetTimer("MatchmakingTime")).Add("TrackLoadTime", trackLoad);
    });
}

void GameAnalyticsCollector::RaceStarted() {
    const int32_t today = DayNumber(Now());
    if (GetIntStat(k_lastPlayDate, 0) != today) {
        SetIntStat(k_lastPlayDate, today, true);
        IncrementIntStat(k_daysPlaying, 1, true);
        SetIntStat(k_racesToday, 0, true);
    }
    IncrementIntStat(k_racesToday, 1, true);
    IncrementIntStat(k_totalRaces, 1, true);
}

void GameAnalyticsCollector::QualifyingComplete() {
    SendGuarded("Qualifying.Complete", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        IfSet(m_settings.race.addRacePayload, payload);
        IfSet(m_settings.race.addSprintEventPayload, payload);
        payload.Add("EnrollmentRace", m_settings.race.isEnrollmentRace && m_settings.race.isEnrollmentRace());
    });
}

void GameAnalyticsCollector::RaceComplete(RaceResult result) {
    const RaceAnalyticsServices& race = m_settings.race;
    const std::optional<std::string> matchId = race.currentMatchId ? race.currentMatchId() : std::nullopt;
    if (!matchId) {
        pitlune::QZLogUtil::LogError(k_logSectionName, "Trying to report RaceComplete but Game.Race is NULL!");
        return;
    }
    const bool easyRace = race.firstRunEasyRace && race.firstRunEasyRace();
    if (!easyRace && *matchId == m_lastRaceEndMatchID) {
        pitlune::QZLogUtil::LogError(k_logSectionName, "Trying to report RaceComplete for a race that was already reported - Reason: " + RaceEndReason);
        return;
    }
    m_lastRaceEndMatchID = *matchId;
    // Counted before the event, so the payload's readers and the rating prompt agree.
    if (result == RaceResult::PlayerWon && !(race.firstRunPracticeRace && race.firstRunPracticeRace())) {
        IncrementIntStat(k_totalRacesWon, 1, true);
    }
    SendGuarded("Race.Complete", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        IfSet(race.addRacePayload, payload);
        IfSet(race.addClubsPayload, payload);
        IfSet(race.addSprintEventPayload, payload);
        payload.Add("RaceWon", result == RaceResult::PlayerWon ? "True" : "False");
        if (race.addRaceCompleteKeys) race.addRaceCompleteKeys(payload, result);
        payload.Add("EnrollmentRace", race.isEnrollmentRace && race.isEnrollmentRace());
    });
    if (race.clearUnresolvedRace) race.clearUnresolvedRace();
    IncrementIntStat(k_totalRacesComplete, 1, true);

    const int32_t completed = TotalRacesCompleted();
    if (const auto found = RaceCountEvents().find(completed); found != RaceCountEvents().end()) {
        Send(found->second, EventParameters::object());
    }
    if (const auto found = MarketingRaceEvents().find(completed); found != MarketingRaceEvents().end()) {
        const auto& [eventName, flag] = found->second;
        if (race.featureFlagEnabled && race.featureFlagEnabled(flag) && race.customerEngagementEvent) race.customerEngagementEvent(eventName);
    }
}

}  // namespace Quarn::Analytics
