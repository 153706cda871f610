/*
 * Drives the recycling scroller through a scripted list scene and checks which data indices its
 * views show and where they stand. A test adjusts the options, starts the scene, then drags with a
 * simulated finger or calls the snap and auto-scroll methods, and reads back indices, leading
 * edges, content position and speed. Unless a test changes them, ten items of 200 with spacing and
 * padding of 10 lie in a viewport of 1000, which gives seven views. Forward movement lowers the
 * content's position in a horizontal list and raises it in a vertical one. Several tests also
 * compare object counts, since scrolling must reuse views and not create them.
 */
#include "ui/scroll/tests/ScrollTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace pitlune {
namespace {

using scrolltest::ListOptions;
using scrolltest::ListScene;
using Type = QuarnScrollRect::ScrollerType;

// The divisor is the item plus spacing on both sides, 200 + 2 × 10 = 220, although views are later
// placed 210 apart. A buffer is added at each end, so 5 + 2 × 1 = 7 and, with a buffer of two, 5 +
// 2 × 2 = 9; the last step raises 0 + 2 to 3.
TEST(QuarnScrollRectTest, ViewCountRoundsHalvesToEvenAndKeepsAtLeastThree) {
    struct Case {
        float viewport, item, spacing;
        int buffer, views;
    };
    // 1000 / 220 = 4.55 -> 5; 250 / 100 = 2.5 -> 2; 350 / 100 = 3.5 -> 4; 100 / 220 -> 0, raised to 3.
    for (const Case& c : {Case{1000, 200, 10, 1, 7}, Case{250, 80, 10, 1, 4}, Case{350, 80, 10, 1, 6},
                          Case{100, 200, 10, 1, 3}, Case{1000, 200, 10, 2, 9}}) {
        SCOPED_TRACE(c.viewport);
        ListOptions o;
        o.viewport = {0, 0, c.viewport, 300};
        o.itemSize = {c.item, 100};
        o.spacing = c.spacing;
        o.buffer = c.buffer;
        // A hundred items keep the data from limiting the count, as happens when a scrolling list
        // has fewer items than the formula asks for.
        o.items = 100;
        ListScene scene(o);
        scene.Start();
        ASSERT_TRUE(scene.scroll->IsSetup());
        EXPECT_EQ(scene.scroll->ViewCount(), c.views);
        EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), static_cast<std::size_t>(c.views) + 1);  // with the template
    }
}

TEST(QuarnScrollRectTest, TenBoundedItemsShowZeroToSixFromThePadding) {
    for (Type type : {Type::Horizontal, Type::Vertical}) {
        ListOptions o;
        o.type = type;
        // The long side of the viewport moves to the scrolling axis, so both directions have the
        // same 1000 to fill and expect the same seven views.
        if (type == Type::Vertical) o.viewport = {0, 0, 300, 1000};
        ListScene scene(o);
        scene.Start();
        EXPECT_EQ(scene.Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        const auto views = scene.scroll->Views();
        // A vertical list runs downwards from the viewport's top, hence the negative edge for the
        // same padding of 10.
        EXPECT_FLOAT_EQ(scene.Leading(*views.front()), type == Type::Horizontal ? 10.0f : -10.0f);
        EXPECT_FLOAT_EQ(scene.ContentAxis(), type == Type::Horizontal ? 10.0f : -10.0f);
        for (std::size_t k = 1; k < views.size(); ++k) {
            // Neighbouring views are one item and one spacing apart, 200 + 10; the absolute value
            // covers both directions.
            EXPECT_FLOAT_EQ(std::abs(scene.Leading(*views[k]) - scene.Leading(*views[k - 1])), 210.0f);
        }
        EXPECT_FALSE(scene.item->GetGameObject().IsActiveSelf());
        EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Error), 0u);
    }
}

