#pragma once
// The race server's host for matchmaking tests: the fixture backend's matchmaking asks it for a
// race (Allocate, its race allocator); it builds a live server race for the player (the
// loadout the matchmaking payload names, at the player's card levels; a bot rival, AI teams on
// the design data's road circuit), a random key per session and a match id,
// binds the race's sessions on 127.0.0.1, and steps every race on the test's stepped clock.
// Between steps it performs the backend signals the races queued: each a POST to the fixture
// backend under "match/<match id>/" with the service token, its reply handed back to the race.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/LiveRaceInit.h"
#include "testing/LiveServerRace.h"
#include "testing/RaceServerHost.h"
#include "testing/SteppedSessionClock.h"
#include "testing/backend/FixtureGame.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

namespace pitlune::testing {

struct MatchedRaceHostSettings {
    std::string designFolder;  // ending in "/"
    // The fixture backend: its base address ("https://127.0.0.1:<port>/") and CA file.
    std::string backendBaseUrl;
    std::string caFile;
    std::string serviceToken;
    std::shared_ptr<SteppedSessionClock> clock;
    LiveRaceOptions race;
    // The race challenges every race matched through the feature race path plays (the
    // matchmaker's payload); empty: the tier the backend hands over with the search.
    std::string featureRacePayload;
    // The player's level of a card, as the phone holds it (1 the first level); empty: the
    // levels of the fixture backend's sync sample deck, which every fixture player syncs.
    std::function<int32_t(const std::string& quarnId, const std::string& guid)> cardLevel;
    // Every race's seed; none: the race seeds itself from the clock, as the race server does.
    std::optional<int32_t> seed;
    // Each race's seed by the race's id (the host's count of races so far), before `seed`: a
    // world whose races differ from one another but are the same in every run.
    std::function<int32_t(uint8_t raceId)> seedOfRace;
};

class MatchedRaceHost {
public:
    static constexpr const char* k_serviceId = "PITLUNE1";

    explicit MatchedRaceHost(MatchedRaceHostSettings settings);
    ~MatchedRaceHost();
    MatchedRaceHost(const MatchedRaceHost&) = delete;
    MatchedRaceHost& operator=(const MatchedRaceHost&) = delete;

    // The race's payload of the feature race tier the backend handed over with the search (its
    // "featureRace": the challenges as the sync lists them, the player's progress in each, the
    // one-driver flag); none when it handed none or a challenge names a kind or team the race
    // does not know.
    static std::optional<std::string> FeatureRacePayloadOf(const nlohmann::json& handOff);
    // A new race for the player; called on the fixture backend's thread. A search on the feature
    // race path races as a feature race (no rival): the settings' payload, else the tier handed
    // over; with neither no race is allocated.
    std::optional<FixtureGame::RaceAllocation> Allocate(const std::string& quarnId, const std::string& path,
                                                        const nlohmann::json& payload);
    // Steps every race and performs the signals they queued (on the test's thread).
    void Step();
    // Stops every session of every race: the host went away.
    void StopAll();

    std::size_t RaceCount() const;
    LiveServerRace& Race(std::size_t index);
    const std::string& MatchId(std::size_t index) const;
    RaceServerHost& Host() { return m_host; }
    const std::shared_ptr<RecordingLogger>& Log() const { return m_log; }
    int32_t SignalsPosted() const { return m_signalsPosted; }

private:
    struct Match {
        std::string matchId;
        std::string key;
        std::unique_ptr<LiveServerRace> race;
    };
    void PerformSignals(Match& match);

    MatchedRaceHostSettings m_settings;
    std::shared_ptr<RecordingLogger> m_log = std::make_shared<RecordingLogger>();
    RaceServerHost m_host;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Match>> m_matches;
    uint8_t m_nextRaceId = 20;
    int32_t m_signalsPosted = 0;
    bool m_stopped = false;
};

}  // namespace pitlune::testing
