#pragma once
// A fixed pool of sound sources for one-shot effects. A new sound takes the first idle slot;
// when all are busy the overflow rule picks one to replace (or drops the sound). A slot waiting
// for its clip is locked so that no other sound takes it.

#include "media/audio/AudioEventParams.h"
#include "media/audio/AudioLayer.h"
#include "media/audio/AudioResource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pitlune::audio {

enum class ChannelOverflowHandling : int32_t { None = 0, KillOldest = 1, KillYoungest = 2 };

class AudioChannel {
public:
    // unscaledTime: the engine's unscaled time in seconds, read when a slot starts.
    AudioChannel(std::vector<std::shared_ptr<AudioSource>> sources, std::function<float()> unscaledTime,
                 ChannelOverflowHandling overflow = ChannelOverflowHandling::KillOldest);
    AudioChannel(const AudioChannel&) = delete;  // waiting plays hold on to this channel
    AudioChannel& operator=(const AudioChannel&) = delete;

    void PlayOneShotSound(AudioResource& resource, const AudioEventParams& params);
    int32_t FindFreeSlot() const;
    void PlayAt(AudioResource& resource, int32_t slot, const AudioEventParams& params);
    void StopAllSounds();
    void SetSoundVolume(std::string_view clipName, float volume);
    // Stops every slot whose current clip has that name (a finished fade-out).
    void StopSound(std::string_view clipName);
    void DelayedPlayCallback(const std::shared_ptr<AudioClip>& clip, int32_t slot);

    std::size_t SlotCount() const { return m_audioSources.size(); }
    bool IsLocked(int32_t slot) const { return m_isLocked.at(static_cast<std::size_t>(slot)); }
    AudioSource& Source(int32_t slot) { return *m_audioSources.at(static_cast<std::size_t>(slot)); }

    ChannelOverflowHandling m_overflowHandling;

private:
    std::vector<std::shared_ptr<AudioSource>> m_audioSources;
    std::vector<float> m_audioStartTimes;
    std::vector<bool> m_isLocked;
    std::function<float()> m_unscaledTime;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace pitlune::audio
