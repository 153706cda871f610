#pragma once
// The phone's side of one race: a live race against the race server, or a local race against
// the in-process host. It owns the race's client cars, knows the track, its rules and teams,
// and holds the race mode, clock, weather, safety-car and result state that the scene, the HUD
// and the commentary read. Received race messages queue in its inbox (from any thread) and run
// once per fixed step, in sequence order; in a live race the tick smoother predicts between
// the server's ticks and its tick is the one shown. Player commands go back as reliable race
// messages. Everything but HandleNetworkMessage runs on the main thread.

#include "base/Determinism.h"
#include "base/Event.h"
#include "base/Exceptions.h"
#include "net/realtime/predict/TickSmoother.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/race/MessageFilter.h"
#include "net/realtime/race/QualifyingFinishCountdown.h"
#include "net/realtime/race/QualifyingResults.h"
#include "net/realtime/race/RaceCountDown.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/race/BoostPurchased.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "net/realtime/race/UpdateTeamLivery.h"
#include "net/realtime/race/WeatherUpdate.h"
#include "race/live/ClientFeatureRaceSlot.h"
#include "race/live/ClientCarManager.h"
#include "race/live/ClientRaceEventChecker.h"
#include "race/live/ClientStatTracker.h"
#include "race/live/DebugRaceHotkeys.h"
#include "race/live/ClientRaceServices.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/Emotes.h"
#include "race/live/ILiveRaceServices.h"
#include "race/live/RaceMessageQueue.h"
#include "race/live/scene/ClientTrack.h"
#include "sim/race/GameRules.h"
#include "sim/race/RaceEnums.h"
#include "sim/cars/Weather.h"
#include "sim/race/ServerTrackData.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QZSimulation {

class AbstractRace;

// A received message whose indices or arrays do not fit the race: logged and dropped.
class MessageDoesNotFitRace final : public base::Exception {
public:
    using base::Exception::Exception;
};

class ClientRace final : public pitlune::IClientRace, public pitlune::IClientNetworkReceiver {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;
    using MessagePtr = std::shared_ptr<UDPMessageBase>;

    static constexpr std::string_view k_logSectionName = "ClientRace";
    static constexpr float k_stateChangeDelayBuffer = 1.0f;
    static constexpr int32_t k_raceStartLapTimes = 4;
    static constexpr float k_postRaceTimeLimit = 0.0f;
    static constexpr int32_t DriversPerTeam = 2;
    // The lap numbers a sector message may carry beyond the race's lap count (the lap after the
    // finish is still timed); past it the message is refused.
    static constexpr int32_t k_lapMargin = 1;
    static constexpr std::string_view k_automaticPitStopTutorial = "AutomaticPitStopTutorial";
    // The speed factor last given to SetSpeed: the car effects' trail lengths read it.
    static inline float RaceSpeed = 1.0f;

    // What SetSpeed reaches: the in-process host's race (null when none runs), the current race
    // (null between races) and the audio's ambient pitch (empty without audio).
    struct SpeedTargets {
        AbstractRace* localRace = nullptr;
        const ClientRace* race = nullptr;
        std::function<void(float pitch)> setAmbientPitch;
    };
    // The speed of a local race (the first-run flow's pauses and resumes): with a local race
    // running, the ambient pitch follows the speed while the current race is racing and
    // `shouldControlAudio` holds (0.3 for a negative speed, else 0.3 + 0.7 x min(speed, 1)),
    // and the local race takes the speed. RaceSpeed takes it in every case.
    static void SetSpeed(float raceSpeed, bool shouldControlAudio, const SpeedTargets& targets);

    // The track data the race needs: the server's record and the layout's weather and GUID.
    struct TrackInfo {
        std::shared_ptr<pitlune::ServerTrackData> ServerTrackData;
        std::shared_ptr<Weather> TrackWeather;
        // The series list's current series index.
        int32_t Series = 0;
    };

    ClientRace(std::shared_ptr<pitlune::GameRules> rules, const Messages::RaceReady& raceReady, TrackInfo trackData,
               std::shared_ptr<const ClientRaceTeamsData> teamsData, ClientRaceServices services = {});
    ~ClientRace() override;
    ClientRace(const ClientRace&) = delete;
    ClientRace& operator=(const ClientRace&) = delete;

