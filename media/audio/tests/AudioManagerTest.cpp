// The audio manager over the recording audio layer: slot choice, clip loads that fail or arrive
// late, fade-outs, music fades and stops, levels on the mixer, popup sounds.

#include "media/audio/QuarnAudioManager.h"
#include "media/audio/ScreenAudioPlayer.h"
#include "media/audio/testing/RecordingAudio.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pitlune::audio {
namespace {

using testing::RecordingAudioMixer;
using testing::RecordingAudioSource;

// The samples are a constant 0.5; the tests look at the clip's name and never at its sound.
std::shared_ptr<AudioClip> MakeClip(const std::string& name, int32_t length = 1000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(length), 0.5f);
    return clip;
}

AudioResource Resource(std::string id, std::vector<std::string> names, int32_t channel = 0, float volume = 1.0f) {
    AudioResource resource;
    resource.m_soundID = std::move(id);
    resource.m_resourceNames = std::move(names);
    resource.m_channel = channel;
    resource.m_volume = volume;
    return resource;
}

// A scripted clip store: loads complete when the test says so (or at once when immediate).
struct Loads {
    std::vector<std::pair<std::string, std::function<void(std::shared_ptr<AudioClip>)>>> pending;
    std::vector<std::string> requested;
    bool immediate = true;
    // Records the request in both modes, so requested also proves that a load was never asked for.
    // In immediate mode done runs before Load returns, with null for a path that starts with
    // "missing"; otherwise it waits for Complete.
    void Load(const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) {
        requested.push_back(path);
        if (immediate) done(path.starts_with("missing") ? nullptr : MakeClip(path));
        else pending.emplace_back(path, std::move(done));
    }
    void Complete(bool ok) {
        // The list is taken out before the callbacks run, because a callback may ask for another
        // load and append to pending, which would invalidate the loop. Such a new request waits
        // for the next Complete.
        auto all = std::move(pending);
        pending.clear();
        for (auto& [path, done] : all) done(ok ? MakeClip(path) : nullptr);
    }
};

// Builds a manager on recording sources with two sound channels of equal size and the same
// overflow rule. The test drives the clocks, the variant draw and the moment a load completes, so
// no result depends on real time or chance.
struct AudioManagerRig {
    explicit AudioManagerRig(std::vector<AudioResource> sounds, ChannelOverflowHandling overflow = ChannelOverflowHandling::KillOldest,
                 std::vector<AudioResource> music = {}, std::vector<AudioResource> ambient = {}, int slots = 2) {
        // Levels are static and shared by all managers in the process, so each rig starts from the
        // reset state and restores it when destroyed.
        QuarnAudioManager::ResetLevelsForTests();
        AudioManagerSettings settings;
        settings.m_masterMixer = mixer;
        settings.m_musicSource = music1;
        settings.m_musicSourceAlt = music2;
        settings.m_ambientSource = ambientSource;
        settings.m_musicCrossfadeTime = 2.0f;
        for (int c = 0; c < 2; ++c) {
            std::vector<std::shared_ptr<AudioSource>> pool;
            for (int i = 0; i < slots; ++i) {
                auto source = std::make_shared<RecordingAudioSource>();
                slotSources[c].push_back(source);
                pool.push_back(source);
            }
            // The channel's clock reads the field at the time of the call, so a test gives a sound
            // its start time by assigning unscaled before the play.
            channels[c] = std::make_shared<AudioChannel>(pool, [this] { return unscaled; }, overflow);
            settings.m_soundChannels.push_back(channels[c]);
        }
        AudioManagerServices services;
        services.loadClip = [this](const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) {
            loads.Load(path, std::move(done));
        };
        // Goes through the draw member on each call instead of copying it, so a test can replace
        // draw after the rig has been built.
        services.drawIndex = [this](int32_t count) { return draw(count); };
        services.gameTime = [this] { return now; };
        services.prefs = &world.GetEngine().GetPrefs();
        // Start is left to the test, which lets it store prefs first, as the levels test does.
        manager = std::make_unique<QuarnAudioManager>(std::move(settings), std::move(music), std::move(ambient), std::move(sounds),
                                                      std::move(services));
    }
    ~AudioManagerRig() { QuarnAudioManager::ResetLevelsForTests(); }
    void Frame(float dt) {
        // The clock moves before the update, so game time read inside Update already includes this
        // frame's dt.
        now += dt;
        manager->Update(dt);
    }
    RecordingAudioSource& Slot(int channel, int slot) { return *slotSources[channel][static_cast<std::size_t>(slot)]; }

