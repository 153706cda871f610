// The audio manager hears the router: the payload forms of a clip reference decode to the same
// request the manager takes, and each routed event reaches the manager (a widget's sound, the
// race's ambience array, a popup's noise) while the subscriptions last.

#include "media/audio/AudioEvents.h"
#include "media/audio/QuarnAudioManager.h"
#include "media/audio/testing/RecordingAudio.h"

#include "engine/testing/TestWorld.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <gtest/gtest.h>

namespace pitlune::audio {
namespace {

using testing::RecordingAudioSource;

// Runs each payload form through GetAudioEventParams and compares the five fields a payload can
// spell out. A form that gives no usable reference yields an empty id with volume 1, pitch 1 and
// both flags off, not an error.
TEST(AudioEventsTest, EveryPayloadFormDecodesToItsRequest) {
    AudioEventParams placed;
    placed.m_id = "Placed";
    placed.m_isSpatialised = true;
    struct Row {
        const char* form;
        EventParameter payload;
        std::string id;
        float volume, pitch;
        bool alt, matching;
    };
    // The arrays are positional: three elements give id, volume and pitch and leave the flags off,
    // while five also set the two music flags. The first element may be text or an enum member,
    // and a member decodes to its own name.
    const Row rows[] = {
        {"nothing", EventParameter(), "", 1.0f, 1.0f, false, false},
        {"sound member", EventParameter(SoundClipNames::DefaultButtonPress), "DefaultButtonPress", 1.0f, 1.0f, false, false},
        {"music member", EventParameter(MusicClipNames::Race_Won), "Race_Won", 1.0f, 1.0f, false, false},
        {"ambient member", EventParameter(AmbientClipNames::CrowdLoop), "CrowdLoop", 1.0f, 1.0f, false, false},
        {"text", EventParameter(std::string("Wind")), "Wind", 1.0f, 1.0f, false, false},
        {"array as the race routes it", EventParameter(EventParameterArray{std::string("Race_Ambient"), 0.5f, 1.2f}), "Race_Ambient",
         0.5f, 1.2f, false, false},
        {"full array of a member", EventParameter(EventParameterArray{MusicClipNames::FrontendMusic, 0.7f, 0.9f, true, true}),
         "FrontendMusic", 0.7f, 0.9f, true, true},
        {"empty array", EventParameter(EventParameterArray{}), "", 1.0f, 1.0f, false, false},
        {"unrelated value", EventParameter(42), "", 1.0f, 1.0f, false, false},
    };
    // The form is streamed into every check because the rows share one loop, and a failure would
    // otherwise not tell which payload broke.
    for (const Row& row : rows) {
        const AudioEventParams params = GetAudioEventParams(row.payload);
        EXPECT_EQ(params.m_id, row.id) << row.form;
        EXPECT_FLOAT_EQ(params.m_volume, row.volume) << row.form;
        EXPECT_FLOAT_EQ(params.m_pitch, row.pitch) << row.form;
        EXPECT_EQ(params.m_useMusicAltSource, row.alt) << row.form;
        EXPECT_EQ(params.m_crossFadeTimingMatching, row.matching) << row.form;
    }
    // Checked outside the table because Row has no column for m_isSpatialised. That flag surviving
    // shows that the whole struct is passed through, not rebuilt from the id.
    const AudioEventParams same = GetAudioEventParams(EventParameter(placed));
    EXPECT_EQ(same.m_id, "Placed");
    EXPECT_TRUE(same.m_isSpatialised) << "an AudioEventParams is used unchanged";
}

AudioResource Resource(std::string id) {
    AudioResource resource;
    // The id is copied here because the next line moves it away; swapping the two lines would
    // leave m_soundID with a moved-from string.
    resource.m_soundID = id;
    resource.m_resourceNames = {std::move(id)};
    return resource;
}

// Wires a real manager and router to recording sources, with one sound channel of two slots. The
// members are destroyed in reverse order, so the subscriptions go first, then the manager, and
// only then the router and the world whose prefs the manager was given.
struct RoutedRig {
    RoutedRig() {
        // The levels are static and outlive a manager, so they are reset here and again in the
        // destructor; otherwise the -12 set by the test below could leak into another test.
        QuarnAudioManager::ResetLevelsForTests();
        AudioManagerSettings settings;
        settings.m_masterMixer = std::make_shared<testing::RecordingAudioMixer>();
        settings.m_musicSource = std::make_shared<RecordingAudioSource>();
        settings.m_musicSourceAlt = std::make_shared<RecordingAudioSource>();
        settings.m_ambientSource = ambient;
        settings.m_soundChannels.push_back(std::make_shared<AudioChannel>(
            std::vector<std::shared_ptr<AudioSource>>{slots[0], slots[1]}, [] { return 0.0f; }));
        AudioManagerServices services;
        // Calls done before returning, so a routed play can be checked on the very next line. The
        // clip takes its path as its name, and Resource uses the id as the path, which is why
        // Playing() returns sound ids.
        services.loadClip = [](const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = path;
            clip->samples.assign(100, 0.5f);
            done(clip);
        };
        services.prefs = &world.GetEngine().GetPrefs();
        manager = std::make_unique<QuarnAudioManager>(std::move(settings), std::vector<AudioResource>{Resource("FrontendMusic")},
                                                      std::vector<AudioResource>{Resource("Race_Ambient")},
                                                      std::vector<AudioResource>{Resource("DefaultButtonPress"), Resource("Popup_Open")},
                                                      std::move(services));
        manager->Start();
        events.Subscribe(*manager, router);
    }
    ~RoutedRig() { QuarnAudioManager::ResetLevelsForTests(); }
    // The clips the two sound slots play.
    std::vector<std::string> Playing() const {
        std::vector<std::string> names;
        for (const auto& slot : slots)
            if (slot->IsPlaying()) names.push_back(slot->GetClip()->name);
        return names;
    }

