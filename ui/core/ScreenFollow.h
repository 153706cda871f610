#pragma once
// A follower of one screen: each screen opening (the screen manager's ScreenOpened route, whose
// payload is the opened screen) calls `onShown` when it is that screen and `onLeft` when it is
// any other, for as long as the returned subscription lives. The program's store page and the
// store's objectives section follow the store screen so.

#include "foundation/RouterSubscription.h"
#include "ui/core/UIEnums.h"

#include <functional>

namespace pitlune {

RouterSubscription FollowScreenOpenings(ScreenNames screen, std::function<void()> onShown, std::function<void()> onLeft);

}  // namespace pitlune
