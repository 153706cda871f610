#pragma once
// A one-line text entry popup: a character counter ("<b>n</b>/max", n in UTF-16 code units),
// a minimum and maximum length that gate the confirm button, and the server-search character
// filter on every typed character. The result leaves as a game event: TextInputCompleted with
// the text, or TextInputClosed. Callers subscribe to both before opening
// PopupNames::TextInputPopup.

#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <functional>
#include <string>

namespace kiln {
class Button;
class Text;
}  // namespace kiln

namespace pitlune {

// The single-line input field the popup drives. Per-character validators are chained: each
// gets the text so far, the insertion index and the typed character (UTF-16) and returns the
// character to insert, or the null character to drop the keystroke.
class ITextInputField {
public:
    using Validator = std::function<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;

    virtual ~ITextInputField() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string text) = 0;
    virtual void SetCharacterLimit(int limit) = 0;
    virtual void AddValidator(Validator validator) = 0;
    // Focus, which raises the device keyboard.
    virtual void Select() = 0;
};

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

    // Designer data: m_inputField is a component implementing ITextInputField.
    kiln::Ref<kiln::Component> m_inputField;
    kiln::Ref<QuarnButton> m_confirmButton;
    kiln::Ref<QuarnTextPro> m_titleTextPro;
    kiln::Ref<QuarnText> m_charCountLabel;

private:
    ITextInputField* Field() const;
    static char16_t FilterInput(const std::string& text, int charIndex, char16_t addedChar);
};

}  // namespace pitlune
