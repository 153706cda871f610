#pragma once
// A one-line text entry popup: a character counter ("<b>n</b>/max", n in UTF-16 code units),
// a minimum and maximum length that gate the confirm button, and the server-search character
// filter on every typed character. The result leaves as a game event: TextInputCompleted with
// the text, or TextInputClosed. Callers subscribe to both before opening
// PopupNames::TextInputPopup.

#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnGatedControls.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <functional>
#include <string>

namespace pitlune {

class UITextInputPopupData : public QuarnPopupData {
public:
    std::string m_text;
    int m_minCharacters = 0;
    int m_maxCharacters = 0;
    // The localisation key of the header, as its key text.
    std::string m_locKey;
};

class UITextInputPopup : public QuarnPopupBase<UITextInputPopupData> {
public:
    using Data = UITextInputPopupData;
    static constexpr const char* k_counterFormat = "<b>{0}</b>/{1}";

    UITextInputPopup() = default;
    UITextInputPopup(const UITextInputPopup& other);

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    void OnHasTransitionedIn() override;
    // Also run when the field's text changes.
    void ValidateForm();
    // The confirm button's click, and the dismiss.
    void CloseAndSave();
    void CloseWithoutSave();

    // Designer data.
    kiln::Ref<QuarnInputField> m_inputField;
    kiln::Ref<QuarnButton> m_confirmButton;
    kiln::Ref<QuarnTextPro> m_titleTextPro;
    kiln::Ref<QuarnTextPro> m_charCountLabel;  // "<b>{length}</b>/{maximum}": a rich-text label

private:
    QuarnInputField* Field() const { return m_inputField.Get(); }
    // Refuses what the server's search cannot take; a character outside the basic plane is
    // judged by its two UTF-16 halves.
    static char32_t FilterInput(const std::string& text, int charIndex, char32_t addedChar);

    uint32_t m_valueChangedListener = 0;
};

}  // namespace pitlune
