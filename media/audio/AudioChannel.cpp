/*
 * Plays sounds through a fixed set of audio sources, each index being a slot with its own start
 * time and lock. A request takes a slot that is neither playing nor locked, or else one picked by
 * the overflow rule. A loaded clip starts at once; otherwise the slot stays locked until the
 * resource reports back through DelayedPlayCallback.
 */
#include "media/audio/AudioChannel.h"

namespace pitlune::audio {

// The per-slot vectors are sized from the member m_audioSources because the parameter is already
// moved from, so that member must be declared before them.
AudioChannel::AudioChannel(std::vector<std::shared_ptr<AudioSource>> sources, std::function<float()> unscaledTime,
                           ChannelOverflowHandling overflow)
    : m_overflowHandling(overflow),
      m_audioSources(std::move(sources)),
      m_audioStartTimes(m_audioSources.size(), 0.0f),
      m_isLocked(m_audioSources.size(), false),
      m_unscaledTime(std::move(unscaledTime)) {}

void AudioChannel::PlayOneShotSound(AudioResource& resource, const AudioEventParams& params) {
    const int32_t slot = FindFreeSlot();
    if (slot >= 0) PlayAt(resource, slot, params);
}

int32_t AudioChannel::FindFreeSlot() const {
    const auto count = static_cast<int32_t>(m_audioSources.size());
    for (int32_t i = 0; i < count; ++i)
        if (!m_audioSources[static_cast<std::size_t>(i)]->IsPlaying() && !m_isLocked[static_cast<std::size_t>(i)]) return i;
    // The -1 makes PlayOneShotSound drop the sound; an empty channel must leave here, before slot
    // 0 is read.
    if (count == 0 || m_overflowHandling == ChannelOverflowHandling::None) return -1;
    // KillOldest replaces the sound that has played longest (smallest start time), KillYoungest
    // the one started last; ties go to the lowest slot.
    const bool oldest = m_overflowHandling == ChannelOverflowHandling::KillOldest;
    int32_t chosen = 0;
    for (int32_t i = 1; i < count; ++i) {
        const float t = m_audioStartTimes[static_cast<std::size_t>(i)];
        const float best = m_audioStartTimes[static_cast<std::size_t>(chosen)];
        // With start times 4, 2, 2, KillOldest picks slot 1 and KillYoungest slot 0.
        if (oldest ? t < best : t > best) chosen = i;
    }
    return chosen;
}

void AudioChannel::PlayAt(AudioResource& resource, int32_t slot, const AudioEventParams& params) {
    const auto index = static_cast<std::size_t>(slot);
    if (index >= m_audioSources.size()) return;
    const std::shared_ptr<AudioClip>& clip = resource.Clip();
    AudioSource& source = *m_audioSources[index];
    source.SetVolume(params.m_volume);
    source.SetPitch(params.m_pitch);
    source.SetPosition(params.m_playAtWorldPosition);
    source.SetSpatialBlend(params.m_isSpatialised ? 1.0f : 0.0f);
    // Stamped at the request, even if the clip is still loading; without a clock each start is 0,
    // so overflow picks slot 0.
    m_audioStartTimes[index] = m_unscaledTime ? m_unscaledTime() : 0.0f;
    if (clip) {
        m_isLocked[index] = false;
        source.SetClip(clip);
        source.Play();
        return;
    }
    // Locked before the request, since the callback ignores an unlocked slot.
    m_isLocked[index] = true;
    // The callback captures a raw this, so it checks this token before touching the channel.
    std::weak_ptr<int> alive = m_alive;
    resource.NotifyWhenReady(
        [this, alive](const std::shared_ptr<AudioClip>& arrived, int32_t waiting) {
            if (alive.lock()) DelayedPlayCallback(arrived, waiting);
        },
        slot);
}

void AudioChannel::DelayedPlayCallback(const std::shared_ptr<AudioClip>& clip, int32_t slot) {
    const auto index = static_cast<std::size_t>(slot);
    if (index >= m_isLocked.size() || !m_isLocked[index]) return;
    m_isLocked[index] = false;  // a failed load unlocks the slot and plays nothing
    if (!clip) return;
    m_audioSources[index]->SetClip(clip);
    m_audioSources[index]->Play();
}

void AudioChannel::StopAllSounds() {
    for (std::size_t i = 0; i < m_audioSources.size(); ++i) {
        m_audioSources[i]->Stop();
        // Unlocking makes DelayedPlayCallback discard a clip that arrives after the stop.
        m_isLocked[i] = false;
    }
}

void AudioChannel::SetSoundVolume(std::string_view clipName, float volume) {
    for (auto& source : m_audioSources)
        if (source->GetClip() && source->GetClip()->name == clipName) source->SetVolume(volume);
}

void AudioChannel::StopSound(std::string_view clipName) {
    for (auto& source : m_audioSources)
        if (source->GetClip() && source->GetClip()->name == clipName) source->Stop();
}

}  // namespace pitlune::audio
