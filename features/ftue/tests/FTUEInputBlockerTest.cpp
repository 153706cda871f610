/*
 * Runs the input blocker in a simulated world and checks which tagged element it picks, where its
 * cut-out lands and how the darkness of its images moves over time. A BlockerScene wires the
 * blocker up on a fixed screen; a test then adds its tagged elements, sets the tag, which starts
 * the search and the fade, and runs frames to let time pass. Options such as darkening, following
 * or keeping the blocker up are set before the tag, so that they are in force when the step
 * begins.
 */
#include "features/ftue/FTUEInputBlocker.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/extras/UITag.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// Where a tagged element hangs: straight under the canvas with no screen, or under a screen that
// is open or closed. The blocker weighs these states when several elements answer to one tag.
enum class Owner { None, Open, Closed };

// A 1000 x 800 screen: one canvas holding the blocker (its own rectangle is the cut-out), four
// darkening images, a whole-screen blocker object, and tagged elements made on demand.
struct BlockerScene {
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;
    kiln::GameObject* wholeScreen = nullptr;
    FTUEInputBlocker* blocker = nullptr;
    std::vector<QuarnImage*> images;
    bool keepFadedIn = false;

    BlockerScene() {
        world.Host().SetScreenSize(1000, 800);
        kiln::Engine& engine = world.GetEngine();
        canvas = &engine.CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        kiln::GameObject& object = engine.CreateGameObject("Blocker", canvas);
        kiln::EnsureRectTransform(object).Stretch();
        // Kept inactive while it is wired, so that the component is set up only after its images,
        // whole-screen object and callback are in place.
        object.SetActive(false);
        blocker = &object.AddComponent<FTUEInputBlocker>();
        for (int i = 0; i < 4; ++i) {
            kiln::GameObject& image = engine.CreateGameObject("Shade" + std::to_string(i), &object);
            kiln::EnsureRectTransform(image).Stretch();
            images.push_back(&image.AddComponent<QuarnImage>());
            blocker->m_images.emplace_back(images.back());
        }
        wholeScreen = &engine.CreateGameObject("WholeScreen", canvas);
        blocker->m_wholeScreenBlocker = wholeScreen;
        blocker->KeepFadedIn = [this] { return keepFadedIn; };
        object.SetActive(true);
        world.RunFrame();
    }
    // A tagged 200 x 60 element with its lower-left corner at (x, y), under a screen in the state
    // given; with a background image as its first child when asked.
    kiln::RectTransform& Tagged(const std::string& tag, float x, float y, Owner owner = Owner::None,
                                bool withBackground = false) {
        kiln::Engine& engine = world.GetEngine();
        kiln::GameObject* parent = canvas;
        if (owner != Owner::None) {
            parent = &engine.CreateGameObject(owner == Owner::Open ? "OpenScreen" : "ClosedScreen", canvas);
            // The screen fills the canvas, so x and y mean the same place with or without an
            // owner.
            kiln::EnsureRectTransform(*parent).Stretch();
            auto& screen = parent->AddComponent<QuarnScreenBase>();
            // A screen made here counts as open until Close is called on it.
            if (owner == Owner::Closed) screen.Close();
        }
        kiln::GameObject& object = engine.CreateGameObject("Tagged" + tag, parent);
        kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
        // Anchors and pivot at zero make x and y the lower-left corner. On the 1000 x 800 screen
        // the cut-out's lower anchors then come out as x / 1000 and y / 800.
        rect.SetLayout({0, 0}, {0, 0}, {x, y}, {200, 60}, {0, 0});
        if (withBackground) {
            kiln::GameObject& background = engine.CreateGameObject("Background", &object);
            kiln::EnsureRectTransform(background).Stretch();
            background.AddComponent<QuarnImage>();
            // Starts switched off, so a test can see the blocker switch it on.
            background.SetActive(false);
        }
        object.SetActive(false);  // set up once its data is in place
        UITag& uiTag = object.AddComponent<UITag>();
        uiTag.m_tagName = UITagNamesClass(UITagNames::Custom);
        uiTag.SetCustomTag(tag);
        object.SetActive(true);
        return rect;
    }
    kiln::RectTransform& CutOut() const { return *blocker->GetGameObject().GetComponent<kiln::RectTransform>(); }
    float Alpha() const { return images.front()->GetColor().a; }
    // Runs frames until the unscaled clock has moved by the given seconds from the fade's start.
    void RunFor(double seconds) { world.RunFrames(static_cast<int>(seconds * 100.0 + 0.5), 100.0); }
};

