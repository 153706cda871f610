/*
 * Runs a server race as two nested state machines. Step advances the instance state from
 * ReadyToStart to ReadyToQuit, and while that state is Running each step is one tick, which
 * updates the networking and then the current mode. Finished modes are replaced through
 * ChangeMode, from waiting for connection through qualifying and the countdowns to the race
 * itself. Modes share the car manager, race state, networking and manipulator held here. Init has
 * to run before the first tick, since it creates the networking and the cars.
 */
#include "race/instance/AbstractRace.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/ServerToClientNetworking.h"
#include "sim/cars/ServerCarFactory.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/race/BackendSettings.h"
#include "sim/race/FakeSignalManager.h"
#include "sim/race/HDebug.h"
#include "sim/race/HDebugWrapper.h"
#include "sim/race/RaceLogExtensions.h"
#include "sim/race/UsernameUtil.h"
#include "race/instance/QualifyingEndCountdownMode.h"
#include "race/instance/QualifyingMode.h"
#include "race/instance/RaceCountdownMode.h"
#include "net/realtime/race/MsgFeatureRaceInit.h"
#include "race/instance/FeatureRaceInProgressMode.h"
#include "race/instance/RaceInProgressMode.h"
#include "race/instance/WaitForStartMode.h"

#include <algorithm>

