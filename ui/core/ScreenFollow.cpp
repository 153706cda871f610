/*
 * Sorts ScreenOpened events into shown or left for one screen, keeping no state: onLeft runs even
 * when the followed screen was never shown.
 */
#include "ui/core/ScreenFollow.h"

#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenBase.h"

#include <utility>
#include <vector>

namespace pitlune {

RouterSubscription FollowScreenOpenings(ScreenNames screen, std::function<void()> onShown, std::function<void()> onLeft) {
    return RouterSubscription(
        EventRouter::Global(),
        EventRouter::Handler2([screen, onShown = std::move(onShown), onLeft = std::move(onLeft)](EventValue,
                                                                                                  const EventParameter& payload) {
            // The pointer form of any_cast gives null on a type mismatch instead of throwing.
            const auto* opened = std::any_cast<QuarnScreenBase*>(&payload);
            if (opened == nullptr || *opened == nullptr) return;
            const auto& call = (*opened)->ScreenName() == screen ? onShown : onLeft;
            // Calling an empty std::function throws; this check lets a caller leave out either
            // callback.
            if (call) call();
        }),
        std::vector<EventValue>{QuarnUIEventCode::ScreenOpened});
}

}  // namespace pitlune
