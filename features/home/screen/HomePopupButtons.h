#pragma once
// The home screen's two doors to the player's own popups: the settings button in the top bar
// opens the settings popup, the player button opens the player's own profile. What each tap
// does is a hook, so the program decides how the profile's data is built (it needs the save,
// the session and the club); without a hook the settings popup still opens by name and the
// player button does nothing.

#include <functional>

namespace kiln {
class GameObject;
}

namespace pitlune {

struct HomePopupButtonHooks {
    std::function<void()> openSettings;
    std::function<void()> openOwnProfile;
    static HomePopupButtonHooks& Hooks() {
        static HomePopupButtonHooks hooks;
        return hooks;
    }
};

// Adds "SettingsButton" and "PlayerProfileButton" to the top bar of the home screen's canvas
// (the template's "TopBar"); each tap reaches the hooks of that moment.
void AddHomePopupButtons(kiln::GameObject& topBar);

}  // namespace pitlune
