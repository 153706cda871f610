#pragma once
// The guide's speech box: a list of messages shown one at a time with an animated reveal, moved
// on by the player's taps, with the character's in and out animations, and two finished events
// (the last message taken; the last message fully revealed). The first-run overlay fills it with
// its step's texts; tutorials and onboarding popups fill it through their own handlers.
//
// The reveal is scene data: the dialog expects its animation to call UpdateText and
// MessageStarted when a message starts to appear and MessageFinished once it is fully shown.
// While a message is revealed a tap completes the reveal ("ForceDisplayMsg") and does not move
// on. A tap after the last message moves the first-run flow on, only when the flow is ready for
// its next step and the player has nothing else to do on the screen.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "features/ftue/FTUEUI.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class QuarnAnimatedUI;
class UIAnimatedText;

class UIFTUEDialog final : public kiln::Component, public FTUEOverlayDialog {
public:
    // One message: its localisation key (empty marks an empty step, which is left out), its
    // parameters (at most the first two are used) and its optional callbacks.
    struct Step {
        std::string LocalisationKey;
        std::vector<std::string> LocalisationParameters;
        std::function<void()> AnalyticsCallback;
        std::function<void()> OnAppear;
        std::function<void()> OnDisappear;
    };

    // The animator's parameter names.
    struct AnimationStrings {
        static constexpr std::string_view MessageIn = "MessageIn";
        static constexpr std::string_view MessageOut = "MessageOut";
        static constexpr std::string_view NextMessage = "NextMessage";
        static constexpr std::string_view ForceDisplayMsg = "ForceDisplayMsg";
        static constexpr std::string_view CharacterOutside = "CharacterOutside";
        static constexpr std::string_view DialogVisible = "DialogVisible";
        static constexpr std::string_view HoldOnNext = "HoldOnNext";
        static constexpr std::string_view BlinkTapToContinue = "BlinkTapToContinue";  // set by no code
    };

    using Callbacks = std::vector<std::function<void()>>;

    // Template references and settings.
    kiln::Ref<QuarnAnimatedUI> m_animator;
    kiln::Ref<UIAnimatedText> m_animatedText;
    kiln::Ref<kiln::GameObject> m_tapToContinue;
    bool m_forceHideTapToContinue = false;
    // Blocks input while the messages play; switched off once the last message is taken when
    // the player has an action to perform.
    kiln::Ref<kiln::GameObject> m_interactionBlocker;
    Callbacks m_OnFinished;          // the last message has been taken
    Callbacks m_OnFinishedShowing;   // the last message has finished revealing (once per sequence)

    // The first-run flow, for the tap after the last message: whether it is ready for its next
    // step, and the move (which clears that mark first). Empty: such a tap does nothing.
    std::function<bool()> isFlowReadyForNext;
    std::function<void()> moveFlowOn;

    // A copy of a template points at its own animator, text, indicator and blocker.
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Starts a sequence with the steps now held (the empty ones left out).
    void Show() override;
    // The player's tap.
    void Next();
    void Hide(bool keepDialog) override;
    void HideUI() override;
    void HideDialogueCharacter();
    // Empties the steps and takes these in order; the index is left as it is.
    void ReplaceSteps(std::vector<Step> steps);
    // The whole current message in the text widget at once.
    void UpdateText() override;
    void MessageStarted() override;
    void MessageFinished() override;
    // The tap-to-continue indicator and the finished-showing event.
    void Update() override;

    // FTUEOverlayDialog: one step per key, in order, without parameters or callbacks.
    void SetPages(const std::vector<std::string>& keys) override;
    void SetUserHasActionToPerform(bool value) override { m_userHasActionToPerform = value; }

    bool UserHasActionToPerform() const { return m_userHasActionToPerform; }
    const std::vector<Step>& Steps() const { return m_steps; }
    int CurrentIndex = 0;
    bool IsShown() const { return m_isShown; }
    bool InputBlocked() const { return m_inputBlocked; }
    // Taps that asked a reveal to complete, and a hook called as each message is written into
    // the text widget: what a reveal that is not an animation clip follows (the hook starts it in
    // the same frame, as a clip would).
    int ForcedReveals() const { return m_forcedReveals; }
    std::function<void()> messageWritten;

private:
    void DoNextStep();
    void AdvanceText();
    bool Revealing() const;
    void SetTapToContinue(bool visible);
    static void Invoke(const Callbacks& callbacks);

    bool m_userHasActionToPerform = false;
    bool m_inputBlocked = false;
    std::vector<Step> m_steps;
    bool m_didFireFinalEvent = false;
    bool m_isShown = false;
    bool m_keepDialog = false;
    int m_forcedReveals = 0;
};

}  // namespace pitlune
