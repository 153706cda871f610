/*
 * Builds a whole chat client around two test servers and steps it frame by frame. The constructor
 * logs in at the backend, hands the issued token to the chat server fixture, and wires the real
 * managers to the rig's own clock, flags and recorders. A test then sets the flags, calls
 * AskAndOpen, and uses Run to advance frames until a condition holds. Chat events and the
 * notification answer travel over the global event router, which rigs alive at the same time would
 * share.
 */
#pragma once
// The chat against both fixtures, for the chat's end-to-end tests: the player logged in at the
// fixture backend (its chat routes with the player's chat state) over the real REST client on
// the headless host's virtual clock, the chat server fixture over TLS taking the token the
// backend issued, and the real chat manager over them; the game's club and age rule are
// settable.

#include "backend/api/testing/ApiRig.h"
#include "features/club_chat/chat/ClubChatDispatchers.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/club_chat/chat/ClubMemberCache.h"
#include "features/club_chat/chat/QZClubChatNetworkHandler.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/backend/FixtureChatRoutes.h"
#include "testing/clubsocket/ChatSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace chat_test {

using namespace Quarn::Clubs::Chat;
using pitlune::testing::ChatSocketFixture;
using pitlune::testing::FixtureChatRest;
using QZ::Clubs::GameSocketEndpoint;

// The ids used on the chat server's side. The backend gives the player an id of its own, kept in
// BackendRig::quarnId, and REST state has to be set under that one.
inline const char* const kClub = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
inline const char* const kPlayer = "00000000-0000-4000-8000-000000000007";
inline const char* const kOther = "00000000-0000-4000-8000-000000000008";

class FixedUrl : public IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

// Real monotonic time, unlike the rig's settable clock and the host's virtual one.
inline double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Both times are ISO 8601 text in UTC. The end-to-end tests use a blocked time in 2030 for a
// banned player and one in 2000 for a player who is not banned.
inline FixtureChatRest::PlayerState State(bool available, const char* rulesAccepted, const char* blocked) {
    FixtureChatRest::PlayerState state;
    state.available = available;
    state.rulesAccepted = rulesAccepted;
    state.blocked = blocked;
    return state;
}

// Member order matters: provider binds to *storage while the members are being initialised, and
// the reverse order of destruction takes the manager down before the objects it was given. The
// callbacks capture this, so a rig must stay where it was built.
struct BackendRig {
    pitlune::testing::ApiRig api;
    ChatSocketFixture fixture;
    std::string quarnId;
    std::shared_ptr<FixtureChatRest> chat;
    bool inClub = true;
    bool ageAllows = true;
    std::unique_ptr<GameSocketManager> sockets;
    ClubChatMessageHandlerFactory factory{pitlune::EventRouter::Global()};
    // Started coroutines are held and not run, so progress comes from the Update calls in Run.
    IdleScheduler scheduler;
    // Stands at noon UTC on 1 January 2026 until a test changes it; running frames does not move
    // it.
    SetClock clock;
    ChatEvents events;
    std::unique_ptr<ClubChatSocketManager> socket;
    std::unique_ptr<ClubChatMessagesStorage> storage = ClubChatMessagesStorage::MakeDefault(
        std::make_shared<QZClubChatMessagesPersistentStorage>(QZClubChatMessagesPersistentStorage::Save{}));
    QZClubChatMessagesProvider provider{*storage, std::make_shared<ClubMemberCache>()};
    ClubChatMessageHistorySynchroniser sync;
    std::vector<nlohmann::ordered_json> notificationRequests;
    std::unique_ptr<QZClubChatNotificationMessagesHandler> notes;
    QZClubChatNetworkHandler rest;
    FunctionCooldownCalculator cooldown = FunctionCooldownCalculator::Game();
    std::unique_ptr<ClubChatManager> manager;