    kiln::testing::TestWorld world;
    std::shared_ptr<RecordingAudioMixer> mixer = std::make_shared<RecordingAudioMixer>();
    std::shared_ptr<RecordingAudioSource> music1 = std::make_shared<RecordingAudioSource>();
    std::shared_ptr<RecordingAudioSource> music2 = std::make_shared<RecordingAudioSource>();
    std::shared_ptr<RecordingAudioSource> ambientSource = std::make_shared<RecordingAudioSource>();
    std::vector<std::shared_ptr<RecordingAudioSource>> slotSources[2];
    std::shared_ptr<AudioChannel> channels[2];
    Loads loads;
    std::function<int32_t(int32_t)> draw = [](int32_t) { return 0; };
    float unscaled = 0.0f;
    float now = 0.0f;
    // Declared last so that it is destroyed first: its services capture the rig and use the loads,
    // the clocks and the world's prefs.
    std::unique_ptr<QuarnAudioManager> manager;
};

// Fills a channel of three slots and asks only which slot would be taken next, without playing a
// fourth sound. With start times 1, 2 and 3, the oldest is slot 0 and the youngest is slot 2.
TEST(AudioChannelTest, ABusyChannelReplacesTheSoundItsRuleNames) {
    struct Row {
        ChannelOverflowHandling rule;
        int expected;  // slot the third sound takes; -1 dropped
    };
    // Slot 0 started at 1 s, slot 1 at 2 s, slot 2 (locked, waiting for its clip) at 3 s.
    for (const Row row : {Row{ChannelOverflowHandling::KillOldest, 0}, Row{ChannelOverflowHandling::KillYoungest, 2},
                          Row{ChannelOverflowHandling::None, -1}}) {
        AudioManagerRig rig({Resource("A", {"a"}), Resource("Late", {"late"})}, row.rule, {}, {}, 3);
        rig.manager->Start();
        for (float t : {1.0f, 2.0f}) {
            rig.unscaled = t;
            rig.manager->PlayOneShotSound({.m_id = "A"});
        }
        // Holding the load back leaves slot 2 locked and not yet playing. The youngest rule must
        // still pick it, so a waiting slot counts as busy and can be replaced like a playing one.
        rig.loads.immediate = false;
        rig.unscaled = 3.0f;
        rig.manager->PlayOneShotSound({.m_id = "Late"});
        ASSERT_TRUE(rig.channels[0]->IsLocked(2));
        EXPECT_EQ(rig.channels[0]->FindFreeSlot(), row.expected) << static_cast<int>(row.rule);
    }
}

TEST(AudioChannelTest, EqualStartTimesGoToTheLowestSlot) {
    // Both sounds start at 0 because unscaled is never changed. If a later slot won a tie, the
    // youngest rule would answer 1 here.
    AudioManagerRig rig({Resource("A", {"a"})}, ChannelOverflowHandling::KillYoungest);
    rig.manager->Start();
    rig.manager->PlayOneShotSound({.m_id = "A"});
    rig.manager->PlayOneShotSound({.m_id = "A"});
    EXPECT_EQ(rig.channels[0]->FindFreeSlot(), 0);
}

