#pragma once
// The player's liveries in the game: the livery manager the game makes among its known
// singletons (a restart destroys it and the next game makes it again), its database of the
// designs the latest content lists, and the player's livery. The sync's liveries part reaches
// the manager; the content's list prices the designs.

#include "backend/persistence/GameContent.h"

#include <memory>

namespace pitlune {

class CarLivery;
class LiveriesManager;
struct SyncReceivers;

namespace rows {

// Fills the game's hooks of the liveries: the "LiveriesManager" singleton maker, its
// destruction at a restart, and the player's livery.
void RegisterLiveries();
// The sync's liveries part, at the manager of the running game (none before it is made).
void ConnectLiverySync(SyncReceivers& receivers);
// The content's list of designs: each listed design is in the database, with its price, kind
// and purchase type (a free one owned).
void TakeContentLiveries(const decltype(ContentLatestResponse::liveries)& liveries);

// The running game's manager and the player's livery; none before the game makes them.
LiveriesManager* GameLiveriesManager();
CarLivery* GamePlayerLivery();

}  // namespace rows
}  // namespace pitlune
