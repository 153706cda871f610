/*
 * Builds a simulated race in process, publishes it as m_race, and advances it step by step until
 * it has stopped. CreateInit gathers the set-up data; CreateRace and CreateFTUERace turn it into a
 * race, subscribe to its finish and return the ready message a client race is made from. StartRace
 * then adds a task that FixedStep drives through StepTask. m_race is the shared pivot: replacing
 * or clearing it is what retires an old task. A race must therefore be created before it is
 * started, connected to or given a local client race.
 */
#include "race/live/local/FakeServer.h"

#include "base/DeepCopy.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonReader.h"
#include "foundation/logging/QZLogUtil.h"
#include "net/realtime/codec/ByteWriter.h"
#include "race/instance/FTUERace.h"
#include "race/instance/LocalRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "sim/race/UsernameUtil.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace QZSimulation {

// One ticking task: it ticks the race it started while the host still holds that race.
struct FakeServer::Task {
    // Shared ownership keeps the race alive for the whole step even if the host drops it in
    // mid-tick. The race is released when the ended task is erased.
    std::shared_ptr<AbstractRace> race;
    bool stopping = false;
    bool ended = false;
};

// Service functions may be left empty: the methods here test each one before calling it and fall
// back to a default such as 0, an empty list or a default-made loadout.
FakeServer::FakeServer(Services services) : m_services(std::move(services)) {}

// Defaulted here rather than in the header because m_tasks holds unique_ptr<Task>, and deleting a
// Task needs the complete type, which only this source file defines.
FakeServer::~FakeServer() = default;

// A log service takes over completely. Without one, only Error keeps its own level; other levels
// go to the plain log.
void FakeServer::Log(ClientRaceLogLevel level, std::string_view text) const {
    if (m_services.log) return m_services.log(level, text);
    if (level == ClientRaceLogLevel::Error) return pitlune::QZLogUtil::LogError("FakeServer", text);
    pitlune::QZLogUtil::Log("FakeServer", text);
}

// Keeps the low 32 bits of a 100-ns tick count, so the seed may be negative: a low word of
// 0xFFFFFFFF becomes -1. That word wraps after 2^32 ticks, about 429 seconds, so seeds do not grow
// steadily with time.
int32_t FakeServer::UtcSeed() const {
    const int64_t ticks = m_services.utcTicks
                              ? m_services.utcTicks()
                              : std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count() / 100 +
                                    621355968000000000LL;
    // Masking in unsigned arithmetic picks the low bits without a signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu));
}

// Expects loadoutStats in a fixed order: player first, then the rival if there is one, then the AI
// teams. With five entries and a rival, entry 1 becomes the bot rival and entries 2 to 4 the AI
// teams; without a rival, entries 1 to 4 are all AI. Entry 0 is not read here, since the player's
// stats arrive through `players`.
QZServerRaceInitializationObject FakeServer::CreateInit(pitlune::RaceType raceType, std::shared_ptr<pitlune::GameRules> rules,
                                                        const ClientTrackData& trackData, std::shared_ptr<TrackLayout> layout,
                                                        std::shared_ptr<Weather> weather,
                                                        const std::vector<pitlune::CarStats>& loadoutStats, bool hasRival,
                                                        std::vector<pitlune::CarStats> players,
                                                        std::vector<pitlune::PlayerMatchmakingData> playerInfo,
                                                        std::vector<std::string> playerIds) const {
    QZServerRaceInitializationObject init;
    init.LiveMatch = false;
    init.raceType = raceType;
    init.AllowDebugCommands = true;
    init.Series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    // A layout passed in wins over the track's own. The result can still be null when there is no
    // layout service or it finds none.
    if (!layout && m_services.layoutFor) layout = m_services.layoutFor(trackData.TrackLayoutGuid());
    init.layout = std::move(layout);
    init.weather = std::move(weather);
    init.gameRules = std::move(rules);
    // The race's own copy: every race on the track shares the client track's record.
    init.TrackData = std::make_shared<pitlune::ServerTrackData>(base::DeepCopy(*trackData.ServerTrackData));
    init.players = std::move(players);
    const std::size_t aiFrom = hasRival ? 2 : 1;
    // A rival without stats of its own leaves the bot list empty instead of reading past the end.
    if (hasRival && loadoutStats.size() > 1) {
        init.botRivals = std::vector<pitlune::CarStats>{loadoutStats[1]};
    } else {
        init.botRivals = std::vector<pitlune::CarStats>{};
    }
    for (std::size_t i = aiFrom; i < loadoutStats.size(); ++i) init.aiTeams.push_back(loadoutStats[i]);
    std::vector<std::shared_ptr<pitlune::BoostRaceData>> boosts =
        m_services.playerBoosts ? m_services.playerBoosts() : std::vector<std::shared_ptr<pitlune::BoostRaceData>>{};
    // One boost list per side: the player's, then an empty one, so a rival brings no boosts.
    init.boosts = {boosts, {}};
    init.liveries = std::vector<pitlune::CarLiveryData>(hasRival ? 2 : 1);
    init.secrets = {"", ""};
    init.PlayerMatchmakingData = std::move(playerInfo);
    init.PlayerIDs = std::move(playerIds);
    return init;
}

