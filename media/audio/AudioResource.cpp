#include "media/audio/AudioResource.h"

#include "engine/Log.h"

namespace pitlune::audio {

void AudioResource::Init(ClipLoader loader, IndexDraw draw) {
    m_loader = std::move(loader);
    m_draw = std::move(draw);
    if (m_prewarm) Load();
}

const std::shared_ptr<AudioClip>& AudioResource::Clip() {
    if (!m_isLoaded) Load();
    return m_audioClip;
}

std::optional<std::string> AudioResource::RandomSFXResourceName() const {
    const auto count = static_cast<int32_t>(m_resourceNames.size());
    if (count == 0) return std::nullopt;
    if (count == 1 || !m_draw) return m_resourceNames.front();
    const int32_t index = m_draw(count);
    return m_resourceNames[static_cast<std::size_t>(index >= 0 && index < count ? index : 0)];
}

void AudioResource::Load() {
    if (m_isLoaded) return;
    const std::optional<std::string> name = RandomSFXResourceName();
    m_isLoaded = true;
    if (!name || name->empty() || !m_loader) {
        // Nothing can be loaded: a play that waits is answered at once with no clip, so the
        // channel slot it locked opens again (see NotifyWhenReady).
        kiln::Debug::LogWarning("No audio clip to load for sound: " + m_soundID);
        return;
    }
    m_loadingName = *name;
    m_loadInFlight = true;
    std::weak_ptr<int> alive = m_alive.token;
    m_loader(*name, [this, alive](std::shared_ptr<AudioClip> clip) {
        if (alive.lock()) OnResourceLoaded(std::move(clip));
    });
}

void AudioResource::NotifyWhenReady(Callback callback, int32_t index) {
    if (!m_loadInFlight) {
        // No load will complete for this play: give it what there is now (null when nothing
        // could be loaded), so its waiting slot unlocks instead of staying locked for good.
        callback(m_audioClip, index);
        return;
    }
    m_callbacks.push_back(std::move(callback));
    m_channelIndicies.push_back(index);
}

void AudioResource::OnResourceLoaded(std::shared_ptr<AudioClip> clip) {
    m_loadInFlight = false;
    if (!clip) {
        kiln::Debug::LogWarning("Unable to find audio clip: " + m_loadingName);
        m_isLoaded = false;  // the next play asks again
    }
    m_audioClip = clip;
    AnswerWaitingPlays(clip);
}

// Each waiting play is answered once, in order; a play a callback starts waits for the next load.
void AudioResource::AnswerWaitingPlays(const std::shared_ptr<AudioClip>& clip) {
    auto callbacks = std::move(m_callbacks);
    auto indices = std::move(m_channelIndicies);
    m_callbacks.clear();
    m_channelIndicies.clear();
    for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i](clip, indices[i]);
}

void AudioResource::Unload() {
    m_audioClip.reset();
    m_isLoaded = false;
    m_alive.token = std::make_shared<int>(0);
    m_loadInFlight = false;
    // The abandoned load's completion is ignored, so the plays waiting on it end here, with no clip.
    AnswerWaitingPlays(nullptr);
}

}  // namespace pitlune::audio