    kiln::testing::TestWorld world;
    EventRouter router;
    std::shared_ptr<RecordingAudioSource> slots[2] = {std::make_shared<RecordingAudioSource>(), std::make_shared<RecordingAudioSource>()};
    std::shared_ptr<RecordingAudioSource> ambient = std::make_shared<RecordingAudioSource>();
    std::unique_ptr<QuarnAudioManager> manager;
    AudioEventSubscriptions events;
};

// Sends one event of each kind through the router and looks at the sources, never calling the
// manager's play methods directly, so a missing subscription shows up as a silent slot.
TEST(AudioEventsTest, RoutedEventsReachTheManagerUntilTheSubscriptionsGo) {
    RoutedRig rig;
    rig.router.RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(SoundClipNames::DefaultButtonPress));
    EXPECT_EQ(rig.Playing(), std::vector<std::string>{"DefaultButtonPress"}) << "a button's sound";
    rig.router.RouteEvent(QuarnAudioEventCode::StopAllSounds);
    // The slots must be empty before the popup event, since a recorded sound never ends by itself
    // and would be listed beside Popup_Open in the next check.
    EXPECT_TRUE(rig.Playing().empty());

    // A popup opens with its name, alone or beside its payload; a loading popup brings its own.
    rig.router.RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(EventParameterArray{PopupNames::YesNoPopup, EventParameter()}));
    EXPECT_EQ(rig.Playing(), std::vector<std::string>{"Popup_Open"});
    rig.router.RouteEvent(QuarnAudioEventCode::StopAllSounds);
    rig.router.RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(PopupNames::LoadingPopup));
    // Popup_Open is a known sound here and both slots are free, so the silence comes from the
    // popup's name and not from a failed lookup or a full channel.
    EXPECT_TRUE(rig.Playing().empty());

    rig.router.RouteEvent(QuarnAudioEventCode::PlayAmbient, EventParameter(EventParameterArray{std::string("Race_Ambient"), 1.0f, 1.0f}));
    ASSERT_TRUE(rig.ambient->IsPlaying()) << "the race's ambience at its start";
    EXPECT_EQ(rig.ambient->GetClip()->name, "Race_Ambient");
    rig.router.RouteEvent(QuarnAudioEventCode::StopAmbient);
    EXPECT_FALSE(rig.ambient->IsPlaying());

    rig.router.RouteEvent(QuarnAudioEventCode::SetSFXVolume, EventParameter(-12.0f));
    // Read through the static accessor, which shows that the float payload reached the manager's
    // shared level.
    EXPECT_FLOAT_EQ(QuarnAudioManager::SFXVolume(), -12.0f);

    rig.events.Unsubscribe();
    // The same event played a sound at the start of the test and the slots are empty at this
    // point, so the removed subscription is the only difference.
    rig.router.RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(SoundClipNames::DefaultButtonPress));
    EXPECT_TRUE(rig.Playing().empty()) << "no subscriptions, no sound";
}

}  // namespace
}  // namespace pitlune::audio
