/*
 * Carries the track-profiles popup from its opening to the opener's callback. The handler gets its
 * messages before the transition in, the dialog starts after it, and each tap moves the dialog on.
 * OnFinished records the result, gives the borrowed first-run overlay back and calls Close.
 */
#include "features/ftue/OnboardingPopups.h"

#include "features/ftue/FTUEUI.h"
#include "features/ftue/UIFTUEDialog.h"

#include <utility>

namespace pitlune {

void UITrackProfilesOnboardingPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<UITrackProfilesOnboardingPopupData>::RemapReferences(remap);
    remap(m_dialogHandler);
}

void UITrackProfilesOnboardingPopup::OnWillTransitionIn() {
    QuarnPopupBase<UITrackProfilesOnboardingPopupData>::OnWillTransitionIn();
    UITrackProfilesOnboardingDialogHandler* handler = m_dialogHandler.Get();
    // A popup opened without data falls back to the Speed messages.
    if (handler != nullptr) handler->Setup(m_data ? m_data->SeriesStrongStat : ECarStat::Speed);
}

void UITrackProfilesOnboardingPopup::OnHasTransitionedIn() {
    QuarnPopupBase<UITrackProfilesOnboardingPopupData>::OnHasTransitionedIn();
    UITrackProfilesOnboardingDialogHandler* handler = m_dialogHandler.Get();
    if (UIFTUEDialog* dialog = handler != nullptr ? handler->m_dialog.Get() : nullptr) dialog->Show();
}

void UITrackProfilesOnboardingPopup::OnWillTransitionOut() {
    QuarnPopupBase<UITrackProfilesOnboardingPopupData>::OnWillTransitionOut();
    if (m_data) m_data->OnPopupClosedCallback = nullptr;
}

void UITrackProfilesOnboardingPopup::OnClick() {
    UITrackProfilesOnboardingDialogHandler* handler = m_dialogHandler.Get();
    if (UIFTUEDialog* dialog = handler != nullptr ? handler->m_dialog.Get() : nullptr) dialog->Next();
}

void UITrackProfilesOnboardingPopup::OnFinished() {
    const OnboardingDialogServices& services = OnboardingDialogServices::Get();
    if (services.trackProfileOnboardingCompleted) services.trackProfileOnboardingCompleted();
    if (FTUEUI* overlay = services.ftueOverlay ? services.ftueOverlay() : nullptr) {
        // Cleared here because the overlay's Hide leaves this mark set, and other screens read it
        // before opening their popups.
        overlay->IsShowingInputBlockerOutsideFTUE = false;
        overlay->Hide(false);
    }
    Close();
}

void UITrackProfilesOnboardingPopup::Close() {
    // The callback is taken out before the base Close because OnWillTransitionOut drops the one in
    // the data.
    std::function<void()> callback = m_data ? std::move(m_data->OnPopupClosedCallback) : std::function<void()>{};
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; a second
    // Close then finds nothing to run.
    if (m_data) m_data->OnPopupClosedCallback = nullptr;
    QuarnPopupBase<UITrackProfilesOnboardingPopupData>::Close();
    if (callback) callback();
}

}  // namespace pitlune
