#pragma once
// The clubs screen's league tab in the game: the league overlay's view (ClubLeagueOverlay) on
// the panel the clubs screen's template puts in its body ("Canvas/Body/LeaguePanel"): the
// exhibition's title, the club's division with the button of every division's perks, its three perks, the ends-in time while an exhibition
// runs or the starting-soon text while none does, and the leaderboard's rows (clubs with their
// scores, the player's club lit, and the promotion and relegation dividers). Main thread only.

#include "engine/Math.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/ui/ClubsScreen.h"

namespace kiln {
class GameObject;
}

namespace pitlune {

struct ClubLeagueLook {
    static constexpr kiln::Color Row{0.14f, 0.16f, 0.20f, 1.0f};
    static constexpr kiln::Color OwnRow{0.20f, 0.45f, 0.75f, 1.0f};
    static constexpr kiln::Color Divider{0.30f, 0.30f, 0.12f, 1.0f};
    static constexpr int32_t k_rowsShown = 8;  // the leaderboard rows the panel has room for
};

// The panel's parts under the screen's body: built once by the clubs screen's template, hidden.
void BuildClubLeaguePanel(kiln::GameObject& body);

// Writes the overlay's view onto the panel under `screenRoot`, shown when `open`.
void ShowClubLeague(kiln::GameObject& screenRoot, bool open, const clubs_ui::ClubLeagueOverlay* overlay,
                    QZ::Clubs::QZClubManager* clubs);

}  // namespace pitlune
