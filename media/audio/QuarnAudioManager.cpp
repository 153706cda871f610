/*
 * Plays music, ambience and sound effects by resource id and writes the volume levels to the
 * mixer. Start fills the id maps that the play calls search, so it has to run before them. A music
 * change on a source that already holds a clip is only recorded in that source's
 * MusicSourceSettings; Update then fades the old clip out, swaps it and fades the new one in.
 * Sound fade-outs count down in Update too, while ambience switches at once. The levels are
 * static, so managers share them, and ApplyLevels copies them to the mixer.
 */
#include "media/audio/QuarnAudioManager.h"

#include "engine/Log.h"
#include "foundation/utilities/CurveUtils.h"
#include "engine/PlayerPrefs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace pitlune::audio {
namespace {

// The engine sits behind a shared pointer, so copies of the returned function, such as those
// handed to the resources, advance one random sequence. The distribution includes both ends, hence
// count - 1: a count of 4 draws 0 to 3. The count must be at least 1.
IndexDraw SeededDraw() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int32_t count) { return std::uniform_int_distribution<int32_t>(0, count - 1)(*engine); };
}

// Matches by clip name, because one resource can list several clips under a single id. A null clip
// matches nothing, so callers may pass a source's empty clip directly.
bool Contains(const std::vector<std::string>& names, const std::shared_ptr<AudioClip>& clip) {
    return clip && std::find(names.begin(), names.end(), clip->name) != names.end();
}

void NotFound(const std::string& id) { kiln::Debug::LogWarning("Audio clip not found! " + id); }

}  // namespace

QuarnAudioManager::QuarnAudioManager(AudioManagerSettings settings, std::vector<AudioResource> musicClips,
                                     std::vector<AudioResource> ambientClips, std::vector<AudioResource> soundClips,
                                     AudioManagerServices services)
    : m_settings(std::move(settings)),
      m_musicClips(std::move(musicClips)),
      m_ambientClips(std::move(ambientClips)),
      m_soundClips(std::move(soundClips)),
      m_services(std::move(services)) {
    // Filled in before Start hands the draw to the resources, so they don't receive an empty
    // function.
    if (!m_services.drawIndex) m_services.drawIndex = SeededDraw();
}

void QuarnAudioManager::Start() {
    if (kiln::PlayerPrefs* prefs = m_services.prefs) {
        if (prefs->HasKey(k_musicVolumeKey)) m_musicVolume = prefs->GetFloat(k_musicVolumeKey);
        // The effects key sets the ambient level too; ambience has no stored key of its own.
        if (prefs->HasKey(k_sfxVolumeKey)) m_sfxVolume = m_ambientVolume = prefs->GetFloat(k_sfxVolumeKey);
    }
    // A later resource with an identifier already present is never used (the first one wins).
    const auto add = [this](std::vector<AudioResource>& table, std::map<std::string, AudioResource*, std::less<>>& map) {
        for (AudioResource& resource : table) {
            if (map.contains(resource.Name())) continue;
            resource.Init(m_services.loadClip, m_services.drawIndex);
            // The map points into the member vector, so these vectors must not grow, shrink or be
            // reordered once Start has run.
            map.emplace(resource.Name(), &resource);
        }
    };
    add(m_musicClips, m_musicDict);
    add(m_ambientClips, m_ambientDict);
    add(m_soundClips, m_soundDict);
    ApplyLevels();
    if (!m_settings.m_autoPlayMusic.empty() && m_settings.m_autoPlayMusic != "None") m_untilAutoPlay = k_autoPlayDelay;
}

void QuarnAudioManager::Update(float frameTime) {
    // A negative value means no auto-play is pending. Start sets 0.1, and at 0.016 s a frame the
    // seventh Update brings it below zero.
    if (m_untilAutoPlay >= 0.0f) {
        m_untilAutoPlay -= frameTime;
        if (m_untilAutoPlay <= 0.0f) {
            m_untilAutoPlay = -1.0f;
            // The countdown is already cleared here, so auto-play gets one chance: with music at
            // -80 dB or no mixer, it is skipped and not tried again later.
            if (m_settings.m_masterMixer && m_settings.m_masterMixer->GetFloat(std::string(k_musicVolumeKey)) > m_mutedAmbientVolume)
                PlayMusic({.m_id = m_settings.m_autoPlayMusic});
        }
    }
    // Read once, so both music sources fade against the same moment.
    const float now = Now();
    if (m_settings.m_musicSource) UpdateMusicFade(*m_settings.m_musicSource, m_musicSourceSettings, now);
    if (m_settings.m_musicSourceAlt) UpdateMusicFade(*m_settings.m_musicSourceAlt, m_musicSourceSettingsAlt, now);
    UpdateSoundFades(frameTime);
}