void ExpectVector(kiln::Vector2 actual, kiln::Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

TEST(FTUEInputBlockerTest, TheCutOutCoversTheTaggedElementWithThePaddingAndTheWholeScreenBlockerGoesOff) {
    BlockerScene scene;
    // The element spans 100 to 300 across and 200 to 260 up, so the anchors are 100/1000 = 0.1,
    // 200/800 = 0.25, 300/1000 = 0.3 and 260/800 = 0.325. The padding of 20 on each side is
    // carried by the offsets, not by the anchors.
    scene.Tagged("PitButton", 100, 200);
    // Switched on first, so that the check below can see the found target switch it off.
    scene.wholeScreen->SetActive(true);
    scene.blocker->SetCustomTag("Pit Button");  // blanks and case do not matter
    ASSERT_NE(scene.blocker->Target(), nullptr);
    EXPECT_FALSE(scene.wholeScreen->IsActiveSelf());
    kiln::RectTransform& cut = scene.CutOut();
    ExpectVector(cut.GetPivot(), {0.5f, 0.5f}, "pivot");
    ExpectVector(cut.GetAnchorMin(), {0.1f, 0.25f}, "anchor min");
    ExpectVector(cut.GetAnchorMax(), {0.3f, 0.325f}, "anchor max");
    ExpectVector(cut.GetOffsetMin(), {-20, -20}, "offset min");
    ExpectVector(cut.GetOffsetMax(), {20, 20}, "offset max");

    // Covering the screen forgets the target and collapses the cut-out to the centre.
    scene.blocker->CoverScreen();
    EXPECT_EQ(scene.blocker->Target(), nullptr);
    EXPECT_EQ(scene.blocker->Tag(), UITagNames::None);
    ExpectVector(cut.GetAnchorMin(), {0.5f, 0.5f}, "covered min");
    ExpectVector(cut.GetAnchorMax(), {0.5f, 0.5f}, "covered max");
    ExpectVector(cut.GetOffsetMin(), {0, 0}, "covered offset");
    scene.RunFor(0.5);
    EXPECT_NEAR(scene.Alpha(), 0.5f, 1e-4);  // the whole screen darkened
}

TEST(FTUEInputBlockerTest, AnswersFromSeveralScreensAreSettledByTheirOpenState) {
    struct Case {
        Owner first;
        Owner second;
        bool secondWins;
    };
    // The rows rank an open screen above no screen, and no screen above a closed one; on a tie the
    // later answer wins. Open then None keeps the first, None then Open takes the second, and two
    // closed screens still give the second rather than no target.
    const Case cases[] = {
        {Owner::Open, Owner::Closed, false}, {Owner::Open, Owner::None, false},  {Owner::Open, Owner::Open, true},
        {Owner::Closed, Owner::Open, true},  {Owner::Closed, Owner::None, true}, {Owner::Closed, Owner::Closed, true},
        {Owner::None, Owner::Closed, false}, {Owner::None, Owner::Open, true},   {Owner::None, Owner::None, true},
    };
    for (const Case& c : cases) {
        BlockerScene scene;
        kiln::RectTransform& first = scene.Tagged("Shared", 100, 100, c.first);
        kiln::RectTransform& second = scene.Tagged("Shared", 600, 500, c.second);
        scene.blocker->SetCustomTag("Shared");
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(scene.blocker->Target(), c.secondWins ? &second : &first) << "row " << row;
        // The cut-out sits over the winner.
        EXPECT_NEAR(scene.CutOut().GetAnchorMin().x, c.secondWins ? 0.6f : 0.1f, 1e-4) << "row " << row;
    }
}

TEST(FTUEInputBlockerTest, AnOpenPopupsElementWinsWhicheverOrderTheyAnswerIn) {
    for (bool openFirst : {true, false}) {
        BlockerScene scene;
        kiln::RectTransform* open = nullptr;
        // The same pair in both orders, so the result cannot come from the tie rule, which favours
        // the later answer.
        if (openFirst) {
            open = &scene.Tagged("Claim", 100, 100, Owner::Open);
            scene.Tagged("Claim", 600, 500, Owner::Closed);
        } else {
            scene.Tagged("Claim", 600, 500, Owner::Closed);
            open = &scene.Tagged("Claim", 100, 100, Owner::Open);
        }
        scene.blocker->SetCustomTag("Claim");
        EXPECT_EQ(scene.blocker->Target(), open) << "open first " << openFirst;
    }
}

TEST(FTUEInputBlockerTest, TheFadeInFollowsTheEasedCurveOnTheUnscaledClock) {
    // Sine in-out over 0.33 s to the authored alpha 0.5; the game's time scale stopped to show the
    // unscaled clock drives it (the practice race slows time while a step is up).
    struct Sample {
        double seconds;
        float alpha;
    };
    // Half way through, at 0.165 s, sine in-out gives half of 0.5, which is 0.25. Time moves in
    // whole frames of 10 ms, so a sample can land up to 5 ms off, which the tolerance of 0.02
    // takes in.
    const Sample samples[] = {{0.0, 0.0f}, {0.165, 0.25f}, {0.33, 0.5f}, {1.0, 0.5f}};
    BlockerScene scene;
    scene.Tagged("Boost", 100, 100);
    scene.world.GetEngine().GetTime().SetTimeScale(0.0f);
    scene.blocker->SetCustomTag("Boost");
    double at = 0.0;
    for (const Sample& sample : samples) {
        scene.RunFor(sample.seconds - at);
        at = sample.seconds;
        EXPECT_NEAR(scene.Alpha(), sample.alpha, 0.02f) << sample.seconds << " s";
    }
    EXPECT_FALSE(scene.blocker->IsFadingIn());
    for (QuarnImage* image : scene.images) EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-4);
}

