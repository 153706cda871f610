#pragma once
// The in-process race host of local races (first-run, easy, local duels and feature races, track
// tests): it builds the initialisation object a race server would receive, creates the local
// race and ticks it once per fixed step, after that step's fixed-step hooks (in which the client
// race drains its inbox), so a tick's messages run in the client race's next step. Each ticking
// task ticks the race it started and ends once the host holds another race or none. Main thread
// only.

#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/RaceReady.h"
#include "race/instance/AbstractRace.h"
#include "race/live/ClientRace.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/ClientTrackData.h"
#include "race/live/local/LocalRaceConfig.h"
#include "sim/race/QZServerRaceInitializationObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {

class MatchMakingManager;

class FakeServer {
public:
    enum class LoadoutOverride : int32_t { Normal = 0, Min = 1, Max = 2 };
    // The most laps the fast tick's one-byte sector count (lap x 3 + sector) can carry.
    static constexpr int32_t k_maxLapsOfFastTick = 84;

    // What a local race is made from, as the game's neighbours answer it.
    struct Services {
        std::function<int32_t()> currentSeriesIndex;
        // The current series' tracks (GUIDs of track data) and its default rival loadout.
        std::function<std::vector<std::string>()> seriesTracks;
        std::function<pitlune::TeamLoadoutData()> activeLoadout;
        std::function<pitlune::TeamLoadoutData()> seriesRivalLoadout;
        std::function<std::vector<pitlune::TeamLoadoutData>()> seriesAiLoadouts;
        // The card collection's stats of a loadout without bonuses.
        std::function<pitlune::CarStats(const pitlune::TeamLoadoutData&)> loadoutStats;
        // The player's boosts as race data (Owned = the owned count), and their consumption.
        std::function<std::vector<std::shared_ptr<pitlune::BoostRaceData>>()> playerBoosts;
        std::function<void(const std::string& guid, int32_t used)> consumeBoosts;
        std::function<std::string()> playerName;
        std::function<int32_t()> totalFlags;
        // The layout of a track layout GUID (none: the race runs without one).
        std::function<std::shared_ptr<TrackLayout>(const std::string&)> layoutFor;
        // UTC now in 100-ns ticks (the seeds' source); empty: the system clock.
        std::function<int64_t()> utcTicks;
        // Uniform integer in [0, count).
        std::function<int32_t(int32_t)> randomIndex;
        std::function<int32_t()> matchmakingSeries;
        // The series whose tracks hold a track data GUID; none: in no series.
        std::function<std::optional<int32_t>(const std::string& trackGuid)> seriesOfTrack;
        // A series' default rival loadout and AI loadouts by index; empty: the current series'.
        std::function<pitlune::TeamLoadoutData(int32_t series)> seriesRivalLoadoutOf;
        std::function<std::vector<pitlune::TeamLoadoutData>(int32_t series)> seriesAiLoadoutsOf;
        // The easy races won so far (the easy races' manager's current race index).
        std::function<int32_t()> easyRaceIndex;
        // A loadout of the design data by name (the practice race's setup names one); none when
        // there is no such loadout.
        std::function<std::optional<pitlune::TeamLoadoutData>(const std::string& name)> designLoadout;
        // The logged-in user's id, the practice race's first player id.
        std::function<std::string()> userId;
        class SimDataManager* simData = nullptr;
        ClientRaceServices raceServices;
        std::function<void(ClientRaceLogLevel, std::string_view)> log;
    };

    explicit FakeServer(Services services);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // ---- the host's switches (the debug panel's) ----
    std::shared_ptr<ClientTrackData> PlayTrack;
    bool InfiniteLaps = false;
    LoadoutOverride ForceLoadout = LoadoutOverride::Normal;
    bool DebugPause = false;
    int64_t TickLengthMilliseconds = 0;
    int64_t TickUpdatesRun = 0;

    const std::shared_ptr<AbstractRace>& Race() const { return m_race; }
    // The AI loadouts local races fill the circuit with (the current series'), and the player's
    // active loadout, as the game answers them.
    std::vector<pitlune::TeamLoadoutData> SeriesAiLoadouts() const {
        return m_services.seriesAiLoadouts ? m_services.seriesAiLoadouts() : std::vector<pitlune::TeamLoadoutData>{};
    }
    pitlune::TeamLoadoutData ActiveLoadout() const {
        return m_services.activeLoadout ? m_services.activeLoadout() : pitlune::TeamLoadoutData{};
    }
    // The race's tracks, rules and AI teams: the game makes its simulation data after the host.
    void SetSimData(SimDataManager* simData) { m_services.simData = simData; }

