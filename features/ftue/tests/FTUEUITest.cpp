/*
 * Builds a small screen in code and checks what the first-run overlay switches on, places,
 * forwards and draws. Every test works on a fresh OverlayScene, which wires an FTUEUI to its
 * blocker, gesture hints and a dialog that records the calls it gets. A step is handed over with
 * SetStep and put up with Show, and DelayedShowGesture then starts a hint that appears only as
 * frames run. A borrowed blocker needs no step, and its test reads the captured picture to check
 * the shades, the cut-out and the hint.
 */
#include "features/ftue/FTUEUI.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEStepConfig.h"
#include "ui/core/UICameraController.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Records what the overlay asks of the dialog view.
class RecordingDialog : public FTUEOverlayDialog {
public:
    // The pages and the action flag keep just their last value and leave no entry in the call
    // list, so tests can compare that list exactly with the calls that show, hide or advance the
    // dialog.
    void SetPages(const std::vector<std::string>& keys) override { pages = keys; }
    void SetUserHasActionToPerform(bool value) override { playerAction = value; }
    void Show() override { calls.push_back("Show"); }
    void Hide(bool keepDialog) override { calls.push_back(keepDialog ? "Hide(keep)" : "Hide"); }
    void HideUI() override { calls.push_back("HideUI"); }
    void UpdateText() override { calls.push_back("UpdateText"); }
    void MessageStarted() override { calls.push_back("MessageStarted"); }
    void MessageFinished() override { calls.push_back("MessageFinished"); }

    std::vector<std::string> pages;
    bool playerAction = false;
    std::vector<std::string> calls;
};

// Full-strength colours let a captured pixel tell what was drawn there: green has no red, yellow
// has no blue, and the white backdrop has all three.
kiln::Color Green() { return {0, 1, 0, 1}; }
kiln::Color Yellow() { return {1, 1, 0, 1}; }

QuarnImage& AddImage(kiln::GameObject& object, kiln::Color colour) {
    QuarnImage& image = object.AddComponent<QuarnImage>();
    image.SetColor(colour);
    return image;
}

// A 1000 x 800 screen seen by the first-run camera: a white home canvas with a green 200 x 60
// "PitButton" at (100, 200), and the overlay template built in code on top of it (blocker with
// four shades around its cut-out, whole-screen blocker, tap-to-skip area, text box, gesture
// hints under a tag aligner).
struct OverlayScene {
    // Declared first because the engine reference below is initialised from it, and members are
    // initialised in the order of their declaration.
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::Camera* camera = nullptr;
    FTUEUI* overlay = nullptr;
    FTUEInputBlocker* blocker = nullptr;
    RecordingDialog dialog;
    kiln::GameObject* tapHint = nullptr;
    kiln::GameObject* tapPress = nullptr;
    kiln::GameObject* swipeHint = nullptr;
    kiln::GameObject* pinchHint = nullptr;
    kiln::GameObject* tapScreenHint = nullptr;
    kiln::GameObject* gestures = nullptr;
    kiln::RectTransform* button = nullptr;
    // Read through a lambda that captures this scene's address, so a test can flip it at any time,
    // but the scene must not be copied or moved.
    bool managerStepVisible = true;

