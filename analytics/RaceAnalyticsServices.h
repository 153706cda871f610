#pragma once
// What the race events read of the race and its neighbours, as the composition root fills it
// from Game's current ClientRace, the matchmaking manager, the save and the flags. Each member
// may stay empty: an empty reader gives the bare value (no race, no flag, no keys).

#include "analytics/AnalyticsPayload.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Quarn::Analytics {

// The race's result as the race flow reports it.
enum class RaceResult : int32_t { PlayerWon = 0, RivalWon = 1, Draw = 2 };

struct RaceAnalyticsServices {
    // The current race's match id; none when no race exists.
    std::function<std::optional<std::string>()> currentMatchId;
    // The first-run flow is on its easy race (a repeated match id is reported again) or in its
    // practice race (a win does not count).
    std::function<bool()> firstRunEasyRace;
    std::function<bool()> firstRunPracticeRace;
    // The race payload (race, cars, loadouts, connection) and the race-complete keys of the
    // race (positions, scores, tyres, safety car, race starts, DRS) for a result.
    std::function<void(AnalyticsPayload&)> addRacePayload;
    std::function<void(AnalyticsPayload&, RaceResult)> addRaceCompleteKeys;
    // The race-start payloads of every car and the drag-reduction payload, on their own (the
    // race-weekend race's event adds them after the race payload).
    std::function<void(AnalyticsPayload&)> addRaceStartPayloads;
    std::function<void(AnalyticsPayload&)> addDrsPayload;
    // The club and sprint-event payloads.
    std::function<void(AnalyticsPayload&)> addClubsPayload;
    std::function<void(AnalyticsPayload&)> addSprintEventPayload;
    std::function<bool()> isEnrollmentRace;
    // Whether a named feature flag is on ("SendBrazeRaceEvents").
    std::function<bool(const std::string& flag)> featureFlagEnabled;
    // A custom event sent straight to the customer-engagement service.
    std::function<void(const std::string& eventName)> customerEngagementEvent;
    // Clears the save's unresolved-race flag and writes the save.
    std::function<void()> clearUnresolvedRace;
    // "Mobile Data", "WiFi" or "No Connection".
    std::function<std::string()> connectionType;
};

// The race connection's quality as the session reports it (negative: not measured).
struct ConnectionQuality {
    bool good = true;
    int32_t packetLoss = -1;
    float jitter = -1.0f;
    int32_t latency = 0;
};

}  // namespace Quarn::Analytics
