#pragma once
// The store feature's module (app/compose/FeatureModule.h): the store screen, the mini stores, the coin mini store, and the platform store under the game's.

#include "app/compose/FeatureModule.h"
#include "app/compose/FeatureRowSettings.h"

#include <string>
#include <vector>

namespace pitlune {

compose::FeatureModule StoreModule();

namespace rows {

// 15 OffersManager, 16 OffersNetworkManager, 20 StoreManager, 38 DevadCreatorCodeManager,
// 43 PowerUpsManager (EconomyRows.cpp); their sync parts: offers, creator code, power-ups.
void RegisterEconomyRows(GameRowFactories& factories);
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