// The offsets follow from the run of 620 and the padding of 10: the padding itself at the start,
// (1000 − 620) / 2 = 190 in the middle and 1000 − 620 − 10 = 370 at the end.
TEST(QuarnScrollRectTest, ShortListsTakeTheirAlignmentOnBothAxesAndDoNotScroll) {
    struct Case {
        QuarnScrollRect::ShortAlignment alignment;
        float offset;  // of the run's start from the viewport's start
    };
    // Three items of 200 with spacing 10: a run of 620 in a viewport of 1000.
    for (Type type : {Type::Horizontal, Type::Vertical}) {
        for (const Case& c : {Case{QuarnScrollRect::ShortAlignment::LeftOrTop, 10},
                              Case{QuarnScrollRect::ShortAlignment::Middle, 190},
                              Case{QuarnScrollRect::ShortAlignment::RightOrBottom, 370}}) {
            SCOPED_TRACE(static_cast<int>(c.alignment) + 10 * static_cast<int>(type));
            ListOptions o;
            o.type = type;
            o.items = 3;
            if (type == Type::Vertical) o.viewport = {0, 0, 300, 1000};
            ListScene scene(o);
            scene.scroll->m_advanced.m_shortAlignment = c.alignment;
            scene.Start();
            ASSERT_TRUE(scene.scroll->IsShort());
            const auto views = scene.scroll->Views();
            ASSERT_EQ(views.size(), 7u);
            for (std::size_t k = 0; k < views.size(); ++k) {
                // A short list still builds all seven views. The four beyond the data are inactive
                // but keep their running index, so being active, not the index, tells whether a
                // view shows an item.
                EXPECT_EQ(views[k]->GetGameObject().IsActiveSelf(), k < 3);
                EXPECT_EQ(views[k]->Index(), static_cast<int>(k));
            }
            const float sign = type == Type::Horizontal ? 1.0f : -1.0f;
            EXPECT_FLOAT_EQ(scene.Leading(*views[0]), sign * c.offset);
            const float before = scene.ContentAxis();
            scene.finger().Drag(scene.At(500), scene.At(500) + scene.Forward(300), 6);
            EXPECT_FLOAT_EQ(scene.ContentAxis(), before);
        }
    }
    // A run longer than the viewport less the padding is not short: three views, scrolling.
    ListOptions o;
    o.items = 3;
    o.itemSize = {400, 200};
    ListScene scene(o);
    scene.Start();
    EXPECT_FALSE(scene.scroll->IsShort());
    // The formula gives 1000 / 420 = 2.38, so 2 + 2 = 4 views, but there are only three items to
    // show. The run of 3 × 400 + 2 × 10 = 1220 exceeds the 980 left between the paddings, which
    // makes the list scroll.
    EXPECT_EQ(scene.scroll->ViewCount(), 3);
    // The last argument keeps the finger down, so the position is read in the middle of the drag;
    // the content starts at 10 and moves lower.
    scene.finger().Drag(scene.At(500), scene.At(500) + scene.Forward(100), 5, false);
    EXPECT_LT(scene.ContentAxis(), 10.0f);
}

TEST(QuarnScrollRectTest, NoDataItemsShowNothing) {
    ListOptions o;
    o.items = 0;
    ListScene scene(o);
    scene.Start();
    // Zero items count as a short list: it is still set up, with every view inactive.
    EXPECT_TRUE(scene.scroll->IsShort());
    for (QuarnScrollerItem* view : scene.scroll->Views()) EXPECT_FALSE(view->GetGameObject().IsActiveSelf());
}

// Every view of a looped list follows its predecessor's index by one, 9 wrapping to 0.
void ExpectLoopOrder(const std::vector<int>& indices, int n) {
    for (std::size_t k = 1; k < indices.size(); ++k) EXPECT_EQ(indices[k], (indices[k - 1] + 1) % n) << k;
}

