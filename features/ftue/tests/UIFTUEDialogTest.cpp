#include "features/ftue/UIFTUEDialog.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIAnimatedText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Names = UIFTUEDialog::AnimationStrings;

// A dialog on a canvas with its animator (every parameter, no transitions, so a trigger stays
// set until the test reads and clears it), its text widget, its tap-to-continue indicator and
// its interaction blocker; the localisation table of the keys the tests use.
struct DialogScene {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::Animator* animator = nullptr;
    UIFTUEDialog* dialog = nullptr;
    QuarnText* label = nullptr;
    kiln::GameObject* tapToContinue = nullptr;
    kiln::GameObject* blocker = nullptr;
    int finished = 0, finishedShowing = 0, sounds = 0;
    RouterSubscription soundSubscription;

    DialogScene() {
        static const std::map<std::string, std::string, std::less<>> kTexts{
            {"ONE", "First"}, {"TWO", "Second"}, {"THREE", "Third"},
            {"NONE_P", "Plain"}, {"ONE_P", "<b>{0}</b>"}, {"TWO_P", "{0}/{1}"}, {"THREE_P", "{0}/{1}/{2}"}};
        QuarnText::SetLocalisationSystem(
            [](std::string_view key) {
                const auto found = kTexts.find(key);
                return found != kTexts.end() ? found->second : std::string(key);
            },
            [](std::string_view key) { return kTexts.count(key) != 0; });
        auto controller = std::make_shared<kiln::AnimatorController>("Dialog");
        for (std::string_view trigger : {Names::MessageIn, Names::MessageOut, Names::NextMessage, Names::ForceDisplayMsg,
                                         Names::CharacterOutside})
            controller->AddParameter(std::string(trigger), kiln::AnimatorControllerParameterType::Trigger);
        for (std::string_view flag : {Names::DialogVisible, Names::HoldOnNext})
            controller->AddParameter(std::string(flag), kiln::AnimatorControllerParameterType::Bool);
        controller->AddState(controller->AddLayer("Base"), "Idle", 0.0f);

        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = engine.CreateGameObject("Dialog", &canvas);
        kiln::EnsureRectTransform(object);
        animator = &object.AddComponent<kiln::Animator>();
        animator->SetRuntimeAnimatorController(controller);
        QuarnAnimatedUI& animated = object.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& text = engine.CreateGameObject("Text", &object);
        kiln::EnsureRectTransform(text);
        label = &text.AddComponent<QuarnText>();
        UIAnimatedText& animatedText = text.AddComponent<UIAnimatedText>();
        tapToContinue = &engine.CreateGameObject("TapToContinue", &object);
        blocker = &engine.CreateGameObject("InteractionBlocker", &object);
        dialog = &object.AddComponent<UIFTUEDialog>();
        dialog->m_animator = &animated;
        dialog->m_animatedText = &animatedText;
        dialog->m_tapToContinue = tapToContinue;
        dialog->m_interactionBlocker = blocker;
        dialog->m_OnFinished.push_back([this] { ++finished; });
        dialog->m_OnFinishedShowing.push_back([this] { ++finishedShowing; });
        soundSubscription = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { ++sounds; }),
                                               std::vector<EventValue>{EventValue(QuarnAudioEventCode::PlayOneShotSound)});
    }
    ~DialogScene() {
        soundSubscription.Dispose();
        QuarnText::SetLocalisationSystem(nullptr, nullptr);
    }

    // Reads a trigger and clears it, so the next read sees only later writes.
    bool Fired(std::string_view trigger) {
        const bool set = animator->GetBool(trigger);
        animator->ResetTrigger(trigger);
        return set;
    }
    // What the reveal animation does: the whole text shown, then the message finished.
    void Reveal() {
        dialog->UpdateText();
        dialog->MessageStarted();
        dialog->MessageFinished();
    }
    static std::vector<UIFTUEDialog::Step> Keys(std::initializer_list<const char*> keys) {
        std::vector<UIFTUEDialog::Step> steps;
        for (const char* key : keys) steps.push_back({key, {}, {}, {}, {}});
        return steps;
    }
};

