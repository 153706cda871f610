#pragma once
// The race instance: one object per race that owns the race's shared state, its cars, its
// networking, its backend signals and its current mode, and runs the race through its modes
// one fixed step at a time. The same class runs a live match on the race server, the phone's
// local and tutorial races and the tools' headless races; the variants (ServerRace, LocalRace,
// FTUERace) replace a handful of hooks.
//
// Sections, by source file:
//   AbstractRace.cpp          construction, host contract, step routine, tick, modes, Stop
//   AbstractRaceCommands.cpp  the player and debug commands the networking hands over
//   AbstractRaceResults.cpp   set-up checks, bot boosts, disconnections, forfeits, results
//
// Everything runs on the thread that steps the race; nothing here takes a lock. The networking
// keeps a reference to the race, so a race never moves.

#include "base/DateTime.h"
#include "base/Determinism.h"
#include "base/Event.h"
#include "base/Guid.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/IServerNetworkingReceiver.h"
#include "net/realtime/race/MessageFilter.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/ISimulationInstance.h"
#include "net/realtime/codec/SimulationInstanceSignal.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/CarLiveryData.h"
#include "sim/race/FeatureRacePayloadExtensions.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/ServerTrackData.h"
#include "sim/race/SignalManager.h"
#include "sim/race/TeamLoadoutData.h"
#include "race/instance/IRaceMode.h"
#include "race/instance/QualifyingTimesGenerator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation {

class AbstractRace : public pitlune::IServerNetworkingReceiver,
                     public Quarn::Core::UDP::ISimulationInstance_v2,
                     public Quarn::Core::UDP::ISimulationInstanceSignalHandler {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using InstanceState = Quarn::Core::UDP::SimulationInstanceState;
    using Signal = Quarn::Core::UDP::SimulationInstanceSignal;
    using ConnectionState = INetworkingServer::ConnectionState;
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;
    using CarPtr = std::shared_ptr<ServerCar>;

    static constexpr float k_lateStartingTyreMessageThreshold = 10.0f;
    static constexpr int32_t k_defaultPlayerAndRivalCount = 2;
    static constexpr int32_t k_defaultDriversPerTeam = 2;
    static constexpr int32_t k_tickRateMs = 33;
    static constexpr float k_tickRate = 0.033f;
    static constexpr int32_t k_maxLifespanSeconds = 1200;
    static constexpr float k_connectionWaitTimeout = 20.0f;
    static constexpr float k_loadTrackTimeout = 20.0f;
    static constexpr float k_qualifyingAnimTimeout = 30.0f;
    static constexpr float k_raceEndMessageTime = 10.0f;

    // One advance performs one step of the race and reports true; once an advance finds the
    // instance ReadyToQuit or Abort the sequence is over and reports false from then on.
    class UpdateSequence {
    public:
        explicit UpdateSequence(AbstractRace& race) : m_race(&race) {}
        bool MoveNext();
        bool Current() const { return m_current; }
        // A sequence cannot be rewound.
        [[noreturn]] void Reset();

    private:
        AbstractRace* m_race;
        bool m_current = false;
        bool m_ended = false;
    };

    ~AbstractRace() override;
    AbstractRace(const AbstractRace&) = delete;
    AbstractRace& operator=(const AbstractRace&) = delete;

    // ---- Host contract ----

    void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& message) override;
    uint8_t GetId() const override { return m_instanceId; }
    void Init();
    virtual void Start();
    virtual void Stop();
    void Abort();
    std::shared_ptr<INetworkingServer::SessionList> GetSessions() const;
    InstanceState GetState() const { return m_instanceState; }
    int32_t GetUpdateFrequencyInMilliseconds() const { return m_sendRate; }
    void SetId(uint8_t id);
    void UpdateTick();
    void SetLogger(std::shared_ptr<Logger> logger);
    const std::shared_ptr<Logger>& GetLogger() const { return m_logger; }
    bool SendSignal(const std::shared_ptr<Signal>& signal);
    std::vector<std::shared_ptr<Signal>> ReceiveSignals();
    bool TryReceiveSignal(std::shared_ptr<Signal>& signal);
    const std::string& ServiceToken() const { return m_serviceToken; }
    void SetServiceToken(std::string token);

    UpdateSequence RunNextUpdate() { return UpdateSequence(*this); }
    void RunUntil(pitlune::RaceMode mode);
    void RunImmediate();
    void SetState(InstanceState state);

    // ---- Hooks of the variants ----

    virtual int32_t PlayerAndRivalCount() const { return k_defaultPlayerAndRivalCount; }
    virtual int32_t DriversPerTeam() const { return k_defaultDriversPerTeam; }
    virtual bool LiveMatch() const { return m_variant.liveMatch; }
    virtual bool IsFtue() const { return false; }
    virtual bool IsDebugRace() const { return false; }
    virtual float EndMatchTimeOut() const { return Rules->TimeAtEndOfRace; }

    // ---- Modes and accessors ----

    pitlune::RaceMode Mode() const;
    void ChangeMode(pitlune::RaceMode newMode);
    bool IsRaceOver() const { return Mode() == pitlune::RaceMode::Finished; }
    const std::shared_ptr<IRaceMode>& CurrentMode() const { return m_currentMode; }
    WeatherSystem& Weather() const { return *m_raceState->GetWeather(); }
    int32_t LapCount() const { return m_raceState->LapCount; }
    void SetLapCount(int32_t laps) { m_raceState->LapCount = laps; }
    float ElapsedRealTime() const { return m_raceState->ElapsedRealTime; }
    float RaceTimeScale() const { return m_raceState->RaceTimeScale; }
    int32_t NumBotRivals() const { return m_numBotRivals; }
    int32_t NumPlayers() const { return m_numPlayers; }
    const std::shared_ptr<QZSimulation::TrackLayout>& GetTrackLayout() const { return m_trackLayout; }
    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    void ReplaceNetworking(std::shared_ptr<INetworkingServer> networking) { m_networking = std::move(networking); }
    const std::shared_ptr<INetworkingServer>& Networking() const { return m_networking; }
    void OverrideSignalManager(std::shared_ptr<pitlune::SignalManager> signalManager) {
        m_signalManager = std::move(signalManager);
    }
    const std::shared_ptr<pitlune::SignalManager>& GetSignalManager() const { return m_signalManager; }
    const std::shared_ptr<SharedRaceState>& RaceState() const { return m_raceState; }
    const std::shared_ptr<pitlune::IRaceManipulator>& RaceManipulator() const { return m_raceManipulator; }
    const base::Guid& MatchId() const { return m_matchId; }
    const std::string& ClusterUrl() const { return m_clusterUrl; }

    base::Event<> OnQualifyingFinished;
    base::Event<> OnRaceFinished;

    // ---- Debug and tool operations ----

    void DebugReRollCrashSystem();
    void DebugReRollBreakdownSystem();
    // Breaks down the best-ranked car whose breakdown is still pending.
    void DebugBreakdownLeadingAICar();
    // Puts the race and every car on another layout (none leaves the cars without one).
    void OverwriteTrackLayout(std::shared_ptr<QZSimulation::TrackLayout> layout);
    // Drops the safety car's 0 entries; the others get ranks 1, 2, ... in list order.
    void OverrideGridPositions(const std::vector<int32_t>& carIndices);
    void DebugRestartRace();
    std::vector<int32_t> GetQualifyingTimesOrder() const;
    std::vector<pitlune::PlayerMatchmakingData> CreatePlayerMatchmakingData() const;
    static std::pair<int32_t, int32_t> GenerateRandomFlags(int32_t playerHighestFlags);

    // ---- Results ----

    int32_t WinningTeam() const { return m_winningTeam; }
    int32_t ForfeitedPlayer() const { return m_forfeitedPlayer; }
    bool ForfeitedAfterReady() const { return m_forfeitedAfterReady; }
    const std::vector<int32_t>& PlayersThatFinishedRace() const { return m_playersThatFinishedRace; }
    std::vector<int32_t> GetForfeits() const;
    std::vector<int32_t> GetPlayersThatFinishedRace() const { return m_playersThatFinishedRace; }
    bool PlayerJoinedMatch(int32_t team) const { return m_playersJoinedMatch.at(static_cast<std::size_t>(team)); }
    bool PlayerForfeitedViaPauseMenu(int32_t team) const {
        return m_playersThatForfeitedViaPauseMenu.at(static_cast<std::size_t>(team));
    }
    float RaceFinishingTimer() const { return m_raceFinishingTimer; }

    // ---- Command state, for the tools and the tests ----

    uint16_t LatestStartingTyreNonce(int32_t team, int32_t driver) const;
    uint16_t LatestDrivingStyleNonce(int32_t team, int32_t driver) const;
    uint16_t LatestPitStateNonce(int32_t team, int32_t driver) const;
    // Accepted purchases of a store entry by a player.
    int32_t PurchaseBoostCount(int32_t player, const std::string& storeEntryId) const;
    bool AllowDebugCommands() const { return m_allowDebugCommands; }

    // ---- Public state ----

    pitlune::RaceType RaceType = pitlune::RaceType::Regular;
    std::shared_ptr<pitlune::GameRules> Rules;
    std::shared_ptr<pitlune::ServerTrackData> TrackData;
    std::shared_ptr<ServerCarManager> Cars;
    std::shared_ptr<QualifyingTimesGenerator> timesService;
    int32_t m_botStatBuff = 0;
    bool IsEasyRace = false;

    // The clock of the instance's lifespan; the system clock unless a host or test sets one.
    void SetClock(std::function<base::DateTime()> utcNow) { m_utcNow = std::move(utcNow); }
    static std::string InstanceStateName(InstanceState state);