    // An easy race: the host's race from a random track of the setup with the easy bot
    // behaviour, and the client race over it (not connected yet). Throws when it cannot be made.
    struct EasyRace {
        std::shared_ptr<ClientRace> race;
        Messages::RaceReady ready;
        std::shared_ptr<ClientTrackData> track;
    };
    EasyRace CreateEasyRace(const pitlune::LocalRaceConfig& config, const pitlune::LocalRaceConfig::Modifiers& modifiers);
    int32_t EasyRaceIndex() const { return m_services.easyRaceIndex ? m_services.easyRaceIndex() : 0; }
    // The first-run flow's practice race: the setup's player loadout (the active one when the
    // design data has none of that name) alone against the AI field, the first-run rules (the
    // setup's named rules when the content has none), a random track of the setup and the given
    // laps; the client race over it (not connected yet). Throws when it cannot be made.
    EasyRace CreateTutorialRace(const pitlune::LocalRaceConfig& config, int32_t laps);
    // The practice race's script, the first-run steps' race actions: the race holds no mode of its
    // own until the set-up step puts every car but the safety car on the grid in car order, enters
    // the countdown and holds the race there (DebugPause); the start step lets it run to its finish.
    // Each is refused (logged, false) without a first-run race, or once the race has passed the
    // point the step moves it from, so a step shown again never restarts a running race.
    bool SetUpTutorialRace();
    // A track test: a regular race with the given rules, layout (none: the track's own) and
    // weather (none: the track's), the player teams' loadouts of the teams (the player's, and
    // the rival's with a rival) and every team's stats, the seed, debug commands allowed and
    // `driversPerTeam`; the client race over it (not connected yet) is a track-testing race.
    // Throws when it cannot be made.
    struct TrackTest {
        std::shared_ptr<TrackLayout> layout;
        std::shared_ptr<pitlune::GameRules> rules;
        std::shared_ptr<Weather> weather;
        std::shared_ptr<const ClientRaceTeamsData> teams;
        std::shared_ptr<ClientTrackData> track;
        bool hasRival = true;
        int32_t driversPerTeam = 2;
        int32_t seed = 0;
    };
    EasyRace CreateTrackTestRace(const TrackTest& test);
    // A feature race (a debug race of the designers' set-ups, or any feature race searched for
    // locally): the tier's challenges as the race's payload, the field of `teams` on the track's
    // own rules and weather, a seed from the clock, two drivers per team; the client race over it
    // (not connected yet). The race server has no rival slot in a feature race: a rival's team
    // races in the first AI slot on both sides, so the phone's field and the host's stay one and
    // the same. Throws when it cannot be made.
    struct LocalFeatureRace {
        std::shared_ptr<const ClientRaceTeamsData> teams;
        std::shared_ptr<ClientTrackData> track;
        std::vector<FeatureRaces::RaceChallenges::RaceChallengeSetup> challenges;
        bool isOneDriverRace = false;
        bool isDebug = false;
    };
    EasyRace CreateFeatureRace(const LocalFeatureRace& featureRace);
    bool StartTutorialRace();

