/*
 * Keeps one initialisation object, a seed and a player count, and builds whole races or single
 * parts from them. Build creates a ServerRace, seeds and initialises it, turns the human teams
 * into bots or AI if asked, and then connects the dummy clients. The mode builders take another
 * path: CreateStartingState makes the shared state, CreateCarManager creates the cars on it, and
 * the mode receives the manager. The setters change the stored values, so call them before
 * building what should use them.
 */
#include "race/factory/RaceTemplate.h"

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "sim/cars/ServerCarFactory.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/HDebugWrapper.h"
#include "race/instance/QualifyingTimesGenerator.h"

#include <string>
#include <utility>

namespace QZSimulation {

namespace {

// The low 32 bits come round again after 2^32 ticks, about 429 seconds, so seeds taken at
// different times can be equal. The result may be negative: the bits 0xFFFFFFFF give -1.
int32_t SeedFromClock() {
    const auto ticks = static_cast<uint64_t>(base::DateTime::UtcNow().Ticks());
    return static_cast<int32_t>(static_cast<uint32_t>(ticks & 0xFFFFFFFFull));
}

// Bounds-checked access for the loadout setters; what completes the error text, as in "The
// template has no player loadout to replace". The reference is good until the list is resized.
template <typename T>
T& EntryAt(std::vector<T>& list, std::size_t index, const char* what) {
    if (index >= list.size()) {
        throw base::InvalidOperationException(std::string("The template has no ") + what + " to replace");
    }
    return list[index];
}

}  // namespace

RaceTemplate::RaceTemplate(QZServerRaceInitializationObject init, int32_t numPlayers)
    : m_init(std::move(init)), m_seed(SeedFromClock()), m_numPlayers(numPlayers) {}

TemplateRace RaceTemplate::Build(Drivers drivers) const {
    TemplateRace built;
    built.Race = std::make_unique<ServerRace>(m_init);
    ServerRace& race = *built.Race;
    // Seeded before Init, so that the set-up already runs with the template's seed.
    race.RaceState()->SetSeed(m_seed);
    race.Init();

    if (drivers != Drivers::Players) {
        // The second team is human if there is a bot rival or a second player. The botRivals list
        // may be set and yet empty, which does not count as a rival, so its presence alone is not
        // enough.
        const bool secondHumanTeam = (m_init.botRivals && !m_init.botRivals->empty()) || m_init.players.size() > 1;
        for (int32_t team = 0; team < (secondHumanTeam ? 2 : 1); ++team) {
            const auto info = race.Cars->GetTeam(team);
            // A team the race does not have is skipped.
            if (!info) continue;
            if (drivers == Drivers::Bots) {
                info->ChangeToBot();
            } else {
                info->ChangeToAI();
            }
        }
    }

    // The link and the clients refer to the race by reference. That stays good when built is
    // handed to the caller, because the race lives on the heap and only its pointer moves.
    auto link = std::make_shared<ClientToLocalServerNetworking>(race);
    race.ReplaceNetworking(link);
    // Clients follow the player count, not the number of human teams: a one-player template with a
    // bot rival has two teams converted above but gets one client here.
    for (int32_t team = 0; team < (m_numPlayers == 2 ? 2 : 1); ++team) {
        // Each client is held by pointer, so the reference given to the link survives the vector
        // growing.
        built.Clients.push_back(std::make_unique<DummyClient>(team, race));
        link->AddClient(*built.Clients.back());
    }
    return built;
}

// Without a logger in the init object, each call makes a new wrapper, so a mode and its car
// manager may hold different ones.
std::shared_ptr<RaceTemplate::Logger> RaceTemplate::ModeLogger() const {
    if (m_init.QuarnUDPLogger) return m_init.QuarnUDPLogger;
    return std::make_shared<pitlune::HDebugWrapper>();
}

std::shared_ptr<SharedRaceState> RaceTemplate::CreateStartingState() const {
    // The parts dereferenced below are checked first, so an incomplete template fails with a
    // message that names what is absent.
    if (!m_init.gameRules) throw base::ArgumentException("Rules have not been assigned in constructor");
    if (!m_init.TrackData) throw base::ArgumentException("Server Track Data is null");
    if (!m_init.layout) throw base::ArgumentException("The template has no track layout");
    const auto logger = ModeLogger();
    const Weather definition = m_init.weather ? *m_init.weather : Weather{};
    // The lambda captures the shared pointer by value, which keeps the logger alive as long as the
    // weather system holds the callback.
    auto weather = std::make_shared<WeatherSystem>(definition, m_init.gameRules->GetWetnessRates(),
                                                   [logger](std::string_view line) { logger->Log(std::string(line)); });
    const pitlune::ServerTrackData& track = *m_init.TrackData;
    auto state = std::make_shared<SharedRaceState>(m_seed, track.corneringXSpeed, track.strongStatA, track.strongStatB,
                                                   track.strongStatBalance);
    state->LapCount = track.lapcount;
    // The spans are set up before NumSpans is read, since the car map is sized by it. This works
    // on the layout object the template shares, so it is repeated there for each new state.
    m_init.layout->SetupSpans();
    m_init.layout->SetupFastSpans();
    state->m_spanCarMap = std::make_shared<SpanCarMap>(m_init.layout->NumSpans());
    state->SafetyCarState = pitlune::ESafetyCarState::NotInPlay;
    state->IsSafetyCarActive = false;
    // Both time factors start from the same value of the rules.
    state->RaceTimeScale = m_init.gameRules->TimeWarp;
    state->GameModeTimeWarp = m_init.gameRules->TimeWarp;
    state->SetWeather(std::move(weather));
    return state;
}

std::shared_ptr<ServerCarManager> RaceTemplate::CreateCarManager(const std::shared_ptr<SharedRaceState>& raceState) const {
    const auto logger = ModeLogger();
    auto cars = std::make_shared<ServerCarManager>(logger);
    // The factory is given the manager before it holds any cars. Teams are set up after the loop,
    // once every car is registered.
    for (const auto& car : ServerCarFactory(m_init, raceState, *cars, logger).CreateCars()) cars->RegisterCar(car);
    cars->SetUpTeams();
    return cars;
}

std::shared_ptr<RaceCountdownMode> RaceTemplate::CreateRaceCountdownMode(
    std::shared_ptr<INetworkingServer> networking, RaceCountdownMode::StartConditions startConditions) const {
    // The new state reaches this mode only through the car manager, as the mode takes no state of
    // its own.
    return std::make_shared<RaceCountdownMode>(startConditions, CreateCarManager(CreateStartingState()),
                                               std::move(networking));
}

std::shared_ptr<RaceInProgressMode> RaceTemplate::CreateRaceInProgressMode(
    std::shared_ptr<INetworkingServer> networking, RaceInProgressMode::StartConditions startConditions) const {
    // Made once and passed to both the car manager and the mode, so that cars and mode work on one
    // state. A second CreateStartingState call would split them.
    const auto state = CreateStartingState();
    // The manipulator the race itself would take: the working one when the init object allows
    // debug commands, else the inert one.
    const auto logger = ModeLogger();
    return std::make_shared<RaceInProgressMode>(m_init.gameRules, startConditions, CreateCarManager(state), state,
                                                m_init.CreateRaceManipulator<ServerCar>(logger), m_init.layout,
                                                std::move(networking), logger);
}

// Shared by the plain and the debug qualifying mode, whose constructors must therefore take the
// same arguments. The template can be defined here because both of its uses are in this file.
template <typename TMode>
std::shared_ptr<TMode> RaceTemplate::BuildQualifying(std::shared_ptr<INetworkingServer> networking,
                                                     QualifyingMode::StartConditions startConditions) const {
    const auto state = CreateStartingState();
    // Without liveries in the init object, two default ones stand in, one per human team.
    return std::make_shared<TMode>(
        CreateCarManager(state), std::move(networking), state,
        m_init.liveries.value_or(std::vector<pitlune::CarLiveryData>(2)), startConditions,
        std::make_shared<QualifyingTimesGenerator>(m_init.TrackData, m_init.gameRules), ModeLogger());
}

std::shared_ptr<QualifyingMode> RaceTemplate::CreateQualifyingMode(std::shared_ptr<INetworkingServer> networking,
                                                                   QualifyingMode::StartConditions startConditions) const {
    return BuildQualifying<QualifyingMode>(std::move(networking), startConditions);
}

std::shared_ptr<QualifyingModeDebug> RaceTemplate::CreateQualifyingModeDebug(
    std::shared_ptr<INetworkingServer> networking, QualifyingMode::StartConditions startConditions) const {
    return BuildQualifying<QualifyingModeDebug>(std::move(networking), startConditions);
}

std::shared_ptr<QualifyingEndCountdownMode> RaceTemplate::CreateQualifyingEndCountdownMode(
    std::shared_ptr<INetworkingServer> networking, float duration, bool hasRival, int32_t driversPerTeam) const {
    // The duration, rival flag and driver count come from the caller and are not checked against
    // the init object.
    return std::make_shared<QualifyingEndCountdownMode>(CreateCarManager(CreateStartingState()), std::move(networking),
                                                        duration, hasRival, driversPerTeam);
}

std::shared_ptr<WaitForConnectionMode> RaceTemplate::CreateWaitForConnectionMode(
    std::shared_ptr<INetworkingServer> networking,
    std::shared_ptr<WaitForConnectionMode::ConnectionStates> prevConnectionStates,
    std::shared_ptr<pitlune::SignalManager> signalManager, float connectionTimeout, float trackLoadTimeout) const {
    // Most conditions are copied from the init object, while the two timeouts come from the
    // caller. Lap count and seed have the same sources as in CreateStartingState, so the
    // conditions agree with the state behind the mode's cars.
    WaitForConnectionMode::StartConditions conditions;
    conditions.RaceType = m_init.raceType;
    conditions.Series = m_init.Series;
    conditions.ConnectionTimeout = connectionTimeout;
    conditions.TrackLoadoutTimeout = trackLoadTimeout;
    conditions.PlayerData = m_init.PlayerMatchmakingData;
    conditions.TrackDataGuid = m_init.TrackData->id;
    conditions.LapCount = m_init.TrackData->lapcount;
    conditions.MatchID = base::Guid();
    conditions.RandomSeed = m_seed;
    conditions.BotStatsImprovement = m_init.BotStatImprovementWeight;
    // The mode appends to this list; an empty one stands for "no list" so nothing is lost.
    conditions.ForfeitsBeforeMatchStart = std::make_shared<std::vector<int32_t>>();
    return std::make_shared<WaitForConnectionMode>(std::move(conditions), std::move(networking),
                                                   std::move(prevConnectionStates),
                                                   CreateCarManager(CreateStartingState()), std::move(signalManager),
                                                   ModeLogger());
}

// Takes a fresh starting state but no car manager from this template.
std::unique_ptr<SoloCarRace> RaceTemplate::CreateSoloCarRace() const {
    return std::make_unique<SoloCarRace>(m_init, CreateStartingState());
}

// Throws if the template has no players; otherwise the first entry is overwritten in place.
void RaceTemplate::SetPlayerLoadout(const pitlune::CarStats& stats) {
    EntryAt(m_init.players, 0, "player loadout") = stats;
}

void RaceTemplate::SetRivalLoadout(const pitlune::CarStats& stats) {
    // With two players the rival is the second of them, and a botRivals list is left alone even if
    // there is one.
    if (m_init.players.size() == 2) {
        m_init.players[1] = stats;
        return;
    }
    // An unset list is caught here and an empty one by EntryAt, both with the same exception type.
    // A template made with one player and no rival ends here.
    if (!m_init.botRivals) throw base::InvalidOperationException("The template has no bot rival loadout to replace");
    EntryAt(*m_init.botRivals, 0, "bot rival loadout") = stats;
}

void RaceTemplate::SetLapCount(int32_t laps) {
    // Both checks come before any change, so a refused call leaves the template as it was. A count
    // of 1 is the lowest accepted.
    if (laps < 1) throw base::ArgumentOutOfRangeException("laps", "A race has at least one lap");
    if (!m_init.TrackData) throw base::InvalidOperationException("The template has no track data");
    // The track record is shared with whoever supplied it, so the new count goes into a copy and
    // the other holders keep theirs. Starting states made later read the count from this copy.
    auto track = std::make_shared<pitlune::ServerTrackData>(*m_init.TrackData);
    track->lapcount = laps;
    m_init.TrackData = std::move(track);
}

}  // namespace QZSimulation
