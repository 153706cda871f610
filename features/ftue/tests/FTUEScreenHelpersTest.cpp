// The first-run pieces of authored screens: the spawner's overlay inside a screen and the intro
// screen's headset and ringing events.

#include "features/ftue/FTUEScreenHelpers.h"

#include "app/QZEventCode.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Checks two components placed on authored screens: one that inserts the tutorial overlay next to
// itself, and one that turns the intro's headset and ringing calls into global events. The overlay
// test builds a small tree of objects, activates the spawner, runs one frame and then inspects the
// tree. The headset test needs no frame, because it calls the component directly and counts what
// its router subscriptions receive.
TEST(FTUESpawnerTest, TheOverlayGoesRightAfterTheSpawnerWithTheBlockerAndTapToSkipAsSet) {
    struct Case {
        const char* name;
        bool showBlocker, disableTapToSkip;
    };
    const Case cases[] = {{"blocker on a tag, no tap-to-skip", true, true}, {"plain dialog", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::testing::TestWorld world;
        kiln::Engine& engine = world.GetEngine();
        kiln::GameObject& screen = engine.CreateGameObject("Screen");
        kiln::EnsureRectTransform(screen).Stretch();
        engine.CreateGameObject("Before", &screen);
        kiln::GameObject& holder = engine.CreateGameObject("Spawner", &screen);
        engine.CreateGameObject("After", &screen);
        // The holder stays inactive until the fields are filled in, so the spawner is activated
        // with its final settings and not with the defaults.
        holder.SetActive(false);
        auto& spawner = holder.AddComponent<FTUESpawner>();
        spawner.m_texts = {"FTUE_SCREEN_HINT"};
        spawner.m_showInputBlocker = c.showBlocker;
        spawner.m_inputBlockerTag = "PitButton";
        spawner.m_disableTapToSkip = c.disableTapToSkip;
        holder.SetActive(true);
        world.RunFrame();

        FTUEUI* overlay = spawner.Instance();
        ASSERT_NE(overlay, nullptr);
        kiln::GameObject& made = overlay->GetGameObject();
        EXPECT_EQ(made.GetParent(), &screen);
        // The children end up as Before 0, Spawner 1, overlay 2 and After 3.
        EXPECT_EQ(made.GetSiblingIndex(), holder.GetSiblingIndex() + 1);
        EXPECT_EQ(screen.GetChild(3).GetName(), "After");  // the later sibling moves down
        // The blocker exists in both cases, and only its active flag follows the setting.
        // Tap-to-skip works the same way with the flag inverted.
        ASSERT_NE(overlay->InputBlocker(), nullptr);
        EXPECT_EQ(overlay->InputBlocker()->GetGameObject().IsActiveSelf(), c.showBlocker);
        ASSERT_NE(overlay->TapToSkip(), nullptr);
        EXPECT_EQ(overlay->TapToSkip()->IsActiveSelf(), !c.disableTapToSkip);
    }
}

TEST(FTUEIntroScreenHelperTest, TheHeadsetAdvancesTheIntroOnceAndTheRingingLoopsOnTheAmbientChannel) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Intro");
    auto& helper = object.AddComponent<FTUEIntroScreenHelper>();
    int next = 0;
    std::vector<std::string> audio;
    // The handlers write to next and audio by reference. Both are declared earlier, so they
    // outlive the subscriptions, which are destroyed first.
    RouterSubscription flow(EventRouter::Global(), EventRouter::Handler0([&] { ++next; }),
                            std::vector<EventValue>{MultiplayerEventCode::FTUENext});
    RouterSubscription sound(EventRouter::Global(), EventRouter::Handler2([&](EventValue code, const EventParameter& p) {
        std::string line = code == EventValue(QuarnAudioEventCode::PlayAmbient) ? "play" : "stop";
        // The clip name is the first item of a vector of std::any. The pointer form of any_cast
        // gives null on another type and does not throw, so an event without a clip is recorded as
        // the bare word. The item must be a std::string, as a char pointer would not match.
        if (const auto* values = std::any_cast<std::vector<std::any>>(&p); values != nullptr && !values->empty()) {
            if (const auto* clip = std::any_cast<std::string>(&values->front())) line += " " + *clip;
        }
        audio.push_back(line);
    }), std::vector<EventValue>{QuarnAudioEventCode::PlayAmbient, QuarnAudioEventCode::StopAmbient});

    helper.StartRingingSFXLoop();
    helper.PickupHeadset();
    // A second press must not send FTUENext again, or the intro would advance by two steps.
    helper.PickupHeadset();
    helper.StopRingingSFXLoop();
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(helper.m_pressedHeadset);
    EXPECT_EQ(audio, (std::vector<std::string>{"play Phone_Call_Loop", "stop"}));
}

}  // namespace
}  // namespace pitlune
