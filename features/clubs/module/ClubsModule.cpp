#include "features/clubs/module/ClubsModule.h"

#include "features/clubs/module/ClubRows.h"

namespace pitlune {

namespace {

void RegisterClubsRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    RegisterClubRows(factories, ClubRowsSettings{parties.socketEndpoints, parties.socketCaFile});
}

}  // namespace

compose::FeatureModule ClubsModule() {
    compose::FeatureModule module{"clubs"};
    module.registerRows = RegisterClubsRows;
    module.connectSync = ConnectClubSync;
    module.describe = DescribeClubRows;
    return module;
}

}  // namespace pitlune
