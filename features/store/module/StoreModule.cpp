#include "features/store/module/StoreModule.h"

#include "features/store/module/PlatformStoreRow.h"
#include "features/store/module/StorePopupsWiring.h"
#include "features/store/module/StoreScreenWiring.h"

namespace pitlune {

namespace {

using namespace client;  // the program's wiring of the feature's screens and popups

void Install(const compose::ModuleParties&) {
    UseGameStorePage();       // the store screen's sections and their taps
    UseStorePopups();         // the mini stores and the expired power-ups, with their ways into the store
    UseCoinMiniStorePopup();  // the coin mini store: the server's quote, the cash check, the coin purchase
}

// The platform's purchase service reaches the boot (its store, its purchase manager) and the
// content manager's products.
void RegisterRows(GameRowFactories&, const compose::ModuleParties& parties) {
    if (parties.store != nullptr) parties.store->Install();
}

}  // namespace

compose::FeatureModule StoreModule() {
    compose::FeatureModule module{"store"};
    module.install = Install;
    module.registerRows = RegisterRows;
    return module;
}

}  // namespace pitlune