TEST(FTUEInputBlockerTest, ACanvasSwitchedOffAndOnFadesOutOverAQuarterSecondThenFindsItsTargetAgain) {
    BlockerScene scene;
    kiln::RectTransform& target = scene.Tagged("Boost", 100, 100);
    scene.blocker->SetCustomTag("Boost");
    scene.RunFor(0.5);
    ASSERT_NEAR(scene.Alpha(), 0.5f, 1e-4);
    kiln::Canvas& canvas = *scene.canvas->GetComponent<kiln::Canvas>();
    // Losing the canvas drops the target at once, and the fade-out begins from the full 0.5.
    canvas.SetEnabled(false);
    EXPECT_TRUE(scene.blocker->IsFadingOut());
    EXPECT_EQ(scene.blocker->Target(), nullptr);
    canvas.SetEnabled(true);
    scene.world.RunFrame(100.0);  // the deferred set-up searches again at the end of this frame
    EXPECT_EQ(scene.blocker->Target(), &target);
    struct Sample {
        double seconds;
        float alpha;
    };
    // Sine in-out from 0.5 to 0 over 0.25 s, then the fade-in over 0.33 s.
    const Sample samples[] = {{0.125, 0.25f}, {0.25, 0.0f}, {0.25 + 0.165, 0.25f}, {1.0, 0.5f}};
    double at = 0.0;
    for (const Sample& sample : samples) {
        scene.RunFor(sample.seconds - at);
        at = sample.seconds;
        EXPECT_NEAR(scene.Alpha(), sample.alpha, 0.05f) << sample.seconds << " s";
    }
    EXPECT_FALSE(scene.blocker->IsFadingOut());
    EXPECT_FALSE(scene.blocker->IsFadingIn());
}

