#include "features/store/module/StoreModule.h"

#include "features/store/module/BuySoftCurrencyPopupWiring.h"
#include "features/store/module/ObjectivesSponsorOfferPopupWiring.h"
#include "features/store/module/PlatformStoreRow.h"
#include "features/store/module/StorePopupsWiring.h"
#include "features/store/module/StoreScreenWiring.h"
#include "features/store/module/TradeMaxAssetScreenWiring.h"

#include "app/game/Game.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "features/store/IStoreServices.h"

namespace pitlune {

namespace {

void InstallStore(const compose::ModuleParties&) {
    client::UseGameStorePage();       // the store screen's sections and their taps
    client::UseStorePopups();         // the mini stores and the expired power-ups, with their ways into the store
    client::UseCoinMiniStorePopup();  // the coin mini store: the server's quote, the cash check, the coin purchase
    client::UseBuySoftCurrencyPopup();  // a coin pack's confirmation and purchase
    client::UseTradeMaxAssetScreen();   // the maxed-card trade's offer and choices, from the trading button
    client::UseObjectivesSponsorOfferPopup();  // an objectives store entry's purchase for campaign points
}

// What the game asks of the store (row 20), the offers (row 15) and the web store (row 52): a
// reply's store entries and offer receipts, each remote configuration's web store settings.
void FillStoreHooks(GameFeatureHooks::Store& hooks) {
    hooks.storeItemFromServer = [](const std::shared_ptr<StoreItemDTO>& item) {
        if (IStoreManager* store = Game::StoreManager()) store->UpdateStoreItemFromServer(item);
    };
    hooks.objectivesStoreItemFromServer = [](const std::shared_ptr<ObjectiveStoreItemDTO>& item) {
        if (IStoreManager* store = Game::StoreManager()) store->UpdateObjectivesStoreItemFromServer(item);
    };
    hooks.offerReceiptFromServer = [](const std::shared_ptr<OfferReceiptDTO>& receipt) {
        if (IOffersManager* offers = Game::OffersManager()) offers->UpdateOfferFromServer(receipt);
    };
    hooks.offerReceiptsFromServer = [](const ReplyRecords<OfferReceiptDTO>& receipts) {
        if (IOffersManager* offers = Game::OffersManager()) offers->AddNewOffersReceipts(receipts);
    };
    hooks.webStoreRemoteConfig = [](const RemoteConfigData& data) {
        if (IWebStoreManager* webStore = Game::WebStoreManager()) {
            webStore->SetSettings(GameRemoteConfigApplier::WebStoreSettingsFrom(data, Game::DefaultWebStoreSettings()));
        }
    };
}

// The platform's purchase service reaches the boot (its store, its purchase manager) and the
// content manager's products.
void RegisterStoreRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    if (parties.store != nullptr) parties.store->Install();
    rows::RegisterEconomyRows(factories);  // 15, 16, 20 and 38: the offers, the store, creator codes
    rows::RegisterSpinnerAndWebStoreRows(factories);  // 25 and 52: the spin game, the web store
    FillStoreHooks(Game::Setup().features.store);
}

void ConnectStoreSync(SyncReceivers& receivers) {
    rows::ConnectEconomySync(receivers);
    rows::ConnectSpinnerSync(receivers);
}

std::vector<std::string> DescribeStore(const SyncReceivers& receivers) {
    std::vector<std::string> lines = rows::DescribeEconomyRows(receivers);
    for (std::string& line : rows::DescribeWebStoreRow()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

compose::FeatureModule StoreModule() {
    compose::FeatureModule module{"store"};
    module.install = InstallStore;
    module.registerRows = RegisterStoreRows;
    module.connectSync = ConnectStoreSync;
    module.describe = DescribeStore;
    module.wrapContent = rows::WrapSpinnerContent;
    return module;
}

}  // namespace pitlune
