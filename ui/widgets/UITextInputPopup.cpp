/*
 * Filters typed characters, checks the text's length and reports the outcome as a global event.
 * Awake installs the filter and a change listener on the field, and OnDataReceived then fills the
 * field from the payload; both a text change and new data lead to ValidateForm, which refreshes
 * the counter and the confirm button. The two closing methods route their event before calling
 * Close.
 */
#include "ui/widgets/UITextInputPopup.h"

#include "base/Format.h"
#include "base/Utf16.h"
#include "engine/ui/Selectable.h"
#include "foundation/utilities/QZInputValidation.h"
#include "ui/widgets/PopupParts.h"
#include "app/QZEventCode.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

UITextInputPopup::UITextInputPopup(const UITextInputPopup& other)
    : QuarnPopupBase<UITextInputPopupData>(other),
      m_inputField(other.m_inputField),
      m_confirmButton(other.m_confirmButton),
      m_titleTextPro(other.m_titleTextPro),
      m_charCountLabel(other.m_charCountLabel),
      m_valueChangedListener(other.m_valueChangedListener) {}

void UITextInputPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<UITextInputPopupData>::RemapReferences(remap);
    remap(m_inputField);
    remap(m_confirmButton);
    remap(m_titleTextPro);
    remap(m_charCountLabel);
}

void UITextInputPopup::Awake() {
    QuarnPopupBase<UITextInputPopupData>::Awake();
    QuarnInputField* field = Field();
    if (field == nullptr) return;
    // The filter runs after any validation the field already had.
    field->onValidateInput = [previous = field->onValidateInput](const std::string& text, int charIndex, char32_t c) {
        // A zero from the earlier validation means the character is refused, so the filter is
        // skipped; otherwise the filter sees the character as that validation returned it.
        if (previous) c = previous(text, charIndex, c);
        return c != 0 ? FilterInput(text, charIndex, c) : c;
    };
    // The copy constructor carries the listener id over. Removing that id before adding a new
    // listener keeps a repeated Awake from running ValidateForm twice per change.
    if (m_valueChangedListener != 0) field->onValueChanged.RemoveListener(m_valueChangedListener);
    m_valueChangedListener = field->onValueChanged.AddListener([this](const std::string&) { ValidateForm(); });
}

char32_t UITextInputPopup::FilterInput(const std::string&, int, char32_t addedChar) {
    if (addedChar <= 0xFFFF) return QZInputValidation::GetValidServerSearchableChar(static_cast<char16_t>(addedChar));
    // For example, U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00. Both halves must
    // pass, and the result is then the whole character or zero, never one half.
    const char32_t v = addedChar - 0x10000;
    const auto high = static_cast<char16_t>(0xD800 + (v >> 10));
    const auto low = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    const bool kept = QZInputValidation::GetValidServerSearchableChar(high) != 0 &&
                      QZInputValidation::GetValidServerSearchableChar(low) != 0;
    return kept ? addedChar : 0;
}

void UITextInputPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase<UITextInputPopupData>::OnDataReceived(data);
    if (QuarnInputField* field = Field()) {
        // The new limit is set before the text, so a previous payload's limit is not in force when
        // the text arrives.
        field->SetCharacterLimit(data->m_maxCharacters);
        field->SetText(data->m_text);
    }
    if (QuarnTextPro* title = m_titleTextPro.Get()) title->SetText(QuarnText::Localise(data->m_locKey));
    // Called directly because the limits may have changed even if the text has not.
    ValidateForm();
}

void UITextInputPopup::ValidateForm() {
    QuarnInputField* field = Field();
    // The length counts UTF-16 units, so a character beyond U+FFFF adds two.
    const int length = field != nullptr ? static_cast<int>(base::Utf16Length(field->GetText())) : 0;
    const int maxCharacters = m_data ? m_data->m_maxCharacters : 0;
    const int minCharacters = m_data ? m_data->m_minCharacters : 0;
    if (QuarnTextPro* counter = m_charCountLabel.Get()) counter->SetText(base::Format(k_counterFormat, length, maxCharacters));
    if (QuarnButton* confirm = m_confirmButton.Get()) {
        // Both bounds are inclusive: with limits 3 and 12, a three-letter text enables the button
        // and shows 3/12. Without data both limits are 0, so only an empty text passes.
        confirm->SetInteractable(minCharacters <= length && length <= maxCharacters);
    }
}

void UITextInputPopup::OnHasTransitionedIn() {
    QuarnPopupBase<UITextInputPopupData>::OnHasTransitionedIn();
    if (QuarnInputField* field = Field()) field->Select();
}

void UITextInputPopup::CloseAndSave() {
    QuarnInputField* field = Field();
    EventRouter::Global().RouteEvent(QZEventCode::TextInputCompleted,
                                     EventParameter(field != nullptr ? field->GetText() : std::string()));
    Close();
}

void UITextInputPopup::CloseWithoutSave() {
    EventRouter::Global().RouteEvent(QZEventCode::TextInputClosed);
    Close();
}

}  // namespace pitlune
