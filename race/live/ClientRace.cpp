/*
 * Runs one race on the client, from the server's ready message to the disconnect after the finish.
 * The constructor copies the race's settings, Connect stores the network client, and OnTrackLoaded
 * spawns the cars and, where needed, the tick smoother. From then on FixedUpdate drives
 * everything: it handles the queued server messages in sorted order, applies a predicted tick from
 * the smoother, then updates the network. The race mode gates these steps, and once it is Finished
 * only the emotes, the network and the post-race countdown go on. Callbacks handed to cars, router
 * and helpers capture this object, so Dispose unsubscribes the outside ones.
 */
#include "race/live/ClientRace.h"

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/logging/QZUDPClientLogger.h"
#include "net/realtime/transport/SessionInfo.h"
#include "race/instance/AbstractRace.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace QZSimulation {

using pitlune::RaceMode;

// The initialisers run before the null checks in the body, so the emote limits need their own
// fallbacks for null rules: 2 messages, 3 seconds and a 5 second lock-out. A limit below 1 in the
// rules is raised to 1. Several initialisers read `m_services`, which therefore has to be declared
// ahead of those members in the class.
ClientRace::ClientRace(std::shared_ptr<pitlune::GameRules> rules, const Messages::RaceReady& raceReady,
                       TrackInfo trackData, std::shared_ptr<const ClientRaceTeamsData> teamsData,
                       ClientRaceServices services)
    : m_services(std::move(services)),
      m_eventChecker(Cars, m_services.router, [this](std::string_view text) { LogError(text); }),
      m_messages(256, m_services.settings.inboxLimit),
      m_emoteFilter(rules ? std::max(rules->EmoteMsgLimit, 1) : 2, rules ? rules->EmoteMsgTime : 3.0f,
                    rules ? rules->EmoteMsgTimeLockOut : 5.0f),
      m_emoteManager(static_cast<std::size_t>(rules ? std::max(rules->EmoteMsgLimit, 1) : 2)) {
    if (!rules) throw base::ArgumentNullException("rules");
    if (!teamsData) throw base::ArgumentNullException("teamsData");
    // Guarantees a save object, because SetEasyRace and the automatic pit-stop check dereference
    // it without a test.
    if (!m_services.save) m_services.save = std::make_shared<ClientRaceSaveFields>();
    RaceType = raceReady.RaceType;
    RemoteSimVersion = raceReady.SimVersion;
    MatchID = raceReady.MatchID.ToString();
    m_seed = raceReady.RandomSeed;
    m_playerTeamIndex = raceReady.PlayerTeamIndex;
    RivalTeamIndex = raceReady.RivalTeamIndex;
    BotStatImprovement = raceReady.BotStatImprovement;
    LapCount = raceReady.LapCount;
    SetMode(RaceMode::None);
    m_rules = std::move(rules);
    m_teamsData = std::move(teamsData);
    m_trackData = std::move(trackData);
    // Two cars a team: ten teams give 20. The stat tracker below is sized by this, so it has to be
    // set first.
    TotalCarsActive = 2 * m_teamsData->Count();
    m_statTracker = std::make_unique<ClientStatTracker>(TotalCarsActive, m_services.router,
                                                        [this](std::string_view text) { LogError(text); });
    // Taken as the zero point, so EmoteClock counts from the race's construction whatever the
    // source's own start.
    m_emoteClockStart = EmoteSource();
    // Kept in a member because Dispose has to remove the same handler, for the same three codes,
    // from the router.
    m_driverFeedbackHandler = pitlune::EventRouter::Handler2(
        [this](pitlune::EventValue event, const pitlune::EventParameter& payload) {
            using pitlune::MultiplayerEventCode;
            if (event.Number() == static_cast<int64_t>(MultiplayerEventCode::ShowDriverFeedback)) {
                OnReceivedDriverFeedback(payload);
            } else if (event.Number() == static_cast<int64_t>(MultiplayerEventCode::IgnoreDriverFeedback)) {
                OnIgnoreDriverFeedback(payload);
            } else if (event.Number() == static_cast<int64_t>(MultiplayerEventCode::AcceptDriverFeedback)) {
                OnAcceptDriverFeedback(payload);
            }
        });
    Router().AddHandlerForValues(m_driverFeedbackHandler, {pitlune::MultiplayerEventCode::ShowDriverFeedback,
                                                           pitlune::MultiplayerEventCode::IgnoreDriverFeedback,
                                                           pitlune::MultiplayerEventCode::AcceptDriverFeedback});
    // A lock-out reported by the filter starts the countdown that EmoteLockOutLeft reads. The ban
    // flag is set with it and stays set when the countdown ends.
    m_emoteLockHandle = m_emoteFilter.RegisterOnMessagingLocked([this](float lockOut) {
        m_lockOutController.Lock(lockOut);
        EverBannedFromChat = true;
    });
}

