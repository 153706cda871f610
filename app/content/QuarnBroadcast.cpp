/*
 * Spreads broadcast and recording calls over the providers whose id shares a bit with the caller's
 * mask. Awake has to run first, since it fills the provider map that the other calls walk; until
 * then questions answer false and commands reach nobody. Questions go through Query, which
 * combines the answers, and commands go through Each. The ReplayKit provider at the end checks its
 * own state before each command and reports accepted ones as log lines.
 */
#include "app/content/QuarnBroadcast.h"

#include "app/core/QuarnCore.h"
#include "base/TrueFalse.h"

namespace pitlune {

namespace {
using base::TrueFalse;
// Ids and masks are bit flags. A mask of 6 reaches id 2 (6 & 2 = 2) but not id 1 (6 & 1 = 0), and
// a mask of 0 reaches none.
bool Shares(QuarnBroadcast::EBroadcastProvider a, QuarnBroadcast::EBroadcastProvider b) {
    return (static_cast<int32_t>(a) & static_cast<int32_t>(b)) != 0;
}
}  // namespace

// Clones the provider, so the copy and the source don't share its state; the source's provider
// pointer must not be null. The provider map is not copied and is filled by the copy's own Awake.
QuarnBroadcast::QuarnBroadcast(const QuarnBroadcast& other)
    : QuarnSingleton<QuarnBroadcast>(other),
      m_replayKitProvider(std::make_shared<ReplayKitProvider>(*other.m_replayKitProvider)) {}

void QuarnBroadcast::Awake() {
    SetInstance();
    // A repeated Awake rebuilds the map instead of keeping providers that have since become
    // inactive.
    m_broadcastProviders.clear();
    AddProvider(m_replayKitProvider);
    for (auto& [id, provider] : m_broadcastProviders) provider->Awake();
}

void QuarnBroadcast::OnDestroy() {
    for (auto& [id, provider] : m_broadcastProviders) provider->OnDestroy();
}

// Takes no mask: every registered provider hears of the change.
void QuarnBroadcast::OnApplicationFocus(bool focused) {
    for (auto& [id, provider] : m_broadcastProviders) provider->OnApplicationFocus(focused);
}

void QuarnBroadcast::AddProvider(std::shared_ptr<IBroadcastProvider> provider) {
    // Activity is checked only here, so a provider that turns active later is not reached until
    // the next Awake.
    if (!provider || !provider->IsActive()) return;
    m_eProvidersActive = static_cast<EBroadcastProvider>(static_cast<int32_t>(m_eProvidersActive) | static_cast<int32_t>(provider->Id()));
    // The move is only a cast until the assignment itself runs, so Id() still reads a valid
    // pointer for the key.
    m_broadcastProviders[provider->Id()] = std::move(provider);
}

bool QuarnBroadcast::Query(EBroadcastProvider mask, bool (IBroadcastProvider::*query)()) {
    bool answer = false;
    for (auto& [id, provider] : m_broadcastProviders) {
        // The call stands left of the || so that each matching provider is asked, even after one
        // has said yes. The other way round, the first yes would skip the rest.
        if (Shares(id, mask)) answer = ((*provider).*query)() || answer;
    }
    return answer;
}

void QuarnBroadcast::Each(EBroadcastProvider mask, const std::function<void(IBroadcastProvider&)>& action) {
    for (auto& [id, provider] : m_broadcastProviders) {
        if (Shares(id, mask)) action(*provider);
    }
}

// With a mask naming several providers, a yes from these questions means at least one of them said
// yes, not all.
bool QuarnBroadcast::IsAvailable(EBroadcastProvider m) { return Query(m, &IBroadcastProvider::IsAvailable); }
bool QuarnBroadcast::IsMicrophoneEnabled(EBroadcastProvider m) { return Query(m, &IBroadcastProvider::IsMicrophoneEnabled); }
bool QuarnBroadcast::IsRecording(EBroadcastProvider m) { return Query(m, &IBroadcastProvider::IsRecording); }
bool QuarnBroadcast::IsBroadcastingAvailable(EBroadcastProvider m) {
    return Query(m, &IBroadcastProvider::IsBroadcastingAvailable);
}
bool QuarnBroadcast::IsBroadcasting(EBroadcastProvider m) { return Query(m, &IBroadcastProvider::IsBroadcasting); }
bool QuarnBroadcast::IsPaused(EBroadcastProvider m) { return Query(m, &IBroadcastProvider::IsPaused); }
void QuarnBroadcast::StartRecording(bool mic, EBroadcastProvider m) {
    Each(m, [mic](IBroadcastProvider& p) { p.StartRecording(mic); });
}
void QuarnBroadcast::StopRecording(bool preview, EBroadcastProvider m) {
    Each(m, [preview](IBroadcastProvider& p) { p.StopRecording(preview); });
}
void QuarnBroadcast::DiscardRecording(EBroadcastProvider m) { Each(m, [](IBroadcastProvider& p) { p.DiscardRecording(); }); }
void QuarnBroadcast::PreviewRecording(EBroadcastProvider m) { Each(m, [](IBroadcastProvider& p) { p.PreviewRecording(); }); }
void QuarnBroadcast::ShowBroadcastUI(bool autoStart, EBroadcastProvider m) {
    Each(m, [autoStart](IBroadcastProvider& p) { p.ShowBroadcastUI(autoStart); });
}
void QuarnBroadcast::StartBroadcast(EBroadcastProvider m) { Each(m, [](IBroadcastProvider& p) { p.StartBroadcast(); }); }
void QuarnBroadcast::StopBroadcast(EBroadcastProvider m) { Each(m, [](IBroadcastProvider& p) { p.StopBroadcast(); }); }
void QuarnBroadcast::PauseBroadcast(EBroadcastProvider m) { Each(m, [](IBroadcastProvider& p) { p.PauseBroadcast(); }); }
void QuarnBroadcast::ResumeBroadcast(EBroadcastProvider m) { Each(m, [](IBroadcastProvider& p) { p.ResumeBroadcast(); }); }

// The provider: every line carries its prefix and appears only with logging on.
void QuarnBroadcast::ReplayKitProvider::Line(const std::string& text) const {
    if (m_replayKitLogging) QuarnCore::Log("QuarnBroadcast[ReplayKit]: " + text);
}

// Logs the answer and hands it back unchanged, so a getter can return through it. The closing
// quote is added here, so the question text has to bring the opening one.
bool QuarnBroadcast::ReplayKitProvider::Answer(const char* question, bool answer) {
    Line(std::string(question) + TrueFalse(answer) + "'.");
    return answer;
}

void QuarnBroadcast::ReplayKitProvider::Awake() { Line("ReplayKit enabled."); }

void QuarnBroadcast::ReplayKitProvider::StartRecording(bool) {
    // Availability comes first in these guards; when it is false the remaining state is not asked.
    if (IsAvailable() && !IsRecording()) Line("Start Recording.");
}
void QuarnBroadcast::ReplayKitProvider::StopRecording(bool) {
    if (IsAvailable() && IsRecording()) Line("Stop Recording.");
}
void QuarnBroadcast::ReplayKitProvider::DiscardRecording() {
    if (IsAvailable() && !IsRecording()) Line("Discard Recording.");
}
void QuarnBroadcast::ReplayKitProvider::PreviewRecording() {
    if (IsAvailable() && !IsRecording()) Line("Preview Recording.");
    // Outside the guard: a listener is called with false even when the provider is unavailable or
    // recording. The test avoids calling an empty function.
    if (OnShowPreview) OnShowPreview(false);
}
void QuarnBroadcast::ReplayKitProvider::ShowBroadcastUI(bool bAutoStart) {
    // Recording and broadcasting exclude each other here: the broadcast UI is refused while either
    // one is running.
    if (IsAvailable() && !IsRecording() && !IsBroadcasting()) {
        Line(std::string("Showing native broadcast UI. AutoStart= ") + TrueFalse(bAutoStart));
    }
}
void QuarnBroadcast::ReplayKitProvider::StartBroadcast() {
    if (IsAvailable() && !IsRecording() && !IsBroadcasting()) Line("Starting broadcast");
}
void QuarnBroadcast::ReplayKitProvider::StopBroadcast() {
    if (IsAvailable() && IsBroadcasting()) Line("Stopping broadcast");
}
void QuarnBroadcast::ReplayKitProvider::PauseBroadcast() {
    if (IsAvailable() && IsBroadcasting() && !IsPaused()) Line("Pausing broadcast");
}
void QuarnBroadcast::ReplayKitProvider::ResumeBroadcast() {
    if (IsAvailable() && IsBroadcasting() && IsPaused()) Line("Resuming broadcast");
}
void QuarnBroadcast::ReplayKitProvider::SetCameraEnabled(bool bEnableCamera) {
    if (IsAvailable()) Line(std::string("Camera preview ") + (bEnableCamera ? "enabled" : "disabled"));
}
void QuarnBroadcast::ReplayKitProvider::SetCameraRect(float left, float top, float width, float height) {
    if (IsAvailable()) {
        // Prints a float without padding zeros. to_string gives six decimals, so 12.5 becomes
        // "12.500000" and then "12.5", while 100 becomes "100." and loses the point as well. The
        // point stops the trimming, so the zeros of 100 itself survive. A rect of 0, 12.5, 100, 50
        // reads "0,12.5:100x50".
        auto number = [](float value) {
            std::string text = std::to_string(value);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.ends_with('.')) text.pop_back();
            return text;
        };
        Line("Setting rect of camera preview to " + number(left) + "," + number(top) + ":" + number(width) + "x" + number(height));
    }
}

void QuarnBroadcast::ReplayKitProvider::OnApplicationFocus(bool focused) {
    // Gaining focus resumes nothing; only the loss is acted on.
    if (focused) return;
    // A recording that runs alongside a broadcast is left alone by this branch; only the broadcast
    // is then stopped below.
    if (IsAvailable() && IsRecording() && !IsBroadcasting()) {
        // Stopping comes before the explanation, so the log shows the stop first and its reason
        // second.
        StopRecording(false);
        Line("Stopped recording as application has lost focus.");
    }
    if (IsBroadcastingAvailable() && IsBroadcasting()) {
        StopBroadcast();
        Line("Stop broadcasting as application has paused.");
    }
}

void QuarnBroadcast::ReplayKitProvider::OnApplicationQuit() {
    // Unlike on focus loss, a running broadcast does not hold this back, so one quit can stop both
    // the recording and the broadcast.
    if (IsAvailable() && IsRecording()) {
        StopRecording(false);
        Line("Stopped recording as application has quit.");
    }
    if (IsBroadcastingAvailable() && IsBroadcasting()) {
        StopBroadcast();
        Line("Stop broadcasting as application has quit.");
    }
}

}  // namespace pitlune
