#pragma once
// The one place the client's music, ambience and sound effects are played: one-shot effects on
// channels of fixed source pools, music on two sources that fade out the old clip before fading
// in the next, one ambience loop, and the volume levels (mixer parameters in dB, -80 silent)
// kept in the preference store. Main thread only; Update runs once per frame.

#include "media/audio/AudioChannel.h"
#include "media/audio/AudioEventParams.h"
#include "media/audio/AudioLayer.h"
#include "media/audio/AudioResource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class PlayerPrefs;
}

namespace pitlune::audio {

struct AudioManagerSettings {
    std::shared_ptr<AudioMixer> m_masterMixer;
    std::shared_ptr<AudioSource> m_musicSource;
    std::shared_ptr<AudioSource> m_musicSourceAlt;
    std::shared_ptr<AudioSource> m_ambientSource;
    std::vector<std::shared_ptr<AudioChannel>> m_soundChannels;
    float m_musicCrossfadeTime = 1.0f;
    std::string m_autoPlayMusic;  // a MusicClipNames member's name; empty for None
};

struct MusicSourceSettings {
    std::shared_ptr<AudioClip> NextMusicClip;
    float NextMusicClipVolume = 1.0f;
    float NextMusicClipPitch = 1.0f;
    float MusicFadeStart = 0.0f;
    float MusicFadeStartVolume = 1.0f;
    bool IsMusicFadingOut = false;
    bool IsMusicFadingIn = false;
};

// What the manager takes from the engine.
struct AudioManagerServices {
    ClipLoader loadClip;                 // the engine's asynchronous resource load
    IndexDraw drawIndex;                 // uniform draws (a seeded generator when empty)
    std::function<float()> gameTime;     // scaled game time, s
    kiln::PlayerPrefs* prefs = nullptr;  // the levels' store (none: not stored)
};

class QuarnAudioManager {
public:
    static constexpr std::string_view k_musicVolumeKey = "MusicVolume";
    static constexpr std::string_view k_sfxVolumeKey = "SFXVolume";
    static constexpr std::string_view k_musicPitchKey = "MusicPitch";
    static constexpr std::string_view k_ambientVolumeKey = "AmbientVolume";
    static constexpr std::string_view k_ambientPitchKey = "AmbientPitch";
    static constexpr float m_mutedAmbientVolume = -80.0f;
    static constexpr float k_autoPlayDelay = 0.1f;

    QuarnAudioManager(AudioManagerSettings settings, std::vector<AudioResource> musicClips,
                      std::vector<AudioResource> ambientClips, std::vector<AudioResource> soundClips,
                      AudioManagerServices services);
    QuarnAudioManager(const QuarnAudioManager&) = delete;
    QuarnAudioManager& operator=(const QuarnAudioManager&) = delete;

    // Levels from the store, resources into their maps, levels applied; auto-play after 0.1 s.
    void Start();
    // Music fades, then sound fade-outs; frameTime in seconds.
    void Update(float frameTime);

    void PlayOneShotSound(const AudioEventParams& params);
    void StopAllSounds();
    void SetSoundVolume(std::string_view clipName, float volume);
    void FadeOutSound(const AudioEventParams& params);
    void PlayMusic(const AudioEventParams& params);
    void StopMusic(std::string_view id);
    void StopAllMusicAndPlay(const AudioEventParams& params);
    void PlayAmbient(const AudioEventParams& params);
    void StopAmbient();
    // The popup's PopupNames value: Popup_Open for all but a few.
    void PlayPopupNoise(int32_t popup);

    void SetSFXVolume(float level);
    void SetMusicVolume(float level);
    void SetAmbientVolume(float sourceVolume);
    void Mute();
    void Unmute();
    void SetAmbientMute(bool mute);
    float MusicPitch() const;
    void SetMusicPitch(float pitch);
    float AmbientPitch() const;
    void SetAmbientPitch(float pitch);

    static float SFXVolume() { return m_sfxVolume; }
    static float MusicVolume() { return m_musicVolume; }
    static float AmbientVolume() { return m_ambientVolume; }
    static void ResetLevelsForTests() { m_sfxVolume = m_ambientVolume = m_musicVolume = 1.0f; }

    const MusicSourceSettings& MusicSettings(bool alt) const { return alt ? m_musicSourceSettingsAlt : m_musicSourceSettings; }

private:
    void ApplyLevels();
    void SaveLevels();
    void UpdateMusicFade(AudioSource& source, MusicSourceSettings& settings, float now);
    void UpdateSoundFades(float frameTime);
    void StopSource(AudioSource& source, MusicSourceSettings& settings);
    std::vector<std::string> MusicNames(std::string_view id) const;
    AudioResource* Find(std::map<std::string, AudioResource*, std::less<>>& map, const std::string& id);
    AudioChannel* ChannelFor(const AudioResource& resource);
    float Now() const { return m_services.gameTime ? m_services.gameTime() : 0.0f; }

    static inline float m_sfxVolume = 1.0f;
    static inline float m_ambientVolume = 1.0f;
    static inline float m_musicVolume = 1.0f;

    AudioManagerSettings m_settings;
    std::vector<AudioResource> m_musicClips, m_ambientClips, m_soundClips;
    AudioManagerServices m_services;
    std::map<std::string, AudioResource*, std::less<>> m_soundDict, m_musicDict, m_ambientDict;
    std::map<AudioResource*, float> m_fadingSounds;
    std::vector<AudioResource*> m_fadingSoundKeys;
    MusicSourceSettings m_musicSourceSettings, m_musicSourceSettingsAlt;
    bool m_ambientMuted = false;
    float m_savedAmbientVolume = 0.0f;
    float m_untilAutoPlay = -1.0f;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace pitlune::audio