    // ---- wiring and running ----
    // Stores the networking (not owned; it must outlive the race or be replaced) and sends
    // PlayerRaceReadyReceived.
    void Connect(std::shared_ptr<INetworkingClient> networkingClient);
    // Spawns the cars once; in a live race builds the smoother.
    void OnTrackLoaded(std::shared_ptr<ClientTrack> track);
    void FixedUpdate() override;
    void FixedUpdate(float unscaledDt);
    // The seconds of fixed steps run so far: each FixedUpdate adds its step.
    double FixedClock() const { return m_fixedClock; }
    void Update(float scaledDt);
    void Dispose();
    void Reset();

    // ---- IClientNetworkReceiver: any thread ----
    int32_t PlayerTeamIndex() const override { return m_playerTeamIndex; }
    void HandleNetworkMessage(const MessagePtr& message) override;

    pitlune::RaceMode GetRaceMode() const override { return m_raceMode; }

    // ---- the feature race this race plays (none for every other race) ----
    void SetFeatureRace(std::shared_ptr<IClientRaceFeatureRace> featureRace) { m_featureRace = std::move(featureRace); }
    IClientRaceFeatureRace* FeatureRace() const { return m_featureRace.get(); }
    // The feature race's rank target for the player's driver of that index; -1 without one.
    int32_t GetNextDriverRankTarget(int32_t driverIndex) const {
        return m_featureRace ? m_featureRace->GetNextDriverRankTarget(driverIndex) : -1;
    }

    // ---- commands ----
    void SendNetworkedMessage(const MessagePtr& message);
    void CmdPlayerRaceReadyReceived();
    void CmdPlayerReadyForQualifying();
    void CmdPlayerSetReadyUp(bool ready);
    void CmdFinishedQualifyingAnim();
    void CmdSetStartingTyres(int32_t driverIndex, pitlune::ETyreType tyreType);
    void CmdSetPitState(int32_t driverIndex, pitlune::ETyreType tyreType);
    void CmdSetDrivingStyle(int32_t driverIndex, pitlune::EDrivingStyle style);
    void CmdTryOpenDrs(int32_t teamIndex, int32_t driverIndex, pitlune::ServerCarDrsState state);
    void CmdSendEmote(uint8_t id);
    // The player's boost for a driver: an empty GUID (or the all-zero one) removes the car's
    // boost and sends SetBoost with the empty GUID. A boost GUID gives the car the team-mate's
    // record when the team-mate carries the same boost, else a new one (GetBoostInstance); in a
    // local race it is active at once without spending a use; the equip is reported and SetBoost
    // carries the GUID. A GUID the cards do not know (or a text that is no GUID) changes nothing
    // and sends nothing: the server would refuse it, and the car keeps what both sides agree on.
    void CmdSetBoost(int32_t driverIndex, const std::string& boostGuid);
    // The same for the rival's car (the debug tools'), without the report: a boost changes only
    // the phone's view and prediction and sends nothing; a removal sends SetBoost for the rival's
    // team with the empty GUID.
    void CmdSetRivalBoost(int32_t driverIndex, const std::string& boostGuid);
    // A new record of the boost card with that GUID, its `Owned` the player's count; none when
    // the cards do not know it.
    std::shared_ptr<pitlune::BoostRaceData> GetBoostInstance(const std::string& boostGuid) const;
    void CmdPurchaseBoosts(const std::string& storeEntryGuid);
    void CmdForfeitRace();
    void CmdConnectionQualityChanged(pitlune::ConnectionQuality quality, int16_t packetLoss, int16_t latency);
    // ---- debug commands (the debug panel's): a host applies them only when its race allows
    // debug commands; a team or driver without a car makes a car command do nothing ----
    void CmdDebugMakeThisFinalLap();
    void CmdDebugMakeThisPenultimateLap();
    // Once per race; later calls do nothing.
    void CmdDebugWinMatch();
    void CmdDebugLoseMatch();
    void CmdDebugDrawMatch(bool playerWins);
    void CmdDebugWinBestLapTime();
    void CmdDebugSetWeather(pitlune::WeatherType weather);
    void CmdDebugSetPowerUnitBattery(int32_t teamIndex, int32_t driverIndex, float level);
    void CmdDebugSetTyreCondition(int32_t teamIndex, int32_t driverIndex, float condition);
    void CmdDebugSetTyres(int32_t teamIndex, int32_t driverIndex, pitlune::ETyreType tyreType, float condition);
    void CmdDebugCrashCar(int32_t teamIndex, int32_t driverIndex);
    void CmdDebugDisableReliabilityBreakdowns();
    void CmdDebugDisableCollisionBreakdowns();
    void CmdDebugSetBotStatBuff(int32_t percentage);
    // A forced overtake of the car one race rank ahead (refused for the leader, with an error)
    // or by the car one rank behind (refused for the last car).
    void CmdDebugForceOvertakeCarInFront(int32_t teamIndex, int32_t driverIndex);
    void CmdDebugForceOvertakeOfCarBehind(int32_t teamIndex, int32_t driverIndex);
    // The car races on the most (or least) stats for that many seconds.
    void CmdDebugTemporarilySetMaxStats(int32_t teamIndex, int32_t driverIndex, int32_t modifierSeconds);
    void CmdDebugTemporarilySetMinStats(int32_t teamIndex, int32_t driverIndex, int32_t modifierSeconds);
    std::vector<std::string> GetHotkeysDescriptions() const { return m_debugHotkeys.GetHotkeyListDescriptions(); }
    DebugRaceHotkeys& DebugHotkeys() { return m_debugHotkeys; }
    void UpdateDrivingStyle(int32_t driverIndex, pitlune::EDrivingStyle style);
    void UpdateDrsState(int32_t driverIndex, pitlune::ServerCarDrsState state);
    // The race screen's driver selection: routes SwitchDriver with the driver index when the
    // first-run flow lets the player switch drivers (`CanSwitchDrivers`; unset or none: there is
    // no first-run flow to ask, an error) and the player's car of that driver runs. Nothing is
    // sent. CanFocusOnPlayerDriver makes the same checks (and logs the same errors) without
    // routing, for a caller that moves the scene's selection before the event goes out.
    bool CanFocusOnPlayerDriver(int32_t driverIndex) const;
    void FocusOnPlayerDriver(int32_t driverIndex);
    // The player's answers to the driver advice (the router's ShowDriverFeedback,
    // IgnoreDriverFeedback and AcceptDriverFeedback events); any other payload is ignored.
    void OnReceivedDriverFeedback(const pitlune::EventParameter& payload);
    void OnIgnoreDriverFeedback(const pitlune::EventParameter& payload);
    void OnAcceptDriverFeedback(const pitlune::EventParameter& payload);
    static void OpenPitStopOptions(pitlune::EventRouter& router, int32_t driverIndex, pitlune::ETyreType selectedTyre);
    bool AutoPitStopTutorialStarted() const { return m_autoPitStopTutorialStarted; }
    bool AutoPitStopTutorialEnded() const { return m_autoPitStopTutorialEnded; }

