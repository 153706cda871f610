#pragma once
// What the client's build gives the feature rows, read from the files it bundles (data/design,
// data/client): the settings the program and its end-to-end tests hand the composition alike
// (SetFeatureRowSettings, rows::SetLocalRaceRowSettings) before a run, and the readers of the
// bundled files they come from. A file that does not read throws naming it.
//
//     SetFeatureRowSettings(ProgramRowSettings());
//     rows::SetLocalRaceRowSettings(ProgramLocalRaceRowSettings());

#include "app/compose/FeatureRowSettings.h"
#include "app/game/GameSetup.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/season/SeasonRefreshConfig.h"

#include <memory>
#include <string>

namespace QZSimulation {
struct CommentaryContent;
}

namespace pitlune {

// The designers' baked simulation data, the track list, the season asset and the commentary
// (loaded once per process), the platform store, the store entries' item names and the race
// weekend themes.
FeatureRowSettings ProgramRowSettings();

// The game's local race host as the client sets it: the design folder's layouts, and every
// series' local duels on the tracks of the content the game holds (the simulation data's).
rows::LocalRaceRowSettings ProgramLocalRaceRowSettings();

// The build's season asset file: {"highestSupportedSeason": N, "highestAnnouncedSeasonYear": Y,
// "seasonScoreGuideUrl": U}; the tables and milestones come with the content. A file that does
// not read, or a season value that is no non-negative 32-bit number, throws naming the file and key.
SeasonRefreshConfig ReadSeasonAssetFile(const std::string& path);

// The build's commentary file (data/client/commentary.json): the advice rules, the commentary
// lines and the low-tyre threshold. A file that does not read throws naming the file and key.
std::shared_ptr<const QZSimulation::CommentaryContent> ReadCommentaryFile(const std::string& path);

// The build's game-object values (data/client/game.json): the links, notices and names the game
// reads. A file that does not read throws naming the file, or the file and key.
GameDesignerValues ReadGameDesignerFile(const std::string& path);

}  // namespace pitlune
