/*
 * Builds the client's outgoing chat bodies as JSON text by hand, so the keys keep the order of the
 * string literals. After turns a received history page into the next request, which ToBodyJson
 * then writes out.
 */
#include "wire/clubs/ClubChatSocketBodies.h"

#include "base/JsonWireText.h"
#include "base/JsonWriter.h"

namespace Quarn::Clubs::Chat::ServerResponses {

namespace {

// The quotes must come from AppendString, since no caller adds them around a text; an absent text
// becomes a bare null.
void AppendText(std::string& out, const base::WireText& text) {
    if (text) {
        base::json_detail::AppendString(out, *text);
    } else {
        out += "null";
    }
}

}  // namespace

std::string ClientChatMessage::ToBodyJson() const {
    std::string out = "{\"Content\":";
    AppendText(out, Content);
    out += ",\"MessageType\":" + std::to_string(MessageType) + "}";
    return out;
}

std::string MoreHistoryMessage::ToBodyJson() const {
    std::string out = "{\"MaxMessages\":" + std::to_string(MaxMessages) + ",\"SearchStart\":\"";
    base::AppendWireDateTime(out, SearchStart);
    out += "\",\"Token\":";
    // The key is written even without a token, with null as its value.
    if (Token) {
        out += "{\"NextPartitionKey\":";
        AppendText(out, Token->NextPartitionKey);
        out += ",\"NextRowKey\":";
        AppendText(out, Token->NextRowKey);
        out += ",\"NextTableName\":";
        AppendText(out, Token->NextTableName);
        out += "}";
    } else {
        out += "null";
    }
    return out + "}";
}

std::shared_ptr<MoreHistoryMessage> MoreHistoryMessage::After(const DTOs::ClubChatLogContinuationObject& page,
                                                              int32_t maxMessages) {
    // Null here ends the paging, so a caller must test the result before using it.
    if (!page.Token) return nullptr;
    auto next = std::make_shared<MoreHistoryMessage>();
    next->MaxMessages = maxMessages;
    next->SearchStart = page.SearchStart;
    next->Token = page.Token;
    return next;
}

}  // namespace Quarn::Clubs::Chat::ServerResponses