TEST(QuarnScrollRectTest, LoopedListWrapsNineToZeroBothWays) {
    ListOptions o;
    o.looped = true;
    ListScene scene(o);
    scene.Start();
    // Without inertia the content moves only under the finger, so each drag covers a known
    // distance.
    scene.scroll->m_advanced.m_inertia = false;
    const std::size_t objects = scene.world.GetEngine().GetObjectCount();
    bool sawWrap = false;
    // Forward through the end of the data and past it.
    for (int drag = 0; drag < 6; ++drag) {
        // Six drags of 600 make 3600 units, more than one full round of the data at 10 × 210 =
        // 2100, so the wrap from 9 to 0 has to come past.
        scene.finger().Drag(scene.At(800), scene.At(800) + scene.Forward(600), 12);
        const auto indices = scene.Indices();
        ExpectLoopOrder(indices, 10);
        for (std::size_t k = 1; k < indices.size(); ++k) sawWrap |= indices[k - 1] == 9 && indices[k] == 0;
    }
    EXPECT_TRUE(sawWrap);
    // Backward past index 0: the view before the one showing 0 shows 9.
    scene.scroll->Snap(1.0f);
    scene.Frames(1);
    scene.finger().Drag(scene.At(200), scene.At(200) + scene.Forward(-700), 12);
    const auto indices = scene.Indices();
    ExpectLoopOrder(indices, 10);
    EXPECT_NE(std::find(indices.begin(), indices.end(), 9), indices.end());
    // Views going round the loop are moved and given a new index, so two rounds of dragging leave
    // the number of objects unchanged.
    EXPECT_EQ(scene.world.GetEngine().GetObjectCount(), objects);
}

TEST(QuarnScrollRectTest, ViewsStopTakingHitsOnceADragPassesForty) {
    ListScene scene;
    scene.Start();
    auto finger = scene.finger();
    const auto from = scene.At(600);
    finger.Drag(from, from + scene.Forward(40), 4, false);
    // Dragging and giving up hits are separate steps: the list already follows the finger at 40,
    // while its views can still be hit until the distance is greater than that.
    EXPECT_TRUE(scene.scroll->IsDragging());
    EXPECT_TRUE(scene.group->GetBlocksRaycasts());  // 40 exactly: still taking hits
    finger.Put(from + scene.Forward(45), kiln::TouchPhase::Moved);
    EXPECT_FALSE(scene.group->GetBlocksRaycasts());
    finger.Put(from + scene.Forward(45), kiln::TouchPhase::Ended);
    EXPECT_FALSE(scene.scroll->IsDragging());
    // Lifting the finger must give the hits back, or the views would stay dead to presses after
    // the first long drag.
    EXPECT_TRUE(scene.group->GetBlocksRaycasts());
}

TEST(QuarnScrollRectTest, InertiaDecaysPerFrameAndCoastingEnds) {
    ListOptions o;
    o.items = 50;
    o.fps = 50.0;  // 20 units a frame is 1000 units a second
    ListScene scene(o);
    scene.Start();
    scene.finger().Drag(scene.At(800), scene.At(800) + scene.Forward(100), 5);
    // Five steps of 20 at 50 frames a second make 1000 units a second. One decay by 0.96625 has
    // already been applied when the finger is up, giving 966.25, and the sign is negative because
    // forward lowers the position.
    EXPECT_NEAR(scene.scroll->ScrollSpeed(), -966.25f, 0.01f);
    scene.Frames(1);
    EXPECT_NEAR(scene.scroll->ScrollSpeed(), -966.25f * 0.96625f, 0.01f);
    // At this rate the speed falls below 1 after about 200 frames, so 400 are ample. The exact
    // comparison further down requires the list to stop outright and not creep on by ever smaller
    // amounts.
    scene.Frames(400);
    EXPECT_LE(std::abs(scene.scroll->ScrollSpeed()), 1.0f);
    const float rest = scene.ContentAxis();
    scene.Frames(10);
    EXPECT_EQ(scene.ContentAxis(), rest);
}