Messages::RaceReady FakeServer::CreateRegularRace(std::shared_ptr<pitlune::GameRules> rules, const ClientTrackData& trackData,
                                                  std::shared_ptr<TrackLayout> layout, std::shared_ptr<Weather> weather,
                                                  const std::vector<pitlune::TeamLoadoutData>& loadouts,
                                                  const std::vector<pitlune::CarStats>& carStats, bool hasRival, int32_t seed,
                                                  bool isDebug, int32_t driversPerTeam) {
    return CreateRace(pitlune::RaceType::Regular, "{}", std::move(rules), trackData, std::move(layout), std::move(weather), loadouts,
                      carStats, hasRival, seed, isDebug, driversPerTeam);
}

// Shared path of the seeded local races. It replaces m_race, so a task still ticking an earlier
// race ends at its next step. The player is entry 0 of both loadouts and carStats, and a rival is
// entry 1.
Messages::RaceReady FakeServer::CreateRace(pitlune::RaceType raceType, const std::string& payloadJson,
                                           std::shared_ptr<pitlune::GameRules> rules, const ClientTrackData& trackData,
                                           std::shared_ptr<TrackLayout> layout, std::shared_ptr<Weather> weather,
                                           const std::vector<pitlune::TeamLoadoutData>& loadouts,
                                           const std::vector<pitlune::CarStats>& carStats, bool hasRival, int32_t seed,
                                           bool isDebug, int32_t driversPerTeam) {
    // Both lists are indexed at 0 below, so an empty one is refused before any host state changes.
    if (carStats.empty() || loadouts.empty()) throw base::ArgumentException("A local race needs the player's loadout and stats");
    const int32_t flags = m_services.totalFlags ? m_services.totalFlags() : 0;
    pitlune::PlayerMatchmakingData player(m_services.playerName ? m_services.playerName() : std::string(), 0, flags, std::nullopt,
                                          loadouts[0], std::nullopt, "", flags, "");
    std::vector<pitlune::PlayerMatchmakingData> info{player};
    std::vector<std::string> ids{""};
    // The rival gets a matchmaking entry and an empty id, keeping both lists the same length. Its
    // flags are drawn with an upper argument of at least 1, so a player with 0 flags passes (0,
    // 1). A missing rival loadout is replaced by the player's.
    if (hasRival) {
        pitlune::PlayerMatchmakingData rival(UsernameUtil::FakeUsername(), 0,
                                             UsernameUtil::FakeRivalFlags(flags, std::max(flags, 1)), std::nullopt,
                                             loadouts.size() > 1 ? loadouts[1] : loadouts[0], std::nullopt, "", 0, "");
        info.push_back(rival);
        ids.emplace_back();
    }
    QZServerRaceInitializationObject init = CreateInit(raceType, std::move(rules), trackData, std::move(layout), std::move(weather),
                                                       carStats, hasRival, {carStats[0]}, info, ids);
    init.DriversPerTeam = driversPerTeam;
    init.extraPayload = payloadJson;
    // 99 laps overflow the fast tick's one-byte sector count: the most that fit.
    if (InfiniteLaps) init.TrackData->lapcount = k_maxLapsOfFastTick;
    m_lastTrackData = init.TrackData;
    m_lastSeed = seed;

    auto race = std::make_shared<LocalRace>(init, hasRival, isDebug);
    // The seed goes in between construction and Init, so Init already runs with it.
    race->RaceState()->SetSeed(seed);
    race->Init();
    m_race = race;
    // The handler is held by the race's own event, so capturing a shared pointer would let the
    // race keep itself alive. The weak one is locked only when the event fires.
    std::weak_ptr<AbstractRace> weak = race;
    m_finishHandles.push_back(race->OnRaceFinished.Subscribe([this, weak] {
        if (auto finished = weak.lock()) OnRaceFinished(finished);
    }));

    Messages::RaceReady ready = hasRival ? Messages::RaceReady(raceType, trackData.TrackDataGuid(),
                                                               static_cast<uint8_t>(init.TrackData->lapcount), 0, 1, info[1])
                                         : Messages::RaceReady(raceType, trackData.TrackDataGuid(),
                                                               static_cast<uint8_t>(init.TrackData->lapcount), 0);
    // What the wire would carry: written into 1024 bytes and read back.
    std::array<uint8_t, 1024> buffer{};
    Quarn::Core::UDP::AndroidByteWriter writer(buffer);
    ready.Serialize(writer);
    Quarn::Core::UDP::ByteArrayReader reader(writer.Written());
    return Messages::RaceReady(reader);
}