// Empty steps are left out; a sequence of none shows nothing and reports both ends at once. A
// dialog never shown and holding nothing reports its end of showing once, on its first frame.
TEST(UIFTUEDialogTest, EmptyStepsAreLeftOutAndASequenceOfNoneEndsAtOnce) {
    {
        DialogScene scene;
        scene.dialog->ReplaceSteps(DialogScene::Keys({"", ""}));
        scene.dialog->Show();
        EXPECT_FALSE(scene.animator->GetBool(Names::DialogVisible));
        EXPECT_FALSE(scene.Fired(Names::MessageIn));
        EXPECT_EQ(scene.finished, 1);
        EXPECT_EQ(scene.finishedShowing, 1);
        EXPECT_FALSE(scene.dialog->IsShown());
        EXPECT_EQ(scene.label->GetText(), "");
    }
    {
        DialogScene scene;
        scene.world.RunFrames(3);
        EXPECT_EQ(scene.finishedShowing, 1) << "once, on the first frame";
        EXPECT_EQ(scene.finished, 0);
    }
    {
        DialogScene scene;
        scene.dialog->ReplaceSteps(DialogScene::Keys({"", "ONE", "", "TWO"}));
        scene.dialog->Show();
        EXPECT_TRUE(scene.animator->GetBool(Names::DialogVisible));
        EXPECT_TRUE(scene.Fired(Names::MessageIn));
        ASSERT_EQ(scene.dialog->Steps().size(), 2u);
        EXPECT_EQ(scene.dialog->Steps()[1].LocalisationKey, "TWO");
        scene.Reveal();
        EXPECT_EQ(scene.label->GetText(), "First");
    }
}

// A message is localised with its first two parameters at most: a third never reaches the text
// (the key's three-place text does not fit two and comes back unformatted).
TEST(UIFTUEDialogTest, AMessageTakesAtMostItsFirstTwoParameters) {
    struct Case {
        const char* key;
        std::vector<std::string> parameters;
        const char* shown;
    };
    const Case cases[] = {{"NONE_P", {}, "Plain"},
                          {"ONE_P", {"12"}, "<b>12</b>"},
                          {"TWO_P", {"a", "b"}, "a/b"},
                          {"THREE_P", {"a", "b", "c"}, "{0}/{1}/{2}"}};
    for (const Case& c : cases) {
        DialogScene scene;
        scene.dialog->ReplaceSteps({{c.key, c.parameters, {}, {}, {}}});
        scene.dialog->Show();
        scene.Reveal();
        EXPECT_EQ(scene.label->GetText(), c.shown) << c.key;
    }
}

// A tap while a message is revealed completes the reveal and does not move on; once revealed,
// a tap takes the next message with its callbacks, the trigger and the button sound. The last
// message taken ends the sequence; the first frame after its reveal ends the showing, once.
TEST(UIFTUEDialogTest, ATapDuringTheRevealCompletesItAndTheNextTapTakesTheNextMessage) {
    DialogScene scene;
    std::vector<std::string> calls;
    std::vector<UIFTUEDialog::Step> steps;
    for (const char* key : {"ONE", "TWO"}) {
        const std::string name = key;
        steps.push_back({key, {}, [&calls, name] { calls.push_back("analytics " + name); },
                         [&calls, name] { calls.push_back("appear " + name); },
                         [&calls, name] { calls.push_back("disappear " + name); }});
    }
    scene.dialog->ReplaceSteps(steps);
    scene.dialog->Show();
    EXPECT_EQ(calls, (std::vector<std::string>{"appear ONE", "analytics ONE"}));
    EXPECT_EQ(scene.dialog->CurrentIndex, 1);
    scene.dialog->UpdateText();
    scene.dialog->MessageStarted();
    EXPECT_EQ(scene.label->GetText(), "First");

    scene.dialog->Next();  // during the reveal
    EXPECT_TRUE(scene.Fired(Names::ForceDisplayMsg));
    EXPECT_FALSE(scene.Fired(Names::NextMessage));
    EXPECT_EQ(scene.dialog->CurrentIndex, 1);
    EXPECT_EQ(scene.dialog->ForcedReveals(), 1);
    EXPECT_EQ(scene.sounds, 0);
    scene.world.RunFrames(2);
    EXPECT_FALSE(scene.tapToContinue->IsActiveSelf()) << "no indicator while revealing";
    EXPECT_EQ(scene.finishedShowing, 0);

    scene.dialog->MessageFinished();
    scene.world.RunFrames(1);
    EXPECT_TRUE(scene.tapToContinue->IsActiveSelf());
    scene.dialog->Next();
    EXPECT_EQ(calls, (std::vector<std::string>{"appear ONE", "analytics ONE", "disappear ONE", "appear TWO",
                                               "analytics TWO"}));
    EXPECT_TRUE(scene.Fired(Names::NextMessage));
    EXPECT_EQ(scene.sounds, 1);
    EXPECT_EQ(scene.finished, 1) << "the last message was taken";
    EXPECT_FALSE(scene.tapToContinue->IsActiveSelf());
    scene.dialog->UpdateText();
    scene.dialog->MessageStarted();
    EXPECT_EQ(scene.label->GetText(), "Second");
    scene.world.RunFrames(2);
    EXPECT_EQ(scene.finishedShowing, 0) << "not while the last message is revealed";
    scene.dialog->MessageFinished();
    scene.world.RunFrames(3);
    EXPECT_EQ(scene.finishedShowing, 1);
    EXPECT_EQ(scene.finished, 1);
}

