#include "features/collection/module/CollectionModule.h"

#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/collection/module/RewardDisplayRow.h"

#include "app/game/Game.h"
#include "features/collection/ICollectionServices.h"

namespace pitlune {

namespace {

void InstallCollection(const compose::ModuleParties&) {
    rows::InstallGameRewardDisplay();  // the reward lists' cards, boosts and crates
    UseCardsScreenTemplates();         // the cards screen and its components tab (the tutorials' steps)
}

// What the game asks of the cards (row 18), the power-ups (row 43, the store's module makes it) and
// the loadouts (row 54): a reply's card records and power-up effects, the crate-time power-up, the
// account deletion's default loadouts.
void FillCollectionHooks(GameFeatureHooks::Collection& hooks) {
    hooks.cardRecordsFromServer = [](const ReplyRecords<CardRecordDTO>& records) {
        if (ICardManager* cards = Game::CardManager()) cards->UpdateCardRecordsFromServerAndTriggerEvents(records);
    };
    hooks.cardRecordFromServer = [](const std::shared_ptr<CardRecordDTO>& record) {
        if (ICardManager* cards = Game::CardManager()) cards->UpdateCardRecordFromServerAndTriggerEvents(record);
    };
    hooks.powerUpEffectsFromServer = [](const ReplyRecords<PowerUpEffectDTO>& effects, const ReplyContext& context) {
        if (IPowerUpsManager* powerUps = Game::PowerUpsManager()) powerUps->ParsePowerUpEffects(effects, context);
    };
    hooks.hasCrateTimeReductionEffect = [] {
        const IPowerUpsManager* powerUps = Game::PowerUpsManager();
        return powerUps != nullptr && powerUps->HasEffect(PowerUpType::PowerUpTimeCrateReduction);
    };
    hooks.setDefaultLoadouts = [] {
        if (ILoadoutManager* loadouts = Game::LoadoutManager()) loadouts->SetDefaultLoadouts();
    };
}

void RegisterCollectionRows(GameRowFactories& factories, const compose::ModuleParties&) {
    rows::RegisterCardRow(factories);     // 18, the cards
    rows::RegisterStatsRows(factories);   // 21 and 42, the player statistics and the boost table
    rows::RegisterLoadoutRow(factories);  // 54, the saved loadouts
    FillCollectionHooks(Game::Setup().features.collection);
}

std::vector<std::string> DescribeCollection(const SyncReceivers&) {
    std::vector<std::string> lines = rows::DescribeCardRow();
    for (std::vector<std::string> more : {rows::DescribeStatsRows(), rows::DescribeLoadoutRow()})
        for (std::string& line : more) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

compose::FeatureModule CollectionModule() {
    compose::FeatureModule module{"collection"};
    module.install = InstallCollection;
    module.registerRows = RegisterCollectionRows;
    module.connectSync = rows::ConnectCardSync;
    module.describe = DescribeCollection;
    module.wrapContent = rows::WrapCollectionContent;
    return module;
}

}  // namespace pitlune
