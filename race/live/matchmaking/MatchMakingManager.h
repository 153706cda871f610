#pragma once
// Finds races and starts them: a search asks the backend to matchmake (or builds a local race
// on the in-process host), turns the reply into a UDP session with the race server, waits for
// the race-ready message, creates the client race and connects it; it watches the session
// during the race, cancels and fails searches, fetches the race round-up and ends the match.
// Main thread only: the waiting, the cancel handshake, the host look-up's answer and the
// round-up's retries all advance in UpdateMatchmaking, once per frame. The game's neighbours
// are reached through MatchMakingServices; every wait has a limit (MatchMakingSettings).

#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/race/MatchmakingAwaiter.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/transport/SessionClock.h"
#include "net/realtime/transport/SessionInfo.h"
#include "race/live/ClientRace.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/ClientTrackData.h"
#include "race/live/ILiveRaceServices.h"
#include "race/live/local/FakeServer.h"
#include "race/live/local/LocalRaceConfig.h"
#include "race/live/matchmaking/MatchmakeType.h"
#include "foundation/EventRouter.h"
#include "wire/core/messages/MatchMessages.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class FakeServer;
class SimDataManager;

class HostLookups;

struct MatchMakingSettings {
    // The longest wait for the race host's address look-up (real seconds).
    double resolveTimeLimitSeconds = 5.0;
    // The longest wait for the race-ready message once the session started (real seconds).
    double raceReadyTimeLimitSeconds = 60.0;
    // The longest a connected live race may wait for its start (the qualifying results that
    // take it out of mode None) before the session watch ends the match as a lost session
    // (real seconds). A race that dropped them would otherwise hold the player in the race
    // scene for good.
    double raceStartTimeLimitSeconds = 60.0;
    // Without a worker of the game's, the manager's own look-up threads, and the most look-ups
    // that wait behind them (a resolver that hangs holds its thread); one past them fails its
    // search at once.
    int32_t lookUpWorkers = 2;
    int32_t lookUpsWaiting = 2;
};

// One backend request as the backend client runs it (queued behind the others; each callback
// runs once on the main thread, the failure one after the client's retries are spent).
struct MatchMakingRequest {
    // A reply read ahead by `readAhead`: what it returned, or what it threw.
    struct ReadAhead {
        std::shared_ptr<void> value;
        std::exception_ptr failure;
    };
    std::string endpoint;
    std::string method = "POST";
    // The JSON object sent, empty for a GET.
    std::string payloadJson;
    std::function<void(const std::string& replyJson)> onSuccess;
    std::function<void(int64_t status, const std::string& message)> onFailure;
    // Optional: reads a successful reply's text on whichever thread receives it (any thread;
    // it may throw), so the frame that takes the reply does not read it. A sender that runs it
    // calls onReadAhead with its result in place of onSuccess; one that cannot calls onSuccess.
    std::function<std::shared_ptr<void>(std::string_view replyJson)> readAhead;
    std::function<void(const std::string& replyJson, const ReadAhead& read)> onReadAhead;
};

struct MatchMakingServices {
    pitlune::EventRouter* router = nullptr;  // null: the global router
    std::function<void(MatchMakingRequest)> sendRequest;
    // Whether a request whose URL ends with the path (any letter case) is active or queued.
    std::function<bool(std::string_view path)> isRequestActiveOrQueued;
    // Fails the first such request at once with 499 "Client abandoned the request"; false when none.
    std::function<bool(std::string_view path)> abandonFirstRequestWithURL;
    // Game time and unscaled time since start-up, seconds.
    std::function<double()> engineTime;
    std::function<double()> realTime;
    // The host's addresses as text, in the resolver's order; called on a worker thread.
    std::function<std::vector<std::string>(const std::string& host)> resolveHost;
    // Runs a job off the frame; empty: the manager's own worker thread, parked between look-ups
    // (a second thread when a look-up is still running). The look-up cannot be interrupted, so
    // the job owns its state and a late answer reaches no one.
    std::function<void(std::function<void()>)> runOnWorker;
    // The backend's base address (its host part is used when the reply names none).
    std::function<std::string()> backendBaseUrl;
    // The live session's networking; empty: ClientToServerNetworking over a phone UDP client.
    std::function<std::shared_ptr<INetworkingClient>(pitlune::IClientNetworkReceiver*, std::shared_ptr<Quarn::Core::UDP::SessionInfo>,
                                                     std::function<void(const std::string&)>)>
        makeNetworkingClient;
    // The session clock (null: the system clock) and the UDP logger.
    std::shared_ptr<Quarn::Core::UDP::ISessionClock> sessionClock;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> udpLogger;

