#pragma once
// The sound and haptic requests of the widgets. Widgets never play a sound or vibrate
// themselves: they route QuarnAudioEventCode::PlayOneShotSound with a SoundClipNames value
// (the audio manager plays it) and QuarnUIEventCode::HapticFeedback with a HapticFeedbackType
// value (the haptics manager vibrates, unless the player switched haptics off). A None value
// routes nothing.

#include "ui/core/UIEnumTable.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"

namespace pitlune {

PITLUNE_UI_ENUM(HapticFeedbackType, SelectionChange, ImpactLight, ImpactMedium, ImpactHeavy, Success, Warning, Failure,
                None)

namespace UIFeedback {

void PlaySound(SoundClipNames sound);
void Haptic(HapticFeedbackType type);

}  // namespace UIFeedback

}  // namespace pitlune
