// Reads arbitrary bytes as one club socket frame: the envelope, then the body through the club
// dispatcher (every failure is caught and logged there), and the same bytes as the club REST
// records and as every club REST reply the club manager decodes (search, look-up, create,
// update, join, leave, kick, promote, demote, the member lists, the inbox answers). Nothing may
// crash or leak; a body that does not convert is dropped.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/SocketLog.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/clubs/ClubSocketBodies.h"

#include <cstdint>
#include <string_view>

namespace {

class NullSocket : public Quarn::SocketNetwork::IGameSocket {
public:
    Quarn::SocketNetwork::GameSocketState State() const override {
        return Quarn::SocketNetwork::GameSocketState::CONNECTED;
    }
    bool HasError() const override { return false; }
    void Connect() override {}
    void ConnectAsync() override {}
    void Close() override {}
    void CloseAsync() override {}
    void SendText(std::string_view, std::string) override {}
};

template <typename T>
void ReadRest(std::string_view bytes) {
    try {
        (void)base::ReadWire<T>(bytes, "fuzz");
    } catch (const base::Exception&) {
    }
}

template <typename... Replies>
void ReadReplies(std::string_view bytes) {
    (ReadRest<Replies>(bytes), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Quarn::SocketNetwork::SocketLog::SetSink([](Quarn::SocketNetwork::SocketLogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pitlune::EventRouter router;
    NullSocket socket;
    auto handler = Quarn::Clubs::QZClubMessageHandlerFactory(router).CreateMessageHandler();
    if (auto container = Quarn::SocketNetwork::CreateMessagingContainer(bytes)) {
        handler->OnMessageReceived(socket, std::move(*container));
    }
    handler->Process();
    ReadRest<QZ::Clubs::QZClubSyncMessage>(bytes);
    ReadRest<QZ::Clubs::QZClubMember>(bytes);
    ReadRest<Quarn::Clubs::DTOs::ClubNotificationLogContinuationObject>(bytes);
    ReadReplies<PITLUNE_CLUB_REPLIES>(bytes);
    return 0;
}
