/*
 * Takes an account deletion from the warning to the restart, one button press or frame update at a
 * time. Accepting the warning creates a random code and opens a number pad, which Update polls
 * until the entry is done; a matching code enables the confirm button, and that button sends the
 * request. The loading popup and the in-progress flag go up before the request and come down on
 * success and failure alike.
 */
#include "features/home/account/AccountDeletionFlow.h"

#include <algorithm>

namespace pitlune {

namespace {
void Call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

// The keyboard platform and the random generator are held by reference and must outlive the flow.
// A code length below 1 is raised to 1, so a generated code is never empty.
AccountDeletionFlow::AccountDeletionFlow(Services services, IKeyboardPlatform& keyboards, std::mt19937& random,
                                         int32_t codeLength, std::string dataDeletionFormUrl)
    : m_services(std::move(services)),
      m_keyboards(keyboards),
      m_random(random),
      m_codeLength(std::max(1, codeLength)),
      m_dataDeletionFormUrl(std::move(dataDeletionFormUrl)) {}

void AccountDeletionFlow::OnWillTransitionIn() {
    m_isAssociatedWithApple = m_services.IsAssociatedWithApple && m_services.IsAssociatedWithApple();
    m_confirmed = false;
    m_verified = false;
    ++m_resetTriggers;
    m_confirmInteractable = false;
    m_successfullyDeletedAccount = false;
    m_codeEntryText.clear();
}

void AccountDeletionFlow::OnWarningPromptYesButtonPressed() {
    m_confirmed = true;
    std::uniform_int_distribution<int> digit(0, 9);
    m_verificationString.clear();
    // Built as text, so leading zeros count: a length of 4 can give "0472".
    for (int32_t i = 0; i < m_codeLength; ++i) m_verificationString.push_back(static_cast<char>('0' + digit(m_random)));
    OpenKeyboard();
}

void AccountDeletionFlow::OpenKeyboard() { m_keyboard = m_keyboards.OpenNumberPad(m_codeEntryText, m_codeLength); }

void AccountDeletionFlow::Update() {
    if (!m_keyboard || m_keyboard->Text().empty()) return;
    switch (m_keyboard->CurrentStatus()) {
        case IOnScreenKeyboard::Status::Visible: {
            std::string digits;
            for (char c : m_keyboard->Text()) {
                if (c >= '0' && c <= '9') digits.push_back(c);
            }
            // With a length of 4, "12a456" is filtered to "12456" and cut to "1245". The
            // keyboard's text is written back only when it differs.
            if (digits.size() > static_cast<std::size_t>(m_codeLength)) digits.resize(static_cast<std::size_t>(m_codeLength));
            m_codeEntryText = digits;
            if (digits != m_keyboard->Text()) m_keyboard->SetText(std::move(digits));
            return;
        }
        case IOnScreenKeyboard::Status::Done: {
            const std::string entered = m_codeEntryText;
            m_codeEntryText.clear();
            // The old keyboard is released before Verify, because a wrong code opens a new one
            // into the same member; a reset afterwards would drop it.
            m_keyboard.reset();
            Verify(entered);
            return;
        }
        case IOnScreenKeyboard::Status::Canceled:
        case IOnScreenKeyboard::Status::LostFocus:
            return;
    }
}

void AccountDeletionFlow::Verify(const std::string& entered) {
    if (!entered.empty() && entered == m_verificationString) {
        m_confirmInteractable = true;
        return;
    }
    OpenKeyboard();
}

void AccountDeletionFlow::OnDeleteAccountConfirmButtonPressed() {
    if (!m_confirmInteractable || m_successfullyDeletedAccount) return;
    // Cleared before the request, so a second press while it is running does not send another.
    m_confirmInteractable = false;
    Call(m_services.OpenLoadingPopup);
    if (m_services.SetAccountDeletionInProgress) m_services.SetAccountDeletionInProgress(true);
    // A missing delete service takes the failure path, which lowers the flag and closes the
    // loading popup opened just above.
    if (!m_services.DeleteUser) return OnDeleteFailed();
    // The token dies with the flow, so an answer that arrives after its destruction is ignored
    // instead of using a dangling this.
    std::weak_ptr<int> alive = m_token;
    m_services.DeleteUser(
        [this, alive](const std::string& id) {
            if (!alive.expired()) OnDeleted(id);
        },
        [this, alive] {
            if (!alive.expired()) OnDeleteFailed();
        });
}

void AccountDeletionFlow::OnDeleted(const std::string& quarnId) {
    if (m_services.SetAccountDeletionInProgress) m_services.SetAccountDeletionInProgress(false);
    Call(m_services.CloseLoadingPopup);
    if (m_services.CopyQuarnId) m_services.CopyQuarnId(quarnId);
    if (m_services.LogAccountDeleted) m_services.LogAccountDeleted(quarnId);
    m_verified = true;
    m_successfullyDeletedAccount = true;
    Call(m_services.AbandonAllRequests);
    // The wipe runs now so that a kill before Restart cannot bring the deleted account back.
    Call(m_services.WipeDeletedAccount);
}

void AccountDeletionFlow::OnDeleteFailed() {
    if (m_services.SetAccountDeletionInProgress) m_services.SetAccountDeletionInProgress(false);
    Call(m_services.CloseLoadingPopup);
    Call(m_services.ClosePopup);
}

void AccountDeletionFlow::OnRequestDataDeletionButtonPressed() {
    if (m_services.OpenBrowser && !m_dataDeletionFormUrl.empty()) m_services.OpenBrowser(m_dataDeletionFormUrl);
}

void AccountDeletionFlow::OnRestartButtonPressed() {
    Call(m_successfullyDeletedAccount ? m_services.RestartAfterDeletion : m_services.RestartSession);
}

}  // namespace pitlune