// Safe to follow an explicit Dispose, which does its work only once.
ClientRace::~ClientRace() { Dispose(); }

void ClientRace::Log(std::string_view text) const {
    if (m_services.log) {
        m_services.log(ClientRaceLogLevel::Log, text);
    } else {
        pitlune::QZLogUtil::Log(k_logSectionName, text);
    }
}

void ClientRace::LogWarning(std::string_view text) const {
    if (m_services.log) {
        m_services.log(ClientRaceLogLevel::Warning, text);
    } else {
        pitlune::QZLogUtil::LogWarning(k_logSectionName, text);
    }
}

void ClientRace::LogError(std::string_view text) const {
    if (m_services.log) {
        m_services.log(ClientRaceLogLevel::Error, text);
    } else {
        pitlune::QZLogUtil::LogError(k_logSectionName, text);
    }
}

void ClientRace::WriteSave() const {
    if (m_services.writeSave) m_services.writeSave();
}

// Falls back to the process-wide router when the services name none. Handlers are added and
// removed through this same choice, so `m_services.router` must not change during the race's life.
pitlune::EventRouter& ClientRace::Router() const {
    return m_services.router ? *m_services.router : pitlune::EventRouter::Global();
}

void ClientRace::Route(pitlune::EventValue code, const pitlune::EventParameter& payload) const {
    Router().RouteEvent(code, payload);
}

bool ClientRace::CanFocusOnPlayerDriver(int32_t driverIndex) const {
    // Three outcomes: no callback or no answer, a refusal, and permission. The first two log
    // different errors, and only permission goes on to the car, which must exist and not be
    // retired.
    const std::optional<bool> allowed = CanSwitchDrivers ? CanSwitchDrivers() : std::nullopt;
    if (!allowed) {
        LogError("FocusOnPlayerDriver error, FTUE was null!");
        return false;
    }
    if (!*allowed) {
        LogError("FocusOnPlayerDriver error, FTUE said we can't focus on drivers!");
        return false;
    }
    const ClientCar* car = Cars.GetLocalPlayerCar(driverIndex);
    return car && !car->Retired();
}

void ClientRace::FocusOnPlayerDriver(int32_t driverIndex) {
    if (CanFocusOnPlayerDriver(driverIndex)) Route(pitlune::MultiplayerEventCode::SwitchDriver, driverIndex);
}

void ClientRace::SetMode(RaceMode mode) {
    Log(base::Format("Changing mode {0} -> {1}", pitlune::ToString(m_raceMode), pitlune::ToString(mode)));
    m_raceMode = mode;
}

void ClientRace::SetSpeed(float raceSpeed, bool shouldControlAudio, const SpeedTargets& targets) {
    if (targets.localRace) {
        // The pitch runs from 0.3 at a standstill to 1.0 at normal speed: 0.5 gives 0.3 + 0.7 *
        // 0.5 = 0.65. Speeds above 1 stay at 1.0 and negative ones at 0.3.
        if (targets.race && shouldControlAudio && targets.race->InRace() && targets.setAmbientPitch)
            targets.setAmbientPitch(raceSpeed < 0.0f ? 0.3f : 0.3f + 0.7f * std::min(raceSpeed, 1.0f));
        targets.localRace->SetSpeed(raceSpeed);
    }
    // Recorded even when there is no local race to slow down or speed up.
    RaceSpeed = raceSpeed;
}

