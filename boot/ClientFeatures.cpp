#include "boot/ClientFeatures.h"

#include "backend/sync/SyncReceivers.h"

#include "features/club_chat/module/ClubChatModule.h"
#include "features/clubs/module/ClubsModule.h"
#include "features/collection/module/CollectionModule.h"
#include "features/crates/module/CratesModule.h"
#include "features/ftue/module/FtueModule.h"
#include "features/home/module/HomeModule.h"
#include "features/platform_services/module/PlatformServicesModule.h"
#include "features/platform_services/module/PlatformServicesRows.h"
#include "features/platform_services/module/PlatformSyncReceivers.h"
#include "features/progression/module/ProgressionModule.h"
#include "features/race/module/RaceModule.h"
#include "features/race_events/module/RaceEventsModule.h"
#include "features/race_weekends/module/RaceWeekendsModule.h"
#include "features/season/module/SeasonModule.h"
#include "features/store/module/StoreModule.h"

#include <array>
#include <utility>

namespace pitlune {

namespace {

// What --dump-wiring says of the sync's receivers the features' modules filled, across them: the
// parts the race weekends, season, store, collection, progression and crates rows take (the
// collection's liveries and session state last), then the simulation, store, season and event
// rows' parts in the order the sync hands them out.
std::vector<std::string> DescribeSyncReceivers(const SyncReceivers& r) {
    std::string names;
    auto add = [&names](const char* name, bool present) {
        if (present) names += (names.empty() ? "" : ", ") + std::string(name);
    };
    add("race weekends", r.raceWeekends != nullptr);
    add("leaderboards", r.leaderboards != nullptr);
    add("medals", r.medals != nullptr);
    add("spinner", r.spinner != nullptr);
    add("cards", r.cards != nullptr);
    add("pit pass", r.pitPass != nullptr);
    add("crates", r.crates != nullptr);
    add("crate queue", r.crateQueue != nullptr);
    add("liveries", r.liveries != nullptr);
    add("session", r.session != nullptr);
    std::vector<std::string> lines{"sync receivers: " + (names.empty() ? std::string("none") : names)};
    names.clear();
    add("simulation data", r.simData != nullptr);
    add("season score", r.seasonScoreCalculator != nullptr);
    add("grand slam", r.grandSlam != nullptr);
    add("offers", r.offers != nullptr);
    add("sprint races", r.sprintRaces != nullptr);
    add("creator codes", r.devad != nullptr);
    add("power-ups", r.powerUps != nullptr);
    add("collection milestones", r.collectionMilestones != nullptr);
    lines.push_back("sync receivers (simulation, store, season and events): " + (names.empty() ? std::string("none") : names));
    return lines;
}

compose::FeatureModule SyncReceiversReport() {
    compose::FeatureModule module{"sync receivers"};
    module.describe = DescribeSyncReceivers;
    return module;
}

}  // namespace

std::span<const compose::FeatureModule> ClientFeatureModules() {
    // Every stage runs the modules top to bottom. Rows are keyed by number and no two modules
    // register the same one (the composition root's own are 1, 2, 5, 9, 11, 32, 34, 35, 49 and
    // 53); the sync's receivers and the --dump-wiring lines follow this order.
    static const std::array modules = {
        PlatformSyncModule(),      // the sync's feature flags and remote configuration, before every feature's sync
        HomeModule(),              // the home screen, its widgets, bars, popups and showroom; the what's-new flows;
                                   // rows 19, 33 and 51
        SeasonModule(),            // the season refresh, league, series, season score, CC store, hall of fame;
                                   // rows 14, 22 and 23
        RaceWeekendsModule(),      // the race weekend screens and themes; rows 12 and 17
        RaceEventsModule(),        // the feature races and sprint races; rows 37, 47 and 50, the feature races' data
        RaceModule(),              // rows 4, 13, 46 and 48; the automatic pit stop settings; the simulation data's content
        CollectionModule(),        // the reward display and the cards screen; rows 18, 42, 43 and 54 (the cards
                                   // re-clamp with the simulation data the race module took before)
        StoreModule(),             // the store screen and popups; the platform store; rows 15, 16, 20, 25, 38, 52
        ProgressionModule(),       // the pit pass screens; rows 21, 36, 39 and 44, the pit pass and the objectives
        FtueModule(),              // the first run's intro and the tutorials' overlays; rows 7 and 45, the first-run manager
        PlatformServicesModule(),  // watch-to-earn and the personalised-ads questions
        CratesModule(),            // rows 26 and 41, the crates and their queue
        SyncReceiversReport(),     // the --dump-wiring lines of the sync's receivers across the features
        ClubsModule(),             // the club rows 27, 29 and 30, their sockets and sync
        ClubChatModule(),          // rows 28 and 40, the club chat and the club tournaments
        PlatformRowsModule(),      // the platform's managers (rows 3, 6, 10, 24, 31), the campaigns; the feature analytics
    };
    return modules;
}

void ComposeClientFeatures(ClientParties& parties, const compose::ModuleParties& modules) {
    for (const compose::FeatureModule& module : ClientFeatureModules())
        if (module.install) module.install(modules);
    parties.registerRows = [modules](GameRowFactories& factories) {
        for (const compose::FeatureModule& module : ClientFeatureModules())
            if (module.registerRows) module.registerRows(factories, modules);
    };
    parties.connectSync = [](SyncReceivers& receivers) {
        for (const compose::FeatureModule& module : ClientFeatureModules())
            if (module.connectSync) module.connectSync(receivers);
    };
    parties.describeFeatures = [](const SyncReceivers& receivers) {
        std::vector<std::string> lines;
        for (const compose::FeatureModule& module : ClientFeatureModules()) {
            if (!module.describe) continue;
            for (std::string& line : module.describe(receivers)) lines.push_back(std::move(line));
        }
        return lines;
    };
    parties.wrapContentReceivers = [](std::shared_ptr<ContentReceiversOfGame> receivers) {
        for (const compose::FeatureModule& module : ClientFeatureModules())
            if (module.wrapContent) receivers = module.wrapContent(std::move(receivers));
        return receivers;
    };
}

}  // namespace pitlune