    // ---- dispatch and handlers ----
    void CastAndExecuteMessage(const MessagePtr& message, QZMessageTypes messageType);
    void RpcRaceTickFast(const Messages::RaceTickFast& tick, const ServerCarManager* serverCarManager);
    void SetLocalRaceResult(pitlune::RaceResult result, std::string_view reason);

    // ---- queries ----
    bool IsUsingTickSmoother() const;
    bool IsFinalLap() const { return HighestLap == LapCount; }
    bool IsCarPlayerControlled(const ClientCar& car) const { return car.IsLocalPlayer(); }
    bool HasRival() const;
    std::shared_ptr<pitlune::TeamInfo> PlayerTeam() const { return Cars.GetTeam(m_playerTeamIndex); }
    std::shared_ptr<pitlune::TeamInfo> RivalTeam() const;
    float ConnectionRetryTimeoutTime() const;
    bool IsSafetyCarOnTrack() const;
    float GetPredictedPitStopTime(int32_t carIndex) const;
    float GetPitStopRepairTime(int32_t carIndex) const;
    bool IsDrsInstalledOn(int32_t carIndex) const;
    std::pair<float, float> GetMaxSpeedsFor(int32_t carIndex) const;
    QZServerRaceInitializationObject CloneAsServerRaceInit() const;
    pitlune::WeatherType GetWeather(int32_t index) const;
    pitlune::WeatherType CurrentWeather() const { return GetWeather(0); }
    int32_t GetTemperature(int32_t index) const;
    int32_t GetWeatherTimeInterval(int32_t index) const;
    bool IsRaining() const;
    bool IsRainForecast() const;
    float TimeUntilRain() const;
    float DurationNextRain() const;
    float TimeInCurrentWeather() const { return RaceTime - m_lastWeatherChangeTime; }
    float TimeToNextWeather() const;
    float TimeToNextWeatherNormalized() const;
    pitlune::RaceResult GetServerRaceResult() const;
    void GetPlayerAndRivalRaceScore(int32_t& playerScore, int32_t& rivalScore) const;
    bool DidRaceFinishEarlyDueToRetiredCars() const;
    uint16_t HighestLocalNonce() const { return m_highestLocalNonce; }
    // A purchase of that store entry was asked for and the server has not confirmed it (its
    // popup may have closed).
    bool PurchasePending(const std::string& storeEntryGuid) const;
    bool NetworkingStopped() const { return m_postRaceDisconnected; }
    const std::shared_ptr<ClientTrack>& Track() const { return m_track; }
    TickSmoother* GetTickSmoother() const { return m_tickSmoother.get(); }
    const std::shared_ptr<pitlune::GameRules>& Rules() const { return m_rules; }
    // The race's teams as made (their loadouts and car stats): the analytics read the player's
    // and the rival's loadouts.
    const std::shared_ptr<const ClientRaceTeamsData>& TeamsData() const { return m_teamsData; }
    const ClientRaceServices& Services() const { return m_services; }
    const std::shared_ptr<ClientRaceSaveFields>& Save() const { return m_services.save; }
    MessageFilter& EmoteFilter() { return m_emoteFilter; }
    // The emote display queues (the bubbles register on them) and the chat lock-out (the chat
    // overlay registers on it); both run on the emote clock.
    QZClient::Emotes::EmoteManager& GetEmoteManager() { return m_emoteManager; }
    EmoteLockOutController& LockOutController() { return m_lockOutController; }
    float EmoteLockOutLeft() const;
    // The race's unscaled seconds since it was created: the emote filter's, the lock-out's and
    // the display queues' one clock.
    double EmoteClock() const;
    // An easy race (the local race host calls it): the first easy race of a save that has not
    // started one greets the player with scripted rival emotes.
    void SetEasyRace(int32_t easyRaceIndex);
    bool IsFirstEasyRace() const { return m_isFirstEasyRace; }