bool ClientRace::InRace() const { return m_raceMode == RaceMode::Race || m_raceMode == RaceMode::FeatureRace; }

void ClientRace::Connect(std::shared_ptr<INetworkingClient> networkingClient) {
    // Stored before the ready command, so that whatever the command reaches already finds the
    // network client in place.
    m_networking = std::move(networkingClient);
    CmdPlayerRaceReadyReceived();
}

void ClientRace::OnTrackLoaded(std::shared_ptr<ClientTrack> track) {
    // Only the first load with a track counts. Once cars exist a further call changes nothing, so
    // cars, handlers and smoother are not set up twice.
    if (Cars.NumCars() > 0 || !track) return;
    m_track = std::move(track);
    for (auto& car : m_track->SpawnCarsOnClient(*m_teamsData, DriversPerTeam, m_rules, m_playerTeamIndex, RivalTeamIndex)) {
        // The car asks the race through these callbacks at the time of need, so it sees the
        // current lap count, clock and time-outs rather than copies. They capture the race, which
        // must outlive their use. Both links are set before the car is moved into the manager.
        car->SetRaceLink(ClientCarRaceLink{
            [this] { return ConnectionRetryTimeoutTime(); },
            [this](int32_t index) { return GetPredictedPitStopTime(index); },
            [this](int32_t index) { return GetPitStopRepairTime(index); }, [this] { return LapCount; },
            [this] { return m_fixedClock; }, [this](std::string_view text) { LogError(text); }});
        car->SetAdviceLink(MakeAdviceLink());
        // In the practice race of the FTUE the rival and safety cars are inactive but still
        // registered, so car indexes and counts stay the same.
        const bool hide = (m_services.isFtueInPracticeRace && m_services.isFtueInPracticeRace() &&
                           (car->IsRival() || car->IsSafetyCar()));
        if (hide) car->Active = false;
        Cars.RegisterCar(std::move(car));
    }
    // Has to follow the last registration, because it builds the array the rank look-ups walk.
    Cars.SetUpTeams();
    m_trackRaceStartHandle = OnRaceStarted.Subscribe([this] {
        if (m_track) m_track->OnRaceStarted(Cars);
    });
    // One list per car, indexed by car index. The reserved room lets the first 64 transitions of a
    // car be added without allocating.
    DrsTransitions.assign(static_cast<std::size_t>(Cars.NumCars()), {});
    for (auto& transitions : DrsTransitions) transitions.reserve(64);
    Log("ClientRace cars set up");
    // Decided once, here: the local-host and debugging flags must be set before the track loads,
    // or no smoother exists later. The initialisation object reads the layout from `m_track`, so
    // the track has to be stored first. The seed is the one from the ready message.
    if (IsUsingTickSmoother()) {
        const QZServerRaceInitializationObject init = CloneAsServerRaceInit();
        Log(base::Format("Setting local seed to {0}", m_seed));
        m_tickSmoother = std::make_unique<TickSmoother>(init, m_seed);
    }
}

