/*
 * Checks that tagged elements answer searches routed through the global event router, and that an
 * aligner uses those answers to cover its target. The scene creates tags under a canvas,
 * optionally below an open or closed screen, and a recording searcher collects what comes back.
 * Routing is synchronous, so a search's answers can be read as soon as it returns. The later tests
 * cover the aligner: its anchors, its choice between two answers and its wait for loading screens.
 */
#include "ui/extras/UITag.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnScreenBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// Records every answer to its searches.
class RecordingSearcher : public ITagSearcher {
public:
    void OnFoundTarget(kiln::RectTransform* target, const std::string& tag, kiln::Camera*) override {
        answers.push_back(target);
        tags.push_back(tag);
    }
    // Passes itself as the searcher and returns how many tags answered. The answers are cleared
    // for a new search, but the recorded tag texts keep accumulating, so the latest is at the
    // back.
    std::size_t Search(const std::string& text) {
        answers.clear();
        EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag, MakeTagSearch(text, this));
        return answers.size();
    }
    std::vector<kiln::RectTransform*> answers;
    std::vector<std::string> tags;
};

// None means that the element has no screen above it, which is a different case from a closed one.
enum class ScreenState { None, Open, Closed };

// A 1000 x 800 screen with an overlay canvas holding an aligner stretched over it.
struct TagScene {
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;
    AlignWithUITag* aligner = nullptr;

    TagScene() {
        // Anchors are checked as fractions of this size, so changing it changes the expected
        // numbers.
        world.Host().SetScreenSize(1000, 800);
        canvas = &world.GetEngine().CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        kiln::GameObject& hint = world.GetEngine().CreateGameObject("Hint", canvas);
        kiln::EnsureRectTransform(hint).Stretch();
        aligner = &hint.AddComponent<AlignWithUITag>();
    }
    // A tagged 200 x 60 element with its lower-left corner at (x, y), under a screen in the state given.
    UITag& Tag(UITagNames name, const std::string& custom, float x, float y, ScreenState state = ScreenState::None) {
        kiln::GameObject* parent = canvas;
        if (state != ScreenState::None) {
            parent = &world.GetEngine().CreateGameObject("Screen", canvas);
            kiln::EnsureRectTransform(*parent).Stretch();
            auto& screen = parent->AddComponent<QuarnScreenBase>();
            // A new screen counts as open, so just the closed state needs a call.
            if (state == ScreenState::Closed) screen.Close();
        }
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Tagged", parent);
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {x, y}, {200, 60}, {0, 0});
        object.SetActive(false);  // set up once its data is in place
        UITag& tag = object.AddComponent<UITag>();
        // The custom text matters for the name Custom; the other names are used with an empty one.
        tag.m_tagName = UITagNamesClass(name);
        tag.SetCustomTag(custom);
        object.SetActive(true);
        return tag;
    }
    kiln::Vector2 AnchorMin() const { return aligner->GetGameObject().GetComponent<kiln::RectTransform>()->GetAnchorMin(); }
    kiln::Vector2 AnchorMax() const { return aligner->GetGameObject().GetComponent<kiln::RectTransform>()->GetAnchorMax(); }
};

TEST(UITagTest, ACustomTagAnswersItsWordsInAnyCaseWithOrWithoutSpaces) {
    TagScene scene;
    UITag& tag = scene.Tag(UITagNames::Custom, "Shop Button", 0, 0);
    RecordingSearcher searcher;
    for (const char* text : {"Shop Button", "shop button", "SHOPBUTTON", "shopButton"}) {
        EXPECT_EQ(searcher.Search(text), 1u) << text;
    }
    // The answers come from the last search in the loop, as earlier ones were cleared.
    EXPECT_EQ(searcher.answers.front(), tag.RectTransform());
    EXPECT_EQ(searcher.tags.back(), "shopButton");  // as routed
    // Part of a tag is not a match; the whole text has to agree once case and spaces are ignored.
    EXPECT_EQ(searcher.Search("Shop"), 0u);
    scene.Tag(UITagNames::Button2, "", 0, 0);
    EXPECT_EQ(searcher.Search("button2"), 1u);
    // Malformed searches are ignored.
    EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag, EventParameter(std::string("button2")));
    EventRouter::Global().RouteEvent(QuarnUIEventCode::FindUITag, MakeTagSearch("button2", nullptr));
    EXPECT_EQ(searcher.Search(""), 0u);
}