TEST(FTUEInputBlockerTest, ATransparentStepKeepsTheImagesClearButStillSwallowsTouches) {
    BlockerScene scene;
    scene.Tagged("Boost", 100, 100);
    // Darkening and input blocking are separate switches: images with alpha 0 remain raycast
    // targets and still catch touches.
    scene.blocker->ShouldDarken(false);
    scene.blocker->ToggleInputBlocking(true);
    scene.blocker->SetCustomTag("Boost");
    scene.RunFor(0.5);
    EXPECT_EQ(scene.Alpha(), 0.0f);
    for (QuarnImage* image : scene.images) EXPECT_TRUE(image->GetRaycastTarget());
    scene.blocker->ToggleInputBlocking(false);
    for (QuarnImage* image : scene.images) EXPECT_FALSE(image->GetRaycastTarget());
    // The authored alpha of 0.5 outlives the time with darkening off, so switching it on again has
    // a value to fade to.
    scene.blocker->ShouldDarken(true);
    EXPECT_FLOAT_EQ(scene.blocker->AuthoredAlpha(), 0.5f);
}

TEST(FTUEInputBlockerTest, AMissingTagIsLoggedAndTheScreenDarkensAroundTheUnmovedCutOut) {
    BlockerScene scene;
    // Taken before the search, because a failed search must leave the cut-out where it was. The
    // fade-in runs all the same.
    const kiln::Vector2 before = scene.CutOut().GetAnchorMin();
    scene.blocker->SetCustomTag("Nowhere");
    EXPECT_EQ(scene.blocker->Target(), nullptr);
    bool logged = false;
    for (const auto& entry : scene.world.Messages()) {
        logged = logged || (entry.type == kiln::LogType::Error &&
                            entry.message == "Unable to find target with UITag: Nowhere, Custom");
    }
    EXPECT_TRUE(logged);
    scene.RunFor(0.5);
    EXPECT_NEAR(scene.Alpha(), 0.5f, 1e-4);
    ExpectVector(scene.CutOut().GetAnchorMin(), before, "unmoved");
}

TEST(FTUEInputBlockerTest, AKeptBlockerStartsDarkAndLeavesTheBackgroundImageUp) {
    for (bool keep : {false, true}) {
        BlockerScene scene;
        kiln::RectTransform& target = scene.Tagged("Crate", 100, 100, Owner::None, true);
        kiln::GameObject& background = target.GetGameObject().GetChild(0);
        // Set before the tag, since the choice between dark at once and a fade from 0 is made as
        // the tag is set, with no frame run in between.
        scene.keepFadedIn = keep;
        scene.blocker->SetCustomTag("Crate");
        // A kept blocker is dark at once; otherwise the fade has only begun.
        EXPECT_NEAR(scene.Alpha(), keep ? 0.5f : 0.0f, 1e-4) << "keep " << keep;
        scene.RunFor(0.5);
        EXPECT_TRUE(background.IsActiveSelf()) << "keep " << keep;
        // Leaving the step clears the background image unless the blocker is kept.
        scene.blocker->ClearBgImage();
        EXPECT_EQ(background.IsActiveSelf(), keep) << "keep " << keep;
    }
}

TEST(FTUEInputBlockerTest, AMovingTargetIsFollowedOnlyWhenFollowingEveryFrame) {
    for (bool follow : {false, true}) {
        BlockerScene scene;
        scene.blocker->m_onFrameUpdate = follow;
        kiln::RectTransform& target = scene.Tagged("Tyre", 100, 100);
        scene.blocker->SetCustomTag("Tyre");
        scene.RunFor(0.5);
        // Moves the element from x 100 to 500. When following, the cut-out's left anchor goes from
        // 0.1 to 0.5 within one frame; otherwise it stays where it was placed when the tag was
        // set.
        target.SetAnchoredPosition({500, 100});
        scene.world.RunFrame();
        EXPECT_NEAR(scene.CutOut().GetAnchorMin().x, follow ? 0.5f : 0.1f, 1e-4) << "follow " << follow;
    }
}

}  // namespace
}  // namespace pitlune
