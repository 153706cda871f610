/*
 * Runs the narrator overlays: ShowAt hands the message and blocker settings to the dialog handler,
 * places the tag rectangle and shows both the dialog and the borrowed first-run overlay. OnClick
 * undoes this and closes. m_flag is true between the two, and the services slot supplies the
 * first-run overlay, which is looked up anew each time and may be null.
 */
#include "features/ftue/TutorialOverlays.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/ftue/FTUEUI.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UICameraController.h"

#include <utility>

namespace pitlune {
namespace {

// A local static is built on first use, so Get works before Set and then returns empty services.
TutorialOverlayServices& TutorialOverlayServicesSlot() {
    static TutorialOverlayServices services;
    return services;
}

FTUEUI* TutorialOverlayFtueOverlay() {
    const auto& find = TutorialOverlayServices::Get().ftueOverlay;
    return find ? find() : nullptr;
}

}  // namespace

void TutorialOverlayServices::Set(TutorialOverlayServices services) { TutorialOverlayServicesSlot() = std::move(services); }
const TutorialOverlayServices& TutorialOverlayServices::Get() { return TutorialOverlayServicesSlot(); }


void UITutorialsOverlayFTUEDialogHandler::Setup(const std::string& localisationKey, bool shouldDarkenScreen,
                                                float displayHighlightDelay, bool shouldBlockInput) {
    // The settings are stored even when the dialog is missing, because Show reads them for the
    // blocker.
    m_shouldDarkenScreen = shouldDarkenScreen;
    m_displayHighlightDelay = displayHighlightDelay;
    m_shouldBlockInput = shouldBlockInput;
    if (UIFTUEDialog* dialog = m_dialog.Get()) {
        UIFTUEDialog::Step step;
        step.LocalisationKey = localisationKey;
        dialog->ReplaceSteps({std::move(step)});
    }
}

void UITutorialsOverlayFTUEDialogHandler::Show() {
    UIFTUEDialogHandler::Show();
    if (FTUEUI* overlay = TutorialOverlayFtueOverlay()) {
        // NONE asks for the blocker without a gesture hint. The delay therefore does not hold back
        // the blocker: with 2.0 it appears at once and only the gesture step runs two seconds
        // later.
        overlay->ShowInputBlockerOutsideFTUE(m_tutorialOverlayUITag, m_shouldDarkenScreen, EFTUEGestureType::NONE,
                                             m_displayHighlightDelay, m_shouldBlockInput, false);
    }
}

// Hides this handler's dialog only; the first-run overlay's blocker is released separately, as
// OnClick does.
void UITutorialsOverlayFTUEDialogHandler::Hide(bool keepDialog) {
    if (UIFTUEDialog* dialog = m_dialog.Get()) dialog->Hide(keepDialog);
}

void UITutorialOverlayBase::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_tagTransform);
    remap(m_dialogTransform);
    remap(m_animator);
    remap(m_ftueHandler);
}

// Resets the flag, so a ShowAt made before this point would no longer count as showing.
void UITutorialOverlayBase::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SetBool(k_visibleState, false);
    m_flag = false;
}

void UITutorialOverlayBase::ShowAt(const std::string& localisationKey, bool shouldDarkenScreen, bool shouldBlockInput,
                                   float displayHighlightDelay, kiln::Vector2 anchorMin, kiln::Vector2 anchorMax,
                                   kiln::Vector2 anchoredPosition, kiln::Vector2 sizeDelta, kiln::Vector2 pivot) {
    UITutorialsOverlayFTUEDialogHandler* handler = m_ftueHandler.Get();
    if (handler != nullptr) handler->Setup(localisationKey, shouldDarkenScreen, displayHighlightDelay, shouldBlockInput);
    // The tag is placed between Setup and Show, so the rectangle is already at its spot when the
    // blocker is told to follow it.
    if (kiln::RectTransform* tag = m_tagTransform.Get()) tag->SetLayout(anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot);
    if (handler != nullptr) handler->Show();
    m_flag = true;
}

void UITutorialOverlayBase::OnClick() {
    if (FTUEUI* overlay = TutorialOverlayFtueOverlay()) {
        // The mark is cleared separately because the overlay's Hide does not do it.
        overlay->IsShowingInputBlockerOutsideFTUE = false;
        overlay->Hide(false);
    }
    if (UITutorialsOverlayFTUEDialogHandler* handler = m_ftueHandler.Get()) handler->Hide(false);
    m_flag = false;
    Close();
}

void UITutorialsOverlay::OnEnable() {
    UITutorialOverlayBase::OnEnable();
    const auto& canvases = RootCanvases();
    // Only the first root canvas gets the first-run camera; with no canvases nothing changes.
    kiln::Canvas* first = canvases.empty() ? nullptr : canvases.front().Get();
    if (first != nullptr) first->SetWorldCamera(UICameraControllerFTUE::Camera());
}

}  // namespace pitlune