// Every callback reads the race or the services when called, not when made. A service that is not
// set gives a neutral answer: no lap time, feedback not played, a tyre threshold of 1 lap, no
// automatic pit stop.
ClientCarAdviceLink ClientRace::MakeAdviceLink() {
    ClientCarAdviceLink link;
    link.raceMode = [this] { return m_raceMode; };
    link.isSafetyCarOnTrack = [this] { return IsSafetyCarOnTrack(); };
    link.isRaining = [this] { return IsRaining(); };
    link.getWeather = [this](int32_t index) { return GetWeather(index); };
    link.timeToNextWeather = [this] { return TimeToNextWeather(); };
    link.timeUntilRain = [this] { return TimeUntilRain(); };
    link.durationNextRain = [this] { return DurationNextRain(); };
    link.worstTrackTime = [this](pitlune::ETyreType tyres) -> std::optional<float> {
        return m_services.trackLapTime ? m_services.trackLapTime(tyres, false) : std::nullopt;
    };
    link.bestTrackTime = [this](pitlune::ETyreType tyres) -> std::optional<float> {
        return m_services.trackLapTime ? m_services.trackLapTime(tyres, true) : std::nullopt;
    };
    link.playFeedback = [this](pitlune::EFeedbackId id, int32_t driver) {
        return m_services.playFeedback && m_services.playFeedback(id, driver);
    };
    link.remainingTyreLapsFeedbackThreshold = [this] {
        return m_services.remainingTyreLapsFeedbackThreshold ? m_services.remainingTyreLapsFeedbackThreshold() : 1.0f;
    };
    // All conditions must hold together: the setting is on, the race is a local easy one and the
    // tutorial is not in the save's seen list. As the list is searched at each call, marking the
    // tutorial seen stops the automatic stop from then on.
    link.automaticPitStopApplies = [this] {
        const auto& seen = m_services.save->tutorialsSeen;
        return m_services.automaticPitStopEnabled && m_services.automaticPitStopEnabled() && m_services.isLocalEasyRace &&
               m_services.isLocalEasyRace() && std::find(seen.begin(), seen.end(), k_automaticPitStopTutorial) == seen.end();
    };
    link.onAutomaticPitStop = [this] {
        if (m_services.onAutomaticPitStop) m_services.onAutomaticPitStop();
    };
    link.cmdSetPitState = [this](int32_t driver, pitlune::ETyreType tyres) { CmdSetPitState(driver, tyres); };
    return link;
}

// Without a race host in this process the client has to predict ticks itself. The debugging flag
// forces the smoother beside a local host.
bool ClientRace::IsUsingTickSmoother() const {
    return !LocalRaceHostRunning || SimSmootherDebugging;
}

QZServerRaceInitializationObject ClientRace::CloneAsServerRaceInit() const {
    QZServerRaceInitializationObject init;
    init.LiveMatch = false;
    init.Series = m_trackData.Series;
    init.layout = m_track ? m_track->Layout() : nullptr;
    init.weather = m_trackData.TrackWeather;
    init.gameRules = m_rules;
    init.TrackData = m_trackData.ServerTrackData;
    // One player team, or two when the ready message named a rival (an index of 0 or more).
    const ClientRaceTeamsData players = m_teamsData->GetPlayerTeams(RivalTeamIndex >= 0 ? 2 : 1);
    init.players = players.GetCarStats();
    init.aiTeams = m_teamsData->GetAiTeams(10).GetCarStats();
    // Default liveries, one per team, and empty secrets and player ids: this object feeds the
    // local prediction, not a live match.
    init.liveries = std::vector<pitlune::CarLiveryData>(static_cast<std::size_t>(m_teamsData->Count()));
    init.secrets = {"", ""};
    init.PlayerIDs = {"", ""};
    // One matchmaking record per player team, in the order of `players`, with a fixed name and id;
    // only the loadout is real.
    for (const auto& entry : players.AllTeams()) {
        pitlune::PlayerMatchmakingData data;
        data.Name = "NOT SET";
        data.SocialID = 0;
        data.Loadout = entry->LoadoutData;
        init.PlayerMatchmakingData.push_back(std::move(data));
    }
    init.BotStatImprovementWeight = BotStatImprovement;
    init.QuarnUDPLogger = std::make_shared<pitlune::QZUDPClientLogger>(std::string(k_logSectionName));
    return init;
}

void ClientRace::HandleNetworkMessage(const MessagePtr& message) { m_messages.Add(message); }

void ClientRace::FixedUpdate() {
    // Without a step source, about 30 steps a second.
    FixedUpdate(m_services.unscaledFixedStep ? m_services.unscaledFixedStep() : 0.033f);
}

