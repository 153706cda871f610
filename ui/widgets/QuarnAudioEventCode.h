#pragma once
// The audio events of the event bus, as the audio manager answers them (a one-shot sound
// carries its SoundClipNames value as the parameter). Widgets request sounds only by routing
// PlayOneShotSound.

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
