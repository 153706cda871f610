#include "features/crates/module/CratesModule.h"

#include "features/clubs/module/ClubRows.h"
#include "features/crates/module/FeatureContentReceivers.h"
#include "features/season/module/FeatureRowSettings.h"
#include "features/platform_services/module/PlatformServicesRows.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

void RegisterFeatureRowsOfModule(GameRowFactories& factories, const compose::ModuleParties&) { RegisterFeatureRows(factories); }

// The latest content reaches the feature rows after the composition's own receivers; the club
// league's divisions go on to the club rows.
std::shared_ptr<ContentReceiversOfGame> WrapFeatureContent(std::shared_ptr<ContentReceiversOfGame> base) {
    auto receivers = std::make_shared<FeatureContentReceivers>(std::move(base));
    receivers->SetClubDivisionsTaker(TakeClubDivisionData);
    return receivers;
}

void RegisterPlatformRowsOfModule(GameRowFactories& factories, const compose::ModuleParties& parties) {
    RegisterPlatformRows(factories, PlatformRowParties{parties.social, parties.data, parties.firstRunConfiguration,
                                                       clientfolders::InSource("/data/client/ftue/tutorials.json"),
                                                       clientfolders::InSource("/data/client/ftue/easy_races.json"),
                                                       clientfolders::InSource("/data/client/ftue/first_run_ab.json")});
}

}  // namespace

compose::FeatureModule FeatureRowsModule() {
    compose::FeatureModule module{"feature rows"};
    module.registerRows = RegisterFeatureRowsOfModule;
    module.connectSync = ConnectFeatureSync;
    module.describe = DescribeFeatureRows;
    module.wrapContent = WrapFeatureContent;
    return module;
}

compose::FeatureModule PlatformRowsModule() {
    compose::FeatureModule module{"platform rows"};
    module.registerRows = RegisterPlatformRowsOfModule;
    module.connectSync = ConnectPlatformSync;
    module.describe = DescribePlatformRows;
    return module;
}

}  // namespace pitlune
