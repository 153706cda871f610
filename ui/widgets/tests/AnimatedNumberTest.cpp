/*
 * Checks the text, sounds and colours an AnimatedNumber produces as its position is driven by
 * hand. Each test sets up a number on an inactive object, activates it, moves the position and
 * runs a frame before reading the label. Sounds are caught as events on the global router and
 * compared by name.
 */
#include "ui/widgets/AnimatedNumber.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class AnimatedNumberTest : public ::testing::Test {
protected:
    AnimatedNumberTest() {
        m_subscription = RouterSubscriptionEventRouterExtensions::Subscribe(
            EventRouter::Global(), m_onSound, {EventValue(QuarnAudioEventCode::PlayOneShotSound)});
    }
    // The router is global and the handler captures this fixture, so the subscription has to end
    // with the test.
    ~AnimatedNumberTest() override { m_subscription.Dispose(); }

    AnimatedNumber& Make(double start, double end, std::string format = "{0}") {
        kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Number");
        // The object stays inactive until range and format are set, so the number first becomes
        // active with its final setup.
        object.SetActive(false);
        // Points at the label made last; after a second Make the earlier label is no longer
        // reachable through it.
        m_label = &object.AddComponent<QuarnText>();
        auto& number = object.AddComponent<AnimatedNumber>();
        number.m_startValue = start;
        number.m_endValue = end;
        number.m_format = std::move(format);
        object.SetActive(true);
        return number;
    }
    void DriveTo(AnimatedNumber& number, float lerp) {
        number.SetLerpValue(lerp);
        m_world.RunFrame();
    }

    kiln::testing::TestWorld m_world;
    QuarnText* m_label = nullptr;
    std::vector<std::string> m_sounds;
    EventRouter::Handler2 m_onSound{[this](EventValue, const EventParameter& p) {
        m_sounds.emplace_back(UIEnumName(std::any_cast<SoundClipNames>(p)));
    }};
    RouterSubscription m_subscription;
};

TEST_F(AnimatedNumberTest, WholeRangesRoundHalvesToEvenOthersShowTheValue) {
    struct Case {
        double start;
        double end;
        float lerp;
        const char* shown;
    };
    // For whole ranges, 0 to 5 at 0.5 gives 2.5 and shows 2, while 0 to 3 gives 1.5 and also shows
    // 2. The range 0.5 to 10.5 is not whole, so its 5.5 is kept.
    const std::vector<Case> cases = {
        {0, 1000, 0.5f, "500"}, {0, 5, 0.5f, "2"},      {0, 3, 0.5f, "2"},
        {0.5, 10.5, 0.5f, "5.5"}, {3.005, 5, 0.0f, "3"}, {0, 10, 2.0f, "10"},  // the position is clamped
    };
    for (const Case& c : cases) {
        AnimatedNumber& number = Make(c.start, c.end);
        DriveTo(number, c.lerp);
        EXPECT_EQ(m_label->GetText(), c.shown) << c.start << " " << c.end << " " << c.lerp;
    }
    AnimatedNumber& formatted = Make(0, 100, "{0:N0} coins");
    DriveTo(formatted, 0.25f);
    EXPECT_EQ(m_label->GetText(), "25 coins");
}

TEST_F(AnimatedNumberTest, OnlyARisingPositionPlaysSoundsAndArrivalHasItsOwn) {
    AnimatedNumber& number = Make(100, 0);
    number.SetSoundWhenChange(SoundClipNames::DefaultButtonPress);
    number.SetSoundWhenReachTarget(SoundClipNames::HomescreenTabPress);
    DriveTo(number, 0.5f);
    DriveTo(number, 0.5f);  // no visible change: nothing
    // Arrival plays the target sound in place of the change sound: the whole run records two
    // sounds, one from the first step to 50 and one from here.
    DriveTo(number, 1.0f);
    EXPECT_EQ(m_label->GetText(), "0");  // counts down, and the sounds play because the position rose
    // 100 to 0 at position 0.2 is 100 - 20 = 80.
    DriveTo(number, 0.2f);  // driven backwards: the number changes silently
    EXPECT_EQ(m_label->GetText(), "80");
    EXPECT_THAT(m_sounds, ElementsAre("DefaultButtonPress", "HomescreenTabPress"));
}

TEST_F(AnimatedNumberTest, DisablingMidCountShowsTheEndValue) {
    AnimatedNumber& number = Make(0, 40);
    DriveTo(number, 0.5f);
    EXPECT_EQ(m_label->GetText(), "20");
    // Disabling writes the end value at once, with no frame run before the label is read.
    number.GetGameObject().SetActive(false);
    EXPECT_EQ(m_label->GetText(), "40");
    EXPECT_EQ(number.CurrentValue(), 40);

    // The position is still 0.5 from before the disabling, so 0 to 10 shows 5, although the label
    // had jumped to 40 and the object is still inactive.
    number.SetStartEnd(0, 10);  // a new range shows the value at the unchanged position
    EXPECT_EQ(m_label->GetText(), "5");
}

// The number has to find both kinds of label on its own object and send text and colour to each of
// them; 0.3 of the way to 10 shows 3 on both.
TEST_F(AnimatedNumberTest, APlainAndARichLabelOnTheObjectBothShowTheNumber) {
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("Both");
    object.SetActive(false);
    auto& plain = object.AddComponent<QuarnText>();
    auto& rich = object.AddComponent<QuarnTextPro>();
    auto& number = object.AddComponent<AnimatedNumber>();
    number.m_endValue = 10;
    object.SetActive(true);
    DriveTo(number, 0.3f);
    EXPECT_EQ(plain.GetText(), "3");
    EXPECT_EQ(rich.GetText(), "3");
    number.SetTextColor(kiln::Color{1, 0, 0, 1});
    EXPECT_EQ(plain.GetColor(), (kiln::Color{1, 0, 0, 1}));
    EXPECT_EQ(rich.GetColor(), (kiln::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace pitlune
