#include "features/collection/module/CollectionModule.h"

#include "features/collection/module/BuyBoostPopupWiring.h"
#include "features/collection/module/BuyPowerUpPopupWiring.h"
#include "features/collection/module/CarCustomisationScreen.h"
#include "features/collection/module/CardStatsPopupWiring.h"
#include "features/collection/module/CardsScreenComponentsTab.h"
#include "features/collection/module/DriverNames.h"
#include "features/collection/module/LegendaryDriverPopups.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/module/LoadoutPanel.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/collection/module/RewardDisplayRow.h"
#include "features/collection/module/TradeInPopupsWiring.h"

#include "app/game/Game.h"
#include "features/store/module/StoreModule.h"
#include "backend/sync/SyncManager.h"
#include "features/collection/ICollectionServices.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

void InstallCollection(const compose::ModuleParties&) {
    // The drivers' fixed tags and name order, before the first content reply makes the cards.
    UseDriverNames(clientfolders::InSource("/data/client/driver_names.json"));
    rows::InstallGameRewardDisplay();  // the reward lists' cards, boosts and crates
    UseCardsScreenTemplates();         // the cards screen and its components, drivers and boosts tabs
    client::UseCardStatsPopups();      // the card stats and level-up popups the cards screen opens
    UseLegendaryDriverPopups();        // the go-racing, acquisition and upgrade-cost popups of legendary drivers
    UseTradeInPopups();                // the maxed-card trade's notices, its boost claim and its summary
    client::UseBuyBoostPopup();        // a boost's packs, bought through the store
    client::UseBuyPowerUpPopup();      // a power-up's packs and its running time
    UseLoadoutPanel();                 // the cards screen's slot switcher and loadout values
    // The liveries' names and paint, and the car customisation screen the cards screen opens.
    rows::UseLiveryDesigns(clientfolders::InSource("/data/client/livery_designs.json"));
    rows::UseLiveryColours(clientfolders::InSource("/data/client/livery_colours.json"));
    UseCarCustomisationScreen();
}

// What the game asks of the cards (row 18), the power-ups (row 43) and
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
    rows::RegisterStatsRows(factories);   // 42, the boost table
    factories.Register<43>(rows::MakePowerUpsRow);  // 43, the power-ups
    rows::RegisterLoadoutRow(factories);  // 54, the saved loadouts
    rows::RegisterLiveries();             // the liveries manager among the game's singletons
    FillCollectionHooks(Game::Setup().features.collection);
}

// The collection's parts of each full sync: the cards, the liveries, and the session's card
// trade-in time and wins to the legendary drivers (the medals read its season too).
void ConnectCollectionSync(SyncReceivers& receivers) {
    rows::ConnectCardSync(receivers);
    rows::ConnectLiverySync(receivers);
    receivers.session = std::make_shared<SessionStateSyncReceiver>([] { return Game::BackendSessionState(); });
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
    module.connectSync = ConnectCollectionSync;
    module.describe = DescribeCollection;
    module.wrapContent = rows::WrapCollectionContent;
    return module;
}

}  // namespace pitlune
