#pragma once
// The standings' team rows read from a client race: the finished screen and the rankings popup's
// teams tab fill their rows' race side here (the race's teams in rank order, which are the
// player's and the rival's, the finish message's scores); the profiles and the palette come
// from the composition.

#include "race/ui/RaceWinningsWidgets.h"

#include <functional>

namespace QZSimulation {
class ClientRace;
}

namespace pitlune {

// `looks` carries the names, pit pass flags, palette and error log; its race hooks are replaced
// by ones that read `race` (`Game.Race`, null between races) at each call.
TeamScrollerServices RaceTeamScrollerServices(std::function<QZSimulation::ClientRace*()> race, TeamScrollerServices looks);

}  // namespace pitlune