void ClientRace::FixedUpdate(float unscaledDt) {
    m_fixedClock += unscaledDt;
    AdvanceEmotes();
    if (m_raceMode != RaceMode::Finished) {
        using Clock = std::chrono::steady_clock;
        // The clock is read only when timings are wanted; otherwise the time points are empty and
        // unused.
        const Clock::time_point start = Timings ? Clock::now() : Clock::time_point{};
        RunMessagePass();
        // The mode is tested again because a message in the pass just run may have finished the
        // race, and a predicted tick must not be applied after that.
        if (m_tickSmoother && m_raceMode != RaceMode::Finished &&
            (m_raceMode == RaceMode::RaceCountdown || InRace())) {
            const Clock::time_point predictStart = Timings ? Clock::now() : Clock::time_point{};
            if (Timings && Timings->aroundPredict) Timings->aroundPredict(true);
            auto tick = m_tickSmoother->GetTick(unscaledDt);
            if (Timings && Timings->aroundPredict) Timings->aroundPredict(false);
            const Clock::time_point predicted = Timings ? Clock::now() : Clock::time_point{};
            if (tick) {
                RpcRaceTickFast(*tick, &m_tickSmoother->CarManager());
                if (Timings) {
                    const Clock::time_point applied = Clock::now();
                    Timings->predictSeconds += std::chrono::duration<double>(predicted - predictStart).count();
                    // Apply time is the message pass plus the applying of the tick, without the
                    // prediction between them. With start 0, prediction from 2 to 5 ms and applied
                    // at 6 ms, predict gains 3 ms and apply 2 + 1 = 3 ms.
                    Timings->applySeconds += std::chrono::duration<double>((predictStart - start) + (applied - predicted)).count();
                }
            } else {
                LogError(base::Format("{0} produced no tick to display in {1} mode", "TickSmoother",
                                      pitlune::ToString(m_raceMode)));
            }
        }
    }
    // The popup lives only in the qualifying end countdown, and there only up to the limit in the
    // settings. Its age grows by unscaled time, so race speed does not stretch it.
    if (m_purchasePopup) {
        m_purchasePopupAge += unscaledDt;
        if (m_raceMode != RaceMode::QualifyingEndCountdown || m_purchasePopupAge >= m_services.settings.purchaseConfirmationLimit)
            ClosePurchasePopup();
    }
    if (m_networking) m_networking->Update();
    if (m_raceMode == RaceMode::Finished && !m_postRaceDisconnected) {
        m_postRaceTimer += unscaledDt;
        // A forfeit waits for the server's acknowledgement (bounded by the retry time-out), so a
        // lost datagram does not lose it.
        if (m_forfeitHandle && !m_forfeitHandle->WasReceived()) m_forfeitRetryLeft -= unscaledDt;
        // Settled when no forfeit was sent, when it was received, or when its retry time has run
        // out. Both this and the time limit must hold before the disconnect.
        const bool forfeitSettled = !m_forfeitHandle || m_forfeitHandle->WasReceived() || m_forfeitRetryLeft <= 0.0f;
        if (m_postRaceTimer >= k_postRaceTimeLimit && forfeitSettled) {
            Log("Disconnecting from server");
            // Makes the stop happen once: it closes this block for later steps and tells Dispose
            // not to stop the client again.
            m_postRaceDisconnected = true;
            if (m_networking) m_networking->Stop();
        }
    }
}

void ClientRace::RunMessagePass() {
    auto& pass = m_messages.TakeSorted();
    // A flood past the inbox's limit lost messages the race cannot do without: the race ends.
    if (const std::size_t dropped = m_messages.TakeDropped(); dropped > 0) {
        // Ended by hand, since the guard that empties the list is declared only after this early
        // return.
        m_messages.EndPass();
        EndWithError(base::Format("The race's inbox overflowed: {0} messages dropped past its limit of {1}", dropped,
                                  m_services.settings.inboxLimit));
        if (m_services.raceComplete) m_services.raceComplete("disconnected", LocalRaceResult);
        return;
    }
    // Every message of the pass is consumed once; the list is emptied even when a handler fails.
    struct EndPass {
        RaceMessageQueue& queue;
        ~EndPass() { queue.EndPass(); }
    } endPass{m_messages};
    for (const MessagePtr& message : pass) {
        // A message that finishes the race discards the rest of the pass; the guard still empties
        // the list.
        if (m_raceMode == RaceMode::Finished) break;
        const auto type = message ? static_cast<QZMessageTypes>(message->GetMessagePayloadType()) : QZMessageTypes{};
        // Logs the finish and the messages that are retried, leaving out the frequent sector
        // messages. A null message is not logged and goes on with a zero type.
        if (message && (type == QZMessageTypes::RaceFinished ||
                        (message->ShouldRetry() && type != QZMessageTypes::CarHasFinishedSector)))
            Log(ToString(type));
        CastAndExecuteMessage(message, type);
    }
}

