#include "features/collection/module/CollectionModule.h"

#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/collection/module/RewardDisplayRow.h"

namespace pitlune {

namespace {

void InstallCollection(const compose::ModuleParties&) {
    rows::InstallGameRewardDisplay();  // the reward lists' cards, boosts and crates
    UseCardsScreenTemplates();         // the cards screen and its components tab (the tutorials' steps)
}

void RegisterCollectionRows(GameRowFactories& factories, const compose::ModuleParties&) {
    rows::RegisterLoadoutRow(factories);  // 54, the saved loadouts
}

std::vector<std::string> DescribeCollection(const SyncReceivers&) { return rows::DescribeLoadoutRow(); }

}  // namespace

compose::FeatureModule CollectionModule() {
    compose::FeatureModule module{"collection"};
    module.install = InstallCollection;
    module.registerRows = RegisterCollectionRows;
    module.describe = DescribeCollection;
    return module;
}

}  // namespace pitlune