// Differs from CreateRace in that it sets no seed, ignores InfiniteLaps and hands back the ready
// message as built. `rivalLoadout` only affects the rival's matchmaking entry; its car still comes
// from carStats[1]. Empty carStats throw through at(0), before m_race is replaced.
Messages::RaceReady FakeServer::CreateFTUERace(std::shared_ptr<pitlune::GameRules> rules, const ClientTrackData& trackData,
                                               std::shared_ptr<TrackLayout> layout, std::shared_ptr<Weather> weather,
                                               const pitlune::TeamLoadoutData& loadout,
                                               const std::vector<pitlune::CarStats>& carStats, bool hasRival,
                                               const std::string& userId, const pitlune::TeamLoadoutData* rivalLoadout) {
    pitlune::PlayerMatchmakingData player(m_services.playerName ? m_services.playerName() : std::string(), 0, 0, std::nullopt,
                                          loadout, std::nullopt, "", 0, "");
    // One id per player: the race refuses a second id with no player beside it (the rival is a bot).
    std::vector<pitlune::PlayerMatchmakingData> info{player};
    if (hasRival)
        info.emplace_back(UsernameUtil::FakeUsername(), 0, 0, std::nullopt, rivalLoadout ? *rivalLoadout : loadout, std::nullopt, "", 0,
                          "");
    QZServerRaceInitializationObject init = CreateInit(pitlune::RaceType::Regular, std::move(rules), trackData, std::move(layout),
                                                       std::move(weather), carStats, hasRival, {carStats.at(0)}, info, {userId});
    m_lastTrackData = init.TrackData;
    auto race = std::make_shared<FTUERace>(init);
    race->Init();
    m_race = race;
    std::weak_ptr<AbstractRace> weak = race;
    m_finishHandles.push_back(race->OnRaceFinished.Subscribe([this, weak] {
        if (auto finished = weak.lock()) OnRaceFinished(finished);
    }));
    if (hasRival)
        return Messages::RaceReady(pitlune::RaceType::Regular, trackData.TrackDataGuid(),
                                   static_cast<uint8_t>(init.TrackData->lapcount), 0, 1, info[1]);
    return Messages::RaceReady(pitlune::RaceType::Regular, trackData.TrackDataGuid(),
                               static_cast<uint8_t>(init.TrackData->lapcount), 0);
}

// Settles the boosts the player used in the finished race. Bot and AI cars are skipped, and a
// boost that was carried but not used is not reported: 2 uses give one call with 2, 0 uses give
// none.
void FakeServer::OnRaceFinished(const std::shared_ptr<AbstractRace>& race) {
    Log(ClientRaceLogLevel::Log, "Race finished");
    // Once per race: the handler leaves the race's event after its first call.
    for (auto& handle : m_finishHandles) handle.Unsubscribe();
    m_finishHandles.clear();
    if (!race->Cars) return;
    for (int32_t i = 0; i < race->Cars->NumCars(); ++i) {
        const auto car = race->Cars->GetCar(i);
        if (!car || car->Type() != pitlune::ECarType::Player || !car->Boost()) continue;
        if (m_services.consumeBoosts && car->Boost()->Used() > 0) m_services.consumeBoosts(car->Boost()->Guid, car->Boost()->Used());
    }
}

