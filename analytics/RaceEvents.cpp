// The collector's race events from matchmaking to the race's end, with the race counters the
// home screen, the first-run flow and the rating prompt read.
#include "analytics/GameAnalyticsCollector.h"

#include "base/NumberText.h"
#include "foundation/logging/QZLogUtil.h"

#include <map>
#include <utility>

namespace Quarn::Analytics {
namespace {

// Turns the steps of a race into analytics events, from matchmaking through track load and
// qualifying to the result, a failed match or a lost connection. Most methods hand SendGuarded a
// builder that writes the standard payload first; where race data is wanted, the builder then
// calls the RaceAnalyticsServices hooks. MatchmakingStart resets the end reason and pause flag
// that later methods read, while RaceStarted and RaceComplete move the race counters. RaceComplete
// depends on its order: refuse repeats, count the win, send, clear the unresolved race, then count
// the completion and look up the milestones.
constexpr std::string_view k_logSectionName = "AnalyticsCollector";

// Completed-race counts that have an event of their own.
const std::map<int32_t, std::string>& RaceCountEvents() {
    // Matched by exact count, so a player passing from 7 to 8 completed races sends nothing at 8.
    // The map is a function-local static, built once on first use.
    static const std::map<int32_t, std::string> events{{7, "RaceComplete7"}, {19, "RaceComplete19"}};
    return events;
}

// Completed-race counts the customer-engagement service hears of, each behind its flag.
const std::map<int32_t, std::pair<std::string, std::string>>& MarketingRaceEvents() {
    static const std::map<int32_t, std::pair<std::string, std::string>> events{
        {2, {"braze_pqv_easy_race_1_complete", "SendBrazeRaceEvents"}}};
    return events;
}

// Hooks may be left empty, and calling an empty std::function throws, so the check lets the rest
// of the payload be built without that hook's keys. It fits hooks that take just the payload;
// addRaceCompleteKeys also needs the result and is checked by hand.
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
    // Logged in the frame that takes the matchmake reply, which has a deadline: its payload is
    // built on a later frame, from this moment's values.
    SendStandardBuiltLater("Matchmake.InQueue");
}

void GameAnalyticsCollector::MatchmakingFoundOpponent() {
    SendGuarded("Matchmake.FoundOpponent", [&](AnalyticsPayload& payload) { AddStandardPayload(payload); });
}

void GameAnalyticsCollector::TrackLoadFinish() {
    // Stopped before the builder runs, so the time spent assembling the payload is not counted as
    // track loading.
    const float trackLoad = StopTimer("TrackLoadTime");
    SendGuarded("Track.Load", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        IfSet(m_settings.race.addRacePayload, payload);
        payload.Add("MatchmakingTime", GetTimer("MatchmakingTime")).Add("TrackLoadTime", trackLoad);
    });
}