    // ---- statistics ----
    // After the finish, the server's record of a car that has its result; otherwise the tracker's.
    const std::vector<TyreChangeRecord>& GetTyreRecords(int32_t carIndex) const;
    CarOvertakeStats GetDriverFeedback(int32_t driverIndex) const { return m_statTracker->GetPlayerDriverFeedback(driverIndex); }
    // By car index: each car counts its own transitions.
    CarDrsStats GetDriverDrsStats(int32_t carIndex) const { return m_statTracker->GetCarDrsStats(carIndex); }
    const SafetyCarAnalytics& RaceSafetyCarAnalytics() const { return m_safetyCarAnalytics; }
    const ClientRaceEventChecker& EventChecker() const { return m_eventChecker; }

    // ---- state ----
    pitlune::RaceType RaceType = pitlune::RaceType::Regular;
    std::string MatchID;
    std::string RemoteSimVersion;
    int32_t RivalTeamIndex = -1;
    int32_t BotStatImprovement = 0;
    int32_t LapCount = 0;
    bool IsTrackTestingRace = false;
    ClientCarManager Cars;
    float RaceTime = 0.0f;
    int32_t HighestLap = 1;
    int32_t TotalCarsActive = 0;
    float TrackWetness = 0.0f;
    int32_t Temperature = 0;
    int32_t NumWeatherChanges = 0;
    pitlune::WeatherType QualifyingWeather = pitlune::WeatherType::None;
    uint8_t QualifyingTemperature = 0;
    uint16_t LastQualifyingCountdown = 0;
    std::array<float, 3> bestSectorTimes{};
    std::shared_ptr<Messages::RaceFinished> RaceFinished;
    pitlune::RaceResult LocalRaceResult = pitlune::RaceResult::Draw;
    bool DidPlayerForfeit = false;
    bool OpponentIsBot = false;
    bool EverBannedFromChat = false;
    int32_t NumAdviceTaken = 0;
    int32_t NumStrategyChanges = 0;
    int32_t NumPitStops = 0;
    int32_t TickCount() const { return m_tickCount; }
    // Per car, each DRS transition (old, new) in arrival order.
    std::vector<std::vector<std::pair<pitlune::ServerCarDrsState, pitlune::ServerCarDrsState>>> DrsTransitions;