    // The session state.
    std::function<int64_t()> softCurrency;
    std::function<void(int64_t value, std::string_view decreaseReason)> setSoftCurrency;
    std::function<std::string()> lastMatchId;
    std::function<void(const std::string&)> setLastMatchId;
    // The save's unresolved-race flag (the save is written after it changes).
    std::function<void(bool)> setUnresolvedRace;
    std::function<int32_t()> highestSeriesReached;
    // The wager of a match type; none when its series or race weekend is missing (logged).
    std::function<std::optional<int64_t>(MatchmakeType)> wager;
    std::function<bool()> driversInSelectedLoadoutOwned;
    std::function<bool(const ClientRaceTeamsData&)> loadoutsSupportedByLocalCardContent;
    // The race's teams and the card identifiers of the payload.
    ServerRaceTeamsServices teams;
    SimDataManager* simData = nullptr;
    FakeServer* fakeServer = nullptr;
    // `Game.Race`: the manager sets it to the race it made and clears it when the race goes.
    std::function<void(std::shared_ptr<ClientRace>)> setGameRace;
    // A feature race's challenges for the race just made (its tier of the chosen race); none:
    // the race plays without one.
    std::function<std::shared_ptr<IClientRaceFeatureRace>(ClientRace& race, const FeatureRaceSelection& featureRace,
                                                          FeatureRaceDifficultyType difficulty)>
        makeFeatureRace;
    // A feature race as the local race host plays it: the race's field at the tier, its track and
    // the tier's challenges; none when the game cannot make it (it logs why).
    std::function<std::optional<FakeServer::LocalFeatureRace>(const FeatureRaceSelection& featureRace,
                                                              FeatureRaceDifficultyType difficulty)>
        localFeatureRace;
    // The race scene's unload; calls back once the main scene is active. Empty: at once.
    std::function<void(std::function<void()>)> unloadTrack;
    // The services every client race is made with. Its `raceComplete` is also the report of a
    // live race that ended without its finish (a lost session: "disconnected"; a restart:
    // "forcedreboot"; both as a rival win). A race-complete report resolves the race: the
    // manager clears the unresolved-race flag after it.
    ClientRaceServices raceServices;
    // Analytics: a live race lost before its finish (after its race-complete report), and a race
    // left unresolved (a lost session while the race was still in mode None).
    std::function<void()> raceDisconnected;
    std::function<void()> unresolvedRace;
    // Analytics of the search: a series or feature-race search started, its reply put the
    // player in the queue, the race-ready message arrived (the opponent was found), and a search
    // that failed or was cancelled (the reason, the seconds since the matchmake request was
    // sent, the state's name once the match has ended).
    std::function<void()> matchmakingStarted;
    std::function<void()> matchmakingInQueue;
    std::function<void()> opponentFound;
    std::function<void(const std::string& reason, float seconds, std::string_view state)> matchmakingFailed;
    // `Game.RivalProfile`: set from the race-ready message's rival data when the message
    // arrives, its highest flag count raised to at least `minimumHighestFlags` (the current
    // series' flag requirement; 0 for a race weekend's match). Empty: no profile is kept.
    std::function<void(const pitlune::PlayerMatchmakingData& rival, int32_t minimumHighestFlags)> setRivalProfile;
    // The current series' flag requirement; empty: 0.
    std::function<int32_t()> currentSeriesFlagRequirement;
    // The ids of the crate records the player holds. The round-up lists every crate the player
    // holds after the race; its won crates are those not held when it was asked for (the game
    // takes the reply's crates before the manager reads it). Empty: every crate listed is won.
    std::function<std::vector<std::string>()> heldCrateRecords;
    // The medal manager's rival collection: built from the rival's medals of a live race-ready
    // message (before its checks against the session), emptied (null) for a local match, an
    // easy, first-run or track-test match. Empty: no rival medals are kept.
    std::function<void(const pitlune::PlayerMedalData* rivalMedals)> setupRivalMedals;
    std::function<void(ClientRaceLogLevel, std::string_view)> log;
};