namespace QZSimulation {

using pitlune::RaceMode;

namespace {

// The mask keeps the fast-changing low half of the clock. Half of the possible seeds are negative:
// low bits of 0xFFFFFFFF give -1 and 0x00000005 gives 5.
int32_t SeedFromClock() {
    // The low 32 bits of the clock's 100-ns ticks, as a signed number.
    const auto ticks = static_cast<uint64_t>(base::DateTime::UtcNow().Ticks());
    return static_cast<int32_t>(static_cast<uint32_t>(ticks & 0xFFFFFFFFull));
}

}  // namespace

// ---- Sequence of steps ----

bool AbstractRace::UpdateSequence::MoveNext() {
    // Once ended, the sequence stays ended and no longer looks at the race. The state is tested
    // before the step, so the step that reaches ReadyToQuit still returns true and the call after
    // it returns false.
    if (m_ended) return false;
    const InstanceState state = m_race->GetState();
    if (state == InstanceState::ReadyToQuit || state == InstanceState::Abort) {
        m_ended = true;
        m_current = false;
        return false;
    }
    m_race->Step();
    m_current = true;
    return true;
}

// Steps change the race itself, so a sequence cannot be rewound.
void AbstractRace::UpdateSequence::Reset() { throw base::InvalidOperationException("Specified method is not supported."); }

// ---- Construction ----

AbstractRace::AbstractRace(const QZServerRaceInitializationObject& init, bool validateSetup, Variant variant)
    : m_variant(variant), m_init(init) {
    k_defaultClusterUrl = pitlune::BackendSettings::DefaultClusterUrl();
    // The seed comes from the clock and not from init, so this constructor alone does not make a
    // race repeatable.
    m_raceState = std::make_shared<SharedRaceState>(SeedFromClock(), 0.5f, "", "", 0.5f);
    // This manager serves until SetServiceToken puts a real one in its place, so the signal
    // methods have an object to call even when no token is ever given.
    m_signalManager = std::make_shared<pitlune::FakeSignalManager>();

    m_logger = init.QuarnUDPLogger ? init.QuarnUDPLogger : std::make_shared<pitlune::HDebugWrapper>();
    m_sendRate = init.SendRate;
    RaceType = init.raceType;
    Log(base::Format("RaceType = [{0}]", RaceType));

    // Rules and track data are dereferenced further down and must be present. The layout may be
    // null: the span set-up is then skipped, and OverwriteTrackLayout can supply a layout later.
    if (!init.gameRules) throw base::ArgumentException("Rules have not been assigned in constructor");
    if (!init.TrackData) throw base::ArgumentException("Server Track Data is null");
    Rules = init.gameRules;
    m_trackLayout = init.layout;
    if (m_trackLayout) {
        m_trackLayout->SetupSpans();
        m_trackLayout->SetupFastSpans();
        m_raceState->m_spanCarMap = std::make_shared<SpanCarMap>(m_trackLayout->NumSpans());
    }

    const QZSimulation::Weather definition = init.weather ? *init.weather : QZSimulation::Weather{};
    // The lambda holds its own shared pointer, which keeps this logger alive as long as the
    // weather needs it. A later SetLogger does not change where the weather writes.
    auto logger = m_logger;
    m_raceState->SetWeather(std::make_shared<WeatherSystem>(definition, Rules->GetWetnessRates(),
                                                            [logger](std::string_view line) { logger->Log(std::string(line)); }));
    m_raceState->SetTrackMultipliers(init.TrackData->corneringXSpeed);
    m_raceState->SetTrackProfile(init.TrackData->strongStatA, init.TrackData->strongStatB,
                                 init.TrackData->strongStatBalance);
    TrackData = init.TrackData;
    m_raceState->SafetyCarState = pitlune::ESafetyCarState::NotInPlay;
    m_raceState->LapCount = init.TrackData->lapcount;

    m_botStatBuff = init.BotStatImprovementWeight;
    Log(base::Format("BotStatBuff and AiRivalStatBuff set to {0}", m_botStatBuff));
    // Every slot first gets a made-up name, so a slot without a matchmaking record, or with an
    // empty name in it, still has something to show. Records beyond the number of slots are
    // ignored.
    for (PlayerDisplay& player : m_players) player.Name = UsernameUtil::FakeUsername();
    for (std::size_t k = 0; k < init.PlayerMatchmakingData.size() && k < m_players.size(); ++k) {
        const pitlune::PlayerMatchmakingData& data = init.PlayerMatchmakingData[k];
        PlayerDisplay& player = m_players[k];
        if (!data.Name.empty()) player.Name = data.Name;
        player.SocialId = data.SocialID;
        player.Flags = data.FlagCount;
        player.Club = data.Club;
        player.Loadout = data.Loadout;
        player.MedalData = data.PlayerMedalData;
        player.FrameId = data.FrameId;
        player.HighestFlags = data.HighestFlagCount;
        player.PitPassId = data.ActivatedPitPassId;
    }

    // A feature race drops its bot rivals. The change is made in m_init, the race's own copy,
    // because the counts below and the car factory in Init read that copy, while the caller's
    // object stays as it was.
    if (RaceType == pitlune::RaceType::FeatureRace) m_init.botRivals = std::vector<pitlune::CarStats>();
    m_numPlayers = static_cast<int32_t>(m_init.players.size());
    m_numBotRivals = m_init.botRivals ? static_cast<int32_t>(m_init.botRivals->size()) : 0;
    m_numAITeams = static_cast<int32_t>(m_init.aiTeams.size());

    if (m_numBotRivals > 0) {
        // The rival's flags are generated from the highest flags of player 0, so the player's
        // matchmaking record has to be read first. They replace whatever slot 1 held.
        const auto [flags, highest] = GenerateRandomFlags(m_players[0].HighestFlags);
        m_players[1].Flags = flags;
        m_players[1].HighestFlags = highest;
        Log(base::Format("Player Flags: {0} / {1} vs Bot Rival flags: {2} / {3}", m_players[0].Flags,
                         m_players[0].HighestFlags, m_players[1].Flags, m_players[1].HighestFlags));
    }

    m_boosts = init.boosts;
    if (init.liveries) {
        m_liveries = *init.liveries;
    } else {
        // Missing liveries do not stop the race. They are logged as an error and two default
        // entries take their place.
        LogError("[WARN] No liveries provided, creating an empty array...");
        m_liveries = std::vector<pitlune::CarLiveryData>(2);
    }
    m_playerConnectionSecrets = init.secrets;
    m_clusterUrl = init.ClusterUrl.empty() ? k_defaultClusterUrl : init.ClusterUrl;
    m_series = init.Series;
    m_allowDebugCommands = init.AllowDebugCommands;
    // A match id that does not parse as a GUID is not an error here: the default Guid is used, and
    // SetServiceToken later passes it on as text.
    m_matchId = base::Guid::TryParse(init.matchId).value_or(base::Guid());
    m_createdAt = base::DateTime::UtcNow();

    if (validateSetup) ValidateSetup();

    Cars = std::make_shared<ServerCarManager>(m_logger);
    m_raceManipulator = m_init.CreateRaceManipulator<ServerCar>(m_logger);

    // Both scales start equal. SetSpeed later changes RaceTimeScale only, so GameModeTimeWarp
    // keeps the value from the rules.
    m_raceState->RaceTimeScale = Rules->TimeWarp;
    m_raceState->GameModeTimeWarp = Rules->TimeWarp;

    // Connection states exist for players only, so a bot rival has none. The emote filters below
    // are always two, whatever the player count.
    for (int32_t i = 0; i < m_numPlayers; ++i) m_previousConnectionStates->push_back(ConnectionState::Waiting);
    for (std::size_t i = 0; i < 2; ++i) {
        m_playerEmoteFilters.emplace_back(Rules->EmoteMsgLimit, Rules->EmoteMsgTime, Rules->EmoteMsgTimeLockOut);
    }

    m_featureRacePayload = FeatureRacePayloadExtensions::SetExtraPayload(RaceType, init.extraPayload);
    // This name is used for the text of the error in ThrowFeatureRaceUnavailable. Whether a
    // feature race can run is decided by a cast of the payload itself.
    if (m_featureRacePayload) m_raceTypePayload = "QZSimulation.FeatureRacePayload";
    if (RaceType == pitlune::RaceType::Regular) {
        m_raceTypePayload = "RegularRacePayload";
        Helpers::RaceLogExtensions::LogRaceInitialization(*m_logger, m_init);
    } else {
        Helpers::RaceLogExtensions::LogFeatureRaceInitialization(*m_logger, m_init);
    }
}

AbstractRace::~AbstractRace() = default;

// ---- Host contract ----

std::string AbstractRace::InstanceStateName(InstanceState state) {
    // There is no default case, so a compiler can warn when a new state is left out. A value
    // outside the enum falls through to its number as text.
    switch (state) {
        case InstanceState::ReadyToStart: return "ReadyToStart";
        case InstanceState::Starting: return "Starting";
        case InstanceState::Running: return "Running";
        case InstanceState::ReadyToStop: return "ReadyToStop";
        case InstanceState::Stopping: return "Stopping";
        case InstanceState::ReadyToQuit: return "ReadyToQuit";
        case InstanceState::Abort: return "Abort";
    }
    return std::to_string(static_cast<int32_t>(state));
}

// Must be called before the first Running step, because UpdateTick throws while the networking
// created here is missing. Cars are registered one by one before SetUpTeams, which gets no list of
// its own and works from what the manager holds.
void AbstractRace::Init() {
    m_networking = std::make_shared<ServerToClientNetworking>(*this, m_logger, m_numPlayers, m_sendRate,
                                                              m_playerConnectionSecrets);
    const auto created = ServerCarFactory(m_init, m_raceState, *Cars, m_logger).CreateCars();
    for (const CarPtr& car : created) {
        // Set before the car is registered, so the manager never holds a car in this race that can
        // still break down or collide.
        if (IsFtue()) car->DisableBreakdownsAndCollisions = true;
        Cars->RegisterCar(car);
    }
    Cars->SetUpTeams();
    m_raceState->BestPossibleLapTime = TrackData->bestSoftTime;
    if (!IsFtue()) {
        AddAIBoosts();
        // The buff is stored as a percentage and passed as a fraction: 40 becomes 0.4. The cast
        // comes before the division, since 40 / 100 in integers would be 0.
        AddBotStatImprovementBoost(*Rules, static_cast<float>(m_botStatBuff) / 100.0f);
    }
}

void AbstractRace::Start() {
    // The state is set first, so that a state change made while the first mode is being entered is
    // not overwritten afterwards.
    SetState(InstanceState::Running);
    ChangeMode(RaceMode::WaitingForConnection);
}

std::shared_ptr<INetworkingServer::SessionList> AbstractRace::GetSessions() const {
    // Null until Init has created the networking, so a host that asks early has to check the
    // result.
    return m_networking ? m_networking->GetSessions() : nullptr;
}

void AbstractRace::SetId(uint8_t id) {
    m_instanceId = id;
    // The id is promoted to int and printed as a number, not as a character: id 7 gives the prefix
    // "[#7] ".
    HDebug::SetSessionID("[#" + std::to_string(id) + "] ");
}

void AbstractRace::SetLogger(std::shared_ptr<Logger> logger) {
    // A null logger is ignored and the current one kept, so m_logger can be used without a check.
    if (logger) m_logger = std::move(logger);
}

void AbstractRace::SetServiceToken(std::string token) {
    m_serviceToken = std::move(token);
    // The cluster URL and match id were fixed in the constructor. The former manager is replaced
    // whole, so signals still queued in it can no longer be fetched through this race.
    m_signalManager = std::make_shared<pitlune::SignalManager>(m_clusterUrl, m_serviceToken, m_matchId.ToString(),
                                                               m_logger);
}

// Returns true on every path, for a null signal and for one of the wrong type as well, so the
// result does not tell the host whether a response was handled.
bool AbstractRace::SendSignal(const std::shared_ptr<Signal>& signal) {
    if (!signal) return true;
    if (const auto* response = dynamic_cast<const pitlune::SignalManager::HttpResponseSignal*>(signal.get())) {
        m_signalManager->HandleResponse(*response);
    } else {
        LogError("SendSignal expects an HTTP response signal; the signal was ignored");
    }
    return true;
}

std::vector<std::shared_ptr<AbstractRace::Signal>> AbstractRace::ReceiveSignals() {
    return m_signalManager->GetAllQueuedSignals();
}

bool AbstractRace::TryReceiveSignal(std::shared_ptr<Signal>& signal) {
    // The caller's pointer is overwritten even when the queue is empty. It is then null and the
    // method returns false.
    signal = m_signalManager->GetSignal();
    return signal != nullptr;
}

void AbstractRace::SetState(InstanceState state) {
    // Logged before the assignment, while the old state can still be read. Any state is accepted:
    // the order of states is kept by the callers, mainly Step.
    Log(base::Format("STATE CHANGE: {0} => {1}", InstanceStateName(m_instanceState), InstanceStateName(state)));
    m_instanceState = state;
}

// Makes at most one move of the instance state per call. From ReadyToStart the first step only
// sets Starting, the second calls Start, and the third is the first tick. ReadyToQuit and Abort
// are end states in which a step does nothing.
void AbstractRace::Step() {
    switch (m_instanceState) {
        case InstanceState::ReadyToStart: SetState(InstanceState::Starting); break;
        case InstanceState::Starting: Start(); break;
        case InstanceState::Running: UpdateTick(); break;
        case InstanceState::ReadyToStop: SetState(InstanceState::Stopping); break;
        case InstanceState::Stopping: Stop(); break;
        default: break;
    }
}

// Takes no step when the race is already in the wanted mode. If the race ends first, the method
// returns without having reached it, so a caller that depends on the mode must check Mode()
// afterwards.
void AbstractRace::RunUntil(RaceMode mode) {
    UpdateSequence steps = RunNextUpdate();
    while (Mode() != mode) {
        if (!steps.MoveNext()) return;
        if (m_instanceState == InstanceState::ReadyToQuit || m_instanceState == InstanceState::Abort) return;
    }
}

void AbstractRace::RunImmediate() {
    // A new sequence on each pass is enough, because all progress is kept in the race and a
    // sequence holds little more than its own ended flag.
    while (RunNextUpdate().MoveNext()) {
    }
}

void AbstractRace::Abort() {
    // The cars forfeit before the mode changes, so the finish event and the final log already see
    // them as forfeited. Despite the name, the instance state becomes ReadyToStop and not Abort,
    // so Stop still runs and sends the result.
    for (const CarPtr& car : *Cars) car->ForfeitRace();
    Log("Server Abort was called.");
    ChangeMode(RaceMode::Finished);
}

// ---- The tick ----

void AbstractRace::UpdateTick() {
    if (!m_networking) throw base::NullReferenceException("The race has no networking");
    m_networking->Update();
    // The local pointer keeps the mode alive through its own Update, even if that update causes a
    // ChangeMode which releases m_currentMode. For the same reason m_currentMode is tested again
    // before the switch.
    if (const std::shared_ptr<IRaceMode> mode = m_currentMode) {
        mode->Update(k_tickRate);
        if (m_currentMode) {
            // At most one mode change is made here per tick. The new mode is entered at once but
            // gets its first Update on the next tick.
            switch (Mode()) {
                case RaceMode::WaitingForConnection:
                    if (m_currentMode->IsFinished()) ChangeMode(RaceMode::Qualifying);
                    break;
                case RaceMode::Qualifying:
                    if (m_currentMode->IsFinished()) ChangeMode(RaceMode::QualifyingEndCountdown);
                    break;
                case RaceMode::QualifyingEndCountdown:
                    if (m_currentMode->IsFinished()) ChangeMode(RaceMode::RaceCountdown);
                    break;
                case RaceMode::RaceCountdown:
                    if (m_currentMode->IsFinished()) {
                        ChangeMode(RaceType == pitlune::RaceType::FeatureRace ? RaceMode::FeatureRace
                                                                              : RaceMode::Race);
                    }
                    break;
                case RaceMode::Race:
                case RaceMode::FeatureRace:
                    // A finished race does not leave its mode straight away. Every further tick
                    // comes back here until the mode becomes Finished.
                    if (m_currentMode->IsFinished()) MatchFinishedUpdate(k_tickRate);
                    break;
                default: break;
            }
        }
    }
    // Runs on every tick, also when there is no current mode.
    PostUpdate();
}

void AbstractRace::MatchFinishedUpdate(float dt) {
    // Called again on each tick while the report is pending, so it has to bear repeated calls. The
    // timer is the way out if no report succeeds: with a time-out of 10 and a tick of 0.1, the
    // race gives up after about 100 ticks.
    ReportResultAndFinish();
    m_raceFinishingTimer += dt;
    if (m_raceFinishingTimer >= EndMatchTimeOut()) {
        LogError(base::Format("endmatch request has timed out after {0} seconds. ", EndMatchTimeOut()) +
                 "The simulation is now shutting down without being certain that results have been reported.");
        ChangeMode(RaceMode::Finished);
    }
}

// ---- Modes ----

RaceMode AbstractRace::Mode() const { return m_currentMode ? m_currentMode->AsEnum() : m_raceMode; }

void AbstractRace::ChangeMode(RaceMode newMode) {
    const RaceMode oldMode = Mode();
    // Asking for the current mode does nothing, so a second request for Finished does not raise
    // OnRaceFinished or set the state again.
    if (newMode == oldMode) return;
    Log(base::Format("RACE MODE CHANGE: {0} => {1}", oldMode, newMode));
    // The member is emptied before Exit runs. During Exit, Mode() therefore answers from
    // m_raceMode, which still names the mode being left, and the local pointer keeps the object
    // alive until Exit returns.
    if (const std::shared_ptr<IRaceMode> leaving = std::exchange(m_currentMode, nullptr)) leaving->Exit();
    // Raised after qualifying has exited and before the next mode is built, so whatever the
    // listeners change is in place when CreateRaceMode reads the cars.
    if (oldMode == RaceMode::Qualifying) OnQualifyingFinished.Invoke();
    if (newMode == RaceMode::Finished) {
        OnRaceFinished.Invoke();
        // Finished has no mode object. The change of state ends the ticks, and the following steps
        // lead to Stop.
        SetState(InstanceState::ReadyToStop);
        Helpers::RaceLogExtensions::LogRaceFinished(*m_logger, *Cars);
    } else if (newMode != RaceMode::None) {
        m_currentMode = CreateRaceMode(newMode);
    }
    // The new mode is already the current one when it is entered, so a call to Mode() from within
    // Enter gives the new mode.
    if (m_currentMode) m_currentMode->Enter();
    m_raceMode = newMode;
}

// Start conditions are read from the weather, cars and rules at the moment of the change, so a
// mode must be created when it is due and not ahead of time. A mode without a case gives null, and
// ChangeMode then enters nothing.
std::shared_ptr<IRaceMode> AbstractRace::CreateRaceMode(RaceMode mode) {
    WeatherSystem& weather = Weather();
    switch (mode) {
        case RaceMode::Qualifying: {
            std::array<pitlune::WeatherType, 3> kinds{weather.GetWeather(0), weather.GetWeather(1),
                                                      weather.GetWeather(2)};
            std::array<float, 3> temperatures{weather.GetTemperature(0), weather.GetTemperature(1),
                                              weather.GetTemperature(2)};
            // The three intervals go with the three forecast entries: entry 0 gets the time left
            // until the next change, entries 1 and 2 their durations.
            const float toChange = weather.GetTimeToNextWeather();
            const float duration1 = weather.GetWeatherDuration(1);
            const float duration2 = weather.GetWeatherDuration(2);
            QualifyingMode::StartConditions conditions;
            conditions.MaxQualifyingAnimSeconds = k_qualifyingAnimTimeout;
            conditions.DisconnectUnresponsivePlayers = LiveMatch();
            conditions.NumPlayers = m_numPlayers;
            conditions.QualifyingWeather = weather.QualifyingWeather();
            conditions.QualifyingTemperature = weather.QualifyingTemperature();
            conditions.TimeInRaceUntilRain = weather.GetTimeToNextRain();
            conditions.DurationInSecondsOfNextRain = weather.GetDurationOfNextRain();
            conditions.TimeInRaceUntilChange = toChange;
            conditions.RaceForecast = kinds;
            conditions.RaceTemperatureForecast = temperatures;
            conditions.RaceWeatherIntervals = {toChange, duration1, duration2};
            // The generator is also kept in the race's own member, so it outlives the qualifying
            // mode. Each new qualifying mode replaces it.
            timesService = std::make_shared<QualifyingTimesGenerator>(TrackData, Rules);
            return std::make_shared<QualifyingMode>(Cars, m_networking, m_raceState, m_liveries, conditions,
                                                    timesService, m_logger);
        }
        case RaceMode::QualifyingEndCountdown:
            return std::make_shared<QualifyingEndCountdownMode>(Cars, m_networking,
                                                                Rules->QualificationEndCountdown,
                                                                PlayerAndRivalCount() > 1, DriversPerTeam());
        case RaceMode::RaceCountdown: {
            RaceCountdownMode::StartConditions conditions;
            conditions.Duration = Rules->RaceStartCountdown;
            conditions.Wetness = weather.m_trackWetness;
            conditions.Temperature = weather.CurrentTemperature();
            conditions.TimeUntilRain = weather.GetTimeToNextRain();
            conditions.DurationInSecondsOfNextRain = weather.GetDurationOfNextRain();
            conditions.StartingTyresHaveBeenSet = Cars->HaveInitialTyresBeenSet();
            return std::make_shared<RaceCountdownMode>(conditions, Cars, m_networking);
        }
        case RaceMode::Race: {
            RaceInProgressMode::StartConditions conditions;
            conditions.StartingTyresHaveBeenSet = Cars->HaveInitialTyresBeenSet();
            conditions.ScalePhysicsTickWithTimeScale = IsFtue();
            return std::make_shared<RaceInProgressMode>(Rules, conditions, Cars, m_raceState,
                                                        m_raceManipulator, m_trackLayout, m_networking, m_logger);
        }
        case RaceMode::WaitingForConnection:
            // The lambda holds a bare pointer to the race, so the start mode must not outlive it.
            return CreateStartMode([this] { OnConnectionModeExit(); });
        case RaceMode::FeatureRace: {
            // The cast gives null both for a missing payload and for one of another type. The
            // throw below never returns, which is why the payload can be dereferenced after it.
            const auto payload = std::dynamic_pointer_cast<FeatureRacePayload>(m_featureRacePayload);
            if (!payload) ThrowFeatureRaceUnavailable();
            FeatureRaces::FeatureRaceInProgressMode::StartConditions conditions;
            conditions.StartingTyresHaveBeenSet = Cars->HaveInitialTyresBeenSet();
            conditions.IsLocalRace = !LiveMatch();
            conditions.RaceChallenges = FeatureRaceChallenges(*payload);
            conditions.IsOneDriverRace = payload->IsOneDriverRace;
            // The mode shares the race's manipulator rather than taking a fresh enabled one: the
            // debug commands (forced overtakes, temporary stats) reach the race's manipulator, and
            // only the one the mode's director updates makes them take effect. Without debug
            // commands nothing ever asks a manipulator for anything, so the race is the same.
            return std::make_shared<FeatureRaces::FeatureRaceInProgressMode>(
                Rules, std::move(conditions), Cars, m_raceState, m_raceManipulator, m_trackLayout,
                m_networking, m_logger);
        }
        default: return nullptr;
    }
}

// A feature-race mode or set-up message asked of a race that carries no feature-race payload
// (a regular race switched to the feature-race mode, or its race type changed after construction).
void AbstractRace::ThrowFeatureRaceUnavailable() const {
    // An empty name is printed as null, so the message tells a race without any payload from one
    // with the payload of a regular race.
    throw base::ArgumentException(base::Format("Can't create Feature Race: Payload [{0}] doesn't match Race Type [{1}]!",
                                               m_raceTypePayload.empty() ? "null" : m_raceTypePayload,
                                               pitlune::RaceType::FeatureRace));
}

void AbstractRace::OnConnectionModeExit() {
    // Other race types need no extra message. A feature race sends its challenges to client 0
    // alone, at the end of the connection phase.
    if (RaceType != pitlune::RaceType::FeatureRace) return;
    const auto payload = std::dynamic_pointer_cast<FeatureRacePayload>(m_featureRacePayload);
    if (!payload) ThrowFeatureRaceUnavailable();
    m_networking->SendMessageToClient(std::make_shared<FeatureRaces::Messages::MsgFeatureRaceInit>(
                                          payload->IsOneDriverRace, FeatureRaceChallenges(*payload)),
                                      0);
}

std::vector<std::shared_ptr<FeatureRaces::RaceChallenges::RaceChallengeBase>> AbstractRace::FeatureRaceChallenges(
    const FeatureRacePayload& payload) const {
    const auto cardId = [](const pitlune::CardIdentifier& card) {
        // An empty Guid means that no card is set. It becomes an empty optional, so the challenges
        // do not get an empty string as if it were a card's id.
        return card.Guid.empty() ? std::optional<std::string>() : std::optional<std::string>(card.Guid);
    };
    // Challenges are built from the loadout of player 0 only, the same player who receives the
    // init message.
    const pitlune::TeamLoadoutData& loadout = m_players[0].Loadout;
    return FeatureRacePayloadExtensions::GetSimChallenges(payload, cardId(loadout.m_driver1Component),
                                                          cardId(loadout.m_driver2Component));
}

std::shared_ptr<IRaceMode> AbstractRace::CreateStartMode(std::function<void()> onExitCallback) {
    WaitForStartMode::StartConditions conditions;
    conditions.RaceType = RaceType;
    // Slot 1 describes the opponent whether it is a player or a bot, which is why the constructor
    // fills it for bots too. The false leaves the pit pass id out of what the client is told.
    conditions.Rival = DisplayRecord(1, false);
    conditions.TrackDataGuid = TrackData->id;
    conditions.LapCount = LapCount();
    // Read from the table in use and not from the init object, so the client is told the seed that
    // this race really draws from.
    conditions.SeedToSendToClient = m_raceState->LookupTable->Seed();
    conditions.OnExitCallback = std::move(onExitCallback);
    return std::make_shared<WaitForStartMode>(m_networking, std::move(conditions), Cars, m_logger, true);
}

pitlune::PlayerMatchmakingData AbstractRace::DisplayRecord(std::size_t team, bool withPitPass) const {
    // A team beyond the player slots throws std::out_of_range here.
    const PlayerDisplay& player = m_players.at(team);
    return pitlune::PlayerMatchmakingData(player.Name, player.SocialId, player.Flags, player.Club, player.Loadout,
                                          player.MedalData, player.FrameId, player.HighestFlags,
                                          withPitPass ? player.PitPassId : std::string());
}

// ---- Speed, grid and debug operations ----

void AbstractRace::SetSpeed(float speed) {
    m_speed = speed;
    // The scale is worked out from the rules each time, so calls do not build on each other: with
    // a TimeWarp of 2, speed 3 gives 6, and speed 1 after that gives 2 again.
    m_raceState->RaceTimeScale = Rules->TimeWarp * speed;
}

void AbstractRace::DebugReRollCrashSystem() {
    // The chances are rolled before the selection, which would otherwise still meet the old ones.
    // Only cars of type AI are offered to it, and a factory is made on the spot because the race
    // keeps none.
    m_raceState->LookupTable->DebugReRollCrashChances();
    std::vector<CarPtr> aiCars;
    for (const CarPtr& car : Cars->CarsOfType(pitlune::ECarType::AI)) aiCars.push_back(car);
    ServerCarFactory(m_init, m_raceState, *Cars, m_logger).SelectCarsToCrash(aiCars);
}

void AbstractRace::DebugReRollBreakdownSystem() {
    // The same order as for crashes: new chances first, then a new selection among the AI cars.
    m_raceState->LookupTable->DebugReRollBreakdownChances();
    std::vector<CarPtr> aiCars;
    for (const CarPtr& car : Cars->CarsOfType(pitlune::ECarType::AI)) aiCars.push_back(car);
    ServerCarFactory(m_init, m_raceState, *Cars, m_logger).SelectCarsToBreakdown(aiCars);
}

void AbstractRace::DebugBreakdownLeadingAICar() {
    // A copy is sorted, so the manager's own order stays as it is. The stable sort keeps that
    // order for cars of equal rank.
    std::vector<CarPtr> byRank(Cars->begin(), Cars->end());
    std::stable_sort(byRank.begin(), byRank.end(),
                     [](const CarPtr& a, const CarPtr& b) { return a->RaceRank() < b->RaceRank(); });
    for (const CarPtr& car : byRank) {
        // The car is chosen by this flag and not by its type. If the cars ranked 1 and 2 are not
        // waiting to break down and the one ranked 3 is, the third one stops.
        if (!car->IsWaitingToBreakDown()) continue;
        car->Breakdown();
        Log(base::Format("Breakdown triggered for car: {0}", *car));
        return;
    }
    LogError("No more cars available to breakdown!");
}

void AbstractRace::OverwriteTrackLayout(std::shared_ptr<QZSimulation::TrackLayout> layout) {
    m_trackLayout = std::move(layout);
    if (m_trackLayout) {
        m_trackLayout->SetupSpans();
        // The map is sized by the number of spans, so it is replaced together with the layout and
        // before the cars are given the new one. Modes created later receive the new layout, while
        // one already running was given the previous pointer.
        m_raceState->m_spanCarMap = std::make_shared<SpanCarMap>(m_trackLayout->NumSpans());
    }
    for (const CarPtr& car : *Cars) car->SetLayout(m_trackLayout);
}

void AbstractRace::OverrideGridPositions(const std::vector<int32_t>& carIndices) {
    std::vector<int32_t> grid;
    for (int32_t index : carIndices) {
        // Index 0 is the safety car and takes no grid place: {0, 5, 3} becomes {5, 3}, with car 5
        // in front.
        if (index != 0) grid.push_back(index);
    }
    Cars->SetStartingPositions(grid);
    // The safety car has no grid slot: it waits in the pit lane.
    for (const CarPtr& car : *Cars) {
        if (car->IsSafetyCar()) continue;
        // Each step needs the one before: SetStartingPositions gives the qualifying rank, the rank
        // gives the place on the track, and the place gives the distance. The race rank is updated
        // last, once all cars have moved.
        car->TeleportToStartingPosition(car->QualifyingRank());
        car->UpdateTrackDistance();
    }
    Cars->UpdateRaceRank();
}

void AbstractRace::DebugRestartRace() {
    // The cast gives null when there is no mode or a different one, so outside a race mode this
    // call does nothing.
    if (auto* race = dynamic_cast<RaceInProgressMode*>(m_currentMode.get())) race->Reset();
    if (auto* race = dynamic_cast<FeatureRaces::FeatureRaceInProgressMode*>(m_currentMode.get())) race->Reset();
}

// ---- Stop ----

void AbstractRace::Stop() {
    // Called on each step while the state is Stopping. The result message is built and sent anew
    // every time until the time-out below has run down, so clients must expect to receive it more
    // than once.
    try {
        auto message = std::make_shared<Messages::RaceFinished>(static_cast<uint8_t>(m_winningTeam));
        message->player0JoinedMatch = m_playersJoinedMatch[0];
        message->player1JoinedMatch = m_playersJoinedMatch[1];
        const auto states = m_networking->GetConnectionState();
        // Any state other than Connected counts as a forfeit, Waiting included. With a single
        // player there is no second state, and player1Forfeited keeps its default.
        if (states && !states->empty()) message->player0Forfeited = (*states)[0] != ConnectionState::Connected;
        if (states && states->size() > 1) message->player1Forfeited = (*states)[1] != ConnectionState::Connected;
        // The score array has to be allocated before the loop writes into it. Each score is
        // narrowed to one byte, so it has to lie between 0 and 255.
        message->AllocateTeamScores(Cars->NumTeams());
        for (int32_t team = 0; team < Cars->NumTeams(); ++team) {
            (*message->teamScores)[static_cast<std::size_t>(team)] = static_cast<uint8_t>(Cars->GetTeamScore(team));
        }
        std::vector<Messages::CarRaceResultRecord> records;
        for (const CarPtr& car : *Cars) {
            // The safety car gets no result record: a field of 15 cars gives 14 records.
            if (car->IsSafetyCar()) continue;
            Messages::CarRaceResultRecord record;
            record.CarIndex = car->CarIndex();
            record.CarFinishRank = static_cast<uint8_t>(car->FinalRaceRank);
            record.TyreChangeRecords = car->TyreChangeRecords();
            record.BestLapTime = car->BestLapTime();
            record.BestPitTime = car->BestPitStopTime();
            records.push_back(std::move(record));
        }
        message->SetResultRecords(std::move(records));
        m_networking->SendMessageToClients(message);
        // Counts down by one tick per step. With a time-out of 1 and a tick of 0.1 the message
        // goes out about ten times before the race is ready to quit.
        m_raceEndMessageTimeout += -k_tickRate;
        if (m_raceEndMessageTimeout <= 0.0f) SetState(InstanceState::ReadyToQuit);
    } catch (const std::exception& error) {
        LogError(std::string("Exception thrown in Stop() ") + error.what());
        // An exception ends the race at once. If the state stayed at Stopping, a host that steps
        // until ReadyToQuit could repeat the same failure for ever.
        SetState(InstanceState::ReadyToQuit);
    }
}

// ---- Small accessors ----

std::shared_ptr<pitlune::TeamInfo> AbstractRace::Team(int32_t teamIndex) const {
    auto team = Cars->GetTeam(teamIndex);
    // The manager answers an unknown index with null. Here it becomes an exception, so callers can
    // use the result without a check.
    if (!team) throw base::IndexOutOfRangeException();
    return team;
}

ServerCar& AbstractRace::CarOf(int32_t teamIndex, int32_t driverIndex) const {
    // A search over all cars, since team and driver do not give a position in the manager. The
    // method returns a reference and cannot report a miss by null, so it throws.
    for (const CarPtr& car : *Cars) {
        if (car->TeamIndex() == teamIndex && car->DriverIndex() == driverIndex) return *car;
    }
    throw base::NullReferenceException("No car controller found for team " + std::to_string(teamIndex) +
                                          ", driver " + std::to_string(driverIndex));
}

ServerCar& AbstractRace::CarAtIndex(int32_t carIndex) const { return Cars->CarAtIndex(carIndex); }

uint16_t AbstractRace::LatestStartingTyreNonce(int32_t team, int32_t driver) const {
    // Two entries per team: team 1, driver 0 is entry 2. The driver must be 0 or 1, since driver 2
    // of team 0 would also give entry 2 and at() would not notice. It throws only past the end of
    // the array.
    return m_latestStartingTyreNonce.at(static_cast<std::size_t>(team * 2 + driver));
}

uint16_t AbstractRace::LatestDrivingStyleNonce(int32_t team, int32_t driver) const {
    // The same team * 2 + driver index, into an array of its own, so a new driving style does not
    // affect the nonce of the starting tyres.
    return m_latestDrivingStyleNonce.at(static_cast<std::size_t>(team * 2 + driver));
}

uint16_t AbstractRace::LatestPitStateNonce(int32_t team, int32_t driver) const {
    return m_latestPitStateNonce.at(static_cast<std::size_t>(team * 2 + driver));
}

int32_t AbstractRace::PurchaseBoostCount(int32_t player, const std::string& storeEntryId) const {
    const auto& counts = m_purchaseBoostCounts.at(static_cast<std::size_t>(player));
    // Uses find and not the index operator, so asking about an entry that was never bought adds
    // nothing and gives 0. An unknown player throws on the line above.
    const auto found = counts.find(storeEntryId);
    return found == counts.end() ? 0 : static_cast<int32_t>(found->second.size());
}

}  // namespace QZSimulation
