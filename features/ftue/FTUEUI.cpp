/*
 * Presents a first-run step from m_currentStep, which must be set before Show, since Show does
 * nothing without it. Show fills the dialog, the input blocker, the skip area and the text box in
 * one pass. DelayedShowGesture then starts a wait that ends in ShowGesture. A second route,
 * ShowInputBlockerOutsideFTUE, takes its settings as arguments instead of from a step and ends in
 * ShowGestureOutsideFTUE. Both routes share one coroutine handle and its pending flag, so a new
 * wait from either replaces the one before. Hide ends both.
 */
#include "features/ftue/FTUEUI.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEInputBlocker.h"
#include "features/ftue/FTUEStepConfig.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UICameraController.h"
#include "ui/extras/UITag.h"

#include <utility>

namespace pitlune {
namespace {

// A reference that no longer resolves is skipped, so a template without one of the hint objects
// still shows the rest.
void SetActive(const kiln::Ref<kiln::GameObject>& object, bool on) {
    if (kiln::GameObject* live = object.Get()) live->SetActive(on);
}

bool IsTap(EFTUEGestureType gesture) {
    return gesture == EFTUEGestureType::TapRight || gesture == EFTUEGestureType::TapLeft ||
           gesture == EFTUEGestureType::TapUp || gesture == EFTUEGestureType::TapDown;
}

}  // namespace

// TapUp is the unturned pose and the other taps turn from it: TapLeft by 90, TapRight by -90,
// TapDown by 180. Gestures that are not directional taps get 0.
float FTUEUI::GestureRotation(EFTUEGestureType gesture) {
    switch (gesture) {
        case EFTUEGestureType::TapRight: return -90.0f;
        case EFTUEGestureType::TapLeft: return 90.0f;
        case EFTUEGestureType::TapUp: return 0.0f;
        case EFTUEGestureType::TapDown: return 180.0f;
        default: return 0.0f;
    }
}

void FTUEUI::Awake() {
    if (kiln::Canvas* canvas = m_canvas.Get()) {
        canvas->SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(UICameraControllerFTUE::Camera());
    }
}

void FTUEUI::SetTouchInput(bool on) {
    if (kiln::GraphicRaycaster* raycaster = m_canvasRaycaster.Get()) raycaster->SetEnabled(on);
}

void FTUEUI::SetGestureVisible(bool on) {
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetBool("GestureVisible", on);
}

// Only a wait still counting down is stopped. GestureAfter clears the flag before it shows the
// hint, so a call made from inside that callback only resets the fields.
void FTUEUI::StopGestureTask() {
    if (m_gesturePending) StopCoroutine(m_gestureTask);
    m_gestureTask = {};
    m_gesturePending = false;
}

kiln::Task FTUEUI::GestureAfter(FTUEUI& self, float seconds, std::function<void()> show) {
    co_await kiln::WaitForSecondsRealtime(seconds);
    // The fields are cleared before show() because both show methods call StopGestureTask. With
    // the flag still set, that call would stop the very coroutine that is running them.
    self.m_gesturePending = false;
    self.m_gestureTask = {};
    show();
}

void FTUEUI::Show() {
    const FTUEStepConfig* step = m_currentStep;
    if (step == nullptr) return;
    if (m_dialog != nullptr) {
        m_dialog->SetPages(step->m_texts);
        m_dialog->SetUserHasActionToPerform(step->m_userHasActionToPerform);
        m_dialog->Show();
    }
    // A step without texts keeps the animated box hidden, while its blocker and gesture still
    // work.
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetBool("Visible", !step->m_texts.empty());
    SetTouchInput(true);

    const bool hasTag = !step->m_inputBlockerUITag.empty();
    // Either setting makes the blocker active even without a tag to highlight.
    const bool coversScreen = step->m_darkenInputBlocker || step->m_blockEntireScreen;
    if (FTUEInputBlocker* blocker = m_inputBlocker.Get()) {
        blocker->GetGameObject().SetActive(hasTag || coversScreen);
        blocker->ShouldDarken(step->m_darkenInputBlocker);
        if (hasTag) {
            // The first match wins. With darkening on, no blocker tag and a non-blocker tag set,
            // the blocker is active and follows the non-blocker tag, and CoverScreen is not
            // called.
            blocker->SetCustomTag(step->m_inputBlockerUITag);
        } else if (!step->m_nonBlockerDarkenUITag.empty()) {
            blocker->SetCustomTag(step->m_nonBlockerDarkenUITag);
        } else if (coversScreen) {
            blocker->CoverScreen();
        }
        if (step->m_blockEntireScreen) blocker->BlockWholeScreen(true);
    }
    // Tapping to skip is offered only when the step neither highlights an element nor waits for
    // the player to do something.
    SetActive(m_tapToSkip, !hasTag && !step->m_userHasActionToPerform);
    PositionDialogueOnScreen();
}

void FTUEUI::PositionDialogueOnScreen() {
    kiln::RectTransform* box = m_textBox.Get();
    if (box == nullptr || m_currentStep == nullptr) return;
    // Viewport height, with 0 at the bottom and 1 at the top; it serves as both anchors, so the
    // box hangs from a single point.
    const float y = m_currentStep->m_textViewportY;
    box->SetAnchors({0.5f, y}, {0.5f, y});
    // The pivot keeps the box on screen near the edges. At y = 0.05 it is 0 and the box extends
    // upwards from the anchor; at y = 0.95 it is 1 and the box extends downwards; at y = 0.4 it is
    // 0.5 and the box is centred on the anchor.
    box->SetPivot({0.5f, y <= 0.1f ? 0.0f : (y >= 0.9f ? 1.0f : 0.5f)});
    box->SetAnchoredPosition({0, 0});
}

void FTUEUI::UpdateCharacterAnim(const FTUEStepConfig& step) {
    QuarnAnimatedUI* animator = m_animator.Get();
    if (animator == nullptr) return;
    // Clearing all four first leaves at most one character trigger set by this call, and none when
    // the step has no texts.
    for (const char* trigger : {"CharacterInside", "CharacterOutside", "NoCharacter", "ReFuel"}) animator->ResetTrigger(trigger);
    if (step.m_texts.empty()) return;
    switch (step.m_uiCharacter) {
        case EFTUECharacterType::InsideTextBox: animator->SetTrigger("CharacterInside"); break;
        case EFTUECharacterType::OutsideTextBox: animator->SetTrigger("CharacterOutside"); break;
        default: animator->SetTrigger("NoCharacter"); break;
    }
}

// With keepDialog the animator's "Visible" state is left alone and the dialog decides what to
// keep; the gesture, blocker, touch input and pending wait end either way. The current step and
// IsShowingInputBlockerOutsideFTUE are not touched, so a borrower clears that mark itself.
void FTUEUI::Hide(bool keepDialog) {
    if (QuarnAnimatedUI* animator = m_animator.Get()) {
        if (!keepDialog) animator->SetBool("Visible", false);
    }
    SetGestureVisible(false);
    if (m_dialog != nullptr) m_dialog->Hide(keepDialog);
    if (FTUEInputBlocker* blocker = m_inputBlocker.Get()) {
        blocker->GetGameObject().SetActive(false);
        blocker->ClearBgImage();
    }
    SetTouchInput(false);
    StopGestureTask();
}

// Calling this again restarts the wait from zero. ShowGesture reads the step anew when the wait
// ends, so the hint belongs to whichever step is current then, not the one that started the wait.
void FTUEUI::DelayedShowGesture() {
    if (m_currentStep == nullptr || m_currentStep->m_uiGesture == EFTUEGestureType::NONE) return;
    StopGestureTask();
    m_gesturePending = true;
    m_gestureTask = StartCoroutine(GestureAfter(*this, k_gestureDelaySeconds, [this] { ShowGesture(); }));
}

// Sets all four hint objects on every call, so the hint of an earlier gesture goes off without a
// separate reset. NONE switches all of them off.
void FTUEUI::ActivateHints(EFTUEGestureType gesture) {
    if (kiln::GameObject* tap = m_gestureTap.Get()) {
        tap->GetTransform().SetLocalEulerAngles({0, 0, GestureRotation(gesture)});
    }
    SetActive(m_gestureSwipe, gesture == EFTUEGestureType::Swipe);
    SetActive(m_gesturePinch, gesture == EFTUEGestureType::Pinch);
    SetActive(m_gestureTap, IsTap(gesture));
    SetActive(m_gestureTapScreen, gesture == EFTUEGestureType::TapScreen);
}

void FTUEUI::ShowGesture() {
    const FTUEStepConfig* step = m_currentStep;
    // Without a callback the step counts as visible.
    const bool visible = IsManagerStepVisible ? IsManagerStepVisible() : true;
    if (step == nullptr || step->m_uiGesture == EFTUEGestureType::NONE || !visible) {
        SetGestureVisible(false);
        return;
    }
    ActivateHints(step->m_uiGesture);
    if (AlignWithUITag* holder = m_gesturesParent.Get()) {
        // With no highlighted element to align to, the holder drops its earlier tag and returns to
        // its parent's origin.
        if (step->m_inputBlockerUITag.empty()) {
            holder->ClearTag();
            holder->GetGameObject().GetTransform().SetLocalPosition({0, 0, 0});
        } else {
            holder->SetCustomTag(step->m_inputBlockerUITag);
        }
    }
    // When this is called directly during a wait, the wait is cancelled so that it does not show
    // the hint a second time.
    StopGestureTask();
    SetGestureVisible(true);
}

// The current step is not read here. The blocker appears at once; the delay holds back only the
// gesture part.
void FTUEUI::ShowInputBlockerOutsideFTUE(const std::string& inputBlockerUiTag, bool shouldDarken,
                                         EFTUEGestureType gestureType, float delay,
                                         bool shouldBlockInputOutsideBounds, bool shouldShowTapIndicator) {
    IsShowingInputBlockerOutsideFTUE = true;
    SetTouchInput(true);
    if (m_dialog != nullptr) m_dialog->HideUI();
    if (FTUEInputBlocker* blocker = m_inputBlocker.Get()) {
        blocker->GetGameObject().SetActive(true);
        blocker->ShouldDarken(shouldDarken);
        blocker->SetCustomTag(inputBlockerUiTag);
        blocker->ToggleInputBlocking(shouldBlockInputOutsideBounds);
    }
    StopGestureTask();
    m_gesturePending = true;
    // The tag is captured by value because the callback runs after this call has returned, when
    // the caller's string may be gone.
    m_gestureTask = StartCoroutine(GestureAfter(*this, delay, [this, gestureType, inputBlockerUiTag, shouldShowTapIndicator] {
        ShowGestureOutsideFTUE(gestureType, inputBlockerUiTag, shouldShowTapIndicator);
    }));
    SetActive(m_tapToSkip, false);
}

// With NONE the four hint objects are off, but the holder still takes the tag and the animator's
// gesture state is still set.
void FTUEUI::ShowGestureOutsideFTUE(EFTUEGestureType gesture, const std::string& uiTag, bool shouldShowTapIndicator) {
    ActivateHints(gesture);
    for (const kiln::Ref<kiln::GameObject>& press : m_gestureTapPressObjects) SetActive(press, shouldShowTapIndicator);
    if (AlignWithUITag* holder = m_gesturesParent.Get()) holder->SetCustomTag(uiTag);
    StopGestureTask();
    SetGestureVisible(true);
}

void FTUEUI::HideUI() {
    if (m_dialog != nullptr) m_dialog->HideUI();
}

void FTUEUI::UpdateText() {
    if (m_dialog == nullptr) return;
    m_dialog->UpdateText();
    m_dialog->MessageStarted();
}

void FTUEUI::MessageStarted() {
    if (m_dialog != nullptr) m_dialog->MessageStarted();
}

void FTUEUI::MessageFinished() {
    if (m_dialog != nullptr) m_dialog->MessageFinished();
}

// Only the canvas is disabled, so the step, dialog and blocker keep their state until OnGameOnline
// enables it again. Without a current step neither handler touches the canvas.
void FTUEUI::OnGameOffline() {
    if (m_currentStep == nullptr) return;
    if (kiln::Canvas* canvas = m_canvas.Get()) canvas->SetEnabled(false);
}

void FTUEUI::OnGameOnline() {
    if (m_currentStep == nullptr) return;
    if (kiln::Canvas* canvas = m_canvas.Get()) canvas->SetEnabled(true);
}

}  // namespace pitlune
