#pragma once
// The store feature's module (app/compose/FeatureModule.h): the store screen, the mini stores, the coin mini store, and the platform store under the game's.

#include "app/compose/FeatureModule.h"
#include "app/compose/FeatureRowSettings.h"

#include <string>
#include <vector>

namespace pitlune {

class GameBuildContext;
class IPowerUpsManager;

compose::FeatureModule StoreModule();

namespace rows {

// 15 OffersManager, 16 OffersNetworkManager, 20 StoreManager, 38 DevadCreatorCodeManager
// (EconomyRows.cpp); their sync parts and that of row 43: offers, creator code, power-ups.
void RegisterEconomyRows(GameRowFactories& factories);
// Row 43, the power-ups, as the collection's module registers it: made beside the store's rows,
// whose sync part (ConnectEconomySync) and packs read it.
std::shared_ptr<IPowerUpsManager> MakePowerUpsRow(GameBuildContext& context);
void ConnectEconomySync(SyncReceivers& receivers);
std::vector<std::string> DescribeEconomyRows(const SyncReceivers& receivers);

// 25 SpinnerState and 52 WebStoreManager (SpinnerAndWebStoreRows.cpp); the spinner's sync part
// and its content, the spin game's wheels.
void RegisterSpinnerAndWebStoreRows(GameRowFactories& factories);
void ConnectSpinnerSync(SyncReceivers& receivers);
std::vector<std::string> DescribeWebStoreRow();
std::shared_ptr<ContentReceiversOfGame> WrapSpinnerContent(std::shared_ptr<ContentReceiversOfGame> base);

}  // namespace rows

}  // namespace pitlune
