/*
 * Tests two facades by giving them back ends that record the calls reaching them. The fixture
 * makes a headless engine current and collects the text of QuarnCore log events, so a test can
 * check what was forwarded and what was logged. The broadcast test adds two counting providers
 * under different mask bits and compares their call lists. The media player test attaches a
 * recording back end and changes the render target between Play calls to see what gets through.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/content/QuarnBroadcast.h"
#include "app/content/QuarnMediaPlayer.h"
#include "app/core/QuarnCore.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Graphic.h"

namespace pitlune {
namespace {

using Provider = QuarnBroadcast::EBroadcastProvider;

// A provider that is active, to see the facade's fan-out by mask.
class CountingProvider final : public QuarnBroadcast::IBroadcastProvider {
public:
    explicit CountingProvider(Provider id) : m_id(id) {}
    Provider Id() const override { return m_id; }
    bool IsActive() const override { return true; }
    void Awake() override { calls.push_back("Awake"); }
    void OnDestroy() override { calls.push_back("OnDestroy"); }
    void OnApplicationFocus(bool f) override { calls.push_back(f ? "Focus" : "Blur"); }
    bool IsAvailable() override { return true; }
    bool IsMicrophoneEnabled() override { return false; }
    bool IsRecording() override { return recording; }
    bool IsBroadcastingAvailable() override { return false; }
    bool IsBroadcasting() override { return false; }
    bool IsPaused() override { return false; }
    void StartRecording(bool mic) override { calls.push_back(mic ? "Start(mic)" : "Start"); }
    void StopRecording(bool p) override { calls.push_back(p ? "Stop(preview)" : "Stop"); }
    void DiscardRecording() override { calls.push_back("Discard"); }
    void PreviewRecording() override { calls.push_back("Preview"); }
    void ShowBroadcastUI(bool a) override { calls.push_back(a ? "UI(auto)" : "UI"); }
    void StartBroadcast() override {}
    void StopBroadcast() override {}
    void PauseBroadcast() override {}
    void ResumeBroadcast() override {}
    // Calls in the order they arrive, with a bool argument folded into the text, so one comparison
    // checks order and argument: StartRecording(true) is stored as "Start(mic)". The queries and
    // the four broadcast controls leave no entry.
    std::vector<std::string> calls;
    // Switched by the test to change the IsRecording answer of one provider while the other keeps
    // false.
    bool recording = false;

private:
    Provider m_id;
};

class FacadesTest : public ::testing::Test {
protected:
    FacadesTest() {
        kiln::Engine::SetCurrent(&host.GetEngine());
        logs = QuarnCore::LogEvent.Subscribe([this](const std::string& t, const QuarnCore::Channels&, bool) { lines.push_back(t); });
    }
    // OnShowPreview is static and the broadcast test gives it a lambda that refers to a local
    // vector, so it must be cleared before another test can raise it. Destroy runs while the
    // engine is still current.
    ~FacadesTest() override {
        QuarnBroadcast::Destroy();
        QuarnBroadcast::OnShowPreview = {};
        kiln::Engine::SetCurrent(nullptr);
    }
    // Declared first and so destroyed last. Likewise logs comes after lines, so the handle goes
    // before the vector that the subscribed lambda writes to.
    kiln::HeadlessHost host;
    std::vector<std::string> lines;
    base::ScopedEventHandle logs;
};

TEST_F(FacadesTest, BroadcastWithoutAnActiveProviderAnswersFalseAndDoesNothing) {
    QuarnBroadcast* broadcast = QuarnBroadcast::Create();
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->ProvidersActive(), Provider::k_eNone);
    // The low 28 bits are set; the top four lie outside the mask.
    EXPECT_EQ(static_cast<int32_t>(Provider::k_eAll), 0x0FFFFFFF);
    EXPECT_FALSE(broadcast->IsRecording());
    EXPECT_FALSE(broadcast->IsAvailable(Provider::k_eReplayKit));
    broadcast->StartRecording(true);
    broadcast->PreviewRecording();
    EXPECT_TRUE(lines.empty());

    // The recording provider itself: never active; a preview reports false to a listener;
    // with logging on each answer is logged and no action line appears.
    QuarnBroadcast::ReplayKitProvider replayKit;
    // This flag alone does not make the provider active, as the next check shows.
    replayKit.m_replayKitActive = true;
    EXPECT_FALSE(replayKit.IsActive());
    std::vector<bool> previews;
    QuarnBroadcast::OnShowPreview = [&](bool shown) { previews.push_back(shown); };
    replayKit.PreviewRecording();
    EXPECT_EQ(previews, std::vector<bool>{false});
    replayKit.m_replayKitLogging = true;
    EXPECT_FALSE(replayKit.IsRecording());
    replayKit.StartRecording(true);
    replayKit.OnApplicationFocus(false);
    EXPECT_THAT(lines, ::testing::Contains("QuarnBroadcast[ReplayKit]: Is Recording = 'False'."));
    for (const auto& line : lines) EXPECT_THAT(line, ::testing::HasSubstr("Is ")) << "only answers are logged";

    // Fan-out by mask over active providers, in the map's order.
    auto first = std::make_shared<CountingProvider>(Provider::k_eReplayKit);
    auto second = std::make_shared<CountingProvider>(Provider::k_eEveryPlay);
    broadcast->AddProvider(first);
    broadcast->AddProvider(second);
    // A null provider is accepted and adds nothing to the active mask.
    broadcast->AddProvider(nullptr);
    // The two providers hold the separate bits 1 and 2, which combine to 3.
    EXPECT_EQ(static_cast<int32_t>(broadcast->ProvidersActive()), 3);
    // Only the second provider has this bit, so the first one's list below has no "Start(mic)".
    broadcast->StartRecording(true, Provider::k_eEveryPlay);
    // Called without arguments, this reaches both providers and is recorded as "Stop", so the
    // preview flag defaults to false. ShowBroadcastUI is recorded as "UI(auto)", so its flag
    // defaults to true.
    broadcast->StopRecording();
    broadcast->ShowBroadcastUI();
    // An empty mask matches no provider, so "Discard" appears in neither list.
    broadcast->DiscardRecording(Provider::k_eNone);
    // The lists are compared whole, which also shows that AddProvider made no Awake call.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Stop", "UI(auto)"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Start(mic)", "Stop", "UI(auto)"}));
    EXPECT_FALSE(broadcast->IsRecording());
    second->recording = true;
    // One recording provider is enough for true; the mask on the next line leaves that provider
    // out and the answer is false again.
    EXPECT_TRUE(broadcast->IsRecording());
    EXPECT_FALSE(broadcast->IsRecording(Provider::k_eReplayKit));
    broadcast->OnApplicationFocus(false);
    EXPECT_EQ(first->calls.back(), "Blur");
}

// A back end that records what reaches it.
class RecordingPlayer final : public IMediaPlayer {
public:
    bool IsPlaying() const override { return playing; }
    // A fixed value other than 0, so a forwarded answer can be told from the one given without a
    // back end.
    int64_t LengthInSeconds() const override { return 42; }
    void SetRenderTarget(kiln::GameObject* t) override { target = t; }
    kiln::GameObject* RenderTarget() const override { return target; }
    void SetOnPlaybackComplete(Callback c) override { complete = std::move(c); }
    const Callback& OnPlaybackComplete() const override { return complete; }
    void SetOnPlaybackStopped(Callback c) override { stopped = std::move(c); }
    const Callback& OnPlaybackStopped() const override { return stopped; }
    void SetOnPlaybackPaused(Callback c) override { paused = std::move(c); }
    const Callback& OnPlaybackPaused() const override { return paused; }
    // The flags become words after the path, so Play("intro.mp4", true, true) is kept as
    // "intro.mp4 loop mute". Setting playing lets the test see IsPlaying being forwarded.
    void Play(const std::string& path, bool loop, bool mute) override {
        plays.push_back(path + (loop ? " loop" : "") + (mute ? " mute" : ""));
        playing = true;
    }
    void Resume() override {}
    void Stop() override { playing = false; }
    void Pause() override {}
    void SetVolume(float v) override { volume = v; }
    HandlerId AddTimeChangedEventHandler(TimeChangedHandler) override { return 1; }
    void RemoveTimeChangedEventHandler(HandlerId) override {}
    HandlerId AddErrorEventHandler(Callback) override { return 2; }
    void RemoveErrorEventHandler(HandlerId) override {}

    bool playing = false;
    // Starts at a value the test never sets, so 0.5 can only have come through SetVolume.
    float volume = -1.0f;
    kiln::GameObject* target = nullptr;
    Callback complete, stopped, paused;
    std::vector<std::string> plays;
};

TEST_F(FacadesTest, MediaPlayerForwardsToItsBackEndAndShowsTheBufferOnARawImage) {
    auto& player = host.GetEngine().CreateGameObject("Video").AddComponent<QuarnMediaPlayer>();
    player.bufferImage = std::make_shared<kiln::Texture2D>(4, 4, "buffer");
    // Without a back end: nothing, false and 0; a tap with no listener does nothing.
    player.Play("intro.mp4");
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.LengthInSeconds(), 0);
    kiln::PointerEventData tap;
    player.OnPointerClick(tap);

    auto backEnd = std::make_shared<RecordingPlayer>();
    player.mediaPlayer = backEnd;
    player.Play("intro.mp4");  // no render target: nothing reaches the back end
    EXPECT_TRUE(backEnd->plays.empty());

    kiln::GameObject& plain = host.GetEngine().CreateGameObject("Plain");
    // The target is set on the player only; the back end learns of it during Play, which is why it
    // is checked after the call.
    player.renderTarget = plain;
    player.Play("intro.mp4", true, true);
    EXPECT_EQ(backEnd->plays, std::vector<std::string>{"intro.mp4 loop mute"});
    EXPECT_EQ(backEnd->target, &plain);

    kiln::GameObject& screen = host.GetEngine().CreateGameObject("Screen");
    auto& raw = screen.AddComponent<kiln::RawImage>();
    // This object has a RawImage, so Play also puts bufferImage on it as its texture. The plain
    // object before had none and its Play still went through.
    player.renderTarget = screen;
    player.Play("second.mp4");
    EXPECT_EQ(raw.GetTexture(), player.bufferImage);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.LengthInSeconds(), 42);
    player.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(backEnd->volume, 0.5f);
    int taps = 0;
    player.OnPlaybackRegionClicked = [&] { ++taps; };
    player.OnPointerClick(tap);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace pitlune