    OverlayScene() {
        world.Host().SetScreenSize(1000, 800);
        kiln::GameObject& eye = engine.CreateGameObject("FtueCamera");
        eye.GetTransform().SetPosition({0, 0, -100});
        camera = &eye.AddComponent<kiln::Camera>();
        // Registers the first-run layer's camera; switched off before its frame hook would turn
        // the camera off (no first-run manager runs here).
        eye.AddComponent<UICameraControllerFTUE>().SetEnabled(false);

        kiln::GameObject& home = engine.CreateGameObject("Home");
        auto& homeCanvas = home.AddComponent<kiln::Canvas>();
        homeCanvas.SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
        homeCanvas.SetWorldCamera(camera);
        kiln::GameObject& backdrop = engine.CreateGameObject("Backdrop", &home);
        kiln::EnsureRectTransform(backdrop).Stretch();
        AddImage(backdrop, kiln::Color::White());
        kiln::GameObject& pit = engine.CreateGameObject("PitButton", &home);
        button = &kiln::EnsureRectTransform(pit);
        // Anchors and pivot are all at the bottom left, so the button covers x 100 to 300 and y
        // 200 to 260, with its centre at (200, 230). The pixel checks at the end of the file rely
        // on these numbers.
        button->SetLayout({0, 0}, {0, 0}, {100, 200}, {200, 60}, {0, 0});
        AddImage(pit, Green());
        // Switched off while the tag is added and named, so the tag is first active with its final
        // name.
        pit.SetActive(false);
        UITag& tag = pit.AddComponent<UITag>();
        tag.m_tagName = UITagNamesClass(UITagNames::Custom);
        tag.SetCustomTag("PitButton");
        pit.SetActive(true);

        kiln::GameObject& root = engine.CreateGameObject("FTUEOverlay");
        // The root stays inactive until every reference is wired, so its components first become
        // active with their fields filled in.
        root.SetActive(false);
        auto& canvas = root.AddComponent<kiln::Canvas>();
        // Puts the overlay above the home canvas, which keeps its default order, so the shades
        // darken it.
        canvas.SetSortingOrder(10);
        auto& raycaster = root.AddComponent<kiln::GraphicRaycaster>();
        overlay = &root.AddComponent<FTUEUI>();
        overlay->m_canvas = &canvas;
        overlay->m_canvasRaycaster = &raycaster;
        overlay->m_dialog = &dialog;
        overlay->IsManagerStepVisible = [this] { return managerStepVisible; };

        kiln::GameObject& cut = engine.CreateGameObject("InputBlocker", &root);
        kiln::EnsureRectTransform(cut).Stretch();
        blocker = &cut.AddComponent<FTUEInputBlocker>();
        struct Shade {
            kiln::Vector2 min, max, size, pivot;
        };
        // Each shade is fixed to one edge of the cut-out and reaches outwards from it. The left
        // and right ones extend far above and below and so take the corners; the other two are
        // just as wide as the cut-out. No corner is covered twice, which would draw it darker than
        // the rest.
        const Shade shades[] = {{{0, 0}, {0, 1}, {4000, 8000}, {1, 0.5f}},  // left, corners included
                                {{1, 0}, {1, 1}, {4000, 8000}, {0, 0.5f}},  // right
                                {{0, 1}, {1, 1}, {0, 4000}, {0.5f, 0}},     // above
                                {{0, 0}, {1, 0}, {0, 4000}, {0.5f, 1}}};    // below
        for (const Shade& shade : shades) {
            kiln::GameObject& image = engine.CreateGameObject("Shade", &cut);
            kiln::EnsureRectTransform(image).SetLayout(shade.min, shade.max, {0, 0}, shade.size, shade.pivot);
            // Authored as opaque black. The half darkness measured in the last test is therefore
            // set by the code under test and not here.
            blocker->m_images.emplace_back(&AddImage(image, {0, 0, 0, 1}));
        }
        kiln::GameObject& whole = engine.CreateGameObject("WholeScreenBlocker", &root);
        kiln::EnsureRectTransform(whole).Stretch();
        whole.SetActive(false);
        blocker->m_wholeScreenBlocker = &whole;
        overlay->m_inputBlocker = blocker;

        kiln::GameObject& skip = engine.CreateGameObject("TapToSkip", &root);
        kiln::EnsureRectTransform(skip).Stretch();
        overlay->m_tapToSkip = &skip;
        kiln::GameObject& box = engine.CreateGameObject("TextBox", &root);
        overlay->m_textBox = &kiln::EnsureRectTransform(box);

        gestures = &engine.CreateGameObject("Gestures", &root);
        kiln::EnsureRectTransform(*gestures).Stretch();
        overlay->m_gesturesParent = &gestures->AddComponent<AlignWithUITag>();
        auto hint = [&](const char* name, kiln::Color colour) {
            kiln::GameObject& object = engine.CreateGameObject(name, gestures);
            // Centred on the aligned parent and 40 x 40, so over the pit button a hint covers x
            // 180 to 220 and y 210 to 250 and leaves the button's corners visible.
            kiln::EnsureRectTransform(object).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}, {0.5f, 0.5f});
            AddImage(object, colour);
            // Off from the start, so a hint found on later was switched on by the overlay.
            object.SetActive(false);
            return &object;
        };
        tapHint = hint("Tap", Yellow());
        tapPress = &engine.CreateGameObject("TapPress", tapHint);
        swipeHint = hint("Swipe", Yellow());
        pinchHint = hint("Pinch", Yellow());
        tapScreenHint = hint("TapScreen", Yellow());
        overlay->m_gestureTap = tapHint;
        overlay->m_gestureTapPressObjects.emplace_back(tapPress);
        overlay->m_gestureSwipe = swipeHint;
        overlay->m_gesturePinch = pinchHint;
        overlay->m_gestureTapScreen = tapScreenHint;
        // The blocker is switched off before the root comes on, so the scene begins with nothing
        // darkened and a blocker seen active later was brought up by a test.
        blocker->GetGameObject().SetActive(false);
        root.SetActive(true);
        world.RunFrame();
    }

    // The picture's rows run from the top: on the 800-pixel screen y 600 is row 199. Each call
    // captures the whole screen again, so a test that needs many pixels should capture once.
    kiln::Color32 Pixel(int x, int y) {  // screen coordinates, from the bottom left
        const kiln::CaptureImage image = world.Host().Capture();
        return image.At(x, image.height - 1 - y);
    }
    // Runs at 100 frames a second, so 0.4 seconds is 40 frames. Adding a half before the cast
    // rounds to the nearest frame; 0.29 * 100 falls just under 29 and would otherwise be cut to
    // 28.
    void RunFor(double seconds) { world.RunFrames(static_cast<int>(seconds * 100.0 + 0.5), 100.0); }
};