void GameAnalyticsCollector::RaceStarted() {
    const int32_t today = DayNumber(Now());
    // The test is for a different day, not a later one, so a clock set back also starts a new day.
    // With day 100 stored and 4 races counted, a start on day 101 adds one playing day, sets the
    // day's races to 0, and the increment below makes them 1. The reset must therefore stay ahead
    // of that increment.
    if (GetIntStat(k_lastPlayDate, 0) != today) {
        SetIntStat(k_lastPlayDate, today, true);
        IncrementIntStat(k_daysPlaying, 1, true);
        SetIntStat(k_racesToday, 0, true);
    }
    IncrementIntStat(k_racesToday, 1, true);
    IncrementIntStat(k_totalRaces, 1, true);
    StartFrameRateCount();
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
    // A missing hook and a hook that returns no id end the same way: the error is logged and no
    // counter, event or save flag is touched.
    const std::optional<std::string> matchId = race.currentMatchId ? race.currentMatchId() : std::nullopt;
    if (!matchId) {
        pitlune::QZLogUtil::LogError(k_logSectionName, "Trying to report RaceComplete but Game.Race is NULL!");
        return;
    }
    const bool easyRace = race.firstRunEasyRace && race.firstRunEasyRace();
    // One match must not count twice: a second report of the same id returns here, before the
    // counters and the event. The easy race is exempt, so its repeated id passes and is counted
    // and sent again.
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
        // A draw is reported as "False", the same as a rival's win; only PlayerWon gives "True".
        payload.Add("RaceWon", result == RaceResult::PlayerWon ? "True" : "False");
        if (race.addRaceCompleteKeys) race.addRaceCompleteKeys(payload, result);
        payload.Add("EnrollmentRace", race.isEnrollmentRace && race.isEnrollmentRace());
    });
    if (race.clearUnresolvedRace) race.clearUnresolvedRace();
    IncrementIntStat(k_totalRacesComplete, 1, true);

    // Read after the increment so that the race just finished is included in the count the two
    // tables are searched with.
    const int32_t completed = TotalRacesCompleted();
    if (const auto found = RaceCountEvents().find(completed); found != RaceCountEvents().end()) {
        Send(found->second, EventParameters::object());
    }
    if (const auto found = MarketingRaceEvents().find(completed); found != MarketingRaceEvents().end()) {
        const auto& [eventName, flag] = found->second;
        // All three must hold: the flag reader exists, the flag is on and the service hook is set.
        // Otherwise the milestone passes silently.
        if (race.featureFlagEnabled && race.featureFlagEnabled(flag) && race.customerEngagementEvent) race.customerEngagementEvent(eventName);
    }
}

std::string GameAnalyticsCollector::NetworkType() const {
    return m_settings.race.connectionType ? m_settings.race.connectionType() : std::string("No Connection");
}

void GameAnalyticsCollector::RaceDisconnect() {
    SendGuarded("Connection.Abort", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("NetworkType", NetworkType()).Add("CausedByBackGrounding", PausedDuringRace);
        // The pause and resume times mean something only if the race was paused. A pause of 20
        // seconds followed by a disconnect 5 seconds after resuming gives 20 and 5; without a
        // pause both keys are still sent, as 0.
        if (PausedDuringRace) {
            payload.Add("BackgroundTime", base::ShortestText((TimeOfResume - TimeOfPause).TotalSeconds()))
                .Add("TimeSinceBackground", base::ShortestText((Now() - TimeOfResume).TotalSeconds()));
        } else {
            payload.Add("BackgroundTime", 0).Add("TimeSinceBackground", 0);
        }
        IfSet(m_settings.race.addRacePayload, payload);
    });
}

void GameAnalyticsCollector::OnConnectionQualityChanged(const ConnectionQuality& quality) {
    if (quality.good || m_hasBadRaceConnectionBeenReported) return;
    // Set before sending, so while the flag stands further bad readings send nothing. A good
    // reading returns above without clearing it.
    m_hasBadRaceConnectionBeenReported = true;
    SendGuarded("Connection.Issue", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("NetworkType", NetworkType());
        // A value that was not measured goes as null, not as a made-up number.
        payload.Add("ConnectionPacketLoss", quality.packetLoss >= 0 ? EventParameters(quality.packetLoss) : EventParameters(nullptr));
        // Zero counts as measured and is sent; only negative values become null. Both branches are
        // wrapped in EventParameters because a conditional expression needs one common type.
        payload.Add("ConnectionJitter", quality.jitter >= 0.0f ? EventParameters(AnalyticsDouble(quality.jitter)) : EventParameters(nullptr));
        payload.Add("ConnectionLatency", quality.latency);
    });
}

void GameAnalyticsCollector::MatchmakingFailed(const std::string& reason, float secondsMatchmaking, const std::string& state) {
    SendGuarded("Track.Load.Failed", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        IfSet(m_settings.race.addRacePayload, payload);
        payload.Add("Reason", reason).Add("TimeMatchmaking", secondsMatchmaking).Add("MatchmakingState", state);
    });
    if (m_settings.race.clearUnresolvedRace) m_settings.race.clearUnresolvedRace();
}

}  // namespace Quarn::Analytics