protected:
    // What a variant fixes before the base construction runs its checks.
    struct Variant {
        bool liveMatch = true;
        bool checksPlayerCount = true;
    };

    AbstractRace(const QZServerRaceInitializationObject& init, bool validateSetup, Variant variant);

    // Names against ids; a variant without that check says so in its Variant.
    void ValidatePlayerCount();
    virtual void ReportResultAndFinish();
    virtual void PostUpdate() {}
    virtual std::shared_ptr<IRaceMode> CreateStartMode(std::function<void()> onExitCallback);

    // Set-up checks of construction (rules, AI teams, track data, layout, times).
    void ValidateSetup();
    void AddAIBoosts();
    void AddBotStatImprovementBoost(const pitlune::GameRules& rules, float botStatImprovementWeight);

    // Disconnections, run by the server race after every tick.
    void CheckForDisconnections();
    void HandleDisconnection(int32_t playerId, bool quitViaPauseMenu);
    void OnRaceForfeitReported(bool success, const pitlune::SignalManager::ResponseMap& response);
    // Takes the winning team and the finishers once; true the first time.
    bool TakeResult();
    void ReportMatchResult(int32_t winningTeam, pitlune::SignalManager::Callback callback);
    void AddPlayersUsedBoosts(int32_t playerIndex, std::optional<std::vector<std::string>>& boostGUIDs,
                              std::optional<std::vector<int32_t>>& boostUsed) const;

    ServerCar& CarOf(int32_t teamIndex, int32_t driverIndex) const;
    std::shared_ptr<pitlune::TeamInfo> Team(int32_t teamIndex) const;
    void Log(const std::string& message) const { m_logger->Log(message); }
    void LogWarning(const std::string& message) const { m_logger->LogWarning(message); }
    void LogError(const std::string& message) const { m_logger->LogError(message); }

    // Per-player display data, by team index.
    struct PlayerDisplay {
        std::string Name;
        int64_t SocialId = 0;
        int32_t Flags = 0;
        std::optional<pitlune::PlayerMatchmakingClub> Club;
        pitlune::TeamLoadoutData Loadout;
        std::optional<pitlune::PlayerMedalData> MedalData;
        std::string FrameId;
        int32_t HighestFlags = 0;
        std::string PitPassId;
    };
    pitlune::PlayerMatchmakingData DisplayRecord(std::size_t team, bool withPitPass) const;

    Variant m_variant;
    std::function<base::DateTime()> m_utcNow = [] { return base::DateTime::UtcNow(); };
    bool m_allowDebugCommands = false;
    std::array<uint16_t, 4> m_latestStartingTyreNonce{};
    std::array<uint16_t, 4> m_latestDrivingStyleNonce{};
    std::array<uint16_t, 4> m_latestPitStateNonce{};
    std::vector<MessageFilter> m_playerEmoteFilters;
    std::string k_defaultClusterUrl;
    int32_t m_sendRate = k_tickRateMs;
    int32_t m_series = 0;
    base::Guid m_matchId;
    std::vector<std::vector<std::shared_ptr<pitlune::BoostRaceData>>> m_boosts;
    std::vector<pitlune::CarLiveryData> m_liveries;
    std::array<PlayerDisplay, 2> m_players;
    int32_t m_numPlayers = 0;
    int32_t m_numBotRivals = 0;
    int32_t m_numAITeams = 0;
    QZServerRaceInitializationObject m_init;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<pitlune::IRaceManipulator> m_raceManipulator;
    std::shared_ptr<QZSimulation::TrackLayout> m_trackLayout;
    std::shared_ptr<INetworkingServer> m_networking;
    // The race-type payload's name, for the error of a feature-race mode without its payload.
    std::string m_raceTypePayload;
    // The feature-race payload; none for other race types.
    std::shared_ptr<QZServerRaceTypePayload> m_featureRacePayload;
    // The payload's challenges for the player team's two driver cards.
    std::vector<std::shared_ptr<FeatureRaces::RaceChallenges::RaceChallengeBase>> FeatureRaceChallenges(
        const FeatureRacePayload& payload) const;
    float m_speed = 1.0f;
    std::array<bool, 2> m_playersJoinedMatch{};
    std::vector<int32_t> m_playersThatFinishedRace;
    std::array<bool, 2> m_playersThatForfeitedViaPauseMenu{};
    // Accepted purchase indices per player, then per store entry id. A set rather than a running
    // count: a resent purchase may arrive after a later one, and must neither be dropped nor be
    // counted twice.
    std::array<std::map<std::string, std::set<int32_t>>, 2> m_purchaseBoostCounts;
    int32_t m_winningTeam = -1;
    int32_t m_forfeitedPlayer = -1;
    bool m_forfeitedAfterReady = false;
    std::shared_ptr<std::vector<int32_t>> m_forfeitedBeforeMatchStart = std::make_shared<std::vector<int32_t>>();
    std::shared_ptr<pitlune::SignalManager> m_signalManager;
    base::DateTime m_createdAt;
    float m_raceEndMessageTimeout = k_raceEndMessageTime;
    std::shared_ptr<INetworkingServer::ConnectionStateList> m_previousConnectionStates =
        std::make_shared<INetworkingServer::ConnectionStateList>();
    bool m_reportedResult = false;
    uint8_t m_instanceId = 0;
    std::string m_clusterUrl;
    std::vector<std::string> m_playerConnectionSecrets;
    InstanceState m_instanceState = InstanceState::ReadyToStart;
    std::string m_serviceToken;
    float m_raceFinishingTimer = 0.0f;
    std::shared_ptr<Logger> m_logger;
    pitlune::RaceMode m_raceMode = pitlune::RaceMode::None;
    std::shared_ptr<IRaceMode> m_currentMode;

