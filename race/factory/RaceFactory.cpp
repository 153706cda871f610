/*
 * Turns a series and track index, looked up through the data provider, into an initialisation
 * object wrapped in a RaceTemplate. Control narrows step by step: CreateRace asks for a two-player
 * duel, the duel overloads fetch the rules, track, layout, bot stats and AI field, and
 * CreateTemplate fills in the object. The factory holds no state but the provider reference, yet
 * CreateTemplate writes to the rules and boost records it is handed. CreateDefaultInit stands
 * apart: it is static, reads DataService directly and returns the bare object without a template.
 */
#include "race/factory/RaceFactory.h"

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "sim/race/CardIdentifier.h"
#include "sim/race/DataService.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/TeamLoadoutData.h"
#include "sim/race/UsernameUtil.h"

#include <utility>

namespace QZSimulation {

namespace {

using BoostList = std::vector<std::shared_ptr<pitlune::BoostRaceData>>;

// A loadout of eight made-up cards at level 1, for the players' display records.
pitlune::TeamLoadoutData MadeUpLoadout() {
    // NewGuid runs on each call of the lambda, so the eight slots get ids of their own.
    auto card = [] { return pitlune::CardIdentifier(base::Guid::NewGuid().ToString(), 1); };
    pitlune::TeamLoadoutData loadout;
    loadout.m_driver1Component = card();
    loadout.m_driver2Component = card();
    loadout.m_frontWingComponent = card();
    loadout.m_rearWingComponent = card();
    loadout.m_suspensionComponent = card();
    loadout.m_brakesComponent = card();
    loadout.m_engineComponent = card();
    loadout.m_gearboxComponent = card();
    return loadout;
}

// Each team's own records: a use spent by one team is not spent by the other.
BoostList CopyOf(const BoostList& boosts) {
    BoostList copy;
    copy.reserve(boosts.size());
    // The record is cloned, not the pointer. Every entry must point to a record, since each is
    // dereferenced.
    for (const auto& boost : boosts) copy.push_back(std::make_shared<pitlune::BoostRaceData>(*boost));
    return copy;
}

}  // namespace

TemplateRace RaceFactory::CreateRace(pitlune::RaceMode mode) const {
    TemplateRace race = CreateDuelsTemplate(2, 0, 0).CreateRace();
    // The mode is switched on a race whose Init has already run inside the template's CreateRace.
    race.Race->ChangeMode(mode);
    return race;
}

RaceTemplate RaceFactory::CreateDuelsTemplate(int32_t numPlayers, int32_t series, int32_t track) const {
    return CreateDuelsTemplate(m_dataProvider.GetRules(series, track), numPlayers, series, track);
}

RaceTemplate RaceFactory::CreateDuelsTemplate(std::shared_ptr<pitlune::GameRules> rules, int32_t numPlayers,
                                              int32_t series, int32_t track) const {
    const auto trackData = m_dataProvider.GetTrackData(series, track);
    const auto layout = m_dataProvider.GetTrack(series, track);
    const pitlune::CarStats player = m_dataProvider.GetBotStats(series);
    const pitlune::CarStats rival = m_dataProvider.GetBotStats(series);
    const auto& aiTeams = m_dataProvider.GetAILoadoutStats(trackData->aiStatsConfigDuels);
    // hasRival is true for either player count: CreateTemplate decides whether the rival stats
    // become a second player or a bot rival. A null rules pointer is passed on as it is and
    // replaced there.
    RaceTemplate result = CreateTemplate(std::move(rules), numPlayers, true, player, rival, aiTeams, trackData, layout);
    return result;
}

RaceTemplate RaceFactory::CreateTemplate(std::shared_ptr<pitlune::GameRules> rules, int32_t numPlayers, bool hasRival,
                                         const pitlune::CarStats& playerStats, const pitlune::CarStats& rivalStats,
                                         const std::vector<pitlune::CarStats>& aiTeamsStats,
                                         const std::shared_ptr<pitlune::ServerTrackData>& trackData,
                                         const std::shared_ptr<TrackLayout>& trackLayout) const {
    // This check has to come first, because the fallback rules are looked up by a field of the
    // track data.
    if (!trackData) throw base::ArgumentNullException("trackData");
    if (!rules) rules = m_dataProvider.GetRules(trackData->gameRules);

    BoostList boosts = m_dataProvider.GetBoosts();
    // Written through the shared pointers into the records the provider returned, and done before
    // CopyOf below so that the second team's copies carry 100 as well.
    for (const auto& boost : boosts) boost->Owned = 100;

    // Set while rules still holds the object: the pointer is moved into init further down and is
    // null from then on.
    rules->QualificationEndCountdown = 0.0f;
    rules->RaceStartCountdown = 0.0f;

    QZServerRaceInitializationObject init;
    init.layout = trackLayout;
    init.LiveMatch = true;
    init.weather = trackData->weather;
    init.gameRules = std::move(rules);
    init.TrackData = trackData;
    if (!base::Guid::TryParse(trackData->id)) {
        auto copy = std::make_shared<pitlune::ServerTrackData>(*trackData);
        copy->id = trackData->trackGuid;
        init.TrackData = std::move(copy);
    }

    // A count other than 2 gives a single entry in players. For example, 1 with a rival gives one
    // player and a botRivals list of one, while 2 with a rival gives two players and leaves
    // botRivals unset.
    if (numPlayers == 2 && hasRival) {
        init.players = {playerStats, rivalStats};
    } else {
        init.players = {playerStats};
        if (hasRival) init.botRivals = std::vector<pitlune::CarStats>{rivalStats};
    }
    init.aiTeams = aiTeamsStats;
    // One list per human team; unless there are two players, the second list is empty.
    init.boosts = {boosts, numPlayers == 2 ? CopyOf(boosts) : BoostList{}};
    init.secrets = {"", ""};
    init.liveries = std::vector<pitlune::CarLiveryData>(2);

    pitlune::PlayerMatchmakingData display;
    display.Name = UsernameUtil::FakeUsername();
    display.Loadout = MadeUpLoadout();
    // Both players get the same display record, name and cards included.
    init.PlayerMatchmakingData = {display, display};
    // One id per player: the race checks that every player's cars carry one.
    init.PlayerIDs = std::vector<std::string>(init.players.size());
    return RaceTemplate(std::move(init), numPlayers);
}

QZServerRaceInitializationObject RaceFactory::CreateDefaultInit() {
    using pitlune::DataService;
    auto rules = DataService::GetRules();
    const auto series = DataService::GetSeriesList();
    // front() on an empty vector is undefined, so both lists are checked before the first track id
    // is read.
    if (series.empty() || series.front().trackIds.empty()) {
        throw base::InvalidOperationException("The design data's first series names no track");
    }
    const auto trackData = DataService::GetTrackDataById(series.front().trackIds.front());
    // Worked out here because rules is moved into init below and can't be used after that.
    const pitlune::CarStats best = rules->CreateMaximumLoadoutForSeason(false);

    QZServerRaceInitializationObject init;
    init.TrackData = trackData;
    init.layout = DataService::GetTrackLayoutByGUID(trackData->trackGuid);
    init.weather = trackData->weather;
    init.players = {best, best};
    // Set but empty, so there is no bot rival; RaceTemplate finds the second human team from the
    // two entries in players.
    init.botRivals = std::vector<pitlune::CarStats>();
    init.aiTeams = std::vector<pitlune::CarStats>(10, best);
    init.gameRules = std::move(rules);
    init.BotStatImprovementWeight = 0;
    init.PlayerIDs = {"", ""};
    return init;
}

}  // namespace QZSimulation