void ClientRace::Update(float scaledDt) {
    (void)scaledDt;
    // Also called from FixedUpdate. AdvanceEmotes works from the time since its last advance, so
    // the two callers do not count a moment twice.
    AdvanceEmotes();
    if (m_track) m_track->Update(m_raceMode, Cars.HasAnyCarFinished());
}

void ClientRace::Dispose() {
    // The destructor calls this too, so a second call has to do nothing.
    if (m_disposed) return;
    m_disposed = true;
    m_emoteLockHandle.Unsubscribe();
    m_trackRaceStartHandle.Unsubscribe();
    Router().RemoveHandlerForValues(m_driverFeedbackHandler, {pitlune::MultiplayerEventCode::ShowDriverFeedback,
                                                              pitlune::MultiplayerEventCode::IgnoreDriverFeedback,
                                                              pitlune::MultiplayerEventCode::AcceptDriverFeedback});
    if (m_statTracker) m_statTracker->Dispose();
    if (m_networking && !m_postRaceDisconnected) m_networking->Stop();
    Log("Stopped UDP client");
}

// Puts the race values back to their start, then resets each car, and only then tells the
// listeners. The track's handler receives the cars on this event, so it must find them already
// reset.
void ClientRace::Reset() {
    HighestLap = 1;
    RaceTime = 0.0f;
    bestSectorTimes = {};
    NumWeatherChanges = 0;
    TrackWetness = 0.0f;
    Temperature = 0;
    m_lastWeatherChangeTime = 0.0f;
    m_wasSafetyCarOnTrack = false;
    for (const auto& car : Cars) car->Reset();
    OnRaceStarted.Invoke();
}

bool ClientRace::HasRival() const {
    const auto rival = RivalTeam();
    return rival && !rival->Cars().empty();
}

std::shared_ptr<pitlune::TeamInfo> ClientRace::RivalTeam() const {
    return RivalTeamIndex < 0 ? nullptr : Cars.GetTeam(RivalTeamIndex);
}

// Three times the session's retry time-out, converted from milliseconds, plus the buffer: 1000 ms
// gives (1 + buffer) * 3 seconds. Without a session the answer is a flat 3 seconds.
float ClientRace::ConnectionRetryTimeoutTime() const {
    const auto session = m_networking ? m_networking->GetSessionInfo() : nullptr;
    if (!session) return 3.0f;
    return (static_cast<float>(session->retryTimeout.load()) / 1000.0f + k_stateChangeDelayBuffer) * 3.0f;
}

// Hot code: the HUD's driver widgets ask at every refresh.
[[gnu::hot]] bool ClientRace::IsSafetyCarOnTrack() const {
    // Any pit state other than None counts as off the track, and so does a mode that is not a
    // race.
    const auto& safety = Cars.GetSafetyCar();
    return InRace() && safety && safety->PitState == pitlune::EPitState::None;
}

float ClientRace::GetPredictedPitStopTime(int32_t carIndex) const {
    // The times come from the simulation that drives the display: the smoother's cars, or the
    // local host's when it runs without smoother debugging. No simulation or an unknown index
    // gives 0.
    const ServerCarManager* cars = (!LocalRaceHostRunning || IsUsingTickSmoother())
                                       ? (m_tickSmoother ? &m_tickSmoother->CarManager() : nullptr)
                                       : LocalRaceHostCars;
    if (!cars || carIndex < 0 || carIndex >= cars->NumCars()) return 0.0f;
    return cars->GetCar(carIndex)->GetPitTyreChangeTime();
}

float ClientRace::GetPitStopRepairTime(int32_t carIndex) const {
    const ClientCar* car = Cars.TryGetCar(carIndex);
    // The penalty counts only while the car is broken down; an unknown car gives 0.
    return car && car->IsBrokenDown ? m_rules->BreakdownRepairPenaltyConstant : 0.0f;
}

