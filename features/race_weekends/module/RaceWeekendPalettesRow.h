#pragma once
// The program's own race weekend palettes, read at boot from the bundled data
// (data/client/race_weekend_palettes.json) and installed for the race weekend widgets and the
// loadout challenge panels:
// - the grand prix palette: the default setup and one setup per event theme (the theme key as
//   the client stores it, upper-cased; analytics type, boosted team, text colour and gradient,
//   asset addresses, header resource path, medal flags);
// - the sponsor theme palette of the loadout challenge panels: a default theme and named themes
//   (their colours and sponsor icon).
//
//     {"grandPrix": {"default": {...}, "setups": [{"GPThemeName": "SPRING", ...}]},
//      "sponsorThemes": {"default": {...}, "themes": [{"Name": "Volt", ...}]}}
//
// Colours are arrays of three or four channels from 0 to 1 (alpha 1 when left out); a gradient is
// a list of such colours spread evenly from 0 to 1. A member the file leaves out keeps the
// type's default; a member the reader does not know is a fault (it is a misspelt one).

#include "features/race_weekends/GrandPrixPalette.h"
#include "foundation/static_data/SponsorThemePalette.h"

#include <memory>
#include <string>

namespace pitlune {

struct RaceWeekendPalettes {
    std::shared_ptr<const GrandPrixPalette> grandPrix;
    std::shared_ptr<const SponsorThemePalette> sponsorThemes;
};

// Reads the file's text. A fault (not JSON, a missing part, a member of the wrong kind or
// unknown, a setup without a theme key or with one not upper-cased, a theme key or sponsor
// theme name given twice) throws std::runtime_error naming `name` and the member.
RaceWeekendPalettes ReadRaceWeekendPalettes(const std::string& text, const std::string& name);

// Reads the file at `path` and installs both palettes (SetRaceWeekendWidgetsPalette,
// SetLoadoutChallengeThemePalette). A missing or bad file is logged under "RaceWeekendPalettes"
// and installs none: the widgets keep their own defaults (no theme, the panels' template colours).
// Returns whether the palettes were installed.
bool UseRaceWeekendPalettes(const std::string& path);

}  // namespace pitlune
