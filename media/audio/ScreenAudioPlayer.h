#pragma once
// Plays a screen's sound, music and ambience a set delay after the screen opens, and again after
// each re-opening. On the home screen the crate-opening popup counts as leaving it, so the
// screen's audio returns once the popup closes.

#include "media/audio/QuarnAudioManager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune::audio {

class ScreenAudioPlayer {
public:
    enum class EActionType : int32_t { Play = 0, Stop = 1, StopAllMusicAndPlay = 2 };
    enum class EMusicChannelOptions : int32_t { First = 0, FirstAtSameTimeAsSecond = 1, Second = 2, SecondAtSameTimeAsFirst = 3 };

    struct Screen {
        std::function<bool()> isOpen;
        // True on the home screen while the crate-opening popup is open.
        std::function<bool()> cratePopupOverHome;
    };

    ScreenAudioPlayer(QuarnAudioManager& manager, Screen screen, float delayToPlay);

    EActionType m_actionType = EActionType::Play;
    std::string m_soundClip, m_musicClip, m_ambientClip;  // member names; empty or "None" for none
    EMusicChannelOptions m_musicChannelOptions = EMusicChannelOptions::First;

    void Update(float dt);

private:
    void PlayAll();
    static bool Set(const std::string& member) { return !member.empty() && member != "None"; }

    QuarnAudioManager& m_manager;
    Screen m_screen;
    float m_delayToPlay;
    float m_delay;
    bool m_didPlay = false;
};

}  // namespace pitlune::audio
