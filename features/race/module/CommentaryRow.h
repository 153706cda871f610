#pragma once
// Row 4, the race commentary: the advice lines of the player's drivers (the low-tyre line that
// the automatic pit stop waits for, the rain and safety-car lines) and the commentary lines of
// a race, over the content the program gives (FeatureRowSettings::commentary). It follows the
// game's race, runs its timers on the game's frame and is what a client race's commentary hooks
// reach.

#include "app/game/GameRows.h"
#include "race/live/ClientRaceServices.h"

namespace QZSimulation {
class ClientRace;
class Commentary;
}  // namespace QZSimulation

namespace pitlune::rows {

// Registers row 4 when the settings hold the commentary's content.
void RegisterCommentaryRow(GameRowFactories& factories);

// The game's commentary row, null when it is empty.
QZSimulation::Commentary* GameCommentary();

// Fills a client race's commentary hooks over row 4 (the row of the moment at each call): lines,
// advice, its start, the player's answers and the low-tyre threshold. Without the row the race
// plays nothing.
void AddCommentaryHooks(QZSimulation::ClientRaceServices& services);

// The game's race changed (null: none): the commentary follows it.
void CommentaryFollowsRace(QZSimulation::ClientRace* race);

// Whether advice may show on the screen of the moment: the race screen is the current screen;
// in a program whose screen manager holds no race screen (its race stage stands in for the race
// screens), while the game has a race. No screen manager: no.
bool CommentaryRaceScreenShown();

}  // namespace pitlune::rows
