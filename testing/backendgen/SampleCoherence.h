#pragma once
// Makes the seeded samples agree with each other and with the race server's design data, so a
// client booted on them can race: the content's drivers and car parts are the design data's
// cards (GUIDs, rarities, series, seasons and stats per level, typed as drivers and car parts),
// its default loadouts name them, and the heavy player's deck holds content cards at levels
// they have. The content turns on the features the fixture backend serves (clubs, feature races,
// the web store), and the heavy player is past the first run and in a club. The generator's
// other values stay as drawn.

#include "sim/race/CarComponentExportData.h"
#include "sim/race/DriverExportData.h"
#include "sim/race/ServerTrackData.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <string>
#include <vector>

namespace pitlune::samples {

// The card tables of a design data folder (data/design/ in the repository).
struct DesignCards {
    std::vector<DriverExportData> drivers;
    std::vector<CarComponentExportData> components;  // every part file, in part-type order
    // The first track of each layout in file order (the race server names a track by its layout).
    std::vector<ServerTrackData> tracks;
};

// Reads Drivers/Drivers.json, the six CarComponentList files and the ServerTrackData documents;
// throws base's file and JSON errors naming the document.
DesignCards LoadDesignCards(const std::string& designFolder);

// The content's card arrays become the design cards; a null entry the generator left stays in
// its place (the client skips it), drawn members the design data does not hold stay as drawn.
// The content's tracks become the design tracks, each named by its layout GUID (the id the race
// server's race-ready message carries), so the client can build them and the races on them.
// The feature-flag database names each flag the client knows once, on for the features above.
void CohereContent(ContentLatestResponse& content, const DesignCards& design);

// The cheapest team the content holds: the two lowest-rarity drivers and the lowest-rarity card
// of each part, at the first level (the default loadouts CohereContent writes).
std::shared_ptr<TeamLoadoutDTO> StarterLoadout(const ContentLatestResponse& content);

// The sync's deck names the content's cards, each once, at a level the card has; every
// first-run server flag is completed; the player's club is in a division and location the
// client knows; the configuration block has no region sunset and name rules a name can meet
// (its other values stay as drawn).
void CohereSync(SyncResponse& sync, const ContentLatestResponse& content);

}  // namespace pitlune::samples