// Does nothing without a race. The tick counter is reset before the first step so that this step's
// tick is counted, leaving TickUpdatesRun at 1 after an unpaused start.
void FakeServer::StartRace() {
    if (!m_race) return;
    auto task = std::make_unique<Task>();
    task->race = m_race;
    TickUpdatesRun = 0;
    m_race->Start();
    StepTask(*task);
    m_tasks.push_back(std::move(task));
}

// Moves a task through ticking, stopping and ended. While the race is not over, each step runs at
// most one tick. The first step that finds it over sets `stopping`, turns ReadyToStop into
// Stopping and calls Stop; later steps call Stop again for as long as the state stays Stopping,
// and the first step that sees another state ends the task. A race that is over in neither of
// those two states ends its task at once, without Stop.
void FakeServer::StepTask(Task& task) {
    if (task.ended) return;
    // The race was replaced or forgotten: this task is over.
    if (task.race != m_race) {
        task.ended = true;
        return;
    }
    AbstractRace& race = *task.race;
    if (!task.stopping) {
        if (!race.IsRaceOver()) {
            const auto started = std::chrono::steady_clock::now();
            // A pause skips the tick but keeps the task alive, so clearing DebugPause resumes the
            // race where it was.
            if (!DebugPause) {
                race.UpdateTick();
                ++TickUpdatesRun;
            }
            // Whole milliseconds, rounded down: a tick of 0.9 ms reads as 0, as does a paused
            // step.
            TickLengthMilliseconds =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            return;
        }
        task.stopping = true;
        if (race.GetState() == AbstractRace::InstanceState::ReadyToStop) race.SetState(AbstractRace::InstanceState::Stopping);
    }
    if (race.GetState() == AbstractRace::InstanceState::Stopping) {
        race.Stop();
        return;
    }
    task.ended = true;
}

// Ended tasks are erased only after the loop, so the list is not reshuffled while it is being
// walked.
void FakeServer::FixedStep() {
    for (auto& task : m_tasks) StepTask(*task);
    std::erase_if(m_tasks, [](const std::unique_ptr<Task>& task) { return task->ended; });
}

int32_t FakeServer::RunningTasks() const {
    // Filters on `ended` because a task that ends in StartRace's immediate step stays in the list
    // until the next FixedStep.
    return static_cast<int32_t>(std::count_if(m_tasks.begin(), m_tasks.end(), [](const auto& task) { return !task->ended; }));
}

void FakeServer::DestroyRace() {
    m_race.reset();
    m_link.reset();
}

// Abort has to come first, as DestroyRace drops the pointer it is called through.
void FakeServer::AbortRace() {
    if (m_race) m_race->Abort();
    DestroyRace();
}

// Replaces any earlier link. The client is added before the race switches to the link, so a
// message sent through it already has a receiver.
std::shared_ptr<ClientToLocalServerNetworking> FakeServer::ConnectAwaiter(pitlune::IClientNetworkReceiver& awaiter) {
    if (!m_race) throw base::InvalidOperationException("The local race host has no race.");
    m_link = std::make_shared<ClientToLocalServerNetworking>(*m_race);
    m_link->AddClient(awaiter);
    m_race->ReplaceNetworking(m_link);
    return m_link;
}

void FakeServer::Connect(ClientRace& race) {
    if (!m_race) throw base::InvalidOperationException("The local race host has no race.");
    m_link = std::make_shared<ClientToLocalServerNetworking>(*m_race);
    m_link->AddClient(race);
    m_race->ReplaceNetworking(m_link);
    // The local-host fields are filled in before race.Connect, so the client race can rely on them
    // while connecting. The cars pointer does not own anything: it is valid only while the host's
    // race keeps its cars.
    race.LocalRaceHostRunning = true;
    race.LocalRaceHostCars = m_race->Cars.get();
    race.Connect(m_link);
}

