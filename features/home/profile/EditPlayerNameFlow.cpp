/*
 * Walks a name change through its states, where most steps first check that the state is the one
 * they expect. A submitted name goes from EnterNewName to Validating, the answer leads to
 * Confirmation or TryAgain, and a successful change ends in Finished. The fee from the validation
 * answer is kept and decides which payment checks ConfirmNameChange makes. Both requests carry
 * callbacks wrapped by Guarded, so replacing the shared token cuts off the answers to earlier
 * requests.
 */
#include "features/home/profile/EditPlayerNameFlow.h"

#include "base/JsonWire.h"
#include "base/Utf16.h"
#include "foundation/utilities/QZInputValidation.h"

namespace pitlune {

// The weak pointer expires when the flow is destroyed or m_token is replaced, and it is tested
// before the captured this is used.
template <typename F>
auto EditPlayerNameFlow::Guarded(F f) {
    return [weak = std::weak_ptr<int>(m_token), this, f](auto&&... args) {
        if (weak.expired()) return;
        (this->*f)(std::forward<decltype(args)>(args)...);
    };
}

void EditPlayerNameFlow::Open(const std::string& currentName) {
    m_currentName = currentName;
    m_input = currentName;
    m_state = State::EnterNewName;
    // A fresh token drops answers still pending from an earlier opening, which could otherwise
    // change the state just reset.
    m_token = std::make_shared<int>(0);
}

bool EditPlayerNameFlow::ValidateForm() const {
    const auto length = static_cast<int64_t>(base::Utf16Length(m_input));
    // Both limits are inclusive: with limits of 3 and 12, lengths 3 and 12 pass while 2 and 13
    // fail.
    return m_input != m_currentName && length >= m_minChars && length <= m_maxChars;
}

char16_t EditPlayerNameFlow::FilterInput(char16_t addedChar) {
    return QZInputValidation::GetValidServerSearchableChar(addedChar);
}

void EditPlayerNameFlow::SubmitNameForValidation() {
    if (!ValidateForm() || m_state != State::EnterNewName) return;
    m_state = State::Validating;
    // Validating is already set here, so a missing service must move on to TryAgain or the popup
    // would wait for an answer nobody sends.
    if (!m_services.ValidateName) return OnRequestFailed();
    m_services.ValidateName(m_input, Guarded(&EditPlayerNameFlow::OnNameValidation),
                            Guarded(&EditPlayerNameFlow::OnRequestFailed));
}

void EditPlayerNameFlow::OnNameValidation(const PlayerNameChangeValidationResponse& answer) {
    if (m_state != State::Validating) return;
    m_fee = answer.fee;
    if (answer.status == ChangeNameStatus::Success) {
        m_state = State::Confirmation;
        return;
    }
    m_state = State::TryAgain;
    // A profane name is an expected refusal with its own text and no error log; other refusals
    // share the general text and are logged.
    if (answer.status == ChangeNameStatus::ProfanityFailure) {
        m_tryAgainDescription = k_profanityDescription;
        return;
    }
    m_tryAgainDescription = k_failDescription;
    if (m_services.LogError) {
        m_services.LogError("Player Name Change Validation Failed: " + std::string(base::WireEnumName(answer.status)));
    }
}

void EditPlayerNameFlow::ConfirmNameChange() {
    if (m_state != State::Confirmation) return;
    // Without the flag service, purchasing counts as allowed. When it is off, a fee of 0 still
    // passes, while a fee of 50 stops here with the state left at Confirmation.
    const bool purchasing = !m_services.InGameCurrencyPurchasingEnabled || m_services.InGameCurrencyPurchasingEnabled();
    if (m_fee > 0 && !purchasing) {
        if (m_services.Log) {
            m_services.Log("Name Change prohibited due to InGameCurrencyPurchasingEnabled feature flag set to false.");
        }
        if (m_services.ShowPurchasingUnavailable) m_services.ShowPurchasingUnavailable();
        return;
    }
    // A fee below 1 is always affordable; otherwise the mini store opens and the popup waits here.
    if (m_fee >= 1 && !(m_services.ValidateCurrencyMiniStore && m_services.ValidateCurrencyMiniStore(m_fee))) return;
    if (!m_services.ChangeName) return OnRequestFailed();
    m_services.ChangeName(m_input, Guarded(&EditPlayerNameFlow::OnNameChanged),
                          Guarded(&EditPlayerNameFlow::OnRequestFailed));
}

void EditPlayerNameFlow::OnNameChanged(const PlayerNameChangeResponse& answer) {
    // The state stays at Confirmation while the change request runs, so that is what its answer
    // must find.
    if (m_state != State::Confirmation) return;
    if (answer.status != ChangeNameStatus::Success) {
        m_state = State::TryAgain;
        m_tryAgainDescription = k_failDescription;
        if (m_services.LogError) {
            m_services.LogError("Player Name Change Failed: " + std::string(base::WireEnumName(answer.status)));
        }
        return;
    }
    m_state = State::Finished;
    if (m_services.MarkFreeNameChangeUsedAndSave) m_services.MarkFreeNameChangeUsedAndSave();
    if (m_services.LogPlayerNameChanged) m_services.LogPlayerNameChanged();
    if (m_fee > 0 && m_services.LogCurrencySpent) m_services.LogCurrencySpent(m_fee, "SocialNameChangeFee");
}

void EditPlayerNameFlow::OnRequestFailed() {
    m_state = State::TryAgain;
    m_tryAgainDescription = k_failDescription;
}

void EditPlayerNameFlow::TryAgain() {
    // The input is left as it was, so the player edits the refused name instead of typing a new
    // one.
    if (m_state == State::TryAgain) m_state = State::EnterNewName;
}

}  // namespace pitlune