class MatchMakingManager final : public pitlune::IMatchMakingManager {
public:
    static constexpr std::string_view k_logSectionName = "MatchMakingManager";
    static constexpr double k_delayBetweenEnteringMatchmakingQueues = 1.0;
    static constexpr int32_t k_defaultPort = 10500;
    static constexpr std::string_view k_raceEntryCurrencyChangeReason = "RaceEntry";
    static constexpr double k_poorConnectionMinPacketLoss = 10.0;
    static constexpr double k_poorConnectionMinLatency = 800.0;
    static constexpr double k_connectionQualitySendInterval = 15.0;
    static constexpr int32_t k_maxDisconnectRetries = 3;
    static constexpr double k_disconnectRetryTimeSeconds = 0.2;
    static constexpr int32_t k_maxGetWinningsRetries = 6;
    static constexpr double k_getWinningsRetryDelaySeconds = 5.0;
    static constexpr std::string_view k_raceRoundupEndpoint = "api/game/raceroundup_v2";

    enum class Mode : int32_t { Local = 0, LocalEasy = 1, Remote = 2 };
    enum class State : int32_t { None = 0, CallingMatchmake = 1, InMatchmakingQueue = 2, CancellingMatchmaking = 3, ConnectedToMatch = 4 };

    struct ConnectionQualityData {
        int16_t m_packetLoss = -1;
        int16_t m_latency = 0;
        float m_jitter = -1.0f;
        bool m_isGoodConnection = false;
    };

    struct RaceWinnings {
        std::vector<std::string> CratePrizes;
        int64_t CurrencyChange = 0;
        std::vector<pitlune::RewardDataDTO> Rewards;
        bool PlayerEarnedLoadoutChallengeReward = false;
        bool RivalEarnedLoadoutChallengeReward = false;
    };

    struct MatchRequest {
        MatchRequest(MatchmakeType type, bool isDebugMatch, uint64_t serial)
            : Type(type), IsDebugMatch(isDebugMatch), Serial(serial) {}
        const MatchmakeType Type;
        const bool IsDebugMatch;
        // Unique among the manager's requests: a later request may reuse a freed one's address.
        const uint64_t Serial;
        std::function<void(bool)> OnComplete;
        std::shared_ptr<ClientTrackData> TrackData;
        std::shared_ptr<INetworkingClient> m_networkingClient;
        std::shared_ptr<MatchmakingAwaiter> m_matchmakingAwaiter;
        std::optional<FeatureRaceSelection> FeatureRace;
        FeatureRaceDifficultyType FeatureRaceDifficulty = FeatureRaceDifficultyType::Open;
    };

    explicit MatchMakingManager(MatchMakingServices services, MatchMakingSettings settings = {});
    ~MatchMakingManager() override;
    MatchMakingManager(const MatchMakingManager&) = delete;
    MatchMakingManager& operator=(const MatchMakingManager&) = delete;

    // ---- searching ----
    void SwitchMode(Mode mode);
    void FindMatch(MatchmakeType matchmakeType, std::function<void(bool)> onComplete);
    void FindFeatureRaceMatch(const FeatureRaceSelection& featureRace, FeatureRaceDifficultyType difficulty,
                              std::function<void(bool)> onComplete);
    bool CanStartMatchmaking() const;
    // The verdict on a session's figures: loss truncated to whole percent (-1 without packets),
    // good without statistics or at a round trip of at most 800 ms and a loss below 11.
    static ConnectionQualityData MeasureQuality(bool hasStatistics, int64_t lostPackets, int64_t totalPackets,
                                                double roundTripMs);
    State GetMatchmakingState() const;
    // The state's member name ("None", "CallingMatchmake", ...), as the analytics report it.
    static std::string_view StateName(State state);
    Quarn::Core::UDP::SessionInfo* GetSessionInfo() override;
    // The reply handling (the request's success callback; a local match passes none).
    void HandleMatchResponse(const pitlune::MatchmakeResponse* reply, std::function<void(bool)> onComplete);
    // A matchmake reply read where it arrived, with the proof cipher of its key made there too
    // (set when the key forms one); the frame then only checks it and makes the session.
    struct ReadMatchmakeReply {
        std::shared_ptr<pitlune::MatchmakeResponse> reply;
        std::unique_ptr<Quarn::Core::UDP::AESBlockCipher> cipher;
        bool cipherMade = false;  // the cipher was tried (null: the key forms none)
    };
    static std::shared_ptr<ReadMatchmakeReply> ReadMatchmake(std::string_view replyJson);