    // ---- events ----
    base::Event<const Messages::RaceTickFast&> OnServerTick;
    base::Event<int32_t> OnCarHasFinishedLap;
    base::Event<ClientCar&> OnCarHasBrokenDown;
    base::Event<ClientCar&> OnCarRemovedFromTrack;
    base::Event<ClientCar&, pitlune::EPitState, pitlune::EPitState> OnPitStateChange;
    base::Event<ClientCar&, pitlune::ETyreType, pitlune::ETyreType> OnCarChangedTyres;
    base::Event<ClientCar&, pitlune::EDrivingStyle, pitlune::EDrivingStyle> OnCarChangedDrivingStyle;
    base::Event<int32_t, float> OnCarHasFinishedSector;
    base::Event<bool> OnSafetyCarChanged;
    base::Event<pitlune::WeatherType> OnWeatherChanged;
    base::Event<int32_t, bool> OnQualifyingPlayerReadyUp;
    base::Event<const Messages::QualifyingFinishCountdown&> OnQualifyFinishCountdown;
    base::Event<> OnQualifyingFinished;
    base::Event<int32_t> OnRaceCountDown;
    base::Event<> OnRaceStarted;
    base::Event<> OnRaceFinished;
    base::Event<> OnRaceForfeit;
    base::Event<const std::string&, int32_t> OnBoostPurchased;
    // The boost-purchase popup closed (confirmation, leaving the countdown or the limit).
    base::Event<> OnPurchasePopupClosed;

    // The in-process race host of a local race: whether it runs a race, and its cars (the
    // simulation the race's pit-stop, DRS and speed queries read when there is no smoother).
    bool LocalRaceHostRunning = false;
    // The first-run flow's permission to switch drivers, asked by FocusOnPlayerDriver.
    std::function<std::optional<bool>()> CanSwitchDrivers;
    const ServerCarManager* LocalRaceHostCars = nullptr;
    // The host's switch that keeps the smoother on in local races.
    static inline bool SimSmootherDebugging = false;

    // Where a benchmark reads the cost of each fixed step: the smoother's prediction, and the
    // race's own work (the message pass and the application of the shown tick). Null: not timed.
    struct StepTimings {
        double predictSeconds = 0.0;
        double applySeconds = 0.0;
        // Called with true before the smoother's prediction and false after it.
        void (*aroundPredict)(bool) = nullptr;
    };
    StepTimings* Timings = nullptr;

private:
    void SetMode(pitlune::RaceMode mode);
    void RunMessagePass();
    void Log(std::string_view text) const;
    void LogWarning(std::string_view text) const;
    void LogError(std::string_view text) const;
    void WriteSave() const;
    void Route(pitlune::EventValue code, const pitlune::EventParameter& payload = {}) const;
    bool InRace() const;
    ClientCar* CarFromWire(int32_t carIndex, std::string_view message) const;
    uint16_t NextNonce();
    ClientCarAdviceLink MakeAdviceLink();
    double EmoteSource() const;
    // Advances the emote display queues and the lock-out to the emote clock.
    void AdvanceEmotes();
    void ClosePurchasePopup();
    // The race's end on an error: logged, told to the networking's logs, mode Finished and
    // DisconnectedFromMatch routed.
    void EndWithError(const std::string& text);
    enum class BoostChange { Removed, Equipped, Refused };
    // The boost rules both boost commands share, for a car and its team-mate (may be null).
    BoostChange ApplyBoost(ClientCar& car, const ClientCar* teamMate, const std::string& boostGuid);

    template <typename T, typename Handler>
    void Execute(const MessagePtr& message, QZMessageTypes messageType, Handler&& handler);
    void RpcQualifyingResults(const Messages::QualifyingResults& msg);
    void RpcQualifyingCountdown(const Messages::QualifyingFinishCountdown& msg);
    void RpcRaceCountdown(const Messages::RaceCountDown& msg);
    void RpcRaceStarted();
    void HandleStartOfRace();
    void OnQualifyingExit();
    void StartCars();
    void RpcRaceInitTick(const Messages::RaceInitTick& msg);
    void RpcRaceTickSlow(const Messages::RaceTickSlow& msg);
    void RpcRecordSectorTime(const Messages::CarFinishedSector& msg);
    void RpcRaceFinished(const std::shared_ptr<Messages::RaceFinished>& msg);
    void RpcScheduleWeatherChange(const std::shared_ptr<Messages::WeatherUpdate>& msg);
    void RpcBoostPurchased(const Messages::BoostPurchased& msg);
    void RpcUpdateEmotes(const Messages::SendEmote& msg);
    void RpcUpdateOpponentBoosts(const Messages::UpdateOpponentBoosts& msg);

