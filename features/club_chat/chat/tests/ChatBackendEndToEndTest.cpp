// The chat against both fixtures: the fixture backend's chat routes answer the chat's REST
// calls over the real REST client (logged in, on the headless host's virtual clock), the chat
// server fixture takes the socket over TLS with the token the backend issued. The player's chat
// state on the backend (availability, rules, ban) and the game's club and age rule decide, by
// the gate's table, whether the availability reply opens the socket; the message menu's mute,
// report and rules go to the backend, and a report the backend refuses keeps the menu open.

#include "backend/api/testing/ApiRig.h"
#include "features/club_chat/chat/ChatMessageMenu.h"
#include "features/club_chat/chat/ClubChatDispatchers.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ClubChatMessageHandler.h"
#include "features/club_chat/chat/ClubMemberCache.h"
#include "features/club_chat/chat/QZClubChatNetworkHandler.h"
#include "features/club_chat/chat/tests/ChatTestSupport.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "testing/backend/FixtureChatRoutes.h"
#include "testing/clubsocket/ChatSocketFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;
using pitlune::testing::ChatSocketFixture;
using pitlune::testing::FixtureChatRest;
using QZ::Clubs::GameSocketEndpoint;

const char* const kClub = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
const char* const kPlayer = "00000000-0000-4000-8000-000000000007";
const char* const kOther = "00000000-0000-4000-8000-000000000008";

class FixedUrl : public IWebsocketServerDetails {
public:
    explicit FixedUrl(std::string url) : m_url(std::move(url)) {}
    std::string Url() const override { return m_url; }

private:
    std::string m_url;
};

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

FixtureChatRest::PlayerState State(bool available, const char* rulesAccepted, const char* blocked) {
    FixtureChatRest::PlayerState state;
    state.available = available;
    state.rulesAccepted = rulesAccepted;
    state.blocked = blocked;
    return state;
}

struct BackendRig {
    pitlune::testing::ApiRig api;
    ChatSocketFixture fixture;
    std::string quarnId;
    std::shared_ptr<FixtureChatRest> chat;
    bool inClub = true;
    bool ageAllows = true;
    std::unique_ptr<GameSocketManager> sockets;
    ClubChatMessageHandlerFactory factory{pitlune::EventRouter::Global()};
    IdleScheduler scheduler;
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

    explicit BackendRig(const FixtureChatRest::PlayerState& state) {
        api.rest.backend.EnableGameSide();
        api.LogIn();
        quarnId = api.rest.backend.PlayerIds().back();
        chat = FixtureChatRest::Latest();
        chat->SetPlayer(quarnId, state);
        const std::string token = api.rest.facade->UserToken();
        fixture.AcceptPlayer(token, kPlayer);
        fixture.AddLogEntry(kClub, R"({"MessageId":"00000000-0000-4000-8000-000000000100","MessageTime":"2025-12-01T10:00:00Z","Content":"hello"})");
        GameWebSocketSettings settings;
        settings.caFile = fixture.Server().CaFile();
        sockets = std::make_unique<GameSocketManager>(settings);
        sockets->FillAvailableEndpoints({{GameSocketEndpoint::ClubChat, std::make_shared<FixedUrl>(fixture.Url(token, kClub))}});
        socket = pitlune::EventSubscriberDisposable::Create<ClubChatSocketManager>(
            factory, *sockets, GameSocketEndpoint::ClubChat, scheduler, clock, Seconds, std::make_shared<RecordingLogger>(),
            ClubChatSocketManager::Settings{});
        notes = pitlune::EventSubscriberDisposable::Create<QZClubChatNotificationMessagesHandler>(
            *storage, provider, sync, [this](int32_t, const nlohmann::ordered_json& body) { notificationRequests.push_back(body); },
            clock, std::make_shared<RecordingLogger>(), ClubChatManagerConfig{});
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
                return done() && api.rest.facade->NumRequestsQueued() == 0;
            },
            virtualSeconds);
    }
    size_t Sent(const std::string& path) const { return api.rest.backend.RequestsTo(path).size(); }
    // Asks the backend for the chat's availability and, once it answered, opens what the gate allows.
    void AskAndOpen() {
        manager->RefreshServiceAvailabilityStatus();
        ASSERT_TRUE(Run([&] { return Sent("api/game/chat/availability") == 1; }));
        manager->OpenSocketConnection();
    }
};

