#include "ui/widgets/UITextInputPopup.h"

#include "base/Format.h"
#include "base/Utf16.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/utilities/QZInputValidation.h"
#include "ui/widgets/PopupParts.h"
#include "app/QZEventCode.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

UITextInputPopup::UITextInputPopup(const UITextInputPopup& other)
    : QuarnPopupBase<UITextInputPopupData>(other),
      m_inputField(other.m_inputField),
      m_confirmButton(other.m_confirmButton),
      m_titleTextPro(other.m_titleTextPro),
      m_charCountLabel(other.m_charCountLabel) {}

void UITextInputPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<UITextInputPopupData>::RemapReferences(remap);
    remap(m_inputField);
    remap(m_confirmButton);
    remap(m_titleTextPro);
    remap(m_charCountLabel);
}

ITextInputField* UITextInputPopup::Field() const { return dynamic_cast<ITextInputField*>(m_inputField.Get()); }

void UITextInputPopup::Awake() {
    QuarnPopupBase<UITextInputPopupData>::Awake();
    if (ITextInputField* field = Field()) field->AddValidator(&UITextInputPopup::FilterInput);
}

char16_t UITextInputPopup::FilterInput(const std::string&, int, char16_t addedChar) {
    return QZInputValidation::GetValidServerSearchableChar(addedChar);
}

void UITextInputPopup::OnDataReceived(const std::shared_ptr<Data>& data) {
    QuarnPopupBase<UITextInputPopupData>::OnDataReceived(data);
    PopupParts::FillTitleAndBody(*this, *data);
    if (ITextInputField* field = Field()) {
        field->SetCharacterLimit(data->m_maxCharacters);
        field->SetText(data->m_text);
    }
    if (QuarnTextPro* title = m_titleTextPro.Get()) title->SetText(WidgetServices::Localise(data->m_locKey));
    ValidateForm();
}

void UITextInputPopup::ValidateForm() {
    ITextInputField* field = Field();
    const int length = field != nullptr ? static_cast<int>(base::Utf16Length(field->GetText())) : 0;
    const int maxCharacters = m_data ? m_data->m_maxCharacters : 0;
    const int minCharacters = m_data ? m_data->m_minCharacters : 0;
    if (QuarnText* counter = m_charCountLabel.Get()) counter->SetText(base::Format(k_counterFormat, length, maxCharacters));
    if (QuarnButton* confirm = m_confirmButton.Get()) {
        confirm->SetInteractable(minCharacters <= length && length <= maxCharacters);
    }
}

void UITextInputPopup::OnHasTransitionedIn() {
    QuarnPopupBase<UITextInputPopupData>::OnHasTransitionedIn();
    if (ITextInputField* field = Field()) field->Select();
}

void UITextInputPopup::CloseAndSave() {
    ITextInputField* field = Field();
    EventRouter::Global().RouteEvent(QZEventCode::TextInputCompleted,
                                     EventParameter(field != nullptr ? field->GetText() : std::string()));
    Close();
}

void UITextInputPopup::CloseWithoutSave() {
    EventRouter::Global().RouteEvent(QZEventCode::TextInputClosed);
    Close();
}

}  // namespace pitlune
