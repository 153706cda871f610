/*
 * Keeps the player on a retry prompt until the backend is connected again or the prompt is
 * dismissed. Retry either succeeds at once or locks the buttons and starts a timed wait, while the
 * connection event can end that wait early; both successful routes meet in ConnectionSuccess. The
 * event handler captures this popup, so its subscription is dropped on closing and again on
 * destruction.
 */
#include "ui/widgets/UINoNetworkPopup.h"

#include "backend/rest/QuarnBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/PopupParts.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

UINoNetworkPopup::UINoNetworkPopup(const UINoNetworkPopup& other)
    : QuarnPopupBase<UINoNetworkPopupData>(other),
      m_retryText(other.m_retryText),
      m_retryButton(other.m_retryButton),
      m_cancelButton(other.m_cancelButton),
      m_cancelText(other.m_cancelText) {}

void UINoNetworkPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<UINoNetworkPopupData>::RemapReferences(remap);
    remap(m_retryText);
    remap(m_retryButton);
    remap(m_cancelButton);
    remap(m_cancelText);
}

void UINoNetworkPopup::OnDestroy() {
    m_connectionHandle.Unsubscribe();
    QuarnPopupBase<UINoNetworkPopupData>::OnDestroy();
}

void UINoNetworkPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase<UINoNetworkPopupData>::OnDataReceived(data);
    PopupParts::SetKeyText(m_retryText.Get(), data->m_retryButtonText);
    if (QuarnButton* cancel = m_cancelButton.Get()) {
        // With one button the cancel object is hidden and its label is left untouched. The unlock
        // clears a lock that an earlier wait may have left.
        cancel->GetGameObject().SetActive(!data->m_isOneButton);
        cancel->SetInteractable(true);
    }
    if (!data->m_isOneButton) PopupParts::SetKeyText(m_cancelText.Get(), data->m_cancelButtonText);
}

void UINoNetworkPopup::OnWillTransitionIn() {
    // Dropping the old handle first means a repeated opening still leaves one live subscription.
    m_connectionHandle.Unsubscribe();
    if (QuarnBackend* backend = WidgetServices::Backend()) {
        m_connectionHandle =
            backend->ConnectionStateChanged.Subscribe([this](bool connected) { OnConnectionStateChanged(connected); });
    }
    // ConnectionSuccess stops the wait before it can unlock anything, so a reused popup may arrive
    // here with retry still disabled.
    if (QuarnButton* retry = m_retryButton.Get()) retry->SetInteractable(true);
}

void UINoNetworkPopup::OnWillTransitionOut() { m_connectionHandle.Unsubscribe(); }

void UINoNetworkPopup::Cancel(kiln::GameObject* source) {
    // The action is copied out before the base closes the popup, so it no longer depends on m_data
    // when it runs last.
    const auto action = m_data ? m_data->CancelAction : nullptr;
    QuarnScreenBase::Cancel(source);
    if (action) action();
}

void UINoNetworkPopup::OnBackButton() {
    // Unlike in Cancel, the payload's action runs before the base handler here.
    PopupParts::RunBackAction(m_data);
    QuarnScreenBase::OnBackButton();
}

void UINoNetworkPopup::Retry() {
    QuarnBackend* backend = WidgetServices::Backend();
    if (WidgetServices::IsInternetAvailable() && backend != nullptr && backend->IsConnected()) {
        ConnectionSuccess();
        return;
    }
    SetButtonsInteractable(false);
    StartCoroutine(WaitForInternet());
}

void UINoNetworkPopup::SetButtonsInteractable(bool interactable) {
    if (QuarnButton* retry = m_retryButton.Get()) retry->SetInteractable(interactable);
    if (QuarnButton* cancel = m_cancelButton.Get()) cancel->SetInteractable(interactable);
}

// With the default 30 seconds and frames of 0.5 seconds, the loop runs 60 times before unlocking.
// A timeout of zero or less skips the loop and unlocks without waiting for a frame.
kiln::Task UINoNetworkPopup::WaitForInternet() {
    // Counted in real seconds (each frame's unscaled time), so the lock lasts as long at any
    // frame rate and whatever the time scale.
    float remaining = m_data ? m_data->m_timeout : UINoNetworkPopupData::k_defaultTimeout;
    while (remaining > 0.0f) {
        co_await kiln::WaitForNextFrame();
        remaining -= GetEngine().GetTime().GetUnscaledDeltaTime();
    }
    SetButtonsInteractable(true);
}

void UINoNetworkPopup::OnConnectionStateChanged(bool connected) {
    if (connected) ConnectionSuccess();
}

void UINoNetworkPopup::ConnectionSuccess() {
    // Ends a pending WaitForInternet, which would otherwise re-enable the buttons of a popup that
    // is closing.
    StopAllCoroutines();
    const auto action = m_data ? m_data->ConfirmAction : nullptr;
    Close();
    if (action) action();
}

}  // namespace pitlune