TEST(AudioManagerTest, OneShotsTakeTheResourcesScaleAndAChannelPastTheListIsTheLast) {
    // Channel 7 does not exist in a rig with two, so the sound goes to the last one, index 1. The
    // second "A" sits on channel 0 to show which of the duplicates was used.
    AudioManagerRig rig({Resource("A", {"a"}, 7, 0.5f), Resource("A", {"other"}, 0)});
    rig.manager->Start();
    rig.manager->PlayOneShotSound({.m_id = "A", .m_volume = 0.8f, .m_pitch = 2.0f, .m_playAtWorldPosition = {1, 2, 3}, .m_isSpatialised = true});
    RecordingAudioSource& slot = rig.Slot(1, 0);
    ASSERT_TRUE(slot.IsPlaying());
    EXPECT_EQ(slot.GetClip()->name, "a");  // the first resource of an identifier wins
    // The request's volume is multiplied by the resource's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(slot.GetVolume(), 0.4f);
    EXPECT_FLOAT_EQ(slot.GetPitch(), 2.0f);
    EXPECT_FLOAT_EQ(slot.spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(slot.position_.z, 3.0f);
    // A sound here would mean that the duplicate was chosen or that the out-of-range channel fell
    // back to the first.
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());

    // An unknown id is reported as a warning with the id in the text; the play is otherwise
    // dropped.
    rig.manager->PlayOneShotSound({.m_id = "Nope"});
    EXPECT_TRUE(rig.world.CountMessages(kiln::LogType::Warning) >= 1);
    EXPECT_EQ(rig.world.Messages().back().message, "Audio clip not found! Nope");
}

TEST(AudioManagerTest, TheVariantIsDrawnOverEveryName) {
    for (int32_t pick : {0, 1, 2}) {
        AudioManagerRig rig({Resource("A", {"a0", "a1", "a2"})});
        int32_t askedCount = 0;
        // Replaced before the play, which is when the count is asked for. The draw must get the
        // full count of 3, since a smaller one could never reach "a2".
        rig.draw = [&](int32_t count) {
            askedCount = count;
            return pick;
        };
        rig.manager->Start();
        rig.manager->PlayOneShotSound({.m_id = "A"});
        EXPECT_EQ(askedCount, 3);
        ASSERT_EQ(rig.loads.requested.size(), 1u);
        EXPECT_EQ(rig.loads.requested[0], "a" + std::to_string(pick));
    }
}

// Two plays lock two slots but share a single load, so its one failure has to release both. The
// failure must not be remembered either, or the sound would stay silent for good.
TEST(AudioManagerTest, AFailedLoadUnlocksItsSlotsAndTheNextPlayLoadsAgain) {
    AudioManagerRig rig({Resource("A", {"a"})});
    rig.manager->Start();
    rig.loads.immediate = false;
    rig.manager->PlayOneShotSound({.m_id = "A"});
    rig.manager->PlayOneShotSound({.m_id = "A"});  // both wait on the one load
    ASSERT_TRUE(rig.channels[0]->IsLocked(0));
    ASSERT_TRUE(rig.channels[0]->IsLocked(1));
    ASSERT_EQ(rig.loads.pending.size(), 1u);
    rig.loads.Complete(false);
    EXPECT_FALSE(rig.channels[0]->IsLocked(0));
    EXPECT_FALSE(rig.channels[0]->IsLocked(1));
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());
    EXPECT_EQ(rig.world.Messages().back().message, "Unable to find audio clip: a");

    rig.manager->PlayOneShotSound({.m_id = "A"});
    // Complete emptied the list, so this entry is a new request and not the failed one.
    ASSERT_EQ(rig.loads.pending.size(), 1u);  // asked again
    rig.loads.Complete(true);
    EXPECT_TRUE(rig.Slot(0, 0).IsPlaying());
    EXPECT_FALSE(rig.channels[0]->IsLocked(0));
}

// A sound whose clip can never load (no file name, or no loader composed) answers its play at
// once: the slot it took stays free for the next sound instead of locking until StopAllSounds.
TEST(AudioManagerTest, ASoundThatCannotLoadLeavesItsSlotFree) {
    // Covers both ways of having no file name: an empty list and a list with an empty string. "A"
    // is there to prove that the channel still works afterwards.
    AudioManagerRig rig({Resource("Nameless", {}), Resource("Blank", {""}), Resource("A", {"a"})});
    rig.manager->Start();
    // "Nameless" comes twice to check that a repeated play of a sound that has already failed does
    // not lock a slot either.
    for (const char* id : {"Nameless", "Blank", "Nameless"}) {
        rig.manager->PlayOneShotSound({.m_id = id});
        EXPECT_FALSE(rig.channels[0]->IsLocked(0)) << id;
        EXPECT_FALSE(rig.channels[0]->IsLocked(1)) << id;
    }
    // The loader is never asked for a missing or empty name, so the failure is decided before any
    // load begins.
    EXPECT_TRUE(rig.loads.requested.empty());
    rig.manager->PlayOneShotSound({.m_id = "A"});
    EXPECT_TRUE(rig.Slot(0, 0).IsPlaying() || rig.Slot(0, 1).IsPlaying());
}

