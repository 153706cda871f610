// Reads arbitrary bytes as one chat socket frame: the envelope through the chat message handler
// into the chat manager and its storage (every server payload type), and, when the first byte
// is '#', the rest as the body of a club notification page into the notification handler.
// Nothing may crash or leak; a body that does not convert is dropped.
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/socket/SocketLog.h"
#include "wire/clubs/SocketBodyReader.h"

#include <cstdint>
#include <string_view>

namespace {

using namespace Quarn::Clubs::Chat;

// Drops each task and hands back an empty coroutine handle, so work the chat manager gives the
// scheduler never runs. What an input does is therefore over by the time its call returns, with
// nothing left to resume during a later input.
class DroppingScheduler : public pitlune::ICoroutineScheduler {
public:
    kiln::Coroutine Start(kiln::Task) override { return {}; }
    void Stop(kiln::Coroutine) override {}
};

// A fixed UTC time, so code that asks this provider for the time gets the same answer on each
// replay of an input.
class Clock : public pitlune::ICurrentTimeProvider {
public:
    base::DateTime Now() const override { return base::DateTime(2026, 1, 1, base::DateTimeKind::Utc); }
};

class NullLogger : public pitlune::ILogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
    void LogException(const std::exception&) override {}
};

// Reports the socket as closed, not connected, yet ready to connect, and refuses each send with
// false. The manager therefore runs its failed-send paths and no frame leaves the process.
class NullSocketManager : public IChatSocketManager {
public:
    bool SocketClosed() const override { return true; }
    void StartUpdateRoutine() override {}
    bool ReadyToConnect() const override { return true; }
    bool SocketConnected() const override { return false; }
    void OpenSocketConnection() override {}
    void CloseSocketConnection() override {}
    bool SendSocketMessage(int32_t, const ChatPayload&) override { return false; }
    void OnSocketMessageReceived() override {}
    void SetReconnectHook(std::function<void()>) override {}
    void Dispose() override {}
};

// Invokes neither the success nor the failure callback, so a request started by an input stays
// unanswered and cannot call back into the chat later.
class NullNetwork : public IClubChatNetworkHandler {
public:
    void GetServiceAvailability(SuccessCallback<ChatAvailabilityResponse>, FailureCallback) override {}
    void GetTermsAndConditionsText(SuccessCallback<ChatTermsAndConditionsResponse>, FailureCallback) override {}
    void AcceptTermAndConditions(SuccessCallback<ClubChatPlayerDataResponse>, FailureCallback) override {}
    void MutePlayer(const base::Guid&, SuccessCallback<ClubChatPlayerDataResponse>, FailureCallback) override {}
    void UnmutePlayer(const base::Guid&, SuccessCallback<ClubChatPlayerDataResponse>, FailureCallback) override {}
    void ReportMessage(const base::Guid&, const std::string&, base::DateTime, const base::Guid&, ClubChatReportType,
                       std::function<void()>, FailureCallback) override {}
    void BlockPlayer(const base::Guid&, const base::Guid&, base::DateTime, std::function<void()>, FailureCallback) override {}
};

// Unlike the socket manager above, this one claims to be connected and free of errors. It only
// stands in as the source of the frame passed to the message handler.
class NullSocket : public Quarn::SocketNetwork::IGameSocket {
public:
    Quarn::SocketNetwork::GameSocketState State() const override { return Quarn::SocketNetwork::GameSocketState::CONNECTED; }
    bool HasError() const override { return false; }
    void Connect() override {}
    void ConnectAsync() override {}
    void Close() override {}
    void CloseAsync() override {}
    void SendText(std::string_view, std::string) override {}
};

// The order of the members matters. Later ones are built from references to earlier ones: the
// provider needs the storage, the notification handler needs both plus the synchroniser, and the
// manager needs nearly all of them. Destruction runs in reverse, so the manager goes before
// anything it refers to.
struct Chat {
    Clock clock;
    DroppingScheduler scheduler;
    NullSocketManager socket;
    NullNetwork network;
    FunctionCooldownCalculator cooldown = FunctionCooldownCalculator::Game();
    std::unique_ptr<ClubChatMessagesStorage> storage = ClubChatMessagesStorage::MakeDefault(
        std::make_shared<QZClubChatMessagesPersistentStorage>(QZClubChatMessagesPersistentStorage::Save{}));
    QZClubChatMessagesProvider provider{*storage, std::make_shared<ClubMemberCache>()};
    ClubChatMessageHistorySynchroniser sync;
    std::unique_ptr<QZClubChatNotificationMessagesHandler> notes =
        pitlune::EventSubscriberDisposable::Create<QZClubChatNotificationMessagesHandler>(
            *storage, provider, sync, nullptr, clock, std::make_shared<NullLogger>(), ClubChatManagerConfig{});
    std::unique_ptr<ClubChatManager> manager = pitlune::EventSubscriberDisposable::Create<ClubChatManager>(
        ClubChatManager::Collaborators{*storage, network, socket, ClubStateProvider{}, *notes, sync, provider, clock,
                                       cooldown, scheduler, std::make_shared<NullLogger>(), ChatBanSave{}, ChatAgeGate{}},
        ClubChatManagerConfig{});
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once, on the first input, and comes before the chat below so
    // that log lines written while the chat is built are discarded too.
    static const bool quiet = [] {
        Quarn::SocketNetwork::SocketLog::SetSink([](Quarn::SocketNetwork::SocketLogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    // One chat serves the whole run, so messages stored by one input are still there for the next.
    // A failure may depend on earlier inputs and not show when its input is replayed alone.
    static Chat chat;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes.front() == '#') {
        // The club socket's reader takes the body out of an envelope, as on the club socket.
        const auto envelope = Quarn::SocketNetwork::CreateMessagingContainer(
            "{\"MessageId\":1,\"MessageType\":1009,\"Message\":" + std::string(bytes.substr(1)) + "}");
        // The bytes after '#' are pasted in unescaped: "#{}" gives a Message of {}, while "#{"
        // leaves the envelope malformed. Without an envelope nothing has reached the storage, so
        // skipping the size checks below is harmless.
        if (!envelope) return 0;
        try {
            // The handler call shares this try block, so a base::Exception from either the
            // conversion or the handler drops the page. Exceptions of other types escape and end
            // the run.
            auto page = pitlune::clubs::ReadSocketBody<Quarn::Clubs::ServerResponses::NotificationHistoryMessage>(
                envelope->messageJToken, "fuzz");
            chat.notes->OnNotificationHistory(pitlune::ClubEventCode::Network_ReceivedMoreNotificationHistory,
                                              pitlune::EventParameter(page));
        } catch (const base::Exception&) {
        }
    } else {
        NullSocket socket;
        // A new handler for each input keeps anything it still holds from one frame out of the
        // next.
        auto handler = ClubChatMessageHandlerFactory(pitlune::EventRouter::Global()).CreateMessageHandler();
        if (auto container = Quarn::SocketNetwork::CreateMessagingContainer(bytes)) {
            handler->OnMessageReceived(socket, std::move(*container));
        }
        // Runs even when no container was made, which also covers processing with nothing
        // received.
        handler->Process();
    }
    // Stops the shared chat from growing through a long run. The check comes after the input is
    // handled: 1000 messages stay, 1001 are all cleared.
    if (chat.storage->ChatMessages().size() > 1000) chat.storage->ClearAll();
    if (chat.storage->NotificationMessages().size() > 1000) chat.storage->ClearNotifications();
    return 0;
}
