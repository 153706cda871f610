#pragma once
// The single-line input field. Clicking (or selecting) it while interactable focuses it; while
// focused it takes the text the host types for the frame (Input::TypeText): characters are
// added one by one, "\b" deletes the last one, "\n" submits (onSubmit, then onEndEdit) and
// ends the editing. Each added character passes the character validation, then the field's
// onValidateInput (which may change it, or refuse it by returning 0), then the character
// limit, counted in UTF-16 code units as the backend counts lengths. The text is shown in the
// text component with rich text off: what the player types is shown exactly as typed.

#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <functional>
#include <string>

namespace kiln {

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    // (text so far, the place the character goes, the character) -> the character to add, or 0.
    using OnValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    InputField() = default;
    InputField(const InputField& other);

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    UIEvent<const std::string&> onSubmit;
    OnValidateInput onValidateInput;

    const std::string& GetText() const { return m_text; }
    // Validated and cut to the limit like typed text; a change raises onValueChanged.
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    // 0: no limit. Shortens the current text when it is longer.
    int GetCharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);
    CharacterValidation GetCharacterValidation() const { return m_validation; }
    void SetCharacterValidation(CharacterValidation validation) { m_validation = validation; }
    RichTextLabel* GetTextComponent() const { return m_textComponent.Get(); }
    void SetTextComponent(RichTextLabel* label);
    // Shown while the text is empty.
    Graphic* GetPlaceholder() const { return m_placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool IsFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Adds one character as typing does (validation, onValidateInput, limit).
    void Append(char32_t character);

    void Update() override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void OnDisable() override;
    void RemapReferences(const ReferenceRemap& remap) override;

    // The built-in validation of one character at a place of the text; 0 when refused.
    static char32_t Validate(CharacterValidation validation, const std::string& text, int pos, char32_t c);

private:
    void Set(std::string_view text, bool notify);
    void UpdateLabel();
    void DeleteBack();

    std::string m_text;
    int m_characterLimit = 0;
    CharacterValidation m_validation = CharacterValidation::None;
    Ref<RichTextLabel> m_textComponent;
    Ref<Graphic> m_placeholder;
    bool m_focused = false;
};

}  // namespace kiln
