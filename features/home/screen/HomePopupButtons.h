#pragma once
// The main screens' two doors to the player's own popups: the settings button in the top bar
// opens the settings popup, the player bar's button opens the player's own profile. What each
// tap does is a hook, so the program decides how the profile's data is built (it needs the save,
// the session and the club); without a hook the settings popup still opens by name and the
// player button does nothing.

#include <cstdint>
#include <functional>
#include <optional>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;

// What the player bar shows beside the player button, as the game holds it now: whether the
// account is linked to the social network (the button's "IsLoggedIn"), whether the first easy
// race is completed and the leaderboard holds its divisions (both needed for the leaderboard
// button), and the team score of the season's active team loadout (none: no score shown).
struct PlayerBarState {
    bool socialAssociated = false;
    bool firstEasyRaceCompleted = false;
    bool leaderboardDivisions = false;
    std::optional<int64_t> teamScore;
};

// The player bar's widgets (features/home/bars/MainScreenBars.h).
struct HomePlayerBarWidgets {
    kiln::Button* playerButton = nullptr;
    QuarnAnimatedUI* buttonAnimator = nullptr;  // the player button's, with the bool "IsLoggedIn"
    kiln::GameObject* leaderboardButton = nullptr;
    QuarnText* teamScore = nullptr;
};

// Draws the state into the widgets: "IsLoggedIn", the leaderboard button shown only when both of
// its conditions hold, the team score's label (hidden without a score).
void DrawHomePlayerBar(const HomePlayerBarWidgets& bar, const PlayerBarState& state);

struct HomePopupButtonHooks {
    std::function<void()> openSettings;
    std::function<void()> openOwnProfile;
    // The player bar's state (the program reads the game's rows); none: the bar's defaults.
    std::function<PlayerBarState()> playerBar;
    static HomePopupButtonHooks& Hooks() {
        static HomePopupButtonHooks hooks;
        return hooks;
    }
};

// Adds "SettingsButton" to the top bar; its tap reaches the hook of that moment.
void AddHomeSettingsButton(kiln::GameObject& topBar);
// Adds "PlayerProfileButton" (with its "TeamScore" label and its animator) and
// "LeaderboardButton" to the player bar's area; the bar binds the player button's tap.
HomePlayerBarWidgets AddHomePlayerBarWidgets(kiln::GameObject& area);

}  // namespace pitlune
