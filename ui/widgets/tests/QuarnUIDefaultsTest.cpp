/*
 * Checks the editor-style view flags, which are static and backed by the preferences, and the
 * look-ups and fallbacks of a defaults component. A flag is read from the preferences once and
 * then kept, so ResetFlags has to come before any step that expects new preferences to be seen.
 */
#include "ui/widgets/QuarnUIDefaults.h"

#include "engine/testing/TestWorld.h"
#include "ui/core/HitZones.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(QuarnUIDefaultsTest, ViewFlagsLoadOnceFromThePreferencesAndWriteOnChange) {
    kiln::testing::TestWorld world;
    kiln::PlayerPrefs& prefs = world.GetEngine().GetPrefs();
    QuarnUIDefaults::ResetFlags();
    // With nothing stored, the two text sections start expanded and the others closed.
    EXPECT_TRUE(QuarnUIDefaults::ExpandTextCharacter());
    EXPECT_TRUE(QuarnUIDefaults::ExpandTextParagraph());
    EXPECT_FALSE(QuarnUIDefaults::ExpandAudio());
    EXPECT_FALSE(QuarnUIDefaults::ShowHitZones());

    // The reads above have already loaded the flags; without this reset the values stored next
    // would go unnoticed.
    QuarnUIDefaults::ResetFlags();
    // Only a positive number means on: 2 reads as true, 0 and -1 as false.
    prefs.SetInt("UIDEF_AUDIO", 2);
    prefs.SetInt("UIDEF_CHARACTER", 0);
    prefs.SetInt("UIDEF_PARAGRAPH", -1);
    EXPECT_TRUE(QuarnUIDefaults::ExpandAudio());
    EXPECT_FALSE(QuarnUIDefaults::ExpandTextCharacter());
    EXPECT_FALSE(QuarnUIDefaults::ExpandTextParagraph());

    // Removing the key first makes its absence below proof that an unchanged flag is not written.
    prefs.DeleteKey("UIDEF_EXTRAS");
    QuarnUIDefaults::SetExpandExtras(false);  // unchanged: nothing written
    EXPECT_FALSE(prefs.HasKey("UIDEF_EXTRAS"));
    QuarnUIDefaults::SetExpandExtras(true);
    EXPECT_EQ(prefs.GetInt("UIDEF_EXTRAS"), 1);

    // Switching hit zones off also switches their display off, changed or not.
    InvisibleHitZone::SetDebug(true);
    EXPECT_TRUE(QuarnUIDefaults::ShowHitZones());
    QuarnUIDefaults::SetShowHitZones(false);
    EXPECT_FALSE(InvisibleHitZone::Debug());
    // The flags outlive this test's world, so they are dropped for whichever test runs next.
    QuarnUIDefaults::ResetFlags();
}

TEST(QuarnUIDefaultsTest, AnimationsByNameAndSpriteFallbacks) {
    kiln::testing::TestWorld world;
    QuarnUIDefaults& defaults = world.GetEngine().CreateGameObject("Defaults").AddComponent<QuarnUIDefaults>();
    auto pressure = std::make_shared<kiln::AnimatorController>("Pressure");
    auto slide = std::make_shared<kiln::AnimatorController>("Slide");
    defaults.m_animations.m_buttons.push_back({"Pressure Sensitive", pressure});
    defaults.m_animations.m_screens.push_back({"Slide In", slide});
    // Button names lose their blanks and case before comparison, but the searched name loses only
    // its case. "Pressure Sensitive" therefore becomes "pressuresensitive", which a search text
    // containing a blank cannot equal.
    EXPECT_EQ(defaults.FindButtonAnimByName("PRESSURESENSITIVE"), pressure);
    EXPECT_EQ(defaults.FindButtonAnimByName("pressure sensitive"), nullptr);  // a blank never matches a button
    // Screen names keep their blanks and ignore only case, so the spelling rules for the two kinds
    // are not interchangeable.
    EXPECT_EQ(defaults.FindScreenAnimByName("slide in"), slide);
    EXPECT_EQ(defaults.FindScreenAnimByName("SlideIn"), nullptr);
    EXPECT_EQ(defaults.FindButtonAnimByName("none"), nullptr);

    auto fallback = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100, {}, "default");
    defaults.m_skin.m_defaultSprite = fallback;
    // With no knob sprite set, the skin's default sprite stands in; once one is set, it wins.
    EXPECT_EQ(defaults.DefaultKnobSprite(), fallback);
    auto knob = kiln::Sprite::Create(nullptr, {0, 0, 4, 4}, {0.5f, 0.5f}, 100, {}, "knob");
    defaults.m_skin.m_knobSprite = knob;
    EXPECT_EQ(defaults.DefaultKnobSprite(), knob);
    EXPECT_FLOAT_EQ(defaults.ButtonActionDelay(), 0.25f);
    EXPECT_EQ(defaults.DefaultScreenOverlays().size(), 2u);
    EXPECT_EQ(defaults.PanelColor(), (kiln::Color32{160, 170, 200, 255}));
    EXPECT_EQ(QuarnUIDefaults::GreenColor(), (kiln::Color{0.55f, 1, 0.55f, 1}));
}

}  // namespace
}  // namespace pitlune
