#pragma once
// The first-run overlay: presents a step on top of every screen with the guide's dialog, the
// input blocker that highlights one element (FTUEInputBlocker), a tap-to-skip area and animated
// gesture hints placed over the highlighted element. The first-run manager creates one instance
// on first need and keeps it across scene loads; tutorials, onboarding popups and home flows
// borrow it outside the first run (ShowInputBlockerOutsideFTUE) to highlight an element with a
// gesture hint and no dialog, and clear IsShowingInputBlockerOutsideFTUE and Hide(false) when
// done. Several screens read that mark before opening their own popups.
//
// The dialog view is reached through FTUEOverlayDialog. The game routes its network-offline and
// network-online events to OnGameOffline and OnGameOnline. Gesture hints wait on the unscaled
// clock, so a step that pauses the race still shows its hint.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "features/ftue/FTUEEnums.h"

#include <functional>
#include <string>
#include <vector>

namespace kiln {
class Canvas;
class GameObject;
class GraphicRaycaster;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class AlignWithUITag;
class FTUEInputBlocker;
class QuarnAnimatedUI;
class FTUEStepConfig;

// What the overlay asks of the guide's dialog view.
class FTUEOverlayDialog {
public:
    virtual ~FTUEOverlayDialog() = default;
    // One page per localisation key, in order, without parameters or callbacks.
    virtual void SetPages(const std::vector<std::string>& keys) = 0;
    virtual void SetUserHasActionToPerform(bool value) = 0;
    virtual void Show() = 0;
    virtual void Hide(bool keepDialog) = 0;
    // Hides the dialog's own UI only.
    virtual void HideUI() = 0;
    virtual void UpdateText() = 0;
    virtual void MessageStarted() = 0;
    virtual void MessageFinished() = 0;
};

class FTUEUI : public kiln::Component {
public:
    static constexpr float k_gestureDelaySeconds = 0.5f;

    FTUEUI() = default;
    FTUEUI(const FTUEUI& other)
        : kiln::Component(other), m_canvas(other.m_canvas), m_canvasRaycaster(other.m_canvasRaycaster),
          m_inputBlocker(other.m_inputBlocker), m_dialog(other.m_dialog), m_tapToSkip(other.m_tapToSkip),
          m_textBox(other.m_textBox), m_animator(other.m_animator), m_gesturesParent(other.m_gesturesParent),
          m_gestureTap(other.m_gestureTap), m_gestureTapPressObjects(other.m_gestureTapPressObjects),
          m_gestureTapAction(other.m_gestureTapAction), m_gestureSwipe(other.m_gestureSwipe),
          m_gesturePinch(other.m_gesturePinch), m_gestureTapScreen(other.m_gestureTapScreen) {}

    // Renders the canvas in screen space through the first-run layer's camera.
    void Awake() override;

    // The step shown (none clears it); the overlay does not own it.
    void SetStep(const FTUEStepConfig* step) { m_currentStep = step; }
    const FTUEStepConfig* CurrentStep() const { return m_currentStep; }
    void Show();
    void Hide(bool keepDialog);
    void UpdateCharacterAnim(const FTUEStepConfig& step);
    void PositionDialogueOnScreen();
    void DelayedShowGesture();
    void ShowGesture();
    void ShowInputBlockerOutsideFTUE(const std::string& inputBlockerUiTag, bool shouldDarken, EFTUEGestureType gestureType,
                                     float delay, bool shouldBlockInputOutsideBounds, bool shouldShowTapIndicator);
    void ShowGestureOutsideFTUE(EFTUEGestureType gesture, const std::string& uiTag, bool shouldShowTapIndicator);
    void HideUI();
    void UpdateText();
    void MessageStarted();
    void MessageFinished();
    void OnGameOffline();
    void OnGameOnline();

    FTUEInputBlocker* InputBlocker() const { return m_inputBlocker.Get(); }
    FTUEOverlayDialog* FTUEDialog() const { return m_dialog; }
    kiln::GameObject* TapToSkip() const { return m_tapToSkip.Get(); }
    kiln::RectTransform* TextBox() const { return m_textBox.Get(); }
    bool HasPendingGesture() const { return m_gesturePending; }

    // The tap hint's turn about the view axis, in degrees.
    static float GestureRotation(EFTUEGestureType gesture);

    bool IsShowingInputBlockerOutsideFTUE = false;
    // Whether the first-run manager's step is visible (gestures show only then).
    std::function<bool()> IsManagerStepVisible;

    // Template references.
    kiln::Ref<kiln::Canvas> m_canvas;
    kiln::Ref<kiln::GraphicRaycaster> m_canvasRaycaster;
    kiln::Ref<FTUEInputBlocker> m_inputBlocker;
    FTUEOverlayDialog* m_dialog = nullptr;
    kiln::Ref<kiln::GameObject> m_tapToSkip;
    kiln::Ref<kiln::RectTransform> m_textBox;
    kiln::Ref<QuarnAnimatedUI> m_animator;
    kiln::Ref<AlignWithUITag> m_gesturesParent;
    kiln::Ref<kiln::GameObject> m_gestureTap;
    std::vector<kiln::Ref<kiln::GameObject>> m_gestureTapPressObjects;
    kiln::Ref<kiln::GameObject> m_gestureTapAction;
    kiln::Ref<kiln::GameObject> m_gestureSwipe;
    kiln::Ref<kiln::GameObject> m_gesturePinch;
    kiln::Ref<kiln::GameObject> m_gestureTapScreen;

private:
    static kiln::Task GestureAfter(FTUEUI& self, float seconds, std::function<void()> show);
    void StopGestureTask();
    void SetTouchInput(bool on);
    void SetGestureVisible(bool on);
    // The hint objects for a gesture; the tap hint turned to its angle.
    void ActivateHints(EFTUEGestureType gesture);

    const FTUEStepConfig* m_currentStep = nullptr;
    kiln::Coroutine m_gestureTask;
    bool m_gesturePending = false;
};

}  // namespace pitlune
