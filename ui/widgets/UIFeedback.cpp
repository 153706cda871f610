/*
 * Both functions drop a None value and otherwise wrap the enum in an EventParameter and route it
 * through the global EventRouter, keeping no state.
 */
#include "ui/widgets/UIFeedback.h"

#include "foundation/EventRouter.h"

namespace pitlune::UIFeedback {

void PlaySound(SoundClipNames sound) {
    if (sound == SoundClipNames::None) return;
    EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(sound));
}

void Haptic(HapticFeedbackType type) {
    if (type == HapticFeedbackType::None) return;
    EventRouter::Global().RouteEvent(QuarnUIEventCode::HapticFeedback, EventParameter(type));
}

}  // namespace pitlune::UIFeedback