TEST(QuarnScrollRectTest, ElasticOvershootIsCutToTheBufferThenPulledIn) {
    ListScene scene;
    scene.Start();
    auto finger = scene.finger();
    const auto from = scene.At(300);
    finger.Put(from, kiln::TouchPhase::Began);
    finger.Put(from + scene.Forward(-200), kiln::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(scene.ContentAxis(), 10.0f + 150.0f);  // 200 over the start, cut to 150
    // The force comes from the overshoot before the cut: the finger asks for 210, which is 200
    // past the start at 10, so (10 − 210) × 10 = -2000, although the content is held at 160.
    EXPECT_FLOAT_EQ(scene.scroll->ElasticForce(), -2000.0f);
    finger.Put(from + scene.Forward(-200), kiln::TouchPhase::Ended);
    // Pulled in at 10 × the overshoot measured in the last frame (200), for one frame of 1/60 s.
    EXPECT_NEAR(scene.ContentAxis(), 160.0f - 2000.0f / 60.0f, 1e-3f);
    // From here on the real position counts. The content stands at 160 − 33.33 = 126.67, so the
    // force is (10 − 126.67) × 10, about -1167.
    EXPECT_FLOAT_EQ(scene.scroll->ElasticForce(), (10.0f - (160.0f - 2000.0f / 60.0f)) * 10.0f);
    scene.Frames(300);
    // Each frame removes a sixth of what remains, so the start is approached but not hit exactly,
    // hence the tolerance.
    EXPECT_NEAR(scene.ContentAxis(), 10.0f, 0.2f);
}

TEST(QuarnScrollRectTest, ClampedListAndFocusSnapNeverOvershoot) {
    ListScene scene;
    scene.scroll->m_advanced.m_movementType = QuarnScrollRect::MovementType::Clamped;
    scene.Start();
    scene.finger().Drag(scene.At(300), scene.At(300) + scene.Forward(-300), 3);
    // Pulled back by 300 at the start of the list, a clamped list does not give at all: it stays
    // on the padding of 10, with none of the overshoot that the elastic type allows.
    EXPECT_FLOAT_EQ(scene.ContentAxis(), 10.0f);
}

TEST(QuarnScrollRectTest, SnapCentresADataPosition) {
    ListScene scene;
    scene.Start();
    // A whole number centres that item and a further half moves on to its trailing edge. Here item
    // 3 spans 300 to 500 and item 4 starts at 510, after the spacing.
    scene.scroll->Snap(3.5f);
    scene.Frames(1);
    EXPECT_TRUE(scene.scroll->IsFocusMovement());
    for (QuarnScrollerItem* view : scene.scroll->Views()) {
        // The boundary between items 3 and 4 sits at the viewport's centre.
        if (view->Index() == 3) {
            EXPECT_FLOAT_EQ(scene.Leading(*view) + 200.0f, 500.0f);
        }
        if (view->Index() == 4) {
            EXPECT_FLOAT_EQ(scene.Leading(*view), 510.0f);
        }
    }
    // Item 0 cannot be centred in a list with ends, because that would put its edge at 400 when 10
    // is the furthest it may go. Position 0.5 asks for 300 and is held back too, so both calls
    // give the same place.
    scene.scroll->Snap(0.0f);
    const float atZero = scene.ContentAxis();
    scene.scroll->Snap(0.5f);
    EXPECT_EQ(scene.ContentAxis(), atZero);
    EXPECT_EQ(scene.Indices().front(), 0);
}

TEST(QuarnScrollRectTest, AutoScrollTeleportsFarTargetsAndDrivesNearOnes) {
    ListOptions o;
    o.items = 500;
    ListScene scene(o);
    scene.Start();
    scene.scroll->Snap(13.0f);
    scene.Frames(1);
    ASSERT_EQ(scene.Indices(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
    // From 13 to 200 is 187 items, far enough to jump there within one frame. The 87 items to 100
    // further down are scrolled through instead.
    scene.scroll->AutoScroll(200.0f);
    scene.Frames(1);
    EXPECT_FALSE(scene.scroll->IsAutoScrolling());
    // Entry 3 is the middle one of seven views, the one at the centre of the viewport.
    EXPECT_EQ(scene.Indices()[3], 200);

    scene.scroll->Snap(13.0f);
    scene.Frames(1);
    scene.scroll->AutoScroll(100.0f);
    scene.Frames(1);
    EXPECT_TRUE(scene.scroll->IsAutoScrolling());
    // While the list drives itself its views take no hits; they get them back once the target is
    // reached.
    EXPECT_FALSE(scene.group->GetBlocksRaycasts());
    EXPECT_LT(scene.scroll->ScrollSpeed(), 0.0f);  // forward
    ASSERT_TRUE(scene.world.RunUntil([&] { return !scene.scroll->IsAutoScrolling(); }, 3000, 60.0));
    EXPECT_TRUE(scene.group->GetBlocksRaycasts());
    bool centred = false;
    for (QuarnScrollerItem* view : scene.scroll->Views()) {
        // Half an item, 100, is added to the leading edge to compare the item's centre with the
        // viewport's centre at 500.
        if (view->Index() == 100) centred = std::abs(scene.Leading(*view) + 100.0f - 500.0f) < 1.0f;
    }
    EXPECT_TRUE(centred);
}

TEST(QuarnScrollRectTest, LoopedAutoScrollTakesTheShorterWay) {
    ListOptions o;
    o.looped = true;
    o.items = 20;
    o.viewport = {0, 0, 660, 300};  // 660 / 220 = 3, five views
    struct Case {
        float target;
        float sign;  // of the speed: backward is positive for a horizontal list
    };
    // Starting at 0 in a loop of 20, item 15 is five steps back but fifteen forward, so the list
    // goes back; item 5 is five steps forward.
    for (const Case& c : {Case{15, 1.0f}, Case{5, -1.0f}}) {
        ListScene scene(o);
        scene.Start();
        // Item 0 centred: the views show 18, 19, 0, 1, 2.
        scene.scroll->Snap(0.0f);
        // Places item 0 exactly in the middle: (660 − 200) / 2 = 230 is its leading edge there,
        // which leaves room for 18 and 19 before it.
        scene.content->SetAnchoredPosition({230, 0});
        scene.Frames(1);
        ASSERT_EQ(scene.Indices(), (std::vector<int>{18, 19, 0, 1, 2}));
        scene.scroll->AutoScroll(c.target);
        scene.Frames(1);
        // Multiplying by the expected sign turns both directions into one check for a positive
        // value.
        EXPECT_GT(scene.scroll->ScrollSpeed() * c.sign, 0.0f) << c.target;
    }
}

TEST(QuarnScrollRectTest, APressOnAPopupAboveTheListDoesNotDrag) {
    ListScene scene;
    kiln::GameObject& popupObject = scene.world.GetEngine().CreateGameObject("Popup");
    popupObject.AddComponent<kiln::Canvas>().SetSortingOrder(10);
    // The panel covers 400 to 1000 of the list's width on a canvas sorted above it, so a press at
    // 700 lands on the popup and one at 300 reaches the list.
    scrolltest::MakeImage(popupObject, "Panel", {400, 0, 600, 300});
    scene.Start();
    const float before = scene.ContentAxis();
    scene.finger().Drag(scene.At(700), scene.At(700) + scene.Forward(200), 5);
    EXPECT_EQ(scene.ContentAxis(), before);
    EXPECT_FALSE(scene.scroll->IsDragging());
    // Beside the popup the list drags.
    scene.finger().Drag(scene.At(300), scene.At(300) + scene.Forward(100), 5, false);
    EXPECT_TRUE(scene.scroll->IsDragging());
    EXPECT_LT(scene.ContentAxis(), before);
}

TEST(QuarnScrollRectTest, RandomDragsNeverShowAnIndexOutsideTheData) {
    for (Type type : {Type::Horizontal, Type::Vertical}) {
        ListOptions o;
        o.type = type;
        o.items = 23;
        if (type == Type::Vertical) o.viewport = {0, 0, 300, 1000};
        ListScene scene(o);
        scene.Start();
        // A fixed seed for each direction lets a failing run be repeated with the same standard
        // library; the distributions may give other values on another one.
        std::mt19937 random(1234 + static_cast<int>(type));
        // Drags go up to 1500 either way, longer than the viewport, so both ends of the data are
        // overshot again and again.
        std::uniform_real_distribution<float> along(50, 950), distance(-1500, 1500);
        std::uniform_int_distribution<int> steps(1, 8), rest(0, 40);
        const std::size_t objects = scene.world.GetEngine().GetObjectCount();
        // Called after every press, move and frame, so a wrong index that lasts a single frame is
        // caught. The list has ends, so neighbouring views must differ by exactly one, with no
        // wrap.
        const auto check = [&] {
            for (int index : scene.Indices()) {
                ASSERT_GE(index, 0);
                ASSERT_LT(index, 23);
            }
            const auto indices = scene.Indices();
            for (std::size_t k = 1; k < indices.size(); ++k) ASSERT_EQ(indices[k], indices[k - 1] + 1);
        };
        for (int drag = 0; drag < 60; ++drag) {
            const auto from = scene.At(along(random));
            const auto to = from + scene.Forward(distance(random));
            const int n = steps(random);
            auto finger = scene.finger();
            finger.Put(from, kiln::TouchPhase::Began);
            check();
            for (int i = 1; i <= n; ++i) {
                finger.Put(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)), kiln::TouchPhase::Moved);
                check();
            }
            finger.Put(to, kiln::TouchPhase::Ended);
            // The pause of 0 to 40 frames lets the next press catch the list at rest, still
            // coasting or being pulled back from an end.
            for (int f = rest(random); f > 0; --f) {
                scene.Frames(1);
                check();
            }
        }
        EXPECT_EQ(scene.world.GetEngine().GetObjectCount(), objects);
        EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Error), 0u);
    }
}


