#pragma once
// The sync's configuration block in the program: every full sync hands its "configVars" to the
// game's configuration (Game::RemoteConfig()), which stores the values in the save and routes
// RemoteConfigChanged with the block. The game server's flag source listens for that event, and
// the name-change rules, the region sunset and the log-entries switch read the stored values.

#include "backend/sync/SyncReceivers.h"

#include <memory>

namespace pitlune::client {

// A receiver that reaches the game's configuration at each call, so it holds across restarts.
std::shared_ptr<ISyncRemoteConfig> MakeGameRemoteConfigSyncReceiver();

// Sets `receivers.remoteConfig` to that receiver.
void ConnectRemoteConfigSync(SyncReceivers& receivers);

}  // namespace pitlune::client
