#include "features/club_chat/chat/ChatComposer.h"

#include "base/Utf16.h"
#include "foundation/utilities/QZInputValidation.h"

namespace Quarn::Clubs::Chat {

std::string WithValidCharacters(const std::string& text) {
    const std::u16string units = base::ToUtf16(text);
    std::u16string kept;
    kept.reserve(units.size());
    for (char16_t unit : units) {
        if (pitlune::QZInputValidation::HasValidUnicodeCategory(unit)) kept.push_back(unit);
    }
    return base::ToUtf8(kept);
}

void ChatComposer::OpenKeyboard(int32_t maxMessageLength) {
    if (m_open) m_keyboard = m_open(m_chatMessageText, maxMessageLength, true);
}

void ChatComposer::Update() {
    if (!m_keyboard) return;
    const std::string text = m_keyboard->Text();
    switch (m_keyboard->Status()) {
        case KeyboardStatus::Visible: {
            if (text.empty()) return;
            m_chatMessageText = WithValidCharacters(text);
            if (m_chatMessageText != text) m_keyboard->SetText(m_chatMessageText);
            return;
        }
        case KeyboardStatus::Done: {
            m_chatMessageText.clear();
            m_keyboard.reset();
            if (text.empty()) return;
            // A done in the frame of the last keystroke has not been cleaned yet.
            const std::string valid = WithValidCharacters(text);
            const std::string filtered = m_filter ? m_filter->CensorText(valid) : valid;
            if (filtered.empty()) return;
            if (!m_send || !m_send(filtered)) {
                // The socket is not open: the text waits for the next opening instead of being lost.
                m_chatMessageText = valid;
                if (m_logger) m_logger->LogWarning("The chat message was not sent; it is kept for the next try.");
            }
            return;
        }
        case KeyboardStatus::Canceled:
        case KeyboardStatus::LostFocus:
            // The keyboard is gone; what was typed waits for the next opening.
            m_keyboard.reset();
            return;
    }
}

}  // namespace Quarn::Clubs::Chat
