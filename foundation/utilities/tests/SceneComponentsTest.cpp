/*
 * Checks spawned template copies, unscaled rotation and a scrolling marquee inside a headless
 * engine, by stepping frames and reading transforms back. One fixture owns the host and registers
 * two templates, one of which nests the other. The marquee fixture builds on it, wiring two
 * labels, a mask and a carrier under a canvas before the carrier is activated. Frame counts and
 * rates are picked so that elapsed time is a round number and the expected angle or offset can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/SceneComponents.h"

namespace pitlune {
namespace {

class SceneComponentsTest : public ::testing::Test {
protected:
    // The member initialisers below have already run when this body starts, so the engine is
    // usable here. The two scales, 2 and 3, differ from each other and from the slot's 10, so a
    // later scale check tells which object it is looking at.
    SceneComponentsTest() {
        kiln::Resources& resources = engine.GetResources();
        resources.RegisterTemplate("Props/Bolt", [](kiln::GameObject& root) {
            root.GetTransform().SetLocalScale({2, 2, 2});
        });
        // A template whose child spawns another template when it is copied.
        resources.RegisterTemplate("Props/Wheel", [&resources](kiln::GameObject& root) {
            root.GetTransform().SetLocalScale({3, 3, 3});
            // Passing the root as parent makes the hub part of the template, so every copy of the
            // wheel carries its own hub and its own nested instance.
            kiln::GameObject& hub = root.GetEngine().CreateGameObject("Hub", &root);
            PrefabInstance& nested = hub.AddComponent<PrefabInstance>();
            nested.m_prefab = resources.Load<kiln::Prefab>("Props/Bolt");
        });
    }
    // Must stay declared above the engine reference: members initialise in declaration order, and
    // the reference is taken from this host.
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
};

// Follows one instance from an empty slot to a baked copy: slot, then wheel, then hub, then bolt.
// The child counts at each level show that nothing is spawned twice.
TEST_F(SceneComponentsTest, ABakedInstanceSpawnsItsTemplateOnceWithNestedTemplates) {
    kiln::GameObject& slot = engine.CreateGameObject("Slot");
    slot.GetTransform().SetLocalScale({10, 10, 10});
    PrefabInstance& pi = slot.AddComponent<PrefabInstance>();  // awake with no template: nothing
    EXPECT_EQ(slot.GetChildCount(), 0u);
    // The component woke without a template, so assigning one now needs the explicit bake below to
    // produce a child.
    pi.m_prefab = engine.GetResources().Load<kiln::Prefab>("Props/Wheel");
    pi.m_localRotation = {0, 90, 0};

    PrefabInstance::BakeInstance(pi);
    ASSERT_EQ(slot.GetChildCount(), 1u);
    kiln::GameObject& wheel = slot.GetChild(0);
    // The instance set no position, so the copy sits at the slot's local origin. Only the rotation
    // was given, and it reaches the copy's Euler y as 90.
    EXPECT_EQ(wheel.GetTransform().GetLocalPosition(), (kiln::Vector3{0, 0, 0}));
    EXPECT_EQ(wheel.GetTransform().GetLocalScale(), (kiln::Vector3{3, 3, 3}));  // the template's own, not the slot's
    EXPECT_NEAR(wheel.GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);
    // A bake leaves the component disabled and its template reference empty. Code that needs the
    // template afterwards has to keep its own reference.
    EXPECT_FALSE(pi.IsEnabled());
    EXPECT_EQ(pi.m_prefab, nullptr);

    // The nested instance inside the copy baked too, once.
    ASSERT_EQ(wheel.GetChildCount(), 1u);
    kiln::GameObject& hub = wheel.GetChild(0);
    ASSERT_EQ(hub.GetChildCount(), 1u);
    EXPECT_EQ(hub.GetChild(0).GetTransform().GetLocalScale(), (kiln::Vector3{2, 2, 2}));
    // Looked up on the copied hub, not on the one the template callback made, so its state shows
    // what happened during this spawn.
    PrefabInstance* nested = hub.GetComponent<PrefabInstance>();
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->IsEnabled());
    EXPECT_EQ(nested->m_prefab, nullptr);

    PrefabInstance::BakeInstance(pi);  // a second bake does nothing
    PrefabInstance::BakeInstance(*nested);
    EXPECT_EQ(slot.GetChildCount(), 1u);
    EXPECT_EQ(hub.GetChildCount(), 1u);
}

// Covers the two ways an instance holds back. With spawn-on-awake off, instantiating the crate
// adds no child; with the component disabled, even an explicit bake adds none.
TEST_F(SceneComponentsTest, ADisabledInstanceOrOneWithoutSpawnOnAwakeWaits) {
    engine.GetResources().RegisterTemplate("Props/Crate", [&](kiln::GameObject& root) {
        PrefabInstance& lazy = root.AddComponent<PrefabInstance>();
        // Both fields are set while the template is being built, so the copy made by Instantiate
        // already carries them when its own component starts.
        lazy.m_spawnOnAwake = false;
        lazy.m_prefab = engine.GetResources().Load<kiln::Prefab>("Props/Bolt");
    });
    kiln::GameObject& crate = engine.Instantiate(*engine.GetResources().Load<kiln::Prefab>("Props/Crate"));
    EXPECT_EQ(crate.GetChildCount(), 0u);
    PrefabInstance& lazy = *crate.GetComponent<PrefabInstance>();
    lazy.SetEnabled(false);
    PrefabInstance::BakeInstance(lazy);
    EXPECT_EQ(crate.GetChildCount(), 0u);
    // The refused bake did not use up the template: once enabled again, the same call spawns
    // exactly one child.
    lazy.SetEnabled(true);
    PrefabInstance::BakeInstance(lazy);
    EXPECT_EQ(crate.GetChildCount(), 1u);
}

TEST_F(SceneComponentsTest, SimpleRotateTurnsOnUnscaledTimeWhilePaused) {
    kiln::GameObject& fan = engine.CreateGameObject("Fan");
    fan.AddComponent<SimpleRotate>().m_speed = {0, 90, 0};
    // A scale of zero freezes scaled time, so any turn measured below can only come from the
    // unscaled clock.
    engine.GetTime().SetTimeScale(0.0f);
    host.RunFrames(10, 10.0);  // one second of frames
    // Speed is in degrees per second: 90 for 10 frames of 0.1 s gives 90 degrees. The half-degree
    // tolerance leaves room for rounding over the frames.
    EXPECT_NEAR(fan.GetTransform().GetLocalEulerAngles().y, 90.0f, 0.5f);
}

// A marquee over a 200-pixel visible area; the text's width decides whether it scrolls.
class MarqueeTest : public SceneComponentsTest {
protected:
    // Builds canvas, masked area, two labels with the same text and the carrier, then activates
    // the carrier last. It also fills the two label pointers of the fixture, so a test must call
    // it before using them.
    MarqueeCarrier& Make(const std::string& text) {
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& area = engine.CreateGameObject("Area", &canvas);
        kiln::RectTransform& areaRect = kiln::EnsureRectTransform(area);
        // The arguments are minimum anchor, maximum anchor, position, size and pivot. With both
        // anchors at the same point the size is taken as it stands, giving the 200-unit width the
        // tests compare against.
        areaRect.SetLayout({0, 0}, {0, 0}, {0, 0}, {200, 40}, {0, 0});
        kiln::RectMask2D& mask = area.AddComponent<kiln::RectMask2D>();
        auto label = [&](const char* name) -> kiln::RichTextLabel& {
            kiln::GameObject& object = engine.CreateGameObject(name, &area);
            kiln::RichTextLabel& t = object.AddComponent<kiln::RichTextLabel>();
            // Without this a long headline could break into several lines, and its width would no
            // longer tell whether it overflows.
            t.SetEnableWordWrapping(false);
            t.SetText(text);
            return t;
        };
        original = &label("A");
        clone = &label("B");
        kiln::GameObject& holder = engine.CreateGameObject("Marquee", &area);
        holder.SetActive(false);  // wire the references before it wakes
        MarqueeCarrier& m = holder.AddComponent<MarqueeCarrier>();
        m.m_originalText = kiln::Ref<kiln::RichTextLabel>(original);
        m.m_cloneText = kiln::Ref<kiln::RichTextLabel>(clone);
        m.m_parentMask = kiln::Ref<kiln::RectMask2D>(&mask);
        m.m_parentRectTransform = kiln::Ref<kiln::RectTransform>(&areaRect);
        // Activation comes after all four references are set, because this is when the carrier
        // wakes and can measure the text.
        holder.SetActive(true);
        return m;
    }
    // Horizontal position of a label. The pivot is on the left edge while the marquee runs, so
    // this is where the text begins.
    float X(const kiln::RichTextLabel* t) const { return t->GetRectTransform().GetAnchoredPosition().x; }

    // Null until Make runs; the engine's objects own the labels, these only point at them.
    kiln::RichTextLabel* original = nullptr;
    kiln::RichTextLabel* clone = nullptr;
};

TEST_F(MarqueeTest, TextThatFitsStaysStillWithoutAClone) {
    MarqueeCarrier& m = Make("Short");
    ASSERT_LT(m.GetTextWidth(), 200.0f);
    // One second of frames, long enough for a scroll to show if one had started by mistake.
    host.RunFrames(30, 30.0);
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(X(original), 0.0f);
    // The hidden clone is still parked one full cycle to the right, where it would have to be if
    // scrolling began.
    EXPECT_EQ(X(clone), m.GetCycle());
    EXPECT_EQ(original->GetRectTransform().GetPivot(), (kiln::Vector2{0.0f, 0.5f}));
}

// The shown text decides: tags take no room, and the copy shows the same styled text.
TEST_F(MarqueeTest, TagsTakeNoRoomAndTheCopyKeepsThem) {
    const std::string styled = "<color=#FF8800><b>Short</b></color><size=120%></size>";
    MarqueeCarrier& m = Make(styled);
    EXPECT_LT(m.GetTextWidth(), 200.0f);
    EXPECT_FALSE(clone->IsEnabled());
    // GetText gives the source with its tags, while GetParsedText gives only the characters that
    // are drawn.
    EXPECT_EQ(clone->GetText(), styled);
    EXPECT_EQ(clone->GetParsedText(), "Short");
}

TEST_F(MarqueeTest, WideTextScrollsAndWrapsByOneCycle) {
    MarqueeCarrier& m = Make("A considerably longer headline that cannot fit in the area");
    ASSERT_GT(m.GetTextWidth(), 200.0f);
    // The cycle is the text width plus a gap of 50, so a width of 400 would repeat every 450
    // units.
    EXPECT_EQ(m.GetCycle(), m.GetTextWidth() + 50.0f);
    EXPECT_TRUE(clone->IsEnabled());
    engine.GetTime().SetTimeScale(0.0f);  // unscaled time by default: still scrolls
    host.RunFrames(10, 10.0);
    // Ten frames at 10 per second make one second, and the text has moved 120 units left, or 12
    // per frame.
    EXPECT_NEAR(m.GetOffsetX(), -120.0f, 0.5f);
    EXPECT_NEAR(X(original), m.GetOffsetX(), 1e-3f);
    EXPECT_NEAR(X(clone), m.GetOffsetX() + m.GetCycle(), 1e-3f);
    // Enough 12-unit frames to cover a whole cycle, plus one. For a cycle of 300 that is 25 + 1 =
    // 26 frames; with the 120 already covered the travel is 432, which wraps to -132.
    const int framesForCycle = static_cast<int>(std::ceil(m.GetCycle() / 12.0f)) + 1;
    host.RunFrames(framesForCycle, 10.0);
    // The offset stays above minus one cycle and at most zero, so the original and the clone one
    // cycle behind it leave no hole in the area.
    EXPECT_GT(m.GetOffsetX(), -m.GetCycle());
    EXPECT_LE(m.GetOffsetX(), 0.0f);

    // New text that fits stops the scroll and resets both copies.
    original->SetText("Tiny");
    // A single frame is enough for the carrier to notice the changed text, measure it again and
    // copy it to the clone.
    host.RunFrames(1, 10.0);
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(m.GetOffsetX(), 0.0f);
    EXPECT_EQ(X(original), 0.0f);
    EXPECT_EQ(clone->GetText(), "Tiny");
}

}  // namespace
}  // namespace pitlune
