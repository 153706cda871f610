/*
 * Lets a player type a creator code and apply it. While the keyboard is visible, each update
 * filters its text, cuts it to the limit and writes the result back, so the stored code and the
 * shown text agree. Confirming closes the keyboard and hands the code to the apply service, whose
 * answer either closes the popup or switches it to the invalid state.
 */
#include "features/store/ui/CreatorCodePopup.h"

#include "base/Utf16.h"
#include "foundation/CodeUnitClasses.h"
#include "foundation/utilities/QZInputValidation.h"

namespace pitlune::store {

std::string DevadCodeFilter::FilterText(const std::string& text) {
    if (text.empty()) return {};
    m_stringBuilder.clear();
    // Characters are judged one UTF-16 unit at a time, so a character made of a surrogate pair is
    // tested as two halves.
    for (char16_t unit : base::ToUtf16(text))
        if (QZInputValidation::HasValidUnicodeCategory(unit) && !CodeUnitClasses::IsWhiteSpace(unit))
            m_stringBuilder.push_back(unit);
    return base::ToUtf8(m_stringBuilder);
}

void UIDevadCreatorCodePopup::OnHasTransitionedIn() {
    m_open = true;
    if (m_services.reportShown) m_services.reportShown();
}

void UIDevadCreatorCodePopup::OnFeatureStatusChanged(bool enabled) {
    if (!enabled) Close();
}

void UIDevadCreatorCodePopup::SetEnteredCode(std::string code) {
    // The keyboard's limit is held here too, whatever the platform's keyboard lets through.
    m_enteredCode = std::string(base::TruncateToUtf16Length(code, k_devadCreatorCodeCharLimit));
}

void UIDevadCreatorCodePopup::OpenKeyboard() {
    if (!m_services.openKeyboard) return;
    // The service may return no keyboard; Update then does nothing.
    m_touchScreenKeyboard = m_services.openKeyboard(m_enteredCode);
    if (m_touchScreenKeyboard) m_touchScreenKeyboard->SetCharacterLimit(k_devadCreatorCodeCharLimit);
}

void UIDevadCreatorCodePopup::Update() {
    if (!m_touchScreenKeyboard) return;
    const auto status = m_touchScreenKeyboard->GetStatus();
    if (status == ITouchScreenKeyboard::Status::Visible) {
        SetEnteredCode(m_codeFilter.FilterText(m_touchScreenKeyboard->Text()));
        m_touchScreenKeyboard->SetText(m_enteredCode);
    } else if (status == ITouchScreenKeyboard::Status::Done) {
        m_touchScreenKeyboard.reset();
    }
}

void UIDevadCreatorCodePopup::OnConfirmButtonPressed() {
    // Closed first, so that Update cannot change the code while it is being applied.
    CloseKeyboard();
    // With nothing to send the popup returns to entry, which also clears an earlier invalid-code
    // display.
    if (m_enteredCode.empty() || !m_services.applyCode) {
        SwitchState(State::Entry);
        return;
    }
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    m_services.applyCode(
        m_enteredCode,
        [this] {
            if (m_services.loadingPopup) m_services.loadingPopup(false);
            Close();
        },
        [this](int32_t) {
            if (m_services.loadingPopup) m_services.loadingPopup(false);
            SwitchState(State::InvalidCode);
        });
}

void UIDevadCreatorCodePopup::SwitchState(State state) {
    m_state = state;
    // All three flags are written on each switch, so at most one is true.
    m_animator.SmartSetBool("IsEntryState", state == State::Entry);
    m_animator.SmartSetBool("IsValidCode", state == State::ValidCode);
    m_animator.SmartSetBool("IsInvalidCode", state == State::InvalidCode);
}

void UIDevadCreatorCodePopup::CloseKeyboard() {
    if (!m_touchScreenKeyboard) return;
    m_touchScreenKeyboard->Deactivate();
    m_touchScreenKeyboard.reset();
}

void UIDevadCreatorCodePopup::Close() {
    CloseKeyboard();
    m_open = false;
    if (m_services.close) m_services.close();
}

}  // namespace pitlune::store