    // The login has to come first, since both the player id and the token exist only after it.
    explicit BackendRig(const FixtureChatRest::PlayerState& state) {
        api.rest.backend.EnableGameSide();
        api.LogIn();
        quarnId = api.rest.backend.PlayerIds().back();
        chat = FixtureChatRest::Latest();
        // Set before any chat request goes out, so the first availability answer already reflects
        // the wanted state.
        chat->SetPlayer(quarnId, state);
        // One token serves twice: the fixture is told to accept it, and the socket's URL carries
        // it.
        const std::string token = api.rest.facade->UserToken();
        fixture.AcceptPlayer(token, kPlayer);
        // The one message in the server's history; a test that opens the chat finds exactly this
        // entry in storage.
        fixture.AddLogEntry(kClub, R"({"MessageId":"00000000-0000-4000-8000-000000000100","MessageTime":"2025-12-01T10:00:00Z","Content":"hello"})");
        GameWebSocketSettings settings;
        // The client has to trust the fixture's own certificate authority for the TLS handshake to
        // succeed.
        settings.caFile = fixture.Server().CaFile();
        sockets = std::make_unique<GameSocketManager>(settings);
        sockets->FillAvailableEndpoints({{GameSocketEndpoint::ClubChat, std::make_shared<FixedUrl>(fixture.Url(token, kClub))}});
        socket = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
            factory, *sockets, GameSocketEndpoint::ClubChat, scheduler, clock, Seconds, std::make_shared<RecordingLogger>(),
            ClubChatSocketManager::Settings{});
        // Requests to the club side are only recorded and reported as sent. No answer follows
        // until a test calls AnswerNotifications.
        notes = pitlune::EventSubscriberDisposable::Create<QZClubChatNotificationMessagesHandler>(
            *storage, provider, sync, [this](int32_t, const nlohmann::ordered_json& body) {
                notificationRequests.push_back(body);
                return true;
            },
            clock, std::make_shared<RecordingLogger>(), ClubChatManagerConfig{});
        // The club and age callbacks read the flags at each call, so a test may change them after
        // construction.
        manager = pitlune::EventSubscriberDisposable::Create<ClubChatManager>(
            ClubChatManager::Collaborators{*storage, rest, *socket,
                                           ClubStateProvider{[this] { return inClub; }, [] { return base::Guid::Parse(kClub); }},
                                           *notes, sync, provider, clock, cooldown, scheduler, std::make_shared<RecordingLogger>(),
                                           ChatBanSave{}, [this] { return ageAllows; }},
            ClubChatManagerConfig{});
    }
    // Frames of the host's clock; the chat socket's manager and the socket manager run in each.
    bool Run(const std::function<bool()>& done, double virtualSeconds = 60.0) {
        return api.rest.RunUntil(
            [&] {
                sockets->Update(0.016f);
                socket->Update();
                // A met condition is not enough while REST requests are still queued. A condition
                // that is always false runs the full virtual time, which is how tests show that
                // nothing happened.
                return done() && api.rest.facade->NumRequestsQueued() == 0;
            },
            virtualSeconds);
    }
    size_t Sent(const std::string& path) const { return api.rest.backend.RequestsTo(path).size(); }
    // The club side's answer to the initial batch's notification request: an empty page.
    void AnswerNotifications() {
        auto message = std::make_shared<Quarn::Clubs::ServerResponses::NotificationHistoryMessage>();
        message->Message = std::make_shared<Quarn::Clubs::DTOs::ClubNotificationLogContinuationObject>();
        // Gives the page an empty list, which differs from a page with no list at all.
        message->Message->Logs.emplace();
        pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Network_ReceivedMoreNotificationHistory,
                                                  pitlune::EventParameter(message));
    }
    // Asks the backend for the chat's availability and, once it answered, opens what the gate allows.
    void AskAndOpen() {
        manager->RefreshServiceAvailabilityStatus();
        // Expects exactly one availability request in the rig's lifetime, so a second call on the
        // same rig would time out here. A failed assertion leaves only this function; the calling
        // test carries on.
        ASSERT_TRUE(Run([&] { return Sent("api/game/chat/availability") == 1; }));
        manager->OpenSocketConnection();
    }
};

}  // namespace chat_test