private:
    void Step();
    void MatchFinishedUpdate(float dt);
    std::shared_ptr<IRaceMode> CreateRaceMode(pitlune::RaceMode mode);
    void OnConnectionModeExit();
    [[noreturn]] void ThrowFeatureRaceUnavailable() const;

    // Commands (AbstractRaceCommands.cpp).
    void DispatchCommand(const UDPMessageBase& message, int32_t sender);
    // Stale when the stored nonce is at least the message's; a fresh nonce is stored at once.
    static bool AcceptNonce(std::array<uint16_t, 4>& table, int32_t team, int32_t driver, uint16_t nonce);
    // Switches the sender's team back to its player when the addressed car is driven by a bot.
    void TakeBack(ServerCar& car, int32_t sender, const char* format);
    void CmdQualifyingPlayerLoaded(int32_t sender);
    void CmdQualifyingPlayerReadyUp(const UDPMessageBase& message, int32_t sender);
    void CmdSetPitState(const UDPMessageBase& message, int32_t sender);
    void CmdSetDrivingStyle(const UDPMessageBase& message, int32_t sender);
    void CmdSetBoost(const UDPMessageBase& message, int32_t sender);
    void CmdSetStartingTyres(const UDPMessageBase& message, int32_t sender);
    void CmdForfeitRace(int32_t sender);
    void CmdPurchaseBoosts(const UDPMessageBase& message, int32_t sender);
    void OnBoostPurchased(int32_t sender, const base::Guid& storeEntry, int32_t purchaseIndex, bool success,
                          const pitlune::SignalManager::ResponseMap& response);
    void CmdSendEmote(const UDPMessageBase& message, int32_t sender);
    void CmdPlayerRaceReadyReceived(int32_t sender);
    void CmdConnectionQualityChanged(const UDPMessageBase& message, int32_t sender);
    void CmdQualifyingPlayerFinishedAnim(int32_t sender);
    void CmdTryOpenDrs(const UDPMessageBase& message, int32_t sender);
    // Debug commands; each returns at once unless debug commands are allowed.
    void DispatchDebugCommand(const UDPMessageBase& message, int32_t type);
    void DebugMakeLastLaps(int32_t extraLaps);
    void DebugEndMatch(const UDPMessageBase& message);
    // What both debug ends of the match share: every car finished with its final rank, a final
    // fast tick to every client, and the end time-out.
    void DebugCompleteEndOfMatch();
    ServerCar& CarAtIndex(int32_t carIndex) const;
};

}  // namespace QZSimulation
