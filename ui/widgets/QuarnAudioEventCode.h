#pragma once
// The audio manager's event codes. Widgets request a sound by routing PlayOneShotSound with a
// SoundClipNames value; the audio manager plays it once.

#include <cstdint>

namespace pitlune {

enum class QuarnAudioEventCode : int32_t {
    None = -1,
    PlayOneShotSound = 0,
    PlayMusic = 1,
    StopAllMusicAndPlay = 2,
    StopMusic = 3,
    SetSFXVolume = 4,
    SetMusicVolume = 5,
    SetAmbientVolume = 6,
    PlayAmbient = 7,
    StopAmbient = 8,
    Mute = 9,
    Unmute = 10,
    StopAllSounds = 11,
    FadeOutSound = 12,
};

}  // namespace pitlune