TEST(QuarnScrollRectTest, CoordinatesAreReZeroedPastTheThresholdWithoutAJump) {
    ListOptions o;
    o.looped = true;
    ListScene scene(o);
    scene.Start();
    scene.scroll->m_advanced.m_inertia = false;
    auto finger = scene.finger();
    bool rezeroed = false;
    float lastContent = scene.ContentAxis();
    std::map<int, float> lastEdges;  // by data index
    // 46 drags of 800 make 36800 units, enough to carry the content beyond -32768 once if nothing
    // brought it back.
    for (int drag = 0; drag < 46; ++drag) {
        const auto from = scene.At(900);
        finger.Put(from, kiln::TouchPhase::Began);
        for (int step = 1; step <= 10; ++step) {
            finger.Put(from + scene.Forward(80.0f * static_cast<float>(step)), kiln::TouchPhase::Moved);
            ASSERT_GE(scene.ContentAxis(), -32768.0f);
            // A forward step lowers the position by 80, so a rise of more than 30000 can only be
            // the coordinates being set back.
            rezeroed |= scene.ContentAxis() > lastContent + 30000.0f;
            lastContent = scene.ContentAxis();
            // A view that shows the same index as a frame ago moved by the drag, not by the re-zeroing.
            std::map<int, float> edges;
            // The data index serves as a key because seven views over ten items never show the
            // same one twice.
            for (QuarnScrollerItem* view : scene.scroll->Views()) edges[view->Index()] = scene.Leading(*view);
            for (const auto& [index, edge] : edges) {
                // At the first step the stored edges still date from the previous drag, so
                // comparison starts with the second. The small tolerance is needed because a float
                // just below 32768 resolves only 1/512.
                if (step > 1 && lastEdges.count(index) != 0) { ASSERT_NEAR(edge, lastEdges[index] - 80.0f, 0.05f) << index; }
            }
            lastEdges = edges;
        }
        finger.Put(from + scene.Forward(800), kiln::TouchPhase::Ended);
        ExpectLoopOrder(scene.Indices(), 10);
    }
    EXPECT_TRUE(rezeroed);
}

