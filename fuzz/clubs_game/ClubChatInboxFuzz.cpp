// Reads arbitrary bytes as the club chat's REST replies and socket bodies and as the clubs
// inbox sync and gift claim replies. Nothing may crash or leak; a page's next request carries
// the page's token unchanged.
#include "base/Exceptions.h"
#include "base/JsonDocument.h"
#include "base/JsonText.h"
#include "base/JsonWireReader.h"
#include "wire/clubs/ClubChatRecords.h"
#include "wire/clubs/ClubChatSocketBodies.h"
#include "wire/clubs/ClubInboxRecords.h"
#include "wire/clubs/SocketBodyReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Only whether the read survives matters, so the record is discarded. A base::Exception counts as
// a normal refusal; other exceptions escape and end the run.
template <typename T>
void ReadRest(std::string_view bytes) {
    try {
        (void)base::ReadWire<T>(bytes, "fuzz");
    } catch (const base::Exception&) {
    }
}

// Turns a failed conversion into null, so callers test one value for both a refused and an absent
// body.
template <typename T>
std::shared_ptr<T> ReadSocket(const std::optional<base::JsonText>& body) {
    try {
        return pitlune::clubs::ReadSocketBody<T>(body, "fuzz");
    } catch (const base::Exception&) {
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quarn::Clubs::Chat::ServerResponses;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each read starts again from the raw bytes, so a refusal by one record type does not keep the
    // others from running.
    ReadRest<QZChatAvailabilityResponse>(bytes);
    ReadRest<QZClubChatLogResponse>(bytes);
    ReadRest<Quarn::Clubs::Chat::DTOs::ClubChatLogContinuationObject>(bytes);
    ReadRest<QZInboxSyncResponse>(bytes);
    ReadRest<QZClaimClubmateGiftResponse>(bytes);
    std::optional<base::JsonText> body;
    try {
        body = base::JsonText::FromValue(base::JsonDocument::Parse(bytes, "fuzz").Root());
    } catch (const base::Exception&) {
        // Text that is not JSON has no body to offer the socket readers, so the input ends here.
        return 0;
    }
    (void)ReadSocket<BadClientRequestMessage>(body);
    (void)ReadSocket<ChatMessage>(body);
    (void)ReadSocket<GameWideChatMessage>(body);
    if (const auto history = ReadSocket<ChatHistoryMessage>(body); history && history->Message) {
        const auto next = MoreHistoryMessage::After(*history->Message, 20);
        // Both sides must agree: a page with a token must give a next request, and a page without
        // one must give null. Either mismatch aborts.
        if ((next != nullptr) != (history->Message->Token != nullptr)) std::abort();
        if (next) (void)next->ToBodyJson();
    }
    return 0;
}
