#pragma once
// The contract between a screen and a platform video player: the component owns the display
// side (the object that shows the picture, the texture it is drawn into) and forwards playback
// to a back end behind IMediaPlayer; it reports taps on the playback region. No back end
// exists in this client, and without one every call does nothing: IsPlaying is false and the
// length 0. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/ui/EventSystem.h"

namespace pitlune {

class IMediaPlayer {
public:
    using Callback = std::function<void()>;
    using TimeChangedHandler = std::function<void(int64_t)>;
    // Handlers are removed by the id their Add gave.
    using HandlerId = uint64_t;

    virtual ~IMediaPlayer() = default;
    virtual bool IsPlaying() const = 0;
    virtual int64_t LengthInSeconds() const = 0;
    virtual void SetRenderTarget(kiln::GameObject* target) = 0;
    virtual kiln::GameObject* RenderTarget() const = 0;
    virtual void SetOnPlaybackComplete(Callback callback) = 0;
    virtual const Callback& OnPlaybackComplete() const = 0;
    virtual void SetOnPlaybackStopped(Callback callback) = 0;
    virtual const Callback& OnPlaybackStopped() const = 0;
    virtual void SetOnPlaybackPaused(Callback callback) = 0;
    virtual const Callback& OnPlaybackPaused() const = 0;
    virtual void Play(const std::string& path, bool loop = false, bool muteAudio = false) = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void SetVolume(float value_01) = 0;
    virtual HandlerId AddTimeChangedEventHandler(TimeChangedHandler handler) = 0;
    virtual void RemoveTimeChangedEventHandler(HandlerId handler) = 0;
    virtual HandlerId AddErrorEventHandler(Callback handler) = 0;
    virtual void RemoveErrorEventHandler(HandlerId handler) = 0;
};

class QuarnMediaPlayer final : public kiln::Component, public kiln::IPointerClickHandler {
public:
    std::shared_ptr<IMediaPlayer> mediaPlayer;        // the back end; nothing sets it here
    kiln::Ref<kiln::GameObject> renderTarget;         // designers'
    std::shared_ptr<kiln::Texture2D> bufferImage;     // designers'
    std::function<void()> OnPlaybackRegionClicked;

    bool IsPlaying() const { return mediaPlayer && mediaPlayer->IsPlaying(); }
    int64_t LengthInSeconds() const { return mediaPlayer ? mediaPlayer->LengthInSeconds() : 0; }
    void SetOnPlaybackComplete(IMediaPlayer::Callback c) {
        if (mediaPlayer) mediaPlayer->SetOnPlaybackComplete(std::move(c));
    }
    void SetOnPlaybackStopped(IMediaPlayer::Callback c) {
        if (mediaPlayer) mediaPlayer->SetOnPlaybackStopped(std::move(c));
    }
    void SetOnPlaybackPaused(IMediaPlayer::Callback c) {
        if (mediaPlayer) mediaPlayer->SetOnPlaybackPaused(std::move(c));
    }
    // Nothing without a render target; a raw image on it shows the buffer texture.
    void Play(const std::string& path, bool loop = false, bool muteAudio = false);
    void Resume() {
        if (mediaPlayer) mediaPlayer->Resume();
    }
    void Pause() {
        if (mediaPlayer) mediaPlayer->Pause();
    }
    void Stop() {
        if (mediaPlayer) mediaPlayer->Stop();
    }
    void SetVolume(float value_01) {
        if (mediaPlayer) mediaPlayer->SetVolume(value_01);
    }
    IMediaPlayer::HandlerId AddTimeChangedEventHandler(IMediaPlayer::TimeChangedHandler h) {
        return mediaPlayer ? mediaPlayer->AddTimeChangedEventHandler(std::move(h)) : 0;
    }
    void RemoveTimeChangedEventHandler(IMediaPlayer::HandlerId h) {
        if (mediaPlayer) mediaPlayer->RemoveTimeChangedEventHandler(h);
    }
    IMediaPlayer::HandlerId AddErrorEventHandler(IMediaPlayer::Callback h) {
        return mediaPlayer ? mediaPlayer->AddErrorEventHandler(std::move(h)) : 0;
    }
    void RemoveErrorEventHandler(IMediaPlayer::HandlerId h) {
        if (mediaPlayer) mediaPlayer->RemoveErrorEventHandler(h);
    }

    void OnPointerClick(kiln::PointerEventData&) override {
        if (OnPlaybackRegionClicked) OnPlaybackRegionClicked();
    }
};

}  // namespace pitlune