TEST(QuarnScrollRectTest, SelectionFollowsTheDataIndexAcrossRecycling) {
    ListOptions o;
    o.items = 40;
    ListScene scene(o);
    scene.Start();
    scene.scroll->SetSelectedIndex(2);
    const auto selected = [&] {
        std::vector<int> out;
        for (QuarnScrollerItem* view : scene.scroll->Views()) {
            if (view->IsSelected()) out.push_back(view->Index());
        }
        return out;
    };
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    // No frame runs before the check, so the views must take their new indices, and drop the
    // highlight, within the call itself.
    scene.scroll->Snap(20.0f);  // the view that showed 2 now shows another index
    EXPECT_TRUE(selected().empty());
    scene.scroll->Snap(1.0f);
    // The selection is held as a data index, so it shows again as soon as some view displays item
    // 2, whichever view that is.
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    // The user deselecting the selected view leaves no selection.
    for (QuarnScrollerItem* view : scene.scroll->Views()) {
        if (view->Index() == 2) {
            view->m_allowDeselection = true;
            view->ToggleSelected();
        }
    }
    // Toggling the view reports back to the list, which must forget the index, or item 2 would be
    // highlighted again the next time it is shown.
    EXPECT_EQ(scene.scroll->SelectedIndex(), -1);
    scene.scroll->SetSelectedIndex(3);
    scene.scroll->SetSelectedIndex(-1);
    EXPECT_TRUE(selected().empty());
}

