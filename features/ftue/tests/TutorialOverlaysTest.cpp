/*
 * Shows each of the three tutorial overlays around a tagged spot and checks that one tap undoes it
 * all. TutorialOverlayWorld holds the first-run overlay and hands it out through
 * TutorialOverlayServices, which is how a tutorial overlay reaches the blocker it borrows. Make
 * builds an overlay of the wanted type, opens it and runs a frame, so a test can call its show
 * method at once. The services are set through a static call and point into the world object, so
 * its destructor clears them.
 */
#include "features/ftue/TutorialOverlays.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEOverlayTemplate.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/UIFTUEDialog.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIAnimatedText.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune {
namespace {

// A tutorial overlay as the program's templates make it (canvas, animated UI, the tag rectangle,
// the dialog and its handler) beside the first-run overlay the game makes on first need.
struct TutorialOverlayWorld {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    // Needs the engine reference above it, which in turn needs the world, so these three members
    // have to keep their order.
    FTUEUI& ftue = MakeFTUEOverlay(engine);
    // Set by Make and null before it. A second call of Make would point this and the tag at the
    // newer overlay.
    UIFTUEDialog* dialog = nullptr;
    kiln::RectTransform* tag = nullptr;

    TutorialOverlayWorld() {
        TutorialOverlayServices services;
        services.ftueOverlay = [this] { return &ftue; };
        TutorialOverlayServices::Set(std::move(services));
    }
    ~TutorialOverlayWorld() { TutorialOverlayServices::Set({}); }

    // Builds the object tree from the root down, wires the pointers a template would have filled
    // in, and returns the opened overlay, which lives in the world's engine.
    template <typename Overlay>
    Overlay& Make() {
        kiln::GameObject& root = engine.CreateGameObject("TutorialOverlay");
        // Inactive until the wiring is complete, so no component wakes with its pointers still
        // null.
        root.SetActive(false);
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::Canvas>();
        root.AddComponent<kiln::CanvasGroup>();
        auto& animator = root.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& spot = engine.CreateGameObject("Tag", &root);
        tag = &kiln::EnsureRectTransform(spot);
        kiln::GameObject& box = engine.CreateGameObject("Dialog", &root);
        kiln::EnsureRectTransform(box).Stretch();
        box.AddComponent<QuarnText>();
        auto& text = box.AddComponent<UIAnimatedText>();
        dialog = &box.AddComponent<UIFTUEDialog>();
        dialog->m_animatedText = &text;
        auto& handler = root.AddComponent<UITutorialsOverlayFTUEDialogHandler>();
        handler.m_dialog = dialog;
        auto& overlay = root.AddComponent<Overlay>();
        overlay.m_tagTransform = tag;
        overlay.m_animator = &animator;
        overlay.m_ftueHandler = &handler;
        overlay.SetIsOverlay(true);
        root.SetActive(true);
        // Opened only after the root is active; the frame that follows lets the overlay settle
        // before the show call.
        overlay.Open();
        world.RunFrames(1);
        return overlay;
    }
};

// Each overlay's show call places the tagged spot, shows the guide's message (none on the focus
// overlay) and borrows the first-run overlay's blocker around the spot, and sets its flag; the
// tap hides the blocker and the dialog, clears the flag and closes the overlay.
TEST(TutorialOverlaysTest, AShowPlacesTheSpotUnderTheBlockerAndTheTapHidesItAllAndCloses) {
    // Each number differs from its neighbours, so an overlay that swapped two arguments, or the x
    // and y of one, would fail a comparison below.
    const kiln::Vector2 min{0.2f, 0.3f}, max{0.4f, 0.5f}, position{10, -5}, size{30, 40}, pivot{0, 1};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind == 0 ? "tutorials overlay" : kind == 1 ? "full-scale narrator" : "focus overlay");
        TutorialOverlayWorld w;
        UITutorialOverlayBase* overlay = nullptr;
        // The overlays name their state differently, two with OverlayLoaded and one with
        // DialogVisible. Wrapping the call lets the checks below serve all three.
        std::function<bool()> flag;
        if (kind == 0) {
            auto& o = w.Make<UITutorialsOverlay>();
            o.ShowDialog("TUTORIAL_PIT", true, true, 0.5f, min, max, position, size, pivot);
            overlay = &o;
            flag = [&o] { return o.OverlayLoaded(); };
        } else if (kind == 1) {
            auto& o = w.Make<UITutorialsOverlayNadiraFullScale>();
            o.ShowDialog("TUTORIAL_PIT", true, true, 0.5f, min, max, position, size, pivot);
            overlay = &o;
            flag = [&o] { return o.DialogVisible(); };
        } else {
            auto& o = w.Make<UITutorialFocusOverlay>();
            // Takes no message key, unlike the other two, which is why the dialog is expected to
            // stay hidden for this kind.
            o.ShowFocus(true, true, 0.5f, min, max, position, size, pivot);
            overlay = &o;
            flag = [&o] { return o.OverlayLoaded(); };
        }
        EXPECT_TRUE(flag());
        EXPECT_EQ(w.tag->GetAnchorMin(), min);
        EXPECT_EQ(w.tag->GetAnchorMax(), max);
        EXPECT_EQ(w.tag->GetAnchoredPosition(), position);
        EXPECT_EQ(w.tag->GetSizeDelta(), size);
        EXPECT_EQ(w.tag->GetPivot(), pivot);
        EXPECT_TRUE(w.ftue.IsShowingInputBlockerOutsideFTUE);
        // Asserted rather than expected, since the next lines dereference the blocker.
        ASSERT_NE(w.ftue.InputBlocker(), nullptr);
        EXPECT_EQ(w.ftue.InputBlocker()->CustomTag(), "TutorialsOverlay");
        EXPECT_TRUE(w.ftue.InputBlocker()->GetGameObject().IsActiveSelf());
        if (kind == 2) {
            EXPECT_FALSE(w.dialog->IsShown()) << "the focus overlay has no speech";
        } else {
            EXPECT_TRUE(w.dialog->IsShown());
            ASSERT_EQ(w.dialog->Steps().size(), 1u);
            EXPECT_EQ(w.dialog->Steps()[0].LocalisationKey, "TUTORIAL_PIT");
        }

        // The overlay itself is called, through the base class, so the tap takes the same path for
        // the three kinds.
        overlay->OnClick();
        EXPECT_FALSE(flag());
        EXPECT_FALSE(overlay->IsOpen());
        EXPECT_FALSE(w.ftue.IsShowingInputBlockerOutsideFTUE);
        EXPECT_FALSE(w.dialog->IsShown());

        // Opened again, the flag stays clear until the next show call.
        overlay->Open();
        // The frame gives a reopened overlay the chance to raise its flag by itself, which it must
        // not do.
        w.world.RunFrames(1);
        EXPECT_FALSE(flag());
    }
}

}  // namespace
}  // namespace pitlune