    // ---- waiting, watching, cancelling ----
    void CancelMatchmake();
    void UpdateMatchmaking() override;
    void HandleRebootDuringRace() override;
    void OnError(const std::string& error);
    // Analytics: a search that failed or was cancelled, with the seconds since its request.
    void ReportMatchmakingFailed(const std::string& reason) const;
    // Analytics: the search is in the queue (its reply taken), once, in the frame after the reply's.
    void ReportInQueueIfDue();
    void LogSessionEvent(std::string record) { m_sessionLogs.push_back(std::move(record)); }
    std::vector<std::string> GetSessionLogs() const { return m_sessionLogs; }
    void WriteLogs();
    // The client's handling of a lost match connection (also the debug panel's "Disconnect"):
    // the race counted lost when it was under way, the match ended and the winnings fetched; a
    // second call while one runs is logged and discarded.
    void HandleDisconnection();

    // The debug panel's opponent choice, kept for the process; no search reads it.
    enum class MatchmakingOpponentType : int32_t { Anyone = 0, Bots = 1, Players = 2 };
    MatchmakingOpponentType DebugOpponentType() const { return m_debugOpponentType; }
    void DebugSetOpponentType(MatchmakingOpponentType type) { m_debugOpponentType = type; }

    // ---- round-up and end ----
    // The callback gets the winnings; `onFailure` the status once the backend client's retries
    // are spent (the winnings screen then stops waiting).
    void WaitForWinnings(std::function<void(const RaceWinnings&)> callback,
                         std::function<void(int64_t status, const std::string& message)> onFailure = {});
    void OnEnterQualifying() { m_getWinningsRetriesRemaining = k_maxGetWinningsRetries; }
    void EndMatch(std::function<void()> trackUnloaded) override;

    // ---- local races ----
    // Connects `Race()` to the host's race.
    void SetupFakeNetworking();
    // An easy race of the first sessions on the local race host: `Race()` connected and the
    // host ticking it; no wager and no backend involved. False (logged) when it cannot be made.
    bool CreateEasyMatch(const pitlune::LocalRaceConfig& raceConfig, const pitlune::LocalRaceConfig::Modifiers& modifiers);
    // The first-run flow's practice race on the local race host, likewise (the host's
    // `CreateTutorialRace`).
    bool CreateFTUEMatch(const pitlune::LocalRaceConfig& raceConfig, int32_t laps);
    // A track test on the local race host (the host's `CreateTrackTestRace`), likewise: no
    // screen of the game starts one; tools and tests do.
    bool CreateTrackTestingMatch(const FakeServer::TrackTest& test);
    // A feature race on the local race host (the host's `CreateFeatureRace` over the game's
    // `localFeatureRace`), likewise, with the race's challenges installed (`makeFeatureRace`). A
    // local search for a feature race makes a debug race of it.
    bool TryCreateLocalServerFeatureRace(const FeatureRaceSelection& featureRace, FeatureRaceDifficultyType difficulty,
                                         bool isDebugRace);

    // ---- state ----
    bool IsLocalMatch = true;
    bool ForceEasy = true;
    int32_t MostRecentUDPPort = k_defaultPort;
    std::shared_ptr<Messages::RaceReady> RaceReadyMessage;
    bool IsGoodConnection = false;
    const std::shared_ptr<ClientRace>& Race() const { return m_race; }
    const MatchRequest* CurrentMatchRequest() const { return m_matchRequest.get(); }
    int32_t GetWinningsRetriesRemaining() const { return m_getWinningsRetriesRemaining; }
    const MatchMakingSettings& Settings() const { return m_settings; }
    // The race's tracks and AI teams: the game makes its simulation data after this manager.
    void SetSimData(SimDataManager* simData);
    // The in-process race host of local races (the game makes it beside this manager).
    void SetFakeServer(FakeServer* fakeServer);
    FakeServer* GetFakeServer() const { return m_services.fakeServer; }
    SimDataManager* SimData() const { return m_services.simData; }
    // The search's payload as sent (for the backend's record).
    const std::string& LastPayload() const { return m_lastPayload; }

private:
    // A local race the host makes, then connected and started; `easy` marks it an easy race.
    bool CreateLocalMatch(const std::function<FakeServer::EasyRace(FakeServer&)>& make, bool easy,
                          const FeatureRaceSelection* featureRace = nullptr,
                          FeatureRaceDifficultyType difficulty = FeatureRaceDifficultyType::Open);
    friend class FakeServer;
    struct ResolveState;
    class RaceSessionNetworking;
    enum class WaitPhase { None, Resolving, Starting, Waiting };

    void Log(std::string_view text) const;
    void LogWarning(std::string_view text) const;
    void LogError(std::string_view text) const;
    void Route(pitlune::EventValue code, const pitlune::EventParameter& payload = {}) const;
    double Now() const;
    double RealNow() const;

