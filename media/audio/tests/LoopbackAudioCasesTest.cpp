// The audio manager's choices heard through OpenAL Soft's loopback device: which sounds a busy
// channel keeps, which music a stop leaves playing, which popups are heard, the screen player's
// return after the crate popup, and levels stored from one session heard in the next. Every clip
// is a tone of its own pitch, so the rendered mix says which of them is playing.

#include "media/audio/OpenALAudio.h"
#include "media/audio/QuarnAudioManager.h"
#include "media/audio/ScreenAudioPlayer.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numbers>
#include <set>

namespace pitlune::audio {
namespace {

constexpr int32_t kToneRate = 48000;
constexpr int32_t kToneFrameSamples = kToneRate / 30;  // one game frame at 30 frames a second
// Each clip's pitch: multiples of 60 Hz, so each fits a whole number of periods into the half frame
// that is measured and the tones do not leak into one another.
const std::map<std::string, float> kPitches{{"a", 480.0f},     {"b", 720.0f},      {"c", 960.0f},   {"first", 1200.0f},
                                            {"second", 1440.0f}, {"popup", 1680.0f}, {"tab", 1920.0f}, {"front", 2160.0f}};

std::shared_ptr<AudioClip> PitchedTone(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->frequency = kToneRate;
    const float hz = kPitches.at(name);
    for (int32_t i = 0; i < kToneRate * 8; ++i) clip->samples.push_back(0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kToneRate));
    return clip;
}

AudioResource ToneResource(std::string id, std::string clip) {
    AudioResource resource;
    resource.m_soundID = std::move(id);
    resource.m_resourceNames = {std::move(clip)};
    return resource;
}

// The amplitude of one pitch in the left channel of interleaved stereo, in dB; -180 when absent.
float ToneDb(const std::vector<float>& stereo, float hz) {
    std::complex<double> sum{};
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i)
        sum += static_cast<double>(stereo[2 * i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(i) / kToneRate);
    const double amplitude = 2.0 * std::abs(sum) / static_cast<double>(std::max<std::size_t>(1, frames));
    return amplitude <= 1e-9 ? -180.0f : static_cast<float>(20.0 * std::log10(amplitude));
}

struct ToneRig {
    // `stored` runs on the player's preferences before the manager starts (a level kept from an
    // earlier session).
    explicit ToneRig(ChannelOverflowHandling overflow = ChannelOverflowHandling::KillOldest, std::function<void(kiln::PlayerPrefs&)> stored = {}) {
        QuarnAudioManager::ResetLevelsForTests();
        if (stored) stored(world.GetEngine().GetPrefs());
        std::string error;
        device = OpenALDevice::OpenLoopback(kToneRate, &error);
        if (!device) {
            ADD_FAILURE() << error;
            return;
        }
        AudioManagerSettings settings;
        settings.m_masterMixer = device->Mixer();
        settings.m_musicSource = device->CreateSource(MixerGroup::Music);
        settings.m_musicSourceAlt = device->CreateSource(MixerGroup::Music);
        settings.m_ambientSource = device->CreateSource(MixerGroup::Ambient);
        settings.m_musicCrossfadeTime = 1.0f;
        std::vector<std::shared_ptr<AudioSource>> slots{device->CreateSource(MixerGroup::SFX), device->CreateSource(MixerGroup::SFX)};
        settings.m_soundChannels.push_back(std::make_shared<AudioChannel>(slots, [this] { return now; }, overflow));
        AudioManagerServices services;
        services.loadClip = [](const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) { done(PitchedTone(path)); };
        services.drawIndex = [](int32_t) { return 0; };
        services.gameTime = [this] { return now; };
        services.prefs = &world.GetEngine().GetPrefs();
        manager = std::make_unique<QuarnAudioManager>(
            std::move(settings), std::vector<AudioResource>{ToneResource("First", "first"), ToneResource("Second", "second"), ToneResource("FrontendMusic", "front")},
            std::vector<AudioResource>{},
            std::vector<AudioResource>{ToneResource("A", "a"), ToneResource("B", "b"), ToneResource("C", "c"), ToneResource("Popup_Open", "popup"), ToneResource("Tab_Press", "tab")},
            std::move(services));
        manager->Start();
    }
    ~ToneRig() { QuarnAudioManager::ResetLevelsForTests(); }

