#include "features/collection/module/CollectionModule.h"

#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/RewardDisplayRow.h"

namespace pitlune {

namespace {

void Install(const compose::ModuleParties&) {
    rows::InstallGameRewardDisplay();  // the reward lists' cards, boosts and crates
    UseCardsScreenTemplates();         // the cards screen and its components tab (the tutorials' steps)
}

}  // namespace

compose::FeatureModule CollectionModule() {
    compose::FeatureModule module{"collection"};
    module.install = Install;
    return module;
}

}  // namespace pitlune
