#pragma once
// The race results' widgets over the game's managers: what the winnings screen shows and keeps of
// the game (club badges, the loadout challenge's bonus panels, the pit pass's marks, the
// power-ups, the crates, the session's flags and balance, the results' analytics) and the
// debrief's Drivers and Cars tabs (the loadouts' cards and stats, the sample data of the
// player's cards). The game's race flow (RaceFlowInGame) composes its winnings and debrief
// screens with them; `pitlune-client race` composes its screens with the same ones.
//
//     UIRaceWinningsScreen::Widgets widgets = GameRaceWinningsWidgets({true, panels, print});
//     ComposeGameDebriefPanels(debrief, winnings, sources);

#include "race/ui/DebriefCard.h"
#include "race/ui/RaceFlowScreens.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace QZSimulation {
class ClientRaceTeamsData;
}  // namespace QZSimulation

namespace pitlune {

class GameRules;
class UILoadoutChallengeRaceWinningsPanel;

struct RaceWinningsSources {
    // Whether the game's managers are read (false: a race without the game, whose hooks keep
    // their defaults: no session, no power-ups, no crates).
    bool onGame = true;
    // The winnings screen's two bonus panels, the player's and the rival's (null: none drawn).
    std::function<std::array<UILoadoutChallengeRaceWinningsPanel*, 2>()> panels;
    // What the panels and marks show, a line each ("player club badge 3", "rival loadout
    // challenge bonus 500, shown Coins +500"); empty: not reported.
    std::function<void(const std::string&)> shown;
};
UIRaceWinningsScreen::Widgets GameRaceWinningsWidgets(RaceWinningsSources sources);

struct DebriefPanelSources {
    // Whether the game's cards are read (false: no cards, so no card or sample data shows).
    bool onGame = true;
    // The debriefed race's teams and rules: the current race's, else the last one's (null: none).
    std::function<std::shared_ptr<const QZSimulation::ClientRaceTeamsData>()> teams;
    std::function<std::shared_ptr<GameRules>()> rules;
    // The cards' looks and their taps (the card popup).
    DebriefCardServices card;
    std::function<float()> random01;
};
// The debrief's Drivers and Cars tabs; a side's loadout is the debrief payload's (as the debrief
// opened), else the race's team's.
void ComposeGameDebriefPanels(UIDebriefScreen& debrief, const UIRaceWinningsScreen& winnings, DebriefPanelSources sources);

}  // namespace pitlune
