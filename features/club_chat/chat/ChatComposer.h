#pragma once
// The chat's composer over the on-screen keyboard. It keeps the typed text between openings.
// Every frame, while a keyboard is open and visible, characters of the refused Unicode categories
// are dropped from its text (and the text written back); when it reports done the filtered text
// is sent. A send that does not go out (the socket is closed) keeps the text for the next
// opening, logged; cancelling or losing the focus keeps it too. Main thread only. Tests script
// the keyboard (testing/ScriptedKeyboard.h).

#include "app/core/QZLogger.h"
#include "engine/Keyboard.h"
#include "features/club_chat/chat/ClubChatTextFilters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Quarn::Clubs::Chat {

using kiln::KeyboardOpener;
using kiln::KeyboardStatus;

class ChatComposer {
public:
    // Sends a text; true when it went out.
    using Send = std::function<bool(const std::string& text)>;

    ChatComposer(KeyboardOpener open, Send send, std::shared_ptr<IClubChatMessageTextFilter> filter,
                 std::shared_ptr<pitlune::ILogger> logger)
        : m_open(std::move(open)), m_send(std::move(send)), m_filter(std::move(filter)), m_logger(std::move(logger)) {}

    void OpenKeyboard(int32_t maxMessageLength);
    // One frame's poll of the open keyboard.
    void Update();

    const std::string& ChatMessageText() const { return m_chatMessageText; }
    bool IsKeyboardOpen() const { return m_keyboard != nullptr; }

private:
    KeyboardOpener m_open;
    Send m_send;
    std::shared_ptr<IClubChatMessageTextFilter> m_filter;
    std::shared_ptr<pitlune::ILogger> m_logger;
    std::shared_ptr<kiln::IKeyboard> m_keyboard;
    std::string m_chatMessageText;
};

// The characters of the text that pass the input validation's Unicode categories.
std::string WithValidCharacters(const std::string& text);

}  // namespace Quarn::Clubs::Chat
