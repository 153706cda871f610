#pragma once
// Makes the seeded samples agree with each other and with the race server's design data, so a
// client booted on them can race: the content's drivers and car parts are the design data's
// cards (GUIDs, rarities, series, seasons and stats per level, typed as drivers and car parts),
// its default loadouts name them, and the heavy player's deck holds content cards at levels
// they have. The generator's other values stay as drawn.

#include "sim/race/CarComponentExportData.h"
#include "sim/race/DriverExportData.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <string>
#include <vector>

namespace pitlune::samples {

// The card tables of a design data folder (data/design/ in the repository).
struct DesignCards {
    std::vector<DriverExportData> drivers;
    std::vector<CarComponentExportData> components;  // every part file, in part-type order
};

// Reads Drivers/Drivers.json and the six CarComponentList files; throws base's file and JSON
// errors naming the document.
DesignCards LoadDesignCards(const std::string& designFolder);

// The content's card arrays become the design cards; a null entry the generator left stays in
// its place (the client skips it), drawn members the design data does not hold stay as drawn.
void CohereContent(ContentLatestResponse& content, const DesignCards& design);

// The sync's deck names the content's cards, each once, at a level the card has; the season
// the sync names is the design cards' season.
void CohereSync(SyncResponse& sync, const ContentLatestResponse& content);

}  // namespace pitlune::samples