// The tap after the last message moves the first-run flow on only when the flow is ready and
// the player has nothing to do on the screen; the player's action also takes the interaction
// blocker away with the last message and keeps the tap-to-continue indicator hidden.
TEST(UIFTUEDialogTest, TheTapAfterTheLastMessageMovesTheFlowOnOnlyWhenReadyAndNothingIsLeftToDo) {
    struct Case {
        bool playerAction;
        bool flowReady;
        bool moved;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}, Case{true, false, false}}) {
        DialogScene scene;
        int moves = 0;
        bool ready = c.flowReady;
        scene.dialog->isFlowReadyForNext = [&ready] { return ready; };
        scene.dialog->moveFlowOn = [&] {
            ready = false;
            ++moves;
        };
        scene.dialog->SetUserHasActionToPerform(c.playerAction);
        scene.dialog->ReplaceSteps(DialogScene::Keys({"ONE"}));
        scene.dialog->Show();
        scene.Reveal();
        EXPECT_EQ(scene.blocker->IsActiveSelf(), !c.playerAction) << c.playerAction;
        scene.world.RunFrames(1);
        EXPECT_EQ(scene.tapToContinue->IsActiveSelf(), !c.playerAction);
        scene.dialog->Next();
        scene.dialog->Next();  // a second tap: the flow has moved on (or never was ready)
        EXPECT_EQ(moves, c.moved ? 1 : 0) << c.playerAction << c.flowReady;
        EXPECT_EQ(scene.sounds, c.moved ? 1 : 0);
    }
}

// A hide that keeps the dialog holds the next message ("HoldOnNext") and leaves the character
// in, so the next sequence rolls on without "MessageIn"; a plain hide takes the character out and
// the next sequence brings it in again. The hide shows the whole text at once.
TEST(UIFTUEDialogTest, AKeptHideHoldsTheNextMessageAndAPlainHideTakesTheCharacterOut) {
    DialogScene scene;
    scene.dialog->ReplaceSteps(DialogScene::Keys({"ONE"}));
    scene.dialog->Show();
    EXPECT_TRUE(scene.Fired(Names::MessageIn));
    scene.dialog->MessageStarted();
    scene.dialog->Hide(true);
    EXPECT_EQ(scene.label->GetText(), "First") << "skipped to the whole text";
    EXPECT_TRUE(scene.animator->GetBool(Names::HoldOnNext));
    EXPECT_TRUE(scene.Fired(Names::NextMessage));
    EXPECT_FALSE(scene.Fired(Names::MessageOut));
    EXPECT_TRUE(scene.dialog->IsShown());

    scene.dialog->ReplaceSteps(DialogScene::Keys({"TWO"}));
    scene.dialog->Show();
    EXPECT_FALSE(scene.Fired(Names::MessageIn));
    EXPECT_FALSE(scene.animator->GetBool(Names::HoldOnNext)) << "the held message rolled in";
    scene.Reveal();
    EXPECT_EQ(scene.label->GetText(), "Second");

    scene.dialog->Hide(false);
    EXPECT_TRUE(scene.Fired(Names::MessageOut));
    EXPECT_FALSE(scene.dialog->IsShown());
    scene.dialog->ReplaceSteps(DialogScene::Keys({"THREE"}));
    scene.dialog->Show();
    EXPECT_TRUE(scene.Fired(Names::MessageIn));

    scene.dialog->HideUI();
    EXPECT_FALSE(scene.animator->GetBool(Names::DialogVisible));
    scene.dialog->HideDialogueCharacter();
    EXPECT_TRUE(scene.Fired(Names::CharacterOutside));
}

}  // namespace
}  // namespace pitlune