bool ClientRace::IsDrsInstalledOn(int32_t carIndex) const {
    // The host's cars answer first. If the host has no cars, or the index lies outside them, the
    // question goes on to the smoother, whose absence is logged and answered with false.
    if (LocalRaceHostRunning) {
        if (LocalRaceHostCars && carIndex >= 0 && carIndex < LocalRaceHostCars->NumCars())
            return LocalRaceHostCars->IsDrsInstalledOn(carIndex);
        if (!LocalRaceHostCars)
            LogError("abstractRace is available, ServerCarManager is null. Fallback to TickSmoother check");
    }
    if (!m_tickSmoother) {
        LogError("TickSmoother is null");
        return false;
    }
    if (carIndex < 0 || carIndex >= m_tickSmoother->CarManager().NumCars()) return false;
    return m_tickSmoother->IsDrsInstalledOn(carIndex);
}

std::pair<float, float> ClientRace::GetMaxSpeedsFor(int32_t carIndex) const {
    // Unlike the DRS question, a running host does not hand over to the smoother here: no cars or
    // an unknown index gives a pair of zeros.
    if (LocalRaceHostRunning) {
        if (!LocalRaceHostCars || carIndex < 0 || carIndex >= LocalRaceHostCars->NumCars()) return {0.0f, 0.0f};
        return LocalRaceHostCars->GetMaxSpeedFor(carIndex);
    }
    if (!m_tickSmoother || carIndex < 0 || carIndex >= m_tickSmoother->CarManager().NumCars()) return {0.0f, 0.0f};
    return m_tickSmoother->GetMaxSpeedFor(carIndex);
}

const std::vector<TyreChangeRecord>& ClientRace::GetTyreRecords(int32_t carIndex) const {
    const ClientCar* car = Cars.TryGetCar(carIndex);
    // After the finish the server's result replaces the tracker's own records, car by car, as soon
    // as that car has one. The returned reference points into the result or the tracker, so it is
    // not to be held across a change of either.
    if (RaceFinished && car && car->ServerRaceResult) return car->ServerRaceResult->TyreChangeRecords;
    return m_statTracker->GetTyreRecords(carIndex);
}

void ClientRace::SetQualifyRanks() {
    // The ranks are assigned first, so that the event checker sets up from the new order.
    Cars.UpdateQualifyRanks();
    m_eventChecker.SetupCarRanks();
}

double ClientRace::EmoteSource() const {
    // Falls back to the sum of the fixed steps, in which case emote time moves only with
    // FixedUpdate.
    return m_services.unscaledTime ? m_services.unscaledTime() : m_fixedClock;
}

double ClientRace::EmoteClock() const { return EmoteSource() - m_emoteClockStart; }

void ClientRace::AdvanceEmotes() {
    const double now = EmoteClock();
    const auto dt = static_cast<float>(now - m_emoteClockSeen);
    // A second call at the same clock value, or a clock that stepped back, changes nothing. The
    // seen time stays put, so counting resumes once the clock passes it.
    if (dt <= 0.0f) return;
    m_emoteClockSeen = now;
    m_emoteManager.UpdateControllers(dt);
    m_lockOutController.UpdateController(dt);
}

float ClientRace::EmoteLockOutLeft() const {
    if (!m_lockOutController.IsLocked()) return 0.0f;
    // The controller's time left dates from the last advance, so the time since then is taken off:
    // 5.0 seconds left and 0.02 since gives 4.98. The result does not go below 0.
    const auto since = static_cast<float>(EmoteClock() - m_emoteClockSeen);
    return std::max(0.0f, m_lockOutController.TimeLeft() - since);
}

void ClientRace::SetEasyRace(int32_t easyRaceIndex) {
    // True only for easy race 0 while the save does not yet mark it as started. The save is read
    // at this call, so a later change of the mark does not alter the answer.
    m_isFirstEasyRace = easyRaceIndex == 0 && !m_services.save->m_hasStartedFirstEasyRace;
}

}  // namespace QZSimulation