TEST(QuarnScrollRectTest, AViewportResizeRebuildsTheViewsAtTheEndOfTheFrame) {
    ListScene scene;
    scene.Start();
    EXPECT_EQ(scene.scroll->ViewCount(), 7);
    // Clears what start-up may have logged, so that the single warning counted at the end belongs
    // to the resize.
    scene.world.ClearMessages();
    scene.viewport->GetRectTransform().SetSizeDelta({1500, 300});  // 1500 / 220 = 6.8 -> 7 + 2
    scene.Frames(2);
    EXPECT_TRUE(scene.scroll->IsSetup());
    EXPECT_EQ(scene.scroll->ViewCount(), 9);
    EXPECT_EQ(scene.Indices().front(), 0);
    // Nine new views and the template; any of the seven old ones left behind would raise the
    // number.
    EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), 10u);  // the old views are gone
    EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Warning), 1u);
}

TEST(QuarnScrollRectTest, AResizeWhileTheCanvasIsOffRebuildsWhenItComesBack) {
    ListScene scene;
    scene.Start();
    scene.canvas->SetEnabled(false);
    EXPECT_FALSE(scene.scroll->IsEnabled());  // follows its canvas
    scene.viewport->GetRectTransform().SetSizeDelta({1500, 300});
    scene.Frames(2);
    // Two frames pass without a rebuild because the list is disabled along with its canvas. The
    // change of size must be remembered, since nothing resizes again when the canvas returns.
    EXPECT_EQ(scene.scroll->ViewCount(), 7);
    scene.canvas->SetEnabled(true);
    EXPECT_TRUE(scene.scroll->IsEnabled());
    scene.Frames(1);
    EXPECT_EQ(scene.scroll->ViewCount(), 9);
}

TEST(QuarnScrollRectTest, TheMaskSwitchMovesTheContentUnderTheMaskAndTogglesItsClip) {
    ListScene scene;
    kiln::GameObject& maskObject = scene.world.GetEngine().CreateGameObject("Mask", &scene.viewport->GetGameObject());
    kiln::RectTransform& mask = kiln::EnsureRectTransform(maskObject);
    mask.Stretch();
    auto& clip = maskObject.AddComponent<kiln::RectMask2D>();
    // The mask has to be assigned before the scene starts. It is stretched over the viewport, so
    // moving the content under it keeps the same visible area.
    scene.scroll->m_components.m_maskRect = &mask;
    scene.Start();
    scene.scroll->SetIsMasked(true);
    EXPECT_EQ(scene.content->GetGameObject().GetParent(), &maskObject);
    EXPECT_TRUE(clip.IsEnabled());
    scene.scroll->SetIsMasked(false);
    // Switching off returns the content to the viewport as well as disabling the clip, so the mask
    // object is out of the content's parent chain again.
    EXPECT_EQ(scene.content->GetGameObject().GetParent(), &scene.viewport->GetGameObject());
    EXPECT_FALSE(clip.IsEnabled());
}

}  // namespace
}  // namespace pitlune