    void OverrideInitialTyres(const std::vector<Messages::CarTickFast>& ticks);
    void ApplyFastUpdate(const std::vector<Messages::CarTickFast>& ticks, const ServerCarManager* serverCars, float dt);
    void CheckForStateChanges(const std::vector<Messages::CarTickFast>& ticks);
    void CheckForDrivingStyleChanges(const Messages::CarTickFast& tick, ClientCar& car);
    void CheckForTyreChanges(const Messages::CarTickFast& tick, ClientCar& car);
    void CheckForPitStateChanges(const Messages::CarTickFast& tick, ClientCar& car);
    void CheckForRetiredStateChanges(const Messages::CarTickFast& tick, ClientCar& car);
    void CheckForFinishedRaceChanges(const Messages::CarTickFast& tick, ClientCar& car);
    void CheckForDrsStateChanges(const Messages::CarTickFast& tick, ClientCar& car);
    void SectorFinishCommentary(ClientCar& car, int32_t lap, int32_t sector);
    void PlayCommentary(pitlune::ECommentId id, std::vector<std::string> substitutions = {}) const;
    void SafetyCarOutFeedback();
    void UpdateSafetyCarAnalyticsOnStateChange();
    void UpdateSafetyCarAnalyticsOnPitChanged(const ClientCar& car);
    void SetQualifyRanks();
    void EndAutoPitTutorial(ClientCar& car, ClientCar* otherPlayerCar);
    bool AutoPitTutorialRunning() const { return m_autoPitStopTutorialStarted && !m_autoPitStopTutorialEnded; }
    pitlune::EventRouter& Router() const;
    std::string GetCommentaryName(const ClientCar& car) const;

    ClientRaceServices m_services;
    std::shared_ptr<pitlune::GameRules> m_rules;
    TrackInfo m_trackData;
    std::shared_ptr<const ClientRaceTeamsData> m_teamsData;
    std::shared_ptr<ClientTrack> m_track;
    std::unique_ptr<ClientStatTracker> m_statTracker;
    ClientRaceEventChecker m_eventChecker;
    SafetyCarAnalytics m_safetyCarAnalytics;
    int32_t m_seed = 0;
    int32_t m_playerTeamIndex = 0;
    pitlune::RaceMode m_raceMode = pitlune::RaceMode::None;
    int32_t m_tickCount = 0;
    bool m_wasSafetyCarOnTrack = false;
    std::shared_ptr<Messages::WeatherUpdate> m_latestWeatherUpdate;
    float m_lastWeatherChangeTime = 0.0f;
    uint16_t m_highestLocalNonce = 0;
    std::map<std::string, int32_t> m_purchaseBoostCounts;
    // The store entries asked for and not yet confirmed. The popup waits a limited time; the
    // purchase does not: a confirmation the server sends after the popup closed is still taken.
    std::set<std::string> m_unansweredPurchases;
    // The store entry whose popup is open.
    std::optional<std::string> m_purchasePopup;
    float m_purchasePopupAge = 0.0f;
    RaceMessageQueue m_messages;
    std::unique_ptr<TickSmoother> m_tickSmoother;
    // The newest server tick given to the smoother: shown at the finish, which the smoother's
    // playback delay would otherwise hide.
    std::shared_ptr<Messages::RaceTickFast> m_latestServerTick;
    std::shared_ptr<INetworkingClient> m_networking;
    std::shared_ptr<IClientRaceFeatureRace> m_featureRace;
    std::shared_ptr<Quarn::Core::UDP::MessageHandle> m_forfeitHandle;
    float m_forfeitRetryLeft = 0.0f;
    float m_postRaceTimer = 0.0f;
    bool m_postRaceDisconnected = false;
    MessageFilter m_emoteFilter;
    base::EventHandle m_emoteLockHandle;
    base::EventHandle m_trackRaceStartHandle;
    QZClient::Emotes::EmoteManager m_emoteManager;
    EmoteLockOutController m_lockOutController;
    double m_fixedClock = 0.0;
    double m_emoteClockStart = 0.0;
    double m_emoteClockSeen = 0.0;
    bool m_isFirstEasyRace = false;
    bool m_autoPitStopTutorialStarted = false;
    bool m_autoPitStopTutorialEnded = false;
    pitlune::EventRouter::Handler2 m_driverFeedbackHandler;
    bool m_disposed = false;
    DebugRaceHotkeys m_debugHotkeys;
    bool m_hasDebugFinished = false;
};

}  // namespace QZSimulation
