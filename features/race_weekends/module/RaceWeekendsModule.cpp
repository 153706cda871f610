#include "features/race_weekends/module/RaceWeekendsModule.h"

#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "features/race_weekends/module/RaceWeekendPalettesRow.h"
#include "features/race_weekends/module/RaceWeekendScreens.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

void InstallRaceWeekends(const compose::ModuleParties&) {
    UseRaceWeekendScreens();  // the race weekend's difficulty and race weekend screens
    // The race weekend themes (grand prix setups) and the loadout challenges' sponsor themes.
    UseRaceWeekendPalettes(clientfolders::InSource("/data/client/race_weekend_palettes.json"));
    // A race weekend round prize's crate opens the crate's information (its drop rates).
    RaceWeekendCrateInfo().roundCrate = [](const std::string& crateId) { client::OpenRewardInfo(RewardData(RewardData::Type::Crate, crateId, 1), nullptr, -1); };
    RaceWeekendCrateInfo().prizeBracket = [](const RaceWeekendPrizeDef& prize, int32_t division) { client::OpenPrizeCrateInfo(prize, division); };  // a prize bracket's crate
}

void RegisterRaceWeekendsRows(GameRowFactories& factories, const compose::ModuleParties&) { rows::RegisterRaceWeekendRows(factories); }

}  // namespace

compose::FeatureModule RaceWeekendsModule() {
    compose::FeatureModule module{"race weekends"};
    module.install = InstallRaceWeekends;
    module.registerRows = RegisterRaceWeekendsRows;  // 12 and 17: the race weekends, the medals
    module.connectSync = rows::ConnectRaceWeekendSync;
    return module;
}

}  // namespace pitlune
