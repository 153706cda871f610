/*
 * Plays a list of messages through one text widget and an animator, with CurrentIndex as the
 * shared cursor: it holds the index of the next message to write, so the one on screen is
 * CurrentIndex - 1. Show drops the empty steps, resets the cursor and writes the first message;
 * Next writes the following ones through DoNextStep and AdvanceText. Input starts blocked and
 * opens when MessageFinished is called, so the sequence relies on the scene's calls back into the
 * dialog. Update watches for the end of the last reveal.
 */
#include "features/ftue/UIFTUEDialog.h"

#include "features/ftue/FTUEDialogCoins.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/UIAnimatedText.h"
#include "ui/widgets/UIFeedback.h"

namespace pitlune {

void UIFTUEDialog::Invoke(const Callbacks& callbacks) {
    // A copy: a callback may refill the list.
    const Callbacks calls = callbacks;
    for (const auto& call : calls)
        if (call) call();
}

// Without a text widget nothing counts as revealing, so a tap is then not spent on completing a
// reveal.
bool UIFTUEDialog::Revealing() const {
    const UIAnimatedText* text = m_animatedText.Get();
    return text != nullptr && text->IsAnimating();
}

void UIFTUEDialog::SetTapToContinue(bool visible) {
    if (kiln::GameObject* indicator = m_tapToContinue.Get()) {
        // Update calls this every frame, so the object is touched only when its state has to
        // change.
        if (indicator->IsActiveSelf() != visible) indicator->SetActive(visible);
    }
}

void UIFTUEDialog::SetPages(const std::vector<std::string>& keys) {
    std::vector<Step> steps;
    steps.reserve(keys.size());
    for (const std::string& key : keys) steps.push_back(Step{key, {}, {}, {}, {}});
    m_steps = std::move(steps);
}

void UIFTUEDialog::ReplaceSteps(std::vector<Step> steps) { m_steps = std::move(steps); }

void UIFTUEDialog::Show() {
    MessageStarted();
    QuarnAnimatedUI* animator = m_animator.Get();
    // A MessageOut trigger still pending from an earlier Hide could otherwise play the exit
    // animation on the new sequence.
    if (animator != nullptr) animator->ResetTrigger(AnimationStrings::MessageOut);
    std::vector<Step> shown;
    for (const Step& step : m_steps)
        if (!step.LocalisationKey.empty()) shown.push_back(step);
    m_didFireFinalEvent = false;
    SetTapToContinue(false);
    if (animator != nullptr) animator->SetBool(AnimationStrings::DialogVisible, !shown.empty());
    // With no text to show, both finished events fire at once, so whoever waits for this sequence
    // can still go on.
    if (shown.empty()) {
        Invoke(m_OnFinished);
        Invoke(m_OnFinishedShowing);
        return;
    }
    CurrentIndex = 0;
    // The filtered list replaces the held one, so the cursor and the count match the messages
    // shown: keys "A", "" and "B" leave two steps, 0 and 1.
    m_steps = std::move(shown);
    // The entrance plays only for a box that is not up yet; one held by Hide(true) just takes the
    // new text.
    if (!m_isShown && !m_keepDialog && animator != nullptr) animator->SetTrigger(AnimationStrings::MessageIn);
    DoNextStep();
    m_isShown = true;
}

// With two steps, Show calls this at CurrentIndex 0, so only step 0 appears; the next tap calls it
// at 1, so step 0 disappears before step 1 appears.
void UIFTUEDialog::DoNextStep() {
    const int count = static_cast<int>(m_steps.size());
    if (CurrentIndex > 0 && CurrentIndex - 1 < count) {
        if (const auto& gone = m_steps[static_cast<std::size_t>(CurrentIndex - 1)].OnDisappear) gone();
    }
    if (CurrentIndex >= 0 && CurrentIndex < count) {
        if (const auto& appear = m_steps[static_cast<std::size_t>(CurrentIndex)].OnAppear) appear();
    }
    AdvanceText();
}

void UIFTUEDialog::AdvanceText() {
    const int count = static_cast<int>(m_steps.size());
    if (CurrentIndex < 0 || CurrentIndex >= count) return;
    const Step& step = m_steps[static_cast<std::size_t>(CurrentIndex)];
    const std::vector<std::string>& parameters = step.LocalisationParameters;
    std::string text;
    if (parameters.empty()) {
        text = QuarnText::Localise(std::string_view(step.LocalisationKey));
    } else if (parameters.size() == 1) {
        text = QuarnText::Localise(std::string_view(step.LocalisationKey), std::string_view(parameters.front()));
    } else {
        text = QuarnText::Localise(std::string_view(step.LocalisationKey), QuarnText::Params(FirstTwoParameters(parameters)));
    }
    if (UIAnimatedText* widget = m_animatedText.Get()) widget->UpdateText(std::move(text));
    if (messageWritten) messageWritten();
    SetTapToContinue(false);
    // Copied out of the step, so the function stays alive if it replaces the step list while it
    // runs.
    const std::function<void()> analytics = step.AnalyticsCallback;
    if (analytics) analytics();
    ++CurrentIndex;
    // Reached as the last message is written, not when its reveal ends: with two steps the second
    // call raises the cursor from 1 to 2.
    if (CurrentIndex == count) {
        if (m_userHasActionToPerform) {
            if (kiln::GameObject* blocker = m_interactionBlocker.Get()) blocker->SetActive(false);
        }
        Invoke(m_OnFinished);
    }
    if (m_keepDialog) {
        if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetBool(AnimationStrings::HoldOnNext, false);
    }
}

void UIFTUEDialog::Next() {
    if (m_steps.empty() || !IsEnabled()) return;
    QuarnAnimatedUI* animator = m_animator.Get();
    // This check comes before the one on blocked input: MessageStarted blocks input for the time
    // of the reveal, and a tap must still be able to complete it.
    if (Revealing()) {
        ++m_forcedReveals;
        if (animator != nullptr) animator->SetTrigger(AnimationStrings::ForceDisplayMsg);
        return;
    }
    if (m_inputBlocked) return;
    if (CurrentIndex < static_cast<int>(m_steps.size())) {
        DoNextStep();
        if (animator != nullptr) animator->SetTrigger(AnimationStrings::NextMessage);
        UIFeedback::PlaySound(SoundClipNames::DefaultButtonPress);
        return;
    }
    if (!m_userHasActionToPerform && isFlowReadyForNext && isFlowReadyForNext()) {
        UIFeedback::PlaySound(SoundClipNames::DefaultButtonPress);
        if (moveFlowOn) moveFlowOn();
    }
}

void UIFTUEDialog::Hide(bool keepDialog) {
    if (UIAnimatedText* text = m_animatedText.Get()) text->Skip();
    m_keepDialog = keepDialog;
    QuarnAnimatedUI* animator = m_animator.Get();
    if (keepDialog) {
        if (animator != nullptr) {
            animator->SetBool(AnimationStrings::HoldOnNext, true);
            animator->SetTrigger(AnimationStrings::NextMessage);
        }
    } else if (m_isShown) {
        if (animator != nullptr) animator->SetTrigger(AnimationStrings::MessageOut);
        m_isShown = false;
    }
}

void UIFTUEDialog::HideUI() {
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetBool(AnimationStrings::DialogVisible, false);
}

void UIFTUEDialog::HideDialogueCharacter() {
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetTrigger(AnimationStrings::CharacterOutside);
}

void UIFTUEDialog::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_animatedText);
    remap(m_tapToContinue);
    remap(m_interactionBlocker);
}

void UIFTUEDialog::UpdateText() {
    if (UIAnimatedText* text = m_animatedText.Get()) text->Display();
}

void UIFTUEDialog::MessageStarted() {
    m_inputBlocked = true;
    if (UIAnimatedText* text = m_animatedText.Get()) text->MessageStarted();
}

void UIFTUEDialog::MessageFinished() {
    m_inputBlocked = false;
    if (UIAnimatedText* text = m_animatedText.Get()) text->MessageFinished();
}

void UIFTUEDialog::Update() {
    const bool revealing = Revealing();
    SetTapToContinue(!m_forceHideTapToContinue && !m_userHasActionToPerform && !revealing);
    if (!m_didFireFinalEvent && !revealing && CurrentIndex == static_cast<int>(m_steps.size())) {
        // Set before the call, so a callback that starts another sequence through Show keeps the
        // flag Show has just reset.
        m_didFireFinalEvent = true;
        Invoke(m_OnFinishedShowing);
    }
}

}  // namespace pitlune
