#include "app/boot/ClientFeatures.h"

#include "features/clubs/module/ClubsModule.h"
#include "features/collection/module/CollectionModule.h"
#include "features/crates/module/CratesModule.h"
#include "features/ftue/module/FtueModule.h"
#include "features/home/module/HomeModule.h"
#include "features/platform_services/module/PlatformServicesModule.h"
#include "features/progression/module/ProgressionModule.h"
#include "features/race/module/RaceModule.h"
#include "features/race_events/module/RaceEventsModule.h"
#include "features/race_weekends/module/RaceWeekendsModule.h"
#include "features/season/module/SeasonModule.h"
#include "features/store/module/StoreModule.h"

#include <array>
#include <utility>

namespace pitlune {

std::span<const compose::FeatureModule> ClientFeatureModules() {
    // Every stage runs the modules top to bottom. Rows are keyed by number and no two modules
    // register the same one; the sync's receivers and the --dump-wiring lines follow this order.
    static const std::array modules = {
        HomeModule(),              // the home screen, its widgets, bars, popups and showroom; the what's-new flows
        SeasonModule(),            // the season refresh, league, series, season score, CC store, hall of fame
        RaceWeekendsModule(),      // the race weekend screens and themes
        RaceEventsModule(),        // the feature races and sprint races
        CollectionModule(),        // the reward display and the cards screen
        StoreModule(),             // the store screen and popups; the platform store
        ProgressionModule(),       // the pit pass screens; row 44, the objectives
        FtueModule(),              // the first run's intro and the tutorials' overlays
        PlatformServicesModule(),  // watch-to-earn and the personalised-ads questions
        RaceModule(),              // row 48, the track loader; the automatic pit stop settings
        FeatureRowsModule(),       // the features' managers and their content
        ClubsModule(),             // the club rows, their sockets and sync
        PlatformRowsModule(),      // the platform's and the first run's managers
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