AudioResource* QuarnAudioManager::Find(std::map<std::string, AudioResource*, std::less<>>& map, const std::string& id) {
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

AudioChannel* QuarnAudioManager::ChannelFor(const AudioResource& resource) {
    const auto& channels = m_settings.m_soundChannels;
    if (channels.empty()) return nullptr;
    // An out-of-range channel number falls back to the nearest one: with three channels, -1 gives
    // 0 and 7 gives 2. The empty list is ruled out above, since clamp needs an upper bound not
    // below the lower.
    const auto index = static_cast<std::size_t>(std::clamp<int32_t>(resource.m_channel, 0, static_cast<int32_t>(channels.size()) - 1));
    return channels[index].get();
}

void QuarnAudioManager::PlayOneShotSound(const AudioEventParams& params) {
    AudioResource* resource = Find(m_soundDict, params.m_id);
    if (!resource) return NotFound(params.m_id);
    // The resource's own volume and pitch multiply the caller's: a request at 0.5 for a resource
    // set to 0.8 plays at 0.4. The copy leaves the caller's parameters untouched.
    AudioEventParams scaled = params;
    scaled.m_volume *= resource->m_volume;
    scaled.m_pitch *= resource->m_pitch;
    if (AudioChannel* channel = ChannelFor(*resource)) channel->PlayOneShotSound(*resource, scaled);
}

void QuarnAudioManager::StopAllSounds() {
    for (auto& channel : m_settings.m_soundChannels) channel->StopAllSounds();
}

void QuarnAudioManager::SetSoundVolume(std::string_view clipName, float volume) {
    for (auto& channel : m_settings.m_soundChannels) channel->SetSoundVolume(clipName, volume);
}

void QuarnAudioManager::FadeOutSound(const AudioEventParams& params) {
    AudioResource* resource = Find(m_soundDict, params.m_id);
    if (!resource) return NotFound(params.m_id);
    // The value is both the seconds left and the volume factor, so a sound fade lasts one second.
    m_fadingSounds[resource] = 1.0f;  // a second request restarts the fade
}

void QuarnAudioManager::UpdateSoundFades(float frameTime) {
    // The keys are copied out first because finished fades are erased inside the loop, which would
    // invalidate an iterator over the map. The vector is a member so that its memory is reused
    // from frame to frame.
    m_fadingSoundKeys.clear();
    for (const auto& entry : m_fadingSounds) m_fadingSoundKeys.push_back(entry.first);
    for (AudioResource* resource : m_fadingSoundKeys) {
        float& level = m_fadingSounds[resource];
        level -= frameTime;
        const std::shared_ptr<AudioClip>& clip = resource->LoadedClip();
        if (level < 0.0f) {
            // Erasing ends the life of the reference `level`; nothing below may read it before the
            // continue.
            m_fadingSounds.erase(resource);
            // A finished fade stops its slots, so a loop does not play on at a whisper.
            if (clip)
                for (auto& channel : m_settings.m_soundChannels) channel->StopSound(clip->name);
            continue;
        }
        // Scaled from the resource's volume, not the one the sound was played at: 0.8 with 0.25 s
        // left gives 0.2.
        if (clip) SetSoundVolume(clip->name, resource->m_volume * level);
    }
}

// Takes one of three paths: a clip not yet loaded starts when it arrives, an idle source starts at
// once, and a source holding another clip gets a fade that UpdateMusicFade carries out.
void QuarnAudioManager::PlayMusic(const AudioEventParams& params) {
    AudioResource* resource = Find(m_musicDict, params.m_id);
    if (!resource) return NotFound(params.m_id);
    const float volume = params.m_volume * resource->m_volume;
    const bool alt = params.m_useMusicAltSource;
    const std::shared_ptr<AudioSource>& target = alt ? m_settings.m_musicSourceAlt : m_settings.m_musicSource;
    const std::shared_ptr<AudioSource>& partner = alt ? m_settings.m_musicSource : m_settings.m_musicSourceAlt;
    MusicSourceSettings& settings = alt ? m_musicSourceSettingsAlt : m_musicSourceSettings;
    if (!target) return;
    std::shared_ptr<AudioClip> clip = resource->Clip();
    if (!clip) {
        target->SetVolume(volume);
        target->SetPitch(params.m_pitch);
        // The load may finish after the source or this manager is gone. Weak pointers keep the
        // callback from prolonging either life, and an expired `alive` makes it do nothing.
        std::weak_ptr<AudioSource> weak = target;
        std::weak_ptr<int> alive = m_alive;
        resource->NotifyWhenReady(
            [weak, alive](const std::shared_ptr<AudioClip>& arrived, int32_t) {
                auto source = weak.lock();
                if (!alive.lock() || !source || !arrived) return;
                source->SetClip(arrived);
                source->Play();
            },
            0);
        return;
    }
    // Cancels a running fade first, so a request made in the middle of one starts from a known
    // state.
    settings.IsMusicFadingOut = settings.IsMusicFadingIn = false;
    if (!target->GetClip()) {
        target->SetVolume(volume);
        target->SetPitch(params.m_pitch);
        target->SetClip(clip);
        const int32_t length = clip->LengthSamples();
        // Timing matching starts the new clip at the other music source's position, so the two run
        // in step. The remainder keeps it inside this clip: partner sample 100000 in a clip of
        // 44100 samples gives 11800. The length test prevents a division by zero.
        const bool match = params.m_crossFadeTimingMatching && partner && partner->GetClip() && length > 0;
        target->SetTimeSamples(match ? partner->GetTimeSamples() % length : 0);
        target->Play();
        return;
    }
    if (target->GetClip() == clip) return;  // keeps playing; a running fade stops where it is
    settings.IsMusicFadingOut = true;
    settings.MusicFadeStart = Now();
    // Starting from the current volume, not the clip's full one, avoids a jump when an earlier
    // fade is interrupted.
    settings.MusicFadeStartVolume = target->GetVolume();
    settings.NextMusicClip = clip;
    settings.NextMusicClipVolume = volume;
    settings.NextMusicClipPitch = params.m_pitch;
}

// Runs one source's two-stage change: a full span of fading out, the clip swap, then a full span
// of fading in. With a crossfade time of 1 s, the new clip reaches its volume about 2 s after the
// request.
void QuarnAudioManager::UpdateMusicFade(AudioSource& source, MusicSourceSettings& settings, float now) {
    if (!settings.IsMusicFadingOut && !settings.IsMusicFadingIn) return;
    const float span = m_settings.m_musicCrossfadeTime;
    // A span of zero counts as finished at once, which also avoids dividing by zero. The clamp
    // holds t at 1 when a long frame overshoots the end.
    const float t = span > 0.0f ? std::clamp((now - settings.MusicFadeStart) / span, 0.0f, 1.0f) : 1.0f;
    const float s = CurveUtils::SineInOut(t);
    if (settings.IsMusicFadingOut) {
        source.SetVolume((1.0f - s) * settings.MusicFadeStartVolume);
        if (t < 1.0f) return;
        settings.IsMusicFadingOut = false;
        settings.IsMusicFadingIn = true;
        // The fade-in is timed from the swap; its first volume step comes with the next Update.
        settings.MusicFadeStart = now;
        source.SetClip(settings.NextMusicClip);
        settings.NextMusicClip.reset();
        source.SetVolume(0.0f);
        source.Pause();
        if (source.GetClip()) {
            source.SetPitch(settings.NextMusicClipPitch);
            source.SetTimeSamples(0);
            source.Play();
        } else {
            // No next clip means this was a stop, so the source stays empty and there is nothing
            // to fade in.
            settings.IsMusicFadingIn = false;
        }
        return;
    }
    source.SetVolume(s * settings.NextMusicClipVolume);
    if (t < 1.0f) return;
    settings.IsMusicFadingOut = settings.IsMusicFadingIn = false;
    settings.MusicFadeStart = now;
}

// Stopping is a fade-out with no next clip: UpdateMusicFade then leaves the source without one.
// The source keeps sounding until that fade ends.
void QuarnAudioManager::StopSource(AudioSource& source, MusicSourceSettings& settings) {
    settings.NextMusicClip.reset();
    settings.IsMusicFadingOut = true;
    settings.IsMusicFadingIn = false;
    settings.MusicFadeStart = Now();
    settings.MusicFadeStartVolume = source.GetVolume();
}

// Takes the first resource with this id, the same one Start puts in the map. An unknown id gives
// an empty list, which Contains matches with nothing.
std::vector<std::string> QuarnAudioManager::MusicNames(std::string_view id) const {
    for (const AudioResource& resource : m_musicClips)
        if (resource.Name() == id) return resource.m_resourceNames;
    return {};
}

void QuarnAudioManager::StopMusic(std::string_view id) {
    const std::vector<std::string> names = MusicNames(id);
    const std::pair<AudioSource*, MusicSourceSettings*> pairs[] = {{m_settings.m_musicSource.get(), &m_musicSourceSettings},
                                                                   {m_settings.m_musicSourceAlt.get(), &m_musicSourceSettingsAlt}};
    for (auto [source, settings] : pairs) {
        // An empty id stops both sources, whatever they play.
        if (id.empty()) {
            if (source) StopSource(*source, *settings);
            settings->NextMusicClip.reset();
            continue;
        }
        if (source && Contains(names, source->GetClip())) StopSource(*source, *settings);
        // Also drops the music when it is only waiting for a fade-out to end; that fade then
        // finishes in silence.
        if (Contains(names, settings->NextMusicClip)) settings->NextMusicClip.reset();
    }
}

// Leaves the requested music alone if a source already plays it or has it waiting, and fades out
// other music. For an unknown id nothing is stopped, and PlayMusic logs the warning.
void QuarnAudioManager::StopAllMusicAndPlay(const AudioEventParams& params) {
    const std::vector<std::string> names = MusicNames(params.m_id);
    bool found = false;
    const std::pair<AudioSource*, MusicSourceSettings*> pairs[] = {{m_settings.m_musicSource.get(), &m_musicSourceSettings},
                                                                   {m_settings.m_musicSourceAlt.get(), &m_musicSourceSettingsAlt}};
    for (auto [source, settings] : pairs) {
        if (!source || !source->GetClip()) continue;
        if (Contains(names, source->GetClip())) found = true;
        else if (!names.empty()) StopSource(*source, *settings);
    }
    for (auto [source, settings] : pairs) {
        if (!settings->NextMusicClip) continue;
        if (Contains(names, settings->NextMusicClip)) found = true;
        else if (!names.empty()) settings->NextMusicClip.reset();
    }
    // Comes after the stops, because PlayMusic with a loaded clip turns a fade-out just begun on
    // its source into a change to the new clip. In the other order the stop would discard the
    // waiting clip.
    if (!found) PlayMusic(params);
}

void QuarnAudioManager::PlayAmbient(const AudioEventParams& params) {
    AudioResource* resource = Find(m_ambientDict, params.m_id);
    if (!resource) return kiln::Debug::LogWarning("Ambient audio clip '" + params.m_id + "' not found! ");
    const std::shared_ptr<AudioSource>& ambient = m_settings.m_ambientSource;
    if (!ambient) return;
    const float volume = params.m_volume * resource->m_volume;
    std::shared_ptr<AudioClip> clip = resource->Clip();
    if (clip && ambient->GetClip()) {
        ambient->SetVolume(0.0f);
        ambient->Pause();
    }
    ambient->SetVolume(volume);
    ambient->SetPitch(params.m_pitch);
    if (clip) {
        ambient->SetClip(clip);
        ambient->Play();
        return;
    }
    // Same guard as in PlayMusic: a late clip is dropped if the source or the manager no longer
    // exists.
    std::weak_ptr<AudioSource> weak = ambient;
    std::weak_ptr<int> alive = m_alive;
    resource->NotifyWhenReady(
        [weak, alive](const std::shared_ptr<AudioClip>& arrived, int32_t) {
            auto source = weak.lock();
            if (!alive.lock() || !source || !arrived) return;
            source->SetClip(arrived);
            source->Play();
        },
        0);
}

void QuarnAudioManager::StopAmbient() {
    if (!m_settings.m_ambientSource) return;
    m_settings.m_ambientSource->SetVolume(0.0f);
    m_settings.m_ambientSource->Pause();
    // With the clip cleared, the next PlayAmbient treats the source as empty.
    m_settings.m_ambientSource->SetClip(nullptr);
}

void QuarnAudioManager::PlayPopupNoise(int32_t popup) {
    // None, RankingPopup, LevelUpPopup, LoadingPopup and OpenCratePopup bring their own sound.
    for (int32_t silent : {0, 4, 10, 19, 23})
        if (popup == silent) return;
    PlayOneShotSound({.m_id = "Popup_Open"});
}

void QuarnAudioManager::ApplyLevels() {
    AudioMixer* mixer = m_settings.m_masterMixer.get();
    if (!mixer) return;
    // Levels below -80 dB reach the mixer as -80, while the static members keep the value they
    // were given.
    mixer->SetFloat(std::string(k_sfxVolumeKey), std::max(m_sfxVolume, m_mutedAmbientVolume));
    mixer->SetFloat(std::string(k_ambientVolumeKey), std::max(m_ambientVolume, m_mutedAmbientVolume));
    mixer->SetFloat(std::string(k_musicVolumeKey), std::max(m_musicVolume, m_mutedAmbientVolume));
}

// The ambient level isn't written, since Start takes it from the effects key.
void QuarnAudioManager::SaveLevels() {
    if (!m_services.prefs) return;
    m_services.prefs->SetFloat(k_musicVolumeKey, m_musicVolume);
    m_services.prefs->SetFloat(k_sfxVolumeKey, m_sfxVolume);
}

void QuarnAudioManager::SetSFXVolume(float level) {
    m_sfxVolume = m_ambientVolume = level;
    ApplyLevels();
    SaveLevels();
}

void QuarnAudioManager::SetMusicVolume(float level) {
    m_musicVolume = level;
    ApplyLevels();
    SaveLevels();
}

// Sets the ambient source's own volume, not the mixer level that AmbientVolume reports; the next
// PlayAmbient replaces it.
void QuarnAudioManager::SetAmbientVolume(float sourceVolume) {
    if (m_settings.m_ambientSource) m_settings.m_ambientSource->SetVolume(sourceVolume);
}

// Writes to the mixer only. The levels stay in the static members, from which Unmute restores
// them.
void QuarnAudioManager::Mute() {
    if (!m_settings.m_masterMixer) return;
    m_settings.m_masterMixer->SetFloat(std::string(k_musicVolumeKey), m_mutedAmbientVolume);
    m_settings.m_masterMixer->SetFloat(std::string(k_sfxVolumeKey), m_mutedAmbientVolume);
}

void QuarnAudioManager::Unmute() { ApplyLevels(); }

void QuarnAudioManager::SetAmbientMute(bool mute) {
    // A repeated mute must stop here, or it would save -80 as the level to return to. Muting at
    // -12 saves -12 and applies -80; unmuting brings -12 back.
    if (mute == m_ambientMuted) return;
    if (mute) {
        m_savedAmbientVolume = m_ambientVolume;
        m_ambientVolume = m_mutedAmbientVolume;
    } else {
        m_ambientVolume = m_savedAmbientVolume;
    }
    m_ambientMuted = mute;
    ApplyLevels();
}

float QuarnAudioManager::MusicPitch() const {
    // Without a mixer the pitch reads as 1, the factor that changes nothing.
    return m_settings.m_masterMixer ? m_settings.m_masterMixer->GetFloat(std::string(k_musicPitchKey)) : 1.0f;
}
void QuarnAudioManager::SetMusicPitch(float pitch) {
    if (m_settings.m_masterMixer) m_settings.m_masterMixer->SetFloat(std::string(k_musicPitchKey), pitch);
}
float QuarnAudioManager::AmbientPitch() const {
    return m_settings.m_masterMixer ? m_settings.m_masterMixer->GetFloat(std::string(k_ambientPitchKey)) : 1.0f;
}
void QuarnAudioManager::SetAmbientPitch(float pitch) {
    if (m_settings.m_masterMixer) m_settings.m_masterMixer->SetFloat(std::string(k_ambientPitchKey), pitch);
}

}  // namespace pitlune::audio
