#pragma once
// A clip the designers describe (identifier, variant paths, channel, volume, pitch) and its
// on-demand load. Plays that arrive before the clip register a callback; a failed load hands
// them no clip (so a waiting slot unlocks) and forgets the request, so the next play loads again.
// A sound with no file name or no loader answers its waiting plays at once, with no clip.

#include "media/audio/AudioLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::audio {

// Starts the load of the clip at a resource path; done runs on the main thread with the clip,
// or null when it could not be loaded.
using ClipLoader = std::function<void(const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done)>;
// An index drawn uniformly from 0 to count - 1.
using IndexDraw = std::function<int32_t(int32_t count)>;

class AudioResource {
public:
    using Callback = std::function<void(const std::shared_ptr<AudioClip>& clip, int32_t index)>;

    std::string m_soundID;
    std::vector<std::string> m_resourceNames;
    bool m_prewarm = false;
    int32_t m_channel = 0;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;

    void Init(ClipLoader loader, IndexDraw draw);
    const std::string& Name() const { return m_soundID; }
    // Requests the load when none was requested yet, then gives the clip (null until loaded).
    const std::shared_ptr<AudioClip>& Clip();
    const std::shared_ptr<AudioClip>& LoadedClip() const { return m_audioClip; }
    bool IsLoadRequested() const { return m_isLoaded; }
    std::optional<std::string> RandomSFXResourceName() const;

    void Load();
    void NotifyWhenReady(Callback callback, int32_t index);
    void OnResourceLoaded(std::shared_ptr<AudioClip> clip);
    void Unload();

private:
    void AnswerWaitingPlays(const std::shared_ptr<AudioClip>& clip);

    std::shared_ptr<AudioClip> m_audioClip;
    bool m_isLoaded = false;
    bool m_loadInFlight = false;
    std::string m_loadingName;
    std::vector<Callback> m_callbacks;
    std::vector<int32_t> m_channelIndicies;
    ClipLoader m_loader;
    IndexDraw m_draw;
    // A late completion after Unload, or after this resource is gone, is ignored. A copy gets a
    // token of its own, so completions meant for the original never reach it.
    struct LifeToken {
        std::shared_ptr<int> token = std::make_shared<int>(0);
        LifeToken() = default;
        LifeToken(const LifeToken&) {}
        LifeToken& operator=(const LifeToken&) {
            token = std::make_shared<int>(0);
            return *this;
        }
    };
    LifeToken m_alive;
};

}  // namespace pitlune::audio
