// The audio manager heard through OpenAL Soft's loopback device: one-shots are audible, a level
// below the floor is silence, muting keeps the ambience, and a music cross-fade's rendered level
// follows its curve.

#include "media/audio/OpenALAudio.h"
#include "media/audio/testing/AudioLevels.h"
#include "media/audio/QuarnAudioManager.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pitlune::audio {
namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kFrameSamples = kRate / 30;  // one game frame at 30 frames a second

std::shared_ptr<AudioClip> Tone(const std::string& name, float hz) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->frequency = kRate;
    for (int32_t i = 0; i < kRate * 8; ++i) clip->samples.push_back(0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate));
    return clip;
}

using testing::LevelDb;

AudioResource Resource(std::string id, int32_t channel = 0) {
    AudioResource resource;
    resource.m_soundID = id;
    resource.m_resourceNames = {std::move(id)};
    resource.m_channel = channel;
    return resource;
}

struct LoopbackRig {
    LoopbackRig() {
        QuarnAudioManager::ResetLevelsForTests();
        std::string error;
        device = OpenALDevice::OpenLoopback(kRate, &error);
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
        settings.m_soundChannels.push_back(std::make_shared<AudioChannel>(slots, [this] { return now; }));
        music = settings.m_musicSource;
        AudioManagerServices services;
        services.loadClip = [](const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) {
            done(Tone(path, path == "Wind" ? 220.0f : 440.0f));
        };
        services.drawIndex = [](int32_t) { return 0; };
        services.gameTime = [this] { return now; };
        services.prefs = &world.GetEngine().GetPrefs();
        manager = std::make_unique<QuarnAudioManager>(std::move(settings), std::vector<AudioResource>{Resource("First"), Resource("Second")},
                                                      std::vector<AudioResource>{Resource("Wind")},
                                                      std::vector<AudioResource>{Resource("Click")}, std::move(services));
        manager->Start();
    }
    ~LoopbackRig() { QuarnAudioManager::ResetLevelsForTests(); }

    // One game frame: the manager's update, then that frame's sound, measured over its second
    // half (the device ramps a changed gain over the first samples after the change).
    float Frame() {
        now += 1.0f / 30.0f;
        manager->Update(1.0f / 30.0f);
        const std::vector<float> sound = device->Render(kFrameSamples);
        return LevelDb(std::vector<float>(sound.begin() + static_cast<std::ptrdiff_t>(sound.size() / 2), sound.end()));
    }

    kiln::testing::TestWorld world;
    std::shared_ptr<OpenALDevice> device;
    std::shared_ptr<AudioSource> music;
    std::unique_ptr<QuarnAudioManager> manager;
    float now = 0.0f;
};

TEST(LoopbackAudioManagerTest, OneShotsAreHeardUntilTheLevelDropsBelowTheFloorAndMuteKeepsTheAmbience) {
    LoopbackRig rig;
    ASSERT_NE(rig.device, nullptr);
    EXPECT_LT(rig.Frame(), -100.0f) << "nothing plays yet";
    rig.manager->PlayOneShotSound({.m_id = "Click"});
    rig.Frame();
    const float heard = rig.Frame();
    EXPECT_GT(heard, -20.0f);

    rig.manager->SetSFXVolume(-95.0f);
    rig.Frame();
    EXPECT_LT(rig.Frame(), heard - 70.0f) << "-95 dB is under the -80 dB floor: silence";
    rig.manager->SetSFXVolume(0.0f);
    rig.manager->StopAllSounds();

    rig.manager->PlayAmbient({.m_id = "Wind"});
    rig.manager->PlayMusic({.m_id = "First"});
    for (int i = 0; i < 40; ++i) rig.Frame();
    rig.manager->Mute();
    rig.Frame();
    const float muted = rig.Frame();
    EXPECT_GT(muted, -20.0f) << "the ambience goes on";
    rig.manager->StopAmbient();
    rig.Frame();
    EXPECT_LT(rig.Frame(), -70.0f) << "and music and sounds are muted";
}

TEST(LoopbackAudioManagerTest, ACrossFadesRenderedLevelFollowsItsCurveWithinADecibel) {
    LoopbackRig rig;
    ASSERT_NE(rig.device, nullptr);
    rig.manager->PlayMusic({.m_id = "First"});
    rig.Frame();
    const float full = rig.Frame();
    ASSERT_GT(full, -20.0f);
    rig.manager->PlayMusic({.m_id = "Second"});
    const float start = rig.now;
    int checked = 0;
    for (int frame = 0; frame < 28; ++frame) {
        const float level = rig.Frame();
        // The frame's volume was set by the update before its sound: the curve at that time.
        const float t = std::min((rig.now - start) / 1.0f, 1.0f);
        const float volume = 1.0f - (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
        if (volume < 0.1f) continue;  // below -20 dB the level is the curve's tail and the sine's own ripple
        EXPECT_NEAR(level - full, 20.0f * std::log10(volume), 1.0f) << "frame " << frame << ", volume " << volume;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace pitlune::audio
