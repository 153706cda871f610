/*
 * Reads the current screen through the installed screen manager, and turns the two entrance events
 * of the global router into calls on a showroom, with one subscription for each event.
 */
#include "features/home/showroom/ShowroomScreens.h"

#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"

#include <vector>

namespace pitlune {

std::optional<ScreenNames> InstalledCurrentScreen() {
    const QuarnScreenManager* manager = QuarnScreenManager::Installed();
    if (manager == nullptr) return std::nullopt;
    const QuarnScreenBase* screen = manager->CurrentScreen();
    if (screen == nullptr) return std::nullopt;
    return screen->ScreenName();
}

// Each subscription filters on a single event code, so the start and the end of an entrance reach
// different showroom methods. Both handlers keep a reference to the showroom.
ShowroomScreenFollower::ShowroomScreenFollower(Showroom& showroom)
    : m_willTransitionIn(EventRouter::Global(), EventRouter::Handler0([&showroom] { showroom.OnWillTransitionIn(); }),
                         std::vector<EventValue>{QuarnUIEventCode::OnWillTransitionIn}),
      m_hasTransitionedIn(EventRouter::Global(),
                          EventRouter::Handler0([&showroom] { showroom.OnHasTransitionedIn(); }),
                          std::vector<EventValue>{QuarnUIEventCode::OnHasTransitionedIn}) {}

}  // namespace pitlune