    QZServerRaceInitializationObject CreateInit(pitlune::RaceType raceType, std::shared_ptr<pitlune::GameRules> rules,
                                                const ClientTrackData& trackData, std::shared_ptr<TrackLayout> layout,
                                                std::shared_ptr<Weather> weather,
                                                const std::vector<pitlune::CarStats>& loadoutStats, bool hasRival,
                                                std::vector<pitlune::CarStats> players,
                                                std::vector<pitlune::PlayerMatchmakingData> playerInfo,
                                                std::vector<std::string> playerIds) const;
    Messages::RaceReady CreateRegularRace(std::shared_ptr<pitlune::GameRules> rules, const ClientTrackData& trackData,
                                          std::shared_ptr<TrackLayout> layout, std::shared_ptr<Weather> weather,
                                          const std::vector<pitlune::TeamLoadoutData>& loadouts,
                                          const std::vector<pitlune::CarStats>& carStats, bool hasRival, int32_t seed,
                                          bool isDebug, int32_t driversPerTeam);
    // A first-run race (its start fixes the seed at 7): no write-and-read round trip. With a rival
    // the rival races `rivalLoadout` (none: the player's).
    Messages::RaceReady CreateFTUERace(std::shared_ptr<pitlune::GameRules> rules, const ClientTrackData& trackData,
                                       std::shared_ptr<TrackLayout> layout, std::shared_ptr<Weather> weather,
                                       const pitlune::TeamLoadoutData& loadout, const std::vector<pitlune::CarStats>& carStats,
                                       bool hasRival, const std::string& userId,
                                       const pitlune::TeamLoadoutData* rivalLoadout = nullptr);

    // Starts a ticking task for the current race; its first tick runs now.
    void StartRace();
    // Called once per fixed step, after the step's fixed-step hooks.
    void FixedStep();
    // Forgets the race (it is not stopped); a running task ends at its next step.
    void DestroyRace();
    // Aborts the race, then forgets it.
    void AbortRace();
    int32_t RunningTasks() const;

    // A link on the host's race with the awaiter as its client (the local search's networking).
    std::shared_ptr<ClientToLocalServerNetworking> ConnectAwaiter(pitlune::IClientNetworkReceiver& awaiter);
    // Connects a client race to the host's race through the in-process link.
    void Connect(ClientRace& race);
    // The local duel search: the race, then the reply handling's local branch.
    void MakeFakeMatchRequest(MatchMakingManager& manager, std::function<void(bool)> onComplete);
    // The client race of a local duel once its race-ready message arrived.
    std::shared_ptr<ClientRace> CreateLocalClientRace(MatchMakingManager& manager, const Messages::RaceReady& ready,
                                                      const std::shared_ptr<ClientTrackData>& track);
    // The link of the current race; none without one.
    const std::shared_ptr<ClientToLocalServerNetworking>& Link() const { return m_link; }
    // The seed of the last race made (low 32 bits of the UTC ticks).
    int32_t LastSeed() const { return m_lastSeed; }
    const std::shared_ptr<pitlune::ServerTrackData>& LastTrackData() const { return m_lastTrackData; }

private:
    struct Task;
    void Log(ClientRaceLogLevel level, std::string_view text) const;
    int32_t UtcSeed() const;
    Messages::RaceReady CreateRace(pitlune::RaceType raceType, const std::string& payloadJson,
                                   std::shared_ptr<pitlune::GameRules> rules, const ClientTrackData& trackData,
                                   std::shared_ptr<TrackLayout> layout, std::shared_ptr<Weather> weather,
                                   const std::vector<pitlune::TeamLoadoutData>& loadouts,
                                   const std::vector<pitlune::CarStats>& carStats, bool hasRival, int32_t seed, bool isDebug,
                                   int32_t driversPerTeam);
    void OnRaceFinished(const std::shared_ptr<AbstractRace>& race);
    void StepTask(Task& task);
    std::shared_ptr<ClientTrackData> SetupTrack(const pitlune::LocalRaceConfig& config, std::string_view match);
    std::shared_ptr<pitlune::GameRules> EasyRaceRules(const ClientTrackData& track) const;
    // A local race's teams from its resolved setup (`GetTeamsData` with the modifiers, the card
    // collection's stats) and the host's car stats in the same order, the AI field cut to the
    // slots the setup fills.
    struct LocalTeams {
        std::shared_ptr<ClientRaceTeamsData> teams;
        std::vector<pitlune::CarStats> carStats;
    };
    LocalTeams LocalRaceTeams(const pitlune::LocalRaceConfig& setup, const pitlune::LocalRaceConfig::Modifiers& modifiers) const;

    Services m_services;
    std::shared_ptr<AbstractRace> m_race;
    std::shared_ptr<ClientToLocalServerNetworking> m_link;
    std::shared_ptr<pitlune::ServerTrackData> m_lastTrackData;
    std::vector<std::unique_ptr<Task>> m_tasks;
    std::vector<base::EventHandle> m_finishHandles;
    int32_t m_lastSeed = 0;
};

}  // namespace QZSimulation
