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
    if (!name || name->empty() || !m_loader) return;
    m_loadingName = *name;
    std::weak_ptr<int> alive = m_alive.token;
    m_loader(*name, [this, alive](std::shared_ptr<AudioClip> clip) {
        if (alive.lock()) OnResourceLoaded(std::move(clip));
    });
}

void AudioResource::NotifyWhenReady(Callback callback, int32_t index) {
    m_callbacks.push_back(std::move(callback));
    m_channelIndicies.push_back(index);
}

void AudioResource::OnResourceLoaded(std::shared_ptr<AudioClip> clip) {
    if (!clip) {
        kiln::Debug::LogWarning("Unable to find audio clip: " + m_loadingName);
        m_isLoaded = false;  // the next play asks again
    }
    m_audioClip = clip;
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
}

}  // namespace pitlune::audio