    std::string LoadoutObject(const pitlune::TeamLoadoutData& loadout, bool featureOrder) const;
    void MakeMatchRequest(std::function<void(bool)> onComplete);
    void MakeFeatureRaceMatchRequest(std::function<void(bool)> onComplete);
    void SendMatchmake(std::string payload, std::function<void(bool)> onComplete);
    void TakeMatchResponse(const pitlune::MatchmakeResponse* reply, std::function<void(bool)> onComplete,
                           ReadMatchmakeReply* read);
    void ContinueAfterResolve(const std::vector<std::string>& addresses, bool expired);
    void StartWaiting();
    void StepWaiting();
    void OnReceivedRaceReady();
    void OnMatchmakingFailed(const std::string& reason);
    void ApplyRaceWager(MatchmakeType type);
    void EndMatchDueToMatchmakingCancel();
    void StepCancelHandshake();
    void EndCancelHandshake();
    void DestroyMatchRequest();
    void DestroyRaceInstance(std::function<void()> trackUnloaded);
    void MonitorConnectionQuality(Quarn::Core::UDP::SessionInfo& session);
    // The reports of a race ended before its finish: the race-complete report with its end
    // reason as a rival win, then the disconnection; the race counts as resolved.
    void ReportRaceLost(std::string_view reason);
    // The client race's services, with the race-complete report resolving the race.
    ClientRaceServices RaceServices() const;
    void WatchRaceStart();
    void RequestRoundup(std::function<void(const RaceWinnings&)> callback,
                        std::function<void(int64_t, const std::string&)> onFailure);
    void HandleRoundup(const std::string& replyJson, const std::vector<std::string>& heldCrates,
                       const std::function<void(const RaceWinnings&)>& callback,
                       const std::function<void(int64_t, const std::string&)>& onFailure);
    void StepRoundupRetry();

    MatchMakingServices m_services;
    MatchMakingSettings m_settings;
    std::unique_ptr<MatchRequest> m_matchRequest;
    std::shared_ptr<ClientRace> m_race;
    // While set, the race's stop of its session is held back (a cancel handshake still needs it).
    std::shared_ptr<bool> m_holdRaceStop = std::make_shared<bool>(false);
    std::string m_lastPayload;

    // The waiting task.
    WaitPhase m_waitPhase = WaitPhase::None;
    double m_waitStartedAt = 0.0;
    std::shared_ptr<ResolveState> m_resolve;
    // The own look-ups (none when the game gives a worker), joined when the manager goes.
    std::shared_ptr<HostLookups> m_lookups;
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> m_pendingSession;
    // The reply's session, made once its address is known (the session's sample buffers are the
    // reply frame's biggest allocation); it keeps the reply's moment as its own.
    struct ReplySession {
        Quarn::Core::UDP::QuarnUDPProtocolHeader::ServerId serverId{};
        uint8_t sessionId = 0;
        uint16_t playerId = 0;
        std::string key;
        std::unique_ptr<Quarn::Core::UDP::AESBlockCipher> cipher;
        bool cipherMade = false;
        int64_t createdAt = 0;
    };
    std::optional<ReplySession> m_replySession;
    std::optional<int32_t> m_replyPort;
    // The reply was taken and its in-queue report not yet sent.
    bool m_inQueueReportDue = false;
    // The cancel handshake.
    bool m_cancelRunning = false;
    int32_t m_cancelRound = 0;
    double m_cancelWaitUntil = 0.0;
    std::shared_ptr<INetworkingClient> m_cancelClient;
    // The serial of the request being cancelled (0: none); the serials count from 1.
    uint64_t m_cancelRequest = 0;
    uint64_t m_lastRequestSerial = 0;
    std::shared_ptr<Quarn::Core::UDP::MessageHandle> m_disconnectRequestHandle;
    // The round-up retry waiting for its time.
    struct RoundupRetry {
        double at = 0.0;
        std::function<void(const RaceWinnings&)> callback;
        std::function<void(int64_t, const std::string&)> onFailure;
    };
    std::optional<RoundupRetry> m_roundupRetry;

    // When the live race was connected (real seconds); negative: no start is being watched.
    double m_raceStartWatchFrom = -1.0;
    double m_lastMatchmakingTime = -1.0e9;
    int64_t m_preMatchSoftCurrency = 0;
    int32_t m_getWinningsRetriesRemaining = 0;
    bool m_isDisconnecting = false;
    MatchmakingOpponentType m_debugOpponentType = MatchmakingOpponentType::Anyone;
    double m_lastConnectionQualitySentTime = 0.0;
    std::vector<std::string> m_sessionLogs;
};

}  // namespace QZSimulation
