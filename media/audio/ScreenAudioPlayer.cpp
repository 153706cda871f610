/*
 * Turns a polled screen state into audio requests to the manager. Calls to Update count the delay
 * down while the screen is open; once it has run out, PlayAll sends the requests, and m_didPlay
 * blocks a repeat until the screen closes or the popup covers it. The manager is held by
 * reference, so it must outlive the player.
 */
#include "media/audio/ScreenAudioPlayer.h"

namespace pitlune::audio {

ScreenAudioPlayer::ScreenAudioPlayer(QuarnAudioManager& manager, Screen screen, float delayToPlay)
    : m_manager(manager), m_screen(std::move(screen)), m_delayToPlay(delayToPlay), m_delay(delayToPlay) {}

void ScreenAudioPlayer::Update(float dt) {
    if (m_screen.cratePopupOverHome && m_screen.cratePopupOverHome()) {
        m_didPlay = false;
        return;
    }
    const bool open = m_screen.isOpen && m_screen.isOpen();
    if (!m_didPlay && open) {
        // The play comes on the update after the countdown reaches zero or less: with a delay of
        // 0.45 and steps of 0.1, the fifth call leaves about -0.05 and the sixth plays.
        if (m_delay > 0.0f) {
            m_delay -= dt;
            return;
        }
        m_didPlay = true;
        // Rearmed at the play, so the next opening waits the full delay again.
        m_delay = m_delayToPlay;
        PlayAll();
        return;
    }
    if (m_didPlay && !open) m_didPlay = false;
}

void ScreenAudioPlayer::PlayAll() {
    if (Set(m_soundClip)) m_manager.PlayOneShotSound({.m_id = m_soundClip});
    if (Set(m_musicClip)) {
        AudioEventParams music{.m_id = m_musicClip};
        music.m_useMusicAltSource = m_musicChannelOptions == EMusicChannelOptions::Second ||
                                    m_musicChannelOptions == EMusicChannelOptions::SecondAtSameTimeAsFirst;
        music.m_crossFadeTimingMatching = m_musicChannelOptions != EMusicChannelOptions::First &&
                                          m_musicChannelOptions != EMusicChannelOptions::Second;
        switch (m_actionType) {
            case EActionType::Stop: m_manager.StopMusic(m_musicClip); break;
            case EActionType::Play: m_manager.PlayMusic(music); break;
            case EActionType::StopAllMusicAndPlay: m_manager.StopAllMusicAndPlay(music); break;
        }
    }
    if (Set(m_ambientClip)) {
        if (m_actionType == EActionType::Play) m_manager.PlayAmbient({.m_id = m_ambientClip});
        else m_manager.StopAmbient();
    }
}

}  // namespace pitlune::audio