    // One game frame at `dt` of game time: the manager's update, then that frame's sound, kept
    // from its second half (the device ramps a changed gain over the first samples after a change).
    void Frame(float dt = 1.0f / 30.0f) {
        now += dt;
        manager->Update(dt);
        const std::vector<float> sound = device->Render(kToneFrameSamples);
        last.assign(sound.begin() + static_cast<std::ptrdiff_t>(sound.size() / 2), sound.end());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    float Db(const std::string& clip) const { return ToneDb(last, kPitches.at(clip)); }
    // The clips heard in the last frame: within 20 dB of a lone tone at full level.
    std::set<std::string> Heard() const {
        std::set<std::string> heard;
        for (const auto& [clip, hz] : kPitches)
            if (ToneDb(last, hz) > full - 20.0f) heard.insert(clip);
        return heard;
    }

    kiln::testing::TestWorld world;
    std::shared_ptr<OpenALDevice> device;
    std::unique_ptr<QuarnAudioManager> manager;
    std::vector<float> last;
    float now = 0.0f;
    float full = 0.0f;  // a lone tone at full level: each test measures its own first
};

TEST(LoopbackAudioCasesTest, ABusyChannelDropsTheSoundItsRuleNamesAndKeepsTheOthersAudible) {
    struct Row {
        ChannelOverflowHandling rule;
        std::set<std::string> heard;
    };
    // "a" starts at 1 s and "b" at 2 s in the channel's two slots; "c" asks for a slot at 3 s.
    for (const Row& row : {Row{ChannelOverflowHandling::KillOldest, {"b", "c"}}, Row{ChannelOverflowHandling::KillYoungest, {"a", "c"}},
                           Row{ChannelOverflowHandling::None, {"a", "b"}}}) {
        ToneRig rig(row.rule);
        ASSERT_NE(rig.device, nullptr);
        rig.now = 1.0f;
        rig.manager->PlayOneShotSound({.m_id = "A"});
        rig.Frames(2);
        rig.full = rig.Db("a");
        ASSERT_GT(rig.full, -20.0f);
        rig.now = 2.0f;
        rig.manager->PlayOneShotSound({.m_id = "B"});
        rig.now = 3.0f;
        rig.manager->PlayOneShotSound({.m_id = "C"});
        rig.Frames(2);
        EXPECT_EQ(rig.Heard(), row.heard) << "rule " << static_cast<int>(row.rule);
    }
}

TEST(LoopbackAudioCasesTest, AStopSilencesTheMusicItNamesAndLeavesTheRestPlaying) {
    struct Row {
        const char* what;
        std::function<void(QuarnAudioManager&)> stop;
        std::set<std::string> heard;  // once the fades have run
    };
    const std::vector<Row> rows{
        {"an unknown name", [](QuarnAudioManager& m) { m.StopMusic("Nothing"); }, {"first", "second"}},
        {"the second source's music", [](QuarnAudioManager& m) { m.StopMusic("Second"); }, {"first"}},
        {"the first source's music", [](QuarnAudioManager& m) { m.StopMusic("First"); }, {"second"}},
        {"everything", [](QuarnAudioManager& m) { m.StopMusic(""); }, {}},
        {"all but what plays next", [](QuarnAudioManager& m) { m.StopAllMusicAndPlay({.m_id = "First"}); }, {"first"}},
    };
    for (const Row& row : rows) {
        ToneRig rig;
        ASSERT_NE(rig.device, nullptr);
        rig.manager->PlayMusic({.m_id = "First"});
        rig.Frames(2);
        rig.full = rig.Db("first");
        ASSERT_GT(rig.full, -20.0f);
        rig.manager->PlayMusic({.m_id = "Second", .m_useMusicAltSource = true});
        rig.Frames(2);
        ASSERT_EQ(rig.Heard(), (std::set<std::string>{"first", "second"}));
        row.stop(*rig.manager);
        rig.Frames(60);  // two seconds: past any fade
        EXPECT_EQ(rig.Heard(), row.heard) << row.what;
        rig.Frames(30);
        EXPECT_EQ(rig.Heard(), row.heard) << row.what << ", a second later";
    }
}

TEST(LoopbackAudioCasesTest, PopupsAreHeardOpeningButTheFewThatBringTheirOwnSound) {
    ToneRig rig(ChannelOverflowHandling::None);
    ASSERT_NE(rig.device, nullptr);
    rig.manager->PlayOneShotSound({.m_id = "Popup_Open"});
    rig.Frames(2);
    rig.full = rig.Db("popup");
    ASSERT_GT(rig.full, -20.0f);
    // None, the ranking, level-up, loading and crate-opening popups are silent here.
    for (const auto& [popup, heard] : {std::pair{0, false}, std::pair{4, false}, std::pair{10, false}, std::pair{19, false},
                                       std::pair{23, false}, std::pair{1, true}, std::pair{24, true}, std::pair{99, true}}) {
        rig.manager->StopAllSounds();
        rig.Frames(2);
        ASSERT_TRUE(rig.Heard().empty()) << popup;
        rig.manager->PlayPopupNoise(popup);
        rig.Frames(2);
        EXPECT_EQ(rig.Heard().contains("popup"), heard) << "popup " << popup;
    }
}

TEST(LoopbackAudioCasesTest, AScreensAudioReturnsAfterTheCratePopupClosesAndTheDelay) {
    ToneRig rig(ChannelOverflowHandling::None);
    ASSERT_NE(rig.device, nullptr);
    bool open = true, crate = false;
    ScreenAudioPlayer player(*rig.manager, {[&] { return open; }, [&] { return crate; }}, 0.45f);
    player.m_soundClip = "Tab_Press";
    player.m_musicClip = "FrontendMusic";
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            player.Update(0.1f);
            rig.Frame(0.1f);
        }
    };
    frames(5);
    EXPECT_TRUE(rig.Heard().empty()) << "the delay has not run out";
    frames(2);
    rig.full = rig.Db("tab");
    ASSERT_GT(rig.full, -20.0f);
    EXPECT_TRUE(rig.Heard().contains("front"));