TEST(ChatBackendEndToEndTest, TheBackendsChatStateAndTheGamesGateDecideWhetherTheSocketOpens) {
    struct Case {
        const char* name;
        FixtureChatRest::PlayerState state;
        bool inClub, ageAllows;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"open", State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, true, true},
        {"unavailable", State(false, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, true, false},
        {"rules older than their last change", State(true, "2023-06-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, true, false},
        {"banned", State(true, "2025-01-01T00:00:00Z", "2030-01-01T00:00:00Z"), true, true, false},
        {"no club", State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), false, true, false},
        {"age restricted", State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, false, false},
    };
    for (const Case& c : cases) {
        BackendRig rig(c.state);
        rig.inClub = c.inClub;
        rig.ageAllows = c.ageAllows;
        rig.AskAndOpen();
        if (c.opens) {
            // Open: the server's history arrived, and the batch asks the club side for its notifications.
            ASSERT_TRUE(rig.Run([&] { return rig.notificationRequests.size() == 1; })) << c.name;
            EXPECT_EQ(rig.fixture.Server().OpenedTotal(), 1) << c.name;
            EXPECT_EQ(rig.storage->ChatMessages().size(), 1u) << c.name;
        } else {
            rig.Run([] { return false; }, 3.0);
            EXPECT_EQ(rig.fixture.Server().OpenedTotal(), 0) << c.name;
            EXPECT_TRUE(rig.notificationRequests.empty()) << c.name;
        }
        EXPECT_EQ(rig.manager->ChatServiceAvailable(), c.state.available) << c.name;
        EXPECT_EQ(rig.manager->IsPlayerBlocked(), c.name == std::string("banned")) << c.name;
    }
}

TEST(ChatBackendEndToEndTest, TheMenusMuteReportAndRulesGoToTheBackendAndARefusedReportKeepsTheMenu) {
    // Rules accepted before their last change: the chat stays shut until the player accepts them.
    BackendRig rig(State(true, "2023-06-01T00:00:00Z", "2000-01-01T00:00:00Z"));
    rig.AskAndOpen();
    ASSERT_FALSE(rig.manager->AreRulesAccepted());

    std::vector<std::string> calls;
    auto logger = std::make_shared<RecordingLogger>();
    ClubChatManager& m = *rig.manager;
    ChatMessageMenu menu{
        ChatMenuRequests{[&m](const base::Guid& p, std::function<void()> ok, FailureCallback no) { m.MutePlayer(p, ok, no); },
                         [&m](const base::Guid& p, std::function<void()> ok, FailureCallback no) { m.UnmutePlayer(p, ok, no); },
                         [&m](const base::Guid& club, const std::string& region, base::DateTime time, const base::Guid& message,
                              ClubChatReportType type, std::function<void()> ok,
                              FailureCallback no) { m.ReportMessage(club, region, time, message, type, ok, no); },
                         [&m](std::function<void(const std::string&)> ok, FailureCallback no) { m.GetTermsAndConditionsLocKey(ok, no); },
                         [&m](std::function<void()> ok, FailureCallback no) { m.AcceptTermAndConditions(ok, no); }},
        ChatMenuScreens{[&] { calls.push_back("loading"); }, [&] { calls.push_back("loaded"); },
                        [&] { calls.push_back("close menu"); }, [&] { calls.push_back("close report"); },
                        [&] { calls.push_back("close rules"); },
                        [&](const std::string& text, bool review) { calls.push_back("rules " + text + (review ? " review" : "")); },
                        [&] { calls.push_back("accepted"); }},
        logger};
    auto settled = [&](size_t n) { return rig.Run([&] { return calls.size() >= n; }); };

    // The rules text, then their acceptance: the gate now lets the socket open.
    menu.OnReadGuidelinesClicked();
    ASSERT_TRUE(settled(3));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].rfind("rules ", 0), 0u) << calls[2];
    EXPECT_EQ(calls[2].substr(calls[2].size() - 7), " review") << calls[2];
    calls.clear();
    menu.OnAcceptRules();
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "accepted", "close rules"}));
    EXPECT_TRUE(rig.manager->AreRulesAccepted());
    rig.manager->OpenSocketConnection();
    ASSERT_TRUE(rig.Run([&] { return rig.notificationRequests.size() == 1; }));

    // Mute another player: the backend's muted set holds him.
    MessageViewModel model;
    model.QuarnId = base::Guid::Parse(kOther);
    model.MessageId = base::Guid::Parse("00000000-0000-4000-8000-000000000100");
    model.MessageTime = base::DateTime(2025, 12, 1, 10, 0, 0, base::DateTimeKind::Utc);
    calls.clear();
    menu.OnMuteButtonClicked(model);
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "close menu"}));
    EXPECT_TRUE(rig.chat->Player(rig.quarnId).muted.count(kOther)) << "muted on the backend";
    EXPECT_TRUE(rig.manager->IsPlayerMuted(base::Guid::Parse(kOther)));

    // A report the backend records closes the report popup and the menu.
    calls.clear();
    menu.OnReportButtonClicked(model, ClubChatReportType::Spam, PlayerClub{base::Guid::Parse(kClub), "eu"});
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "close report", "close menu"}));
    const auto reports = rig.chat->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].block);
    EXPECT_EQ(reports[0].body.value("reportType", std::string()), "Spam");
    EXPECT_EQ(reports[0].body.value("messageId", std::string()), "00000000-0000-4000-8000-000000000100");

    // The chat turned off for the player on the backend: the report is refused, the menu stays.
    rig.chat->SetPlayer(rig.quarnId, State(false, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"));
    calls.clear();
    menu.OnReportButtonClicked(model, ClubChatReportType::Spam, PlayerClub{base::Guid::Parse(kClub), "eu"});
    ASSERT_TRUE(settled(3));
    rig.Run([] { return false; }, 1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "close report"}));
    EXPECT_TRUE(logger->Has("Failed to report message with id"));
    EXPECT_EQ(rig.chat->Reports().size(), 1u);
}

}  // namespace
