/*
 * Holds a line of UTF-8 text and edits it from the host's typed characters while the field is
 * focused. Update splits the typed string into code points and sends them to Append, DeleteBack or
 * the submit step, while SetText and a new limit go through Set. The label and placeholder are
 * refreshed before onValueChanged is raised, so a listener finds them up to date. Positions are
 * byte offsets into the text, but the character limit counts UTF-16 units.
 */
#include "engine/ui/InputField.h"

#include "base/Utf16.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace kiln {

namespace {
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000); }
std::size_t Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }
}  // namespace

// m_focused is left out, so a copy starts unfocused whatever the state of the source.
InputField::InputField(const InputField& other)
    : Selectable(other), onValueChanged(other.onValueChanged), onEndEdit(other.onEndEdit), onSubmit(other.onSubmit),
      onValidateInput(other.onValidateInput), m_text(other.m_text), m_characterLimit(other.m_characterLimit),
      m_validation(other.m_validation), m_textComponent(other.m_textComponent), m_placeholder(other.m_placeholder) {}

void InputField::RemapReferences(const ReferenceRemap& remap) {
    Selectable::RemapReferences(remap);
    remap(m_textComponent);
    remap(m_placeholder);
}

char32_t InputField::Validate(CharacterValidation validation, const std::string& text, int pos, char32_t c) {
    switch (validation) {
        case CharacterValidation::None:
            return c;
        case CharacterValidation::Integer:
            if (IsDigit(c)) return c;
            return c == U'-' && pos == 0 && text.find('-') == std::string::npos ? c : 0;
        case CharacterValidation::Decimal:
            if (IsDigit(c)) return c;
            if (c == U'-') return pos == 0 && text.find('-') == std::string::npos ? c : 0;
            return c == U'.' && text.find('.') == std::string::npos ? c : 0;
        case CharacterValidation::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c) ? c : 0;
        case CharacterValidation::Name: {
            // A byte, not a whole character: enough to spot a space or an apostrophe, since the
            // bytes of a multi-byte UTF-8 character never equal ASCII. At the start it counts as a
            // space, which refuses a leading apostrophe.
            const char previous = pos > 0 && static_cast<std::size_t>(pos) <= text.size() ? text[static_cast<std::size_t>(pos) - 1] : ' ';
            if (IsLetter(c)) return c;
            if (c == U' ') return pos > 0 && previous != ' ' ? c : 0;
            return c == U'\'' && previous != ' ' && previous != '\'' && pos > 0 ? c : 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsDigit(c) || IsAsciiLetter(c)) return c;
            if (c == U'@') return text.find('@') == std::string::npos ? c : 0;
            static constexpr std::u32string_view kAllowed = U"!#$%&'*+-/=?^_`{|}~.";
            return kAllowed.find(c) != std::u32string_view::npos ? c : 0;
        }
    }
    return 0;
}

void InputField::Append(char32_t character) {
    if (character == 0 || character == U'\n' || character == U'\r' || character == U'\b') return;
    const int pos = static_cast<int>(m_text.size());
    char32_t c = Validate(m_validation, m_text, pos, character);
    // The callback sees a character that passed the built-in rule; what it returns is not
    // validated again, just measured against the limit.
    if (c != 0 && onValidateInput) c = onValidateInput(m_text, pos, c);
    if (c == 0) return;
    // With a limit of 3 and "ab" in the field, a character from 0x10000 up takes 2 units and is
    // refused, as 2 + 2 > 3.
    if (m_characterLimit > 0 && base::Utf16Length(m_text) + Units(c) > static_cast<std::size_t>(m_characterLimit)) return;
    base::AppendUtf8(m_text, c);
    UpdateLabel();
    onValueChanged.Invoke(m_text);
}

void InputField::DeleteBack() {
    if (m_text.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so "é", stored as C3 A9,
    // goes as a whole.
    std::size_t end = m_text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80) --end;
    m_text.erase(end);
    UpdateLabel();
    onValueChanged.Invoke(m_text);
}

void InputField::Set(std::string_view text, bool notify) {
    std::string accepted;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = base::DecodeUtf8(text, pos);
        // Checked against what has been accepted so far, not the raw input: under Integer, "1-2"
        // becomes "12". onValidateInput is not called on this path.
        const char32_t valid = Validate(m_validation, accepted, static_cast<int>(accepted.size()), c);
        if (valid == 0) continue;
        if (m_characterLimit > 0 && base::Utf16Length(accepted) + Units(valid) > static_cast<std::size_t>(m_characterLimit)) break;
        base::AppendUtf8(accepted, valid);
    }
    if (accepted == m_text) return;
    m_text = std::move(accepted);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::SetCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    // Going through Set also checks the kept text against the current validation, which
    // SetCharacterValidation does not do by itself.
    if (m_characterLimit > 0) Set(base::TruncateToUtf16Length(m_text, static_cast<std::size_t>(m_characterLimit)), true);
}

void InputField::SetTextComponent(RichTextLabel* label) {
    m_textComponent = label;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_placeholder = placeholder;
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (RichTextLabel* label = m_textComponent.Get()) {
        label->SetRichText(false);
        label->SetText(m_text);
    }
    if (Graphic* placeholder = m_placeholder.Get()) placeholder->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_focused = true;
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the event, so a listener that disables or deselects the field does not raise
    // onEndEdit again.
    m_focused = false;
    onEndEdit.Invoke(m_text);
}

void InputField::Update() {
    if (!m_focused) return;
    const std::string typed = GetEngine().GetInput().GetInputString();
    std::size_t pos = 0;
    // Focus is tested per character because a submit or a listener can end the editing: after
    // "ab\ncd" the "cd" is dropped unless a listener focuses the field again.
    while (m_focused && pos < typed.size()) {
        const char32_t c = base::DecodeUtf8(typed, pos);
        if (c == U'\b') {
            DeleteBack();
        } else if (c == U'\n' || c == U'\r') {
            onSubmit.Invoke(m_text);
            DeactivateInputField();
        } else {
            Append(c);
        }
    }
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) { ActivateInputField(); }

void InputField::OnSelect(BaseEventData& data) {
    Selectable::OnSelect(data);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& data) {
    DeactivateInputField();
    Selectable::OnDeselect(data);
}

// Ending the edit here raises onEndEdit for a field that is disabled while in use.
void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace kiln