FTUEStepConfig Step(std::vector<std::string> texts, std::string tag = {}) {
    FTUEStepConfig step;
    step.m_id = "TestStep";
    step.m_texts = std::move(texts);
    step.m_inputBlockerUITag = std::move(tag);
    return step;
}

TEST(FTUEUITest, TheOverlayDrawsThroughTheFirstRunCamera) {
    OverlayScene scene;
    // The scene gives the overlay's canvas just a sorting order, so both the mode and the camera
    // seen here were set by the overlay itself.
    EXPECT_EQ(scene.overlay->m_canvas.Get()->GetRenderMode(), kiln::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(scene.overlay->m_canvas.Get()->GetWorldCamera(), scene.camera);
}

TEST(FTUEUITest, AStepsBlockerTapToSkipAndDialogFollowItsSettings) {
    struct Case {
        const char* name;
        bool texts;
        const char* tag;
        bool darken;
        bool blockEntireScreen;
        bool playerAction;
        bool blockerActive;
        bool tapToSkip;
        bool wholeScreen;
    };
    // In these rows the blocker comes up for a tag, for darkening or for a whole-screen block.
    // Tapping to skip is offered when there is neither a tag nor an action for the player to
    // perform, so the third row, with texts and an action, has neither blocker nor skip area.
    const Case cases[] = {
        {"texts, no tag", true, "", false, false, false, false, true, false},
        {"texts and a tag", true, "PitButton", true, false, false, true, false, false},
        {"texts, player action", true, "", false, false, true, false, false, false},
        {"darkened, no tag", false, "", true, false, false, true, true, false},
        {"whole screen blocked", false, "", false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so the recorded calls and active objects come from that row
        // alone.
        OverlayScene scene;
        FTUEStepConfig step = Step(c.texts ? std::vector<std::string>{"FTUE_A", "FTUE_B"} : std::vector<std::string>{}, c.tag);
        step.m_darkenInputBlocker = c.darken;
        step.m_blockEntireScreen = c.blockEntireScreen;
        step.m_userHasActionToPerform = c.playerAction;
        scene.overlay->SetStep(&step);
        scene.overlay->Show();
        EXPECT_EQ(scene.blocker->GetGameObject().IsActiveSelf(), c.blockerActive) << c.name;
        EXPECT_EQ(scene.overlay->TapToSkip()->IsActiveSelf(), c.tapToSkip) << c.name;
        EXPECT_EQ(scene.blocker->m_wholeScreenBlocker.Get()->IsActiveSelf(), c.wholeScreen) << c.name;
        EXPECT_EQ(scene.dialog.pages, step.m_texts) << c.name;
        EXPECT_EQ(scene.dialog.playerAction, c.playerAction) << c.name;
        EXPECT_TRUE(scene.overlay->m_canvasRaycaster.Get()->IsEnabled()) << c.name;
        // Without a tag there is no target to compare.
        if (*c.tag != '\0') {
            EXPECT_EQ(scene.blocker->Target(), scene.button) << c.name;
        }
        scene.overlay->Hide(false);
        EXPECT_FALSE(scene.blocker->GetGameObject().IsActiveSelf()) << c.name;
        EXPECT_FALSE(scene.overlay->m_canvasRaycaster.Get()->IsEnabled()) << c.name;
        // The exact list also proves that showing and hiding a step triggers no other recorded
        // call.
        EXPECT_EQ(scene.dialog.calls, (std::vector<std::string>{"Show", "Hide"})) << c.name;
    }
}

TEST(FTUEUITest, TheTextBoxHangsFromItsAnchorByTheStepsHeight) {
    struct Case {
        float y;
        float pivotY;
    };
    // The pivot follows the height so the box stays on the screen: near the bottom it grows
    // upwards from its anchor, near the top it hangs down, and in the middle it is centred. The
    // values 0.1 and 0.9 already belong to the bottom and top groups.
    for (const Case& c : {Case{0.05f, 0.0f}, Case{0.1f, 0.0f}, Case{0.5f, 0.5f}, Case{0.9f, 1.0f}, Case{0.95f, 1.0f}}) {
        OverlayScene scene;
        FTUEStepConfig step = Step({"FTUE_A"});
        step.m_textViewportY = c.y;
        scene.overlay->SetStep(&step);
        scene.overlay->Show();
        const kiln::RectTransform& box = *scene.overlay->TextBox();
        // Exact comparison works because the height is passed through without arithmetic. Both
        // anchors share it, so the box hangs from a point and is not stretched.
        EXPECT_EQ(box.GetAnchorMin().y, c.y);
        EXPECT_EQ(box.GetAnchorMax().y, c.y);
        EXPECT_EQ(box.GetAnchorMin().x, 0.5f);
        EXPECT_EQ(box.GetPivot().y, c.pivotY) << c.y;
        EXPECT_EQ(box.GetAnchoredPosition().x, 0.0f);
    }
}

TEST(FTUEUITest, GestureHintsByTypeAndTheTapHintsTurn) {
    // Angles are in degrees about z, with the tap hint authored for TapUp. Gestures that are not
    // directed taps are not turned.
    EXPECT_EQ(FTUEUI::GestureRotation(EFTUEGestureType::TapRight), -90.0f);
    EXPECT_EQ(FTUEUI::GestureRotation(EFTUEGestureType::TapLeft), 90.0f);
    EXPECT_EQ(FTUEUI::GestureRotation(EFTUEGestureType::TapUp), 0.0f);
    EXPECT_EQ(FTUEUI::GestureRotation(EFTUEGestureType::TapDown), 180.0f);
    EXPECT_EQ(FTUEUI::GestureRotation(EFTUEGestureType::Swipe), 0.0f);
    struct Case {
        EFTUEGestureType gesture;
        bool tap, swipe, pinch, tapScreen;
    };
    const Case cases[] = {
        {EFTUEGestureType::TapLeft, true, false, false, false},  {EFTUEGestureType::TapDown, true, false, false, false},
        {EFTUEGestureType::Swipe, false, true, false, false},    {EFTUEGestureType::Pinch, false, false, true, false},
        {EFTUEGestureType::TapScreen, false, false, false, true},
    };
    for (const Case& c : cases) {
        OverlayScene scene;
        FTUEStepConfig step = Step({}, "PitButton");
        step.m_uiGesture = c.gesture;
        scene.overlay->SetStep(&step);
        scene.overlay->Show();
        scene.overlay->DelayedShowGesture();
        // The two runs stop at 0.4 and 0.6 seconds, a tenth either side of the half-second delay,
        // so both a hint that comes too early and one that comes too late fail.
        scene.RunFor(0.4);
        EXPECT_FALSE(scene.tapHint->IsActiveSelf() || scene.swipeHint->IsActiveSelf() || scene.pinchHint->IsActiveSelf() ||
                     scene.tapScreenHint->IsActiveSelf());  // half a second passes first
        scene.RunFor(0.2);
        // The reference points into the array, so the difference from its start is the row index,
        // 0 for the first case.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(scene.tapHint->IsActiveSelf(), c.tap) << row;
        EXPECT_EQ(scene.swipeHint->IsActiveSelf(), c.swipe) << row;
        EXPECT_EQ(scene.pinchHint->IsActiveSelf(), c.pinch) << row;
        EXPECT_EQ(scene.tapScreenHint->IsActiveSelf(), c.tapScreen) << row;
        // The tap hint's angle is checked for every gesture: when another hint is shown it must
        // still be at 0. The tolerance allows for the angle being read back from a stored
        // rotation.
        EXPECT_NEAR(scene.tapHint->GetTransform().GetLocalEulerAngles().z,
                    c.gesture == EFTUEGestureType::TapDown ? 180.0f : (c.gesture == EFTUEGestureType::TapLeft ? 90.0f : 0.0f),
                    0.01f)
            << row;
        EXPECT_FALSE(scene.overlay->HasPendingGesture());
    }
}

TEST(FTUEUITest, AHiddenStepOrAnInvisibleManagerStepShowsNoGesture) {
    OverlayScene scene;
    FTUEStepConfig step = Step({}, "PitButton");
    step.m_uiGesture = EFTUEGestureType::TapUp;
    scene.overlay->SetStep(&step);
    scene.overlay->Show();
    scene.overlay->DelayedShowGesture();
    EXPECT_TRUE(scene.overlay->HasPendingGesture());
    scene.overlay->Hide(false);  // leaving the step stops the pending hint
    // Twice the half-second delay, long enough for a hint that was still pending to appear.
    scene.RunFor(1.0);
    EXPECT_FALSE(scene.tapHint->IsActiveSelf());

    scene.managerStepVisible = false;
    // The step set earlier is still in place, so the one thing that differs from a normal showing
    // is the manager's answer.
    scene.overlay->Show();
    scene.overlay->DelayedShowGesture();
    scene.RunFor(1.0);
    EXPECT_FALSE(scene.tapHint->IsActiveSelf());
}

TEST(FTUEUITest, GoingOfflineWithAStepUpHidesTheCanvasAndComingBackShowsIt) {
    OverlayScene scene;
    kiln::Canvas& canvas = *scene.overlay->m_canvas.Get();
    // Going offline hides the canvas only while a step is up, so this first call must leave it
    // enabled.
    scene.overlay->OnGameOffline();  // no step: nothing changes
    EXPECT_TRUE(canvas.IsEnabled());
    FTUEStepConfig step = Step({"FTUE_A"});
    scene.overlay->SetStep(&step);
    scene.overlay->Show();
    scene.overlay->OnGameOffline();
    EXPECT_FALSE(canvas.IsEnabled());
    scene.overlay->OnGameOnline();
    EXPECT_TRUE(canvas.IsEnabled());
}

TEST(FTUEUITest, TheDialogsAnimationEventsAreForwarded) {
    OverlayScene scene;
    scene.overlay->UpdateText();
    scene.overlay->MessageFinished();
    scene.overlay->HideUI();
    // Three calls leave four records: MessageStarted arrives between the update and the finish,
    // without the test asking for it.
    EXPECT_EQ(scene.dialog.calls, (std::vector<std::string>{"UpdateText", "MessageStarted", "MessageFinished", "HideUI"}));
}

// The borrowed blocker outside the first run, drawn: the screen darkened around the pit button,
// the button itself clear, and after the delay the tap hint over the button's centre.
TEST(FTUEUITest, ABorrowedBlockerDarkensAroundTheButtonAndShowsTheTapHintOverItAfterTheDelay) {
    OverlayScene scene;
    // This point lies on the bare backdrop, far from the button, so it is white until the shades
    // cover it.
    const kiln::Color32 before = scene.Pixel(700, 600);
    EXPECT_EQ(before.r, 255);
    // The delay is given as one second here and replaces the half second of a normal step. No step
    // is set at any point in this test.
    scene.overlay->ShowInputBlockerOutsideFTUE("PitButton", true, EFTUEGestureType::TapUp, 1.0f, true, false);
    EXPECT_TRUE(scene.overlay->IsShowingInputBlockerOutsideFTUE);
    EXPECT_EQ(scene.dialog.calls, (std::vector<std::string>{"HideUI"}));
    EXPECT_FALSE(scene.overlay->TapToSkip()->IsActiveSelf());
    scene.RunFor(0.5);
    EXPECT_FALSE(scene.tapHint->IsActiveSelf());
    // Brings the total to 1.1 seconds, just past the requested delay.
    scene.RunFor(0.6);
    ASSERT_TRUE(scene.tapHint->IsActiveSelf());
    EXPECT_FALSE(scene.tapPress->IsActiveSelf());  // no tap indicator asked
    // The shades must catch touches as well as darken, or the screen around the button could still
    // be pressed.
    for (const auto& image : scene.blocker->m_images) EXPECT_TRUE(image.Get()->GetRaycastTarget());

    // One capture serves all the points below, so they describe the same frame.
    const kiln::CaptureImage picture = scene.world.Host().Capture();
    auto at = [&](int x, int y) { return picture.At(x, picture.height - 1 - y); };
    const kiln::Color32 dark = at(700, 600);     // away from the button: white under half black
    const kiln::Color32 button = at(110, 210);   // inside the button, off the hint
    // With 20 pixels added on each side the cut-out spans x 80 to 320 and y 180 to 280. So (90,
    // 190) is clear but outside the button, while (60, 150) lies under the shades.
    const kiln::Color32 margin = at(90, 190);    // the cut-out's 20-pixel margin: white, clear
    const kiln::Color32 hint = at(200, 230);     // the button's centre: the tap hint
    const kiln::Color32 beyond = at(60, 150);    // beyond the margin: dark again
    // Half black over white is 255 * 0.5 = 127.5; the tolerance of 3 leaves room for rounding and
    // blending.
    EXPECT_NEAR(dark.r, 128, 3);
    EXPECT_NEAR(dark.g, 128, 3);
    EXPECT_EQ(button.r, 0);
    EXPECT_EQ(button.g, 255);
    EXPECT_EQ(margin.r, 255);
    EXPECT_EQ(hint.r, 255);
    EXPECT_EQ(hint.g, 255);
    // Blue tells the yellow hint from the white backdrop, as both have full red and green.
    EXPECT_EQ(hint.b, 0);
    EXPECT_NEAR(beyond.r, 128, 3);

    const auto file = std::filesystem::temp_directory_path() / "pitlune-ftue-borrowed-blocker.png";
    std::string error;
    ASSERT_TRUE(kiln::WritePng(picture, file, &error)) << error;
    const auto back = kiln::ReadPng(file, &error);
    // Removed before the result is checked, so a failed read does not leave the picture behind in
    // the temporary directory.
    std::filesystem::remove(file);
    ASSERT_TRUE(back) << error;
    // PNG is lossless, so the picture must come back byte for byte.
    EXPECT_EQ(back->rgba, picture.rgba);

    // The borrower ends it.
    scene.overlay->IsShowingInputBlockerOutsideFTUE = false;
    // The borrowing flag is cleared before Hide is called, and a frame then runs before the screen
    // is captured again.
    scene.overlay->Hide(false);
    scene.world.RunFrame();
    EXPECT_EQ(scene.Pixel(700, 600).r, 255);
}

}  // namespace
}  // namespace pitlune
