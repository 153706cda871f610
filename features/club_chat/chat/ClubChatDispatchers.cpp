/*
 * Builds the outgoing side of the chat on one socket interface. The three factories differ only in
 * the function that turns their data into a string and in the message kind; the shared template
 * frames the result and passes the socket's answer back. ChatTextComposer sits on the text
 * dispatcher and uses that answer to clear or keep the typed text. Dispatchers hold the socket by
 * reference, so it must outlive them.
 */
#include "features/club_chat/chat/ClubChatDispatchers.h"

#include "base/Utf16.h"
#include "features/club_chat/chat/ClubChatNotificationMessagesHandler.h"
#include "foundation/utilities/QZInputValidation.h"

namespace Quarn::Clubs::Chat {

std::unique_ptr<ClubChatClientMessageDispatcher<std::string>> MakeTextDispatcher(ISocketMessageDispatcher& socket) {
    return std::make_unique<ClubChatClientMessageDispatcher<std::string>>(
        socket, [](const std::string& text) { return text; }, QZChatMessageType::Text);
}

std::unique_ptr<ClubChatClientMessageDispatcher<EmoteCode>> MakeEmoteDispatcher(ISocketMessageDispatcher& socket) {
    // The code travels as decimal text: EmojiAngry becomes "3", which ParseEmote reads back as 3.
    return std::make_unique<ClubChatClientMessageDispatcher<EmoteCode>>(
        socket, [](const EmoteCode& code) { return std::to_string(static_cast<int32_t>(code)); }, QZChatMessageType::Emote);
}

std::unique_ptr<ClubChatClientMessageDispatcher<ShareLoadoutMessageModel>> MakeLoadoutDispatcher(
    ISocketMessageDispatcher& socket, std::function<int32_t()> maxMessageLength, std::shared_ptr<pitlune::ILogger> logger) {
    return std::make_unique<ClubChatClientMessageDispatcher<ShareLoadoutMessageModel>>(
        socket,
        [maxMessageLength, logger](const ShareLoadoutMessageModel& model) {
            const std::string text = ShareLoadoutMessageModel::SerialiseCompressed(model);
            // Read at each send. Without a function the limit is 0, so every non-empty text counts
            // as too long and is logged.
            const int32_t limit = maxMessageLength ? maxMessageLength() : 0;
            if (text.empty() || static_cast<int64_t>(text.size()) > limit) {
                if (logger) {
                    logger->LogError("Failed to compress loadout model in " + std::to_string(limit) +
                                     " symbols. Compressed serialised model: " + text);
                }
            }
            return text;
        },
        QZChatMessageType::Loadout);
}

// Answers null after logging when no model could be made, so callers must test the result.
std::shared_ptr<ShareLoadoutMessageModel> MakeSharedLoadout(const pitlune::TeamLoadoutData& loadout,
                                                            pitlune::ILogger& logger) {
    auto model = ShareLoadoutMessageModel::MakeModel(loadout);
    if (!model) logger.LogError("Can't share a loadout with an empty slot.");
    return model;
}

bool ClubChatMoreHistoryMessageDispatcher::SendMessage(const MoreHistoryMessage& message) {
    return m_socket.SendSocketMessage(10002, HistoryRequestBody(message.MaxMessages, message.SearchStart, message.Token));
}

std::string ChatTextComposer::FilterCharacters(const std::string& text) {
    std::u16string kept;
    // The category test sees one UTF-16 unit at a time, so a character stored as a surrogate pair
    // is judged as two separate halves.
    for (const char16_t c : base::ToUtf16(text)) {
        if (pitlune::QZInputValidation::HasValidUnicodeCategory(c)) kept.push_back(c);
    }
    return base::ToUtf8(kept);
}

const std::string& ChatTextComposer::OnTyped(const std::string& keyboardText) {
    if (!keyboardText.empty()) m_chatMessageText = FilterCharacters(keyboardText);
    return m_chatMessageText;
}

bool ChatTextComposer::OnDone(const std::string& keyboardText) {
    // Characters are dropped before the text is censored, and the empty test looks at the final
    // result.
    const std::string text = m_filter.CensorText(FilterCharacters(keyboardText));
    if (text.empty()) {
        m_chatMessageText.clear();
        return false;
    }
    if (!m_dispatcher.SendMessage(text)) {
        // What is kept is the filtered and censored text, not the raw keyboard input.
        m_chatMessageText = text;
        if (m_logger) m_logger->LogWarning("The chat is not connected: the message was kept to send again.");
        return false;
    }
    m_chatMessageText.clear();
    return true;
}

}  // namespace Quarn::Clubs::Chat
