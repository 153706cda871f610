/*
 * Declares a process-wide front for recording back ends, built on one abstract provider interface
 * that nearly mirrors its own calls. Providers sit in a map keyed by id, and the same ids serve as
 * bits of the mask a caller passes. Questions share one signature so that a single helper can take
 * them as a member pointer, while actions travel as callables because their arguments differ. What
 * happens later is told through static hooks, not through return values.
 */
#pragma once
// The screen-recording and broadcast facade: callers name recording providers by a bit mask
// and each call goes to the registered providers that match. The one provider, standing for a
// phone platform's recording framework this client does not have, is never active, so no
// provider registers: every query answers false and every action does nothing. It stands ready
// for a platform that has such a service. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/QuarnSingleton.h"

namespace pitlune {

class QuarnBroadcast : public QuarnSingleton<QuarnBroadcast> {
public:
    static constexpr std::string_view k_fullTypeName = "QuarnBroadcast";

    // Each provider owns one bit, so values combine: 1 | 2 = 3 names both. k_eAll is the low 28
    // bits, 2^28 - 1, so a new provider needs a free single bit from 4 up to 134217728, or the
    // default mask would miss it. A scoped enum has no bit operators of its own; masks need casts
    // to int32_t.
    enum class EBroadcastProvider : int32_t { k_eNone = 0, k_eReplayKit = 1, k_eEveryPlay = 2, k_eAll = 268435455 };
    // The negative values are ReplayKit's own recording error codes, so a native code can be cast
    // straight to this enum; don't renumber them.
    enum class RecordError : int32_t {
        None = 0,
        Unknown = -5800,
        UserDeclined = -5801,
        Disabled = -5802,
        FailedToStart = -5803,
        Failed = -5804,
        InsufficientStorage = -5805,
        Interrupted = -5806,
        ContentResize = -5807,
        BroadcastInvalidSession = -5808,
        SystemDormancy = -5809,
    };

    class IBroadcastProvider {
    public:
        virtual ~IBroadcastProvider() = default;
        virtual EBroadcastProvider Id() const = 0;
        virtual bool IsActive() const = 0;
        // A provider is not an engine component, so these lifecycle calls reach it only when its
        // owner passes them on.
        virtual void Awake() = 0;
        virtual void OnDestroy() = 0;
        virtual void OnApplicationFocus(bool focused) = 0;
        // The status questions from here to IsPaused are non-const without arguments because Query
        // takes exactly that member pointer type. A const question, such as IsActive, would not
        // convert to it.
        virtual bool IsAvailable() = 0;
        virtual bool IsMicrophoneEnabled() = 0;
        virtual bool IsRecording() = 0;
        virtual bool IsBroadcastingAvailable() = 0;
        virtual bool IsBroadcasting() = 0;
        virtual bool IsPaused() = 0;
        virtual void StartRecording(bool bEnableMic) = 0;
        virtual void StopRecording(bool bPreviewImmediately) = 0;
        virtual void DiscardRecording() = 0;
        virtual void PreviewRecording() = 0;
        virtual void ShowBroadcastUI(bool bAutoStart) = 0;
        virtual void StartBroadcast() = 0;
        virtual void StopBroadcast() = 0;
        virtual void PauseBroadcast() = 0;
        virtual void ResumeBroadcast() = 0;
    };

    // The phone platform's recording framework, absent here: never active, never available.
    class ReplayKitProvider final : public IBroadcastProvider {
    public:
        bool m_replayKitActive = false;   // designers'; not read on this platform
        bool m_replayKitLogging = false;  // designers': log each call

        static QuarnBroadcast* Settings() { return QuarnBroadcast::Get(); }