// A clip unloaded while plays wait on it ends those plays: its late completion is ignored, and
// the slots do not stay locked.
TEST(AudioResourceTest, UnloadEndsThePlaysWaitingOnTheAbandonedLoad) {
    // Declared before the resource, whose load callback refers to it.
    Loads loads;
    loads.immediate = false;
    AudioResource resource = Resource("A", {"a"});
    resource.Init([&](const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) { loads.Load(path, std::move(done)); },
                  nullptr);
    ASSERT_EQ(resource.Clip(), nullptr);
    std::vector<std::pair<bool, int32_t>> answered;
    // The slot number is handed back with the answer, so 3 here is just a value to recognise
    // later.
    resource.NotifyWhenReady([&](const std::shared_ptr<AudioClip>& clip, int32_t slot) { answered.emplace_back(clip != nullptr, slot); }, 3);
    resource.Unload();
    ASSERT_EQ(answered.size(), 1u);
    // Answered during Unload itself, with a null clip and the slot it registered, before the load
    // has completed. A channel can release its slot on such an answer.
    EXPECT_EQ(answered[0], std::make_pair(false, 3));
    loads.Complete(true);  // the abandoned load's clip reaches nobody
    EXPECT_EQ(answered.size(), 1u);
    // The late clip must not be stored either, or an unloaded resource would count as loaded
    // again.
    EXPECT_EQ(resource.LoadedClip(), nullptr);
}

// The stop has to reach sounds that have not started yet. Their load still completes afterwards,
// and without the cancellation the sound would begin after everything was stopped.
TEST(AudioManagerTest, StopAllSoundsCancelsPlaysWaitingForTheirClip) {
    AudioManagerRig rig({Resource("A", {"a"})});
    rig.manager->Start();
    rig.loads.immediate = false;
    rig.manager->PlayOneShotSound({.m_id = "A"});
    rig.manager->StopAllSounds();
    EXPECT_FALSE(rig.channels[0]->IsLocked(0));
    rig.loads.Complete(true);
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());
}

// The fade level runs from 1 to 0 in one second and multiplies the slot's own volume, 0.5 for
// "Loop". After 0.5 s the volume is therefore 0.5 * 0.5 = 0.25.
TEST(AudioManagerTest, AFadeOutTakesOneSecondStopsItsLoopsAndRestartsWhenAskedAgain) {
    AudioManagerRig rig({Resource("Loop", {"loop"}, 0, 0.5f), Resource("Other", {"other"})});
    rig.manager->Start();
    rig.manager->PlayOneShotSound({.m_id = "Loop"});
    rig.manager->PlayOneShotSound({.m_id = "Other"});
    // Set by hand on the source after the play, so that the end of the fade meets a looping sound,
    // which would not end by itself.
    rig.Slot(0, 0).looping = true;
    rig.manager->FadeOutSound({.m_id = "Loop"});
    rig.Frame(0.5f);
    EXPECT_FLOAT_EQ(rig.Slot(0, 0).GetVolume(), 0.25f);
    rig.manager->FadeOutSound({.m_id = "Loop"});  // restarts at level 1
    rig.Frame(0.25f);
    // The second request put the level back to 1, so 0.25 s later it is 0.75 and the volume 0.75 *
    // 0.5 = 0.375. Had the first fade gone on, the level would be 0.25 and the volume 0.125.
    EXPECT_FLOAT_EQ(rig.Slot(0, 0).GetVolume(), 0.375f);
    rig.Frame(0.5f);
    // At 0.75 s of the restarted fade the sound still plays; the next frame takes it to 1.05 s,
    // past the end.
    EXPECT_TRUE(rig.Slot(0, 0).IsPlaying());
    rig.Frame(0.3f);
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());  // the fade ended: the loop stops
    EXPECT_TRUE(rig.Slot(0, 1).IsPlaying());   // another sound is untouched
    EXPECT_FLOAT_EQ(rig.Slot(0, 1).GetVolume(), 1.0f);
}