    rig.manager->StopAllSounds();
    rig.manager->StopMusic("");
    frames(30);
    EXPECT_TRUE(rig.Heard().empty()) << "played once per opening";
    crate = true;
    frames(3);
    crate = false;
    frames(4);
    EXPECT_TRUE(rig.Heard().empty()) << "the delay runs again after the popup";
    frames(2);
    EXPECT_EQ(rig.Heard(), (std::set<std::string>{"tab", "front"})) << "heard again once the popup closed";
}

TEST(LoopbackAudioCasesTest, LevelsStoredInOneSessionAreHeardInTheNext) {
    // Each rig is a session with its own preferences: what one stores is handed to the next.
    float full = 0.0f;
    float music = 0.0f, sfx = 0.0f;
    {
        ToneRig first;
        ASSERT_NE(first.device, nullptr);
        first.manager->PlayOneShotSound({.m_id = "A"});
        first.Frames(2);
        full = first.Db("a");
        ASSERT_GT(full, -20.0f);
        first.manager->SetMusicVolume(-10.0f);
        first.manager->SetSFXVolume(-20.0f);
        music = first.world.GetEngine().GetPrefs().GetFloat("MusicVolume");
        sfx = first.world.GetEngine().GetPrefs().GetFloat("SFXVolume");
    }
    float stored = 0.0f;
    {
        ToneRig next(ChannelOverflowHandling::KillOldest, [&](kiln::PlayerPrefs& prefs) {
            prefs.SetFloat("MusicVolume", music);
            prefs.SetFloat("SFXVolume", sfx);
        });
        ASSERT_NE(next.device, nullptr);
        next.manager->PlayMusic({.m_id = "First"});
        next.manager->PlayOneShotSound({.m_id = "A"});
        next.Frames(2);
        // The fresh session starts at +1 dB: the stored levels are heard 11 and 21 dB under it.
        EXPECT_NEAR(next.Db("first") - full, -11.0f, 0.5f);
        EXPECT_NEAR(next.Db("a") - full, -21.0f, 0.5f);
        next.manager->SetSFXVolume(-95.0f);
        stored = next.world.GetEngine().GetPrefs().GetFloat("SFXVolume");
    }
    ToneRig silent(ChannelOverflowHandling::KillOldest, [&](kiln::PlayerPrefs& prefs) { prefs.SetFloat("SFXVolume", stored); });
    ASSERT_NE(silent.device, nullptr);
    silent.manager->PlayOneShotSound({.m_id = "A"});
    silent.manager->PlayMusic({.m_id = "First"});
    silent.Frames(2);
    EXPECT_LT(silent.Db("a"), full - 70.0f) << "a stored -95 dB is under the floor: silent";
    EXPECT_NEAR(silent.Db("first"), full, 0.5f) << "the music keeps its own level";
}

}  // namespace
}  // namespace pitlune::audio