// Creates the host's race first and only then lets the manager handle the reply, so m_race,
// m_lastTrackData and the link methods are ready by that point. PlayTrack overrides the random
// choice from the series; without a random service the first track is taken.
void FakeServer::MakeFakeMatchRequest(MatchMakingManager& manager, std::function<void(bool)> onComplete) {
    if (!m_services.simData) throw base::InvalidOperationException("No simulation data for a local race.");
    std::shared_ptr<ClientTrackData> track = PlayTrack;
    if (!track) {
        const std::vector<std::string> tracks = m_services.seriesTracks ? m_services.seriesTracks() : std::vector<std::string>{};
        if (tracks.empty()) throw base::InvalidOperationException("The series has no tracks.");
        const int32_t pick = m_services.randomIndex ? m_services.randomIndex(static_cast<int32_t>(tracks.size())) : 0;
        if (!m_services.simData->TryGetTrackData(tracks.at(static_cast<std::size_t>(pick)), track))
            throw base::InvalidOperationException("No track data for a local race.");
    }
    manager.m_matchRequest->TrackData = track;
    const pitlune::TeamLoadoutData player = m_services.activeLoadout ? m_services.activeLoadout() : pitlune::TeamLoadoutData{};
    const pitlune::TeamLoadoutData rival = m_services.seriesRivalLoadout ? m_services.seriesRivalLoadout() : player;
    static constexpr const char* k_names[] = {"Normal", "Min", "Max"};
    const int32_t mode = static_cast<int32_t>(ForceLoadout);
    // The enum can hold any int32_t value, so it is checked before it indexes k_names; a value of
    // 3 throws.
    if (mode < 0 || mode > 2) throw base::ArgumentOutOfRangeException("ForceLoadout");
    Log(ClientRaceLogLevel::Log, std::string("Using Loadouts: ") + k_names[mode]);
    const auto defaultRules = m_services.simData->DefaultGameRules();
    std::vector<pitlune::CarStats> stats;
    // The order matters: player, rival, then the AI stats appended below, which is how CreateInit
    // splits the list. ForceLoadout changes only the stats of the first two; the loadouts passed
    // on stay as they were, and the AI stats are unaffected.
    for (const auto* loadout : {&player, &rival}) {
        switch (ForceLoadout) {
            case LoadoutOverride::Normal:
                stats.push_back(m_services.loadoutStats ? m_services.loadoutStats(*loadout) : pitlune::CarStats{});
                break;
            case LoadoutOverride::Min: stats.push_back(defaultRules->CreateMinimumLoadoutForSeason()); break;
            case LoadoutOverride::Max: stats.push_back(defaultRules->CreateMaximumLoadoutForSeason(false)); break;
        }
    }
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    for (const auto& ai : m_services.simData->GetAIStatsForDuelMatch(series, *track)) stats.push_back(ai);
    // The race gets its own GameRules object, so replacing a member there leaves the track's rules
    // alone.
    auto rules = std::make_shared<pitlune::GameRules>(*track->GameRules);
    // The null layout makes CreateInit look up the track's own. The returned ready message is not
    // needed here.
    CreateRegularRace(rules, *track, nullptr, track->Weather(), {player, rival}, stats, true, UtcSeed(), false, 2);
    manager.HandleMatchResponse(nullptr, std::move(onComplete));
}

// Needs simData and an earlier created race, since both simData and m_lastTrackData are
// dereferenced. The result is not connected yet; Connect does that.
std::shared_ptr<ClientRace> FakeServer::CreateLocalClientRace(MatchMakingManager&, const Messages::RaceReady& ready,
                                                              const std::shared_ptr<ClientTrackData>& track) {
    const pitlune::TeamLoadoutData player = m_services.activeLoadout ? m_services.activeLoadout() : pitlune::TeamLoadoutData{};
    auto teams = std::make_shared<ClientRaceTeamsData>();
    teams->AddTeam(pitlune::Team::Player, player, std::nullopt);
    teams->AddTeam(pitlune::Team::Rival, player, std::nullopt);
    const int32_t series = m_services.currentSeriesIndex ? m_services.currentSeriesIndex() : 0;
    teams->AddAiTeams(m_services.seriesAiLoadouts ? m_services.seriesAiLoadouts() : std::vector<pitlune::TeamLoadoutData>{},
                      m_services.simData->GetAIStatsForDuelMatch(series, *track));
    // Copied from the host's last race rather than from `track`, so the client sees the same lap
    // count, including the 84 laps set by InfiniteLaps, yet cannot alter the host's record through
    // this object.
    auto serverTrack = std::make_shared<pitlune::ServerTrackData>(*m_lastTrackData);
    auto race = std::make_shared<ClientRace>(std::make_shared<pitlune::GameRules>(*track->GameRules), ready,
                                             ClientRace::TrackInfo{serverTrack, serverTrack->weather, series}, teams,
                                             m_services.raceServices);
    race->LocalRaceHostRunning = true;
    // Null when the host no longer holds a race; Connect sets the pointer again.
    race->LocalRaceHostCars = m_race ? m_race->Cars.get() : nullptr;
    return race;
}

}  // namespace QZSimulation