        EBroadcastProvider Id() const override { return EBroadcastProvider::k_eReplayKit; }
        bool IsActive() const override { return false; }
        void Awake() override;
        void OnDestroy() override {}
        void OnApplicationFocus(bool focused) override;
        // Not in the interface, so it can't be reached through the provider map, only through the
        // concrete type.
        void OnApplicationQuit();
        bool IsAvailable() override { return Answer("Is ReplayKit Available = '", false); }
        bool IsMicrophoneEnabled() override { return Answer("Is Microphone Enabled = '", false); }
        bool IsRecording() override { return Answer("Is Recording = '", false); }
        bool IsBroadcastingAvailable() override { return Answer("Is ReplayKit broadcasting available = '", false); }
        bool IsBroadcasting() override { return Answer("Is Broadcasting = '", false); }
        bool IsPaused() override { return Answer("Is Paused = '", false); }
        // Like the two camera setters below, this belongs to this provider alone; callers go
        // through m_replayKitProvider.
        bool IsCameraEnabled() { return Answer("Is ReplayKit camera enabled = '", false); }
        void StartRecording(bool bEnableMic) override;
        void StopRecording(bool bPreviewImmediately) override;
        void DiscardRecording() override;
        void PreviewRecording() override;
        void ShowBroadcastUI(bool bAutoStart) override;
        void StartBroadcast() override;
        void StopBroadcast() override;
        void PauseBroadcast() override;
        void ResumeBroadcast() override;
        void SetCameraEnabled(bool bEnableCamera);
        void SetCameraRect(float left, float top, float width, float height);

    private:
        // The question texts end with an opening quote, which leaves room for the answer to
        // follow; a new question should keep that form.
        bool Answer(const char* question, bool answer);
        void Line(const std::string& text) const;
    };

    // Hooks through which a native provider reports back; only OnShowPreview is raised here.
    static inline std::function<void(bool, RecordError)> OnRecordingStarted;
    // Each hook holds a single handler, so setting it replaces the one before. Being static, it
    // outlives whatever the handler captures: whoever sets it must clear it before those objects
    // die. An empty hook throws when called, so test it first.
    static inline std::function<void(bool, RecordError)> OnRecordingStopped;
    static inline std::function<void(bool)> OnShowPreview;
    static inline std::function<void(const std::vector<std::string>&)> OnPreviewFinished;
    static inline std::function<void()> OnBroadcastStartRequested;
    static inline std::function<void(bool, RecordError)> OnBroadcastUIComplete;
    static inline std::function<void(bool, RecordError)> OnBroadcastStarted;
    static inline std::function<void(bool, RecordError)> OnBroadcastStopped;

    // Held by its concrete type for the calls the interface lacks; it still converts to the
    // pointer AddProvider takes.
    std::shared_ptr<ReplayKitProvider> m_replayKitProvider = std::make_shared<ReplayKitProvider>();

    // Needed because the declared copy constructor suppresses the implicit default one.
    QuarnBroadcast() = default;
    // Not defaulted: a memberwise copy would share the provider object and the map's providers
    // with the other instance.
    QuarnBroadcast(const QuarnBroadcast& other);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    void AddProvider(std::shared_ptr<IBroadcastProvider> provider);
    // May carry several bits, so test it by bit and not by equality.
    EBroadcastProvider ProvidersActive() const { return m_eProvidersActive; }

    bool IsAvailable(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    bool IsMicrophoneEnabled(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    bool IsRecording(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    bool IsBroadcastingAvailable(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    bool IsBroadcasting(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    bool IsPaused(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void StartRecording(bool bEnableMic, EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    // The mask comes second and does not convert to bool, so naming a provider means spelling out
    // the first argument: StopRecording(false, mask).
    void StopRecording(bool bPreviewImmediately = false, EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void DiscardRecording(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void PreviewRecording(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void ShowBroadcastUI(bool bAutoStart = true, EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void StartBroadcast(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void StopBroadcast(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void PauseBroadcast(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);
    void ResumeBroadcast(EBroadcastProvider eProviders = EBroadcastProvider::k_eAll);

private:
    bool Query(EBroadcastProvider mask, bool (IBroadcastProvider::*query)());
    void Each(EBroadcastProvider mask, const std::function<void(IBroadcastProvider&)>& action);

    EBroadcastProvider m_eProvidersActive = EBroadcastProvider::k_eNone;
    // Ordered by numeric id, so a walk meets k_eReplayKit before k_eEveryPlay, and one id holds at
    // most one provider.
    std::map<EBroadcastProvider, std::shared_ptr<IBroadcastProvider>> m_broadcastProviders;
};

}  // namespace pitlune
