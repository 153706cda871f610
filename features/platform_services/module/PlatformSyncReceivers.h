#pragma once
// The platform's parts of every full sync, before the features' parts: the content's feature
// flags the sync asks by name (the clubs part, the creator codes) and the sync's configuration
// block. Every full sync hands its "configVars" to the game's configuration (Game::RemoteConfig()),
// which stores the values in the save and routes RemoteConfigChanged with the block. The game
// server's flag source listens for that event, and the name-change rules, the region sunset and
// the log-entries switch read the stored values.

#include "app/compose/FeatureModule.h"
#include "backend/sync/SyncReceivers.h"

#include <memory>

namespace pitlune::client {

// A receiver that reaches the game's configuration at each call, so it holds across restarts.
std::shared_ptr<ISyncRemoteConfig> MakeGameRemoteConfigSyncReceiver();

// Sets `receivers.remoteConfig` to that receiver.
void ConnectRemoteConfigSync(SyncReceivers& receivers);

}  // namespace pitlune::client

namespace pitlune {

// The module of these parts (first in the composition table): its install keeps the platform's
// data services of the parties; before each full sync it points `receivers.featureFlags` at
// their flags manager (asked by flag name) and `receivers.remoteConfig` at the game's
// configuration.
compose::FeatureModule PlatformSyncModule();

}  // namespace pitlune