TEST(AudioManagerTest, LevelsReachTheMixerInDecibelsAndAreStored) {
    AudioManagerRig rig({});
    // Written before Start, which is when the stored levels are picked up.
    rig.world.GetEngine().GetPrefs().SetFloat("MusicVolume", -10.0f);
    rig.world.GetEngine().GetPrefs().SetFloat("SFXVolume", -20.0f);
    rig.world.GetEngine().GetPrefs().SetFloat("AmbientVolume", -30.0f);  // never read
    rig.manager->Start();
    EXPECT_FLOAT_EQ(rig.mixer->values["MusicVolume"], -10.0f);
    EXPECT_FLOAT_EQ(rig.mixer->values["SFXVolume"], -20.0f);
    // The ambient group follows the SFX level, so it gets -20 and not the -30 stored under its own
    // name.
    EXPECT_FLOAT_EQ(rig.mixer->values["AmbientVolume"], -20.0f);

    rig.manager->SetSFXVolume(-95.0f);
    // The mixer's floor is -80 dB, while the pref keeps the requested -95 unclamped.
    EXPECT_FLOAT_EQ(rig.mixer->values["SFXVolume"], -80.0f);
    EXPECT_FLOAT_EQ(rig.world.GetEngine().GetPrefs().GetFloat("SFXVolume"), -95.0f);
    rig.manager->SetSFXVolume(-5.0f);
    // Mute silences the music and SFX groups on the mixer but keeps their levels, which is how
    // Unmute can bring the music back to -10.
    rig.manager->Mute();
    EXPECT_FLOAT_EQ(rig.mixer->values["MusicVolume"], -80.0f);
    EXPECT_FLOAT_EQ(rig.mixer->values["SFXVolume"], -80.0f);
    EXPECT_FLOAT_EQ(rig.mixer->values["AmbientVolume"], -5.0f);  // ambience stays audible
    rig.manager->Unmute();
    EXPECT_FLOAT_EQ(rig.mixer->values["MusicVolume"], -10.0f);

    // Saves the current ambient level, -5, before silencing the group; the last check of this test
    // depends on that saved value.
    rig.manager->SetAmbientMute(true);
    EXPECT_FLOAT_EQ(rig.mixer->values["AmbientVolume"], -80.0f);
    rig.manager->SetSFXVolume(-7.0f);  // replaces the ambient level while the mute stays marked
    EXPECT_FLOAT_EQ(rig.mixer->values["AmbientVolume"], -7.0f);
    // If a repeated mute saved the level again, it would store -7 and the unmute below would
    // restore that instead of -5.
    rig.manager->SetAmbientMute(true);  // already muted: nothing
    rig.manager->SetAmbientMute(false);
    EXPECT_FLOAT_EQ(rig.mixer->values["AmbientVolume"], -5.0f);  // the level saved at mute time
}

