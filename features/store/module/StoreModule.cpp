#include "features/store/module/StoreModule.h"

#include "features/compose/RowGroups.h"
#include "features/store/module/PlatformStoreRow.h"
#include "features/store/module/StorePopupsWiring.h"
#include "features/store/module/StoreScreenWiring.h"

namespace pitlune {

namespace {

using namespace client;  // the program's wiring of the feature's screens and popups

void InstallStore(const compose::ModuleParties&) {
    UseGameStorePage();       // the store screen's sections and their taps
    UseStorePopups();         // the mini stores and the expired power-ups, with their ways into the store
    UseCoinMiniStorePopup();  // the coin mini store: the server's quote, the cash check, the coin purchase
}

// The platform's purchase service reaches the boot (its store, its purchase manager) and the
// content manager's products.
void RegisterStoreRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    if (parties.store != nullptr) parties.store->Install();
    rows::RegisterEconomyRows(factories);  // 15, 16, 20, 38 and 43: the offers, the store, creator codes, power-ups
}

}  // namespace

compose::FeatureModule StoreModule() {
    compose::FeatureModule module{"store"};
    module.install = InstallStore;
    module.registerRows = RegisterStoreRows;
    module.connectSync = rows::ConnectEconomySync;
    module.describe = rows::DescribeEconomyRows;
    return module;
}

}  // namespace pitlune
