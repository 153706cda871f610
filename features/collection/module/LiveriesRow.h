#pragma once
// The player's liveries in the game: the livery manager the game makes among its known
// singletons (a restart destroys it and the next game makes it again), its database of the
// designs the latest content lists, the player's livery and its built car-paint material. The
// sync's liveries part reaches the manager; the content's list prices the designs; the
// designers' file names them and gives each its paint. The manager buys designs on
// "api/game/unlocklivery" and equips the player's livery on "api/game/equiplivery_v2".

#include "backend/persistence/GameContent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

class CarLivery;
class LiveriesManager;
class LiveryMaterial;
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

// The designers' data of the designs by id (data/client/livery_designs.json): an array of
// {"id", "name", "colours": three "RRGGBBAA" texts (the design's own paint), "floatingDecals"
// (the set shown beside the car, may be empty), "customisable": three booleans (the colours the
// player may choose; none when absent)}. A design the file does not name is shown by its
// id in black paint; a file that cannot be read is logged and names none. True when read.
bool UseLiveryDesigns(const std::string& path);
// The paint colours the player chooses from (data/client/livery_colours.json): {"defaults": the
// three colour ids each channel starts with, "colours": an array of {"id", "name", "colour":
// "RRGGBBAA", "sortOrder"}}; the next game's database holds them. A file that cannot be read is
// logged and leaves no colour to choose. True when read.
bool UseLiveryColours(const std::string& path);
// The material path of a design's paint ("LiveryDesigns/<id>") and its colour of a channel
// (0 to 2) as 0xRRGGBBAA; opaque black for a design the designers' data does not name.
std::string LiveryDesignMaterialPath(const std::string& id);
uint32_t LiveryDesignColour(const std::string& id, int32_t channel);

// Who tells the player that a design costs more bucks than he has (the price given): the screen
// that buys sets it while it shows; without one the game's yes/no notice tells him.
void SetLiveryShortOfBucksNotice(std::function<void(int32_t price)> notice);

// The running game's manager, the player's livery and its built material; none before the game
// makes them.
LiveriesManager* GameLiveriesManager();
CarLivery* GamePlayerLivery();
LiveryMaterial* GamePlayerLiveryMaterial();

}  // namespace rows
}  // namespace pitlune