// Both tracks use the same source, so the change is one after the other: the first fades out over
// 2 s, then the clip is swapped and the second fades in over another 2 s.
TEST(AudioManagerTest, ACrossFadeFollowsTheSineCurveOutThenIn) {
    AudioManagerRig rig({}, ChannelOverflowHandling::KillOldest, {Resource("First", {"first"}), Resource("Second", {"second"}, 0, 0.5f)});
    rig.manager->Start();
    rig.manager->PlayMusic({.m_id = "First"});
    ASSERT_EQ(rig.music1->GetClip()->name, "first");
    rig.manager->PlayMusic({.m_id = "Second"});
    const float span = 2.0f;
    // 130 frames at 30 per second are about 4.33 s, enough for both halves of 2 s and a few frames
    // at rest.
    for (int frame = 1; frame <= 130; ++frame) {
        rig.Frame(1.0f / 30.0f);
        const float t = std::min(rig.now / span, 1.0f);
        // An eased ramp from 0 to 1: at 1 s, t is 0.5 and s is 0.5, so the outgoing track is at
        // half volume.
        const float s = (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
        // The frame at about 2 s is left unchecked, because the summed floats may land on either
        // side of the swap.
        if (rig.now < span - 1e-4f) {
            ASSERT_NEAR(rig.music1->GetVolume(), 1.0f - s, 1e-4f) << frame;
            ASSERT_EQ(rig.music1->GetClip()->name, "first");
        } else if (rig.now > span + 1e-3f) {
            const float tin = std::min((rig.now - span) / span, 1.0f);
            const float sin = (1.0f - std::cos(std::numbers::pi_v<float> * tin)) / 2.0f;
            ASSERT_EQ(rig.music1->GetClip()->name, "second");
            // The in-fade ends at the resource's volume of 0.5, so 1 s into it the volume is 0.25.
            // The tolerance is wider than for the out-fade: the curve moves at most about 0.013 in
            // a frame, so a start one frame late still passes.
            ASSERT_NEAR(rig.music1->GetVolume(), 0.5f * sin, 2e-2f) << frame;
        }
    }
    EXPECT_FALSE(rig.manager->MusicSettings(false).IsMusicFadingIn);
    EXPECT_NEAR(rig.music1->GetVolume(), 0.5f, 1e-4f);
    const int plays = rig.music1->plays;
    // Asking for the track that is already on must not start it over, and the play count would
    // show a restart even though the clip stays the same.
    rig.manager->PlayMusic({.m_id = "Second"});  // already there: not restarted
    EXPECT_EQ(rig.music1->plays, plays);
}

// The two tracks sit on different sources, so a stop by name must find the right one. A name that
// matches neither does nothing, while an empty name stops both.
TEST(AudioManagerTest, StopMusicByNameOrAll) {
    AudioManagerRig rig({}, ChannelOverflowHandling::KillOldest, {Resource("First", {"first"}), Resource("Second", {"second"})});
    rig.manager->Start();
    rig.manager->PlayMusic({.m_id = "First"});
    rig.manager->PlayMusic({.m_id = "Second", .m_useMusicAltSource = true});
    rig.manager->StopMusic("Nothing");
    EXPECT_FALSE(rig.manager->MusicSettings(false).IsMusicFadingOut);
    EXPECT_FALSE(rig.manager->MusicSettings(true).IsMusicFadingOut);
    rig.manager->StopMusic("Second");
    EXPECT_FALSE(rig.manager->MusicSettings(false).IsMusicFadingOut);
    EXPECT_TRUE(rig.manager->MusicSettings(true).IsMusicFadingOut);
    rig.manager->StopMusic("");
    EXPECT_TRUE(rig.manager->MusicSettings(false).IsMusicFadingOut);
    // 70 frames are about 2.33 s, just past the 2 s fade. A stop only begins the fade; the clip is
    // let go when it ends.
    for (int i = 0; i < 70; ++i) rig.Frame(1.0f / 30.0f);
    EXPECT_EQ(rig.music1->GetClip(), nullptr);  // faded out with nothing queued
    EXPECT_EQ(rig.music2->GetClip(), nullptr);

    rig.manager->StopAllMusicAndPlay({.m_id = "Unknown"});
    EXPECT_EQ(rig.world.Messages().back().message, "Audio clip not found! Unknown");
}

TEST(AudioManagerTest, PopupsPlayTheOpenSoundButTheFewWithTheirOwn) {
    // One slot and no replacing, so a sound left in the slot would block the next popup's sound.
    AudioManagerRig rig({Resource("Popup_Open", {"popup"})}, ChannelOverflowHandling::None, {}, {}, 1);
    rig.manager->Start();
    for (const auto& [popup, sound] : {std::pair{0, false}, std::pair{4, false}, std::pair{10, false}, std::pair{19, false},
                                       std::pair{23, false}, std::pair{1, true}, std::pair{24, true}, std::pair{99, true}}) {
        // Needed before every popup: a recorded sound plays on until stopped, and the one from the
        // popup before would make the check pass or fail wrongly.
        rig.manager->StopAllSounds();
        rig.manager->PlayPopupNoise(popup);
        EXPECT_EQ(rig.Slot(0, 0).IsPlaying(), sound) << popup;
    }
}

// Ambience has a single source, so a new request replaces the loop instead of joining it. The
// first clip loads at once; the second is held back to show that its arrival still makes the swap.
TEST(AudioManagerTest, AmbienceSwapsItsLoopAndWaitsForALateClip) {
    AudioManagerRig rig({}, ChannelOverflowHandling::KillOldest, {}, {Resource("CrowdLoop", {"crowd"}), Resource("Race_Ambient", {"race"})});
    rig.manager->Start();
    rig.manager->PlayAmbient({.m_id = "CrowdLoop", .m_volume = 0.7f});
    EXPECT_TRUE(rig.ambientSource->IsPlaying());
    EXPECT_FLOAT_EQ(rig.ambientSource->GetVolume(), 0.7f);
    rig.loads.immediate = false;
    rig.manager->PlayAmbient({.m_id = "Race_Ambient"});
    rig.loads.Complete(true);
    EXPECT_EQ(rig.ambientSource->GetClip()->name, "race");
    rig.manager->StopAmbient();
    EXPECT_FALSE(rig.ambientSource->IsPlaying());
    // The clip is released as well as stopped, so nothing is left on the source to resume.
    EXPECT_EQ(rig.ambientSource->GetClip(), nullptr);
    // An unknown ambience has its own message, which differs from the one for sounds and music.
    rig.manager->PlayAmbient({.m_id = "Nope"});
    EXPECT_EQ(rig.world.Messages().back().message, "Ambient audio clip 'Nope' not found! ");
}

TEST(ScreenAudioPlayerTest, PlaysAfterItsDelayAndAgainWhenTheCratePopupCloses) {
    AudioManagerRig rig({Resource("Tab_Press", {"tab"})}, ChannelOverflowHandling::None, {Resource("FrontendMusic", {"front"})}, {}, 1);
    rig.manager->Start();
    bool open = true, crate = false;
    // The screen's state is read through references to the two flags above, so changing a flag is
    // seen by the next Update.
    ScreenAudioPlayer player(*rig.manager, {[&] { return open; }, [&] { return crate; }}, 0.45f);
    player.m_soundClip = "Tab_Press";
    player.m_musicClip = "FrontendMusic";
    player.m_musicChannelOptions = ScreenAudioPlayer::EMusicChannelOptions::Second;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) player.Update(0.1f);
    };
    // Five steps of 0.1 take 0.45 to about -0.05, but the update that crosses zero only counts
    // down; the sixth one plays.
    frames(5);
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());  // the delay has not run out
    frames(1);
    EXPECT_TRUE(rig.Slot(0, 0).IsPlaying());
    ASSERT_NE(rig.music2->GetClip(), nullptr);  // the second source
    EXPECT_EQ(rig.music1->GetClip(), nullptr);

    // Clears the slot, so that a sound in it after the next ten updates could only come from a
    // second play.
    rig.manager->StopAllSounds();
    frames(10);
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());  // once per opening
    // While this flag is on, the player forgets that it has played, although the screen itself
    // stays open. The delay was already set back to 0.45 at the first play, so the wait after the
    // popup is a full one.
    crate = true;
    frames(2);
    crate = false;
    frames(5);
    EXPECT_FALSE(rig.Slot(0, 0).IsPlaying());
    frames(1);
    EXPECT_TRUE(rig.Slot(0, 0).IsPlaying());  // back after the popup, after the delay

    rig.manager->StopAllSounds();
    open = false;
    // One update has to see the screen closed. If it closed and opened again between two updates,
    // the player would take it for the same opening and stay silent.
    frames(1);
    open = true;
    // Five updates for the delay and one for the play, as at the first opening.
    frames(6);
    EXPECT_TRUE(rig.Slot(0, 0).IsPlaying());  // re-opened: played again
}

}  // namespace
}  // namespace pitlune::audio
