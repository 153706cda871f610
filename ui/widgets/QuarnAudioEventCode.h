#pragma once
// The audio manager's event codes. Widgets request a sound by routing PlayOneShotSound with a
// SoundClipNames value (UIFeedback::PlaySound); the audio manager plays it once.

#include "ui/core/UIEnumTable.h"

namespace pitlune {

PITLUNE_UI_ENUM(QuarnAudioEventCode, None = -1, PlayOneShotSound, PlayMusic, StopAllMusicAndPlay, StopMusic,
                SetSFXVolume, SetMusicVolume, SetAmbientVolume, PlayAmbient, StopAmbient, Mute, Unmute, StopAllSounds,
                FadeOutSound)

}  // namespace pitlune
