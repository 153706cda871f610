#pragma once
// The showroom's link to the screens: it follows each screen entrance that the screen base
// routes on the global router (the start and the end of the entrance) and reads the current
// screen from the installed screen manager.

#include "features/home/showroom/Showroom.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/UIEnums.h"

#include <optional>

namespace pitlune {

// The installed screen manager's current screen; none without a manager or a screen.
std::optional<ScreenNames> InstalledCurrentScreen();

// Holds the two entrance subscriptions for as long as it lives (the showroom must outlive it).
class ShowroomScreenFollower {
public:
    explicit ShowroomScreenFollower(Showroom& showroom);
    ShowroomScreenFollower(const ShowroomScreenFollower&) = delete;
    ShowroomScreenFollower& operator=(const ShowroomScreenFollower&) = delete;

private:
    RouterSubscription m_willTransitionIn;
    RouterSubscription m_hasTransitionedIn;
};

}  // namespace pitlune
