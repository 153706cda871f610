/*
 * Turns a LiveRaceOptions into the object a server race is started from. Build checks the player
 * count and secrets, takes track, rules and car stats from the design data, and then fills in
 * players, rivals, AI teams, boosts and display data. Design data is loaded once per folder and
 * shared by all later calls, so whatever an option changes is changed on a copy. The order matters
 * in places: the feature race branch overrides the race type and the bot rival set before it.
 */
#include "testing/LiveRaceInit.h"

#include <map>
#include <mutex>

#include "base/Exceptions.h"
#include "sim/race/GameRules.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/race/ServerTrackData.h"
#include "testing/backend/IssuedSecrets.h"

namespace pitlune::testing {

namespace {

constexpr const char* k_roadCircuitTrackData = "S01_CrescentPark";

// The lock is held while loading, so two threads asking for the same folder do not both read it.
// The returned reference stays valid when other folders are added, because each provider sits
// behind its own pointer and entries are never removed. If loading throws, the entry stays empty
// and the next call tries again.
const JsonDataProvider& DesignData(const std::string& folder) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<JsonDataProvider>> providers;
    std::lock_guard guard(lock);
    auto& provider = providers[folder];
    if (!provider) provider = std::make_unique<JsonDataProvider>(folder);
    return *provider;
}

// The loadout's card stats, slot by slot; an empty slot keeps the bot's stats of that slot.
// An unknown card or a level the card lacks throws (the design data's exception).
CarStats LoadoutStats(const JsonDataProvider& data, const TeamLoadoutData& loadout, const CarStats& bot) {
    // Starting from the bot's stats is what lets an empty slot fall through: the two lambdas below
    // overwrite a part only when its card has a GUID.
    CarStats stats = bot;
    auto component = [&](const CardIdentifier& card, ComponentStats& into) {
        if (!card.Guid.empty()) into = data.GetComponentStats(card);
    };
    auto driver = [&](const CardIdentifier& card, DriverStats& into) {
        if (!card.Guid.empty()) into = data.GetDriverStats(card);
    };
    component(loadout.m_frontWingComponent, stats.m_frontWing);
    component(loadout.m_rearWingComponent, stats.m_rearWing);
    component(loadout.m_suspensionComponent, stats.m_suspension);
    component(loadout.m_brakesComponent, stats.m_brakes);
    component(loadout.m_engineComponent, stats.m_engine);
    component(loadout.m_gearboxComponent, stats.m_gearbox);
    driver(loadout.m_driver1Component, stats.m_driver1);
    driver(loadout.m_driver2Component, stats.m_driver2);
    return stats;
}

}  // namespace

PlayerMedalData LiveRaceInit::WorldRivalMedals() {
    return PlayerMedalData({PlayerMedalDataItem{2, 1, 3}, std::nullopt, PlayerMedalDataItem{1, 2, 4}});
}

QZSimulation::QZServerRaceInitializationObject LiveRaceInit::Build(
    const std::string& designFolder, const LiveRaceOptions& options,
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger) {
    if (options.players < 1 || options.players > 2) throw base::ArgumentOutOfRangeException("players");
    // More secrets than players are accepted, as with the default two secrets and one player; the
    // surplus is cut off near the end.
    if (options.secrets.size() < static_cast<std::size_t>(options.players)) throw base::ArgumentException("A secret per player", "secrets");
    // The players' session keys leave through the matchmaking reply only; the watches look for them elsewhere.
    for (const std::string& secret : options.secrets) IssuedSecrets::Issue(secret);
    const auto& data = DesignData(designFolder);
    const auto track = data.GetTrackData(k_roadCircuitTrackData);

    QZSimulation::QZServerRaceInitializationObject init;
    init.raceType = RaceType::Regular;
    init.LiveMatch = true;
    init.matchId = k_matchId;
    init.layout = data.GetTrack(track->trackGuid);
    // The race sends the track data's id to the phones as a GUID: the layout's.
    init.TrackData = std::make_shared<ServerTrackData>(*track);
    init.TrackData->id = track->trackGuid;
    init.TrackData->lapcount = options.laps;
    init.weather = track->weather;
    init.gameRules = std::make_shared<GameRules>(*data.GetRules(track->gameRules));
    // Zero or less keeps the time warp of the design rules.
    if (options.timeWarp > 0.0f) init.gameRules->TimeWarp = options.timeWarp;

    const CarStats stats = data.GetBotStats(0);
    for (int32_t player = 0; player < options.players; ++player) {
        init.players.push_back(stats);
        init.PlayerIDs.push_back("player-" + std::to_string(player));
    }
    // Applies to the first player only; a second phone keeps the bot's stats.
    if (options.playerLoadout) init.players[0] = LoadoutStats(data, *options.playerLoadout, stats);
    if (options.players == 1) init.botRivals = std::vector<CarStats>{stats};
    if (!options.featureRacePayload.empty()) {
        init.raceType = RaceType::FeatureRace;
        init.extraPayload = options.featureRacePayload;
        // An empty list, not an absent one: it replaces the bot rival that a single player was
        // given just above, so this step has to come after it.
        init.botRivals = std::vector<CarStats>();
    }
    const auto& ai = data.GetAILoadoutStats(options.aiField);
    // Stops at whichever runs out first: asking for eight teams from a field of five gives five.
    for (int32_t i = 0; i < options.aiTeams && i < static_cast<int32_t>(ai.size()); ++i)
        init.aiTeams.push_back(ai[static_cast<std::size_t>(i)]);
    // Two human teams are described even with one phone. The bot's team then gets social id 0,
    // while with two phones the ids are 1001 and 1002. Flags go to the first team only and medals
    // to the second only.
    for (int32_t team = 0; team < 2; ++team) {
        init.boosts.push_back({std::make_shared<BoostRaceData>(k_ownedBoostGuid, false, 3, 0)});
        PlayerMatchmakingData player;
        player.Name = team == 0 ? "Tester" : "Rival";
        player.SocialID = team < options.players ? 1001 + team : 0;
        player.Loadout = team == 0 && options.playerLoadout ? *options.playerLoadout : data.GetTestLoadout("Starter");
        if (team == 0) {
            player.FlagCount = options.playerFlags;
            player.HighestFlagCount = options.playerHighestFlags;
        } else {
            player.PlayerMedalData = options.rivalMedals;
        }
        init.PlayerMatchmakingData.push_back(std::move(player));
    }
    // The position in the list is the player id, so exactly one secret per player is passed on, in
    // the given order.
    init.secrets.assign(options.secrets.begin(), options.secrets.begin() + options.players);
    init.QuarnUDPLogger = std::move(logger);
    return init;
}

}  // namespace pitlune::testing