TEST(UITagTest, NoneOrAnEmptyCustomTextNeverAnswersAndAnInactiveElementUnsubscribes) {
    TagScene scene;
    UITag& none = scene.Tag(UITagNames::None, "", 0, 0);
    UITag& empty = scene.Tag(UITagNames::Custom, "", 0, 0);
    UITag& button = scene.Tag(UITagNames::Button1, "", 0, 0);
    EXPECT_FALSE(none.IsSubscribed());
    EXPECT_FALSE(empty.IsSubscribed());
    RecordingSearcher searcher;
    // The names None and Custom are not searchable words themselves.
    EXPECT_EQ(searcher.Search("None"), 0u);
    EXPECT_EQ(searcher.Search("Custom"), 0u);
    button.GetGameObject().SetActive(false);
    // Calling Setup by hand must not subscribe an element that is inactive.
    button.Setup();
    EXPECT_FALSE(button.IsSubscribed());
    EXPECT_EQ(searcher.Search("Button1"), 0u);
}

TEST(UITagTest, TheAlignerCoversTheTargetAndKeepsItsPlaceWhenNothingAnswers) {
    TagScene scene;
    scene.Tag(UITagNames::Custom, "Target", 100, 200);
    // Setting the text searches immediately, so the target is known on the next line without a
    // frame.
    scene.aligner->SetCustomTag("target");
    ASSERT_NE(scene.aligner->Target(), nullptr);
    // The target runs from (100, 200) to (300, 260) on a 1000 x 800 screen: 100/1000 and 200/800
    // give the lower corner, 300/1000 and 260/800 the upper one.
    EXPECT_EQ(scene.AnchorMin(), (kiln::Vector2{0.1f, 0.25f}));
    EXPECT_EQ(scene.AnchorMax(), (kiln::Vector2{0.3f, 0.325f}));
    EXPECT_EQ(scene.aligner->GetGameObject().GetComponent<kiln::RectTransform>()->GetPivot(), (kiln::Vector2{0.5f, 0.5f}));
    scene.world.ClearMessages();
    scene.aligner->SetCustomTag("Nope");
    EXPECT_EQ(scene.aligner->Target(), nullptr);
    // A failed search clears the target but leaves the anchors from the previous match.
    EXPECT_EQ(scene.AnchorMin(), (kiln::Vector2{0.1f, 0.25f}));
    ASSERT_EQ(scene.world.CountMessages(kiln::LogType::Error), 1u);
    EXPECT_EQ(scene.world.Messages().back().message, "Unable to find target with UITag: Nope, Custom");
}

// The nine rows cover each pairing of states and follow one ranking: open beats no screen, and no
// screen beats closed. On equal rank the later answer wins, so Open then Closed keeps the held one
// while Closed then Closed takes the new one.
TEST(UITagTest, ASecondAnswerFollowsTheConflictTableOfScreenStates) {
    struct Case {
        ScreenState held, next;
        bool takesNew;
    };
    const Case cases[] = {
        {ScreenState::None, ScreenState::None, true},     {ScreenState::None, ScreenState::Open, true},
        {ScreenState::None, ScreenState::Closed, false},  {ScreenState::Open, ScreenState::None, false},
        {ScreenState::Closed, ScreenState::None, true},   {ScreenState::Open, ScreenState::Open, true},
        {ScreenState::Open, ScreenState::Closed, false},  {ScreenState::Closed, ScreenState::Open, true},
        {ScreenState::Closed, ScreenState::Closed, true},
    };
    for (const Case& c : cases) {
        // A fresh scene per row keeps tags of earlier rows from answering.
        TagScene scene;
        UITag& held = scene.Tag(UITagNames::Custom, "Goal", 0, 0, c.held);
        UITag& next = scene.Tag(UITagNames::Custom, "Goal", 500, 400, c.next);
        scene.aligner->SetCustomTag("Goal");  // answers in subscription order: held, then next
        EXPECT_EQ(scene.aligner->Target(), c.takesNew ? next.RectTransform() : held.RectTransform())
            << static_cast<int>(c.held) << " then " << static_cast<int>(c.next);
    }
}

// If loading ends after 10 frames, the next one finds the target, giving 11. If it does not end,
// the aligner stops waiting and searches anyway at frame 100.
TEST(UITagTest, ADeferredSetUpWaitsForLoadingScreensAtMostAHundredFrames) {
    for (const bool endsLoading : {true, false}) {
        TagScene scene;
        scene.Tag(UITagNames::Button3, "", 0, 0);
        // Writing the field does not start a search; the hierarchy change below does, and it must
        // find the waiting flag already set.
        scene.aligner->m_targetTagName = UITagNamesClass(UITagNames::Button3);
        GestureController::SetWaitingForScreens(true);
        scene.aligner->OnCanvasHierarchyChanged();
        int frames = 0;
        // The limit of 200 stops the loop if a target is never found.
        while (scene.aligner->Target() == nullptr && frames < 200) {
            if (endsLoading && frames == 10) GestureController::SetWaitingForScreens(false);
            scene.world.RunFrame();
            ++frames;
        }
        EXPECT_EQ(frames, endsLoading ? 11 : 100);
        // The flag is static and outlives the scene, so it is cleared here for whatever runs next.
        GestureController::SetWaitingForScreens(false);
    }
}

}  // namespace
}  // namespace pitlune
