// The club and chat sockets in the program when their servers misbehave, on the embedded
// backend's coherent world: the servers follow a control file (--world-sockets-control), which
// drops their connections and refuses new ones, lets them back, has a clubmate score or speak
// while the game is cut off, or sends one message larger than the sockets' bound.
//  - The club socket, dropped, stays closed (it never reconnects by itself) until the game's next
//    occasion, the clubs tab; what the club server told meanwhile (a clubmate's points) arrives
//    once, and the reopened socket goes on with live changes.
//  - The chat socket, dropped, reconnects by itself within its back-off; the line a clubmate said
//    meanwhile shows once, beside the history shown before, each once.
//  - A pause while both reconnect ends the reconnects cleanly: after the resume each socket is
//    open once more, and the chat answers as before.
//  - A message above the bound closes its socket and is logged; no screen shows it.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ClubChatSocketManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "testing/clubsocket/WorldSocketServers.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using Quarn::Clubs::Chat::ClubChatManager;
using Quarn::Clubs::Chat::ClubChatSocketManager;

// The world's clubmates as the club server names them ("7a1e0c00-...-00000000000N").
std::string ClubmateId(int index) {
    char id[40];
    std::snprintf(id, sizeof id, "7a1e0c00-0000-4000-8000-%012d", index);
    return id;
}

const std::vector<std::string> kHistory = {"Who is in for the league race tonight?", "Count me in, my car is finally upgraded.",
                                           "Same here. Let's keep our division."};

QZ::Clubs::QZClubManager* Clubs() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }
ClubChatManager* Chat() { return dynamic_cast<ClubChatManager*>(Game::ClubChatManager()); }
ClubChatSocketManager* ChatSocket() { return dynamic_cast<ClubChatSocketManager*>(Game::ClubChatSocketManager()); }

std::string OpenNow() { return tappaths::OpenNow(*Game::ScreenManager()).Line(); }

// The club socket open, the player's club synced over it and both channels joined.
bool ClubSocketLive() {
    auto* clubs = Clubs();
    return clubs != nullptr && clubs->IsUserInClub() && clubs->Socket().SocketConnected() && clubs->UserClubSynced() &&
           clubs->Socket().IsChannelActive(10000) && clubs->Socket().IsChannelActive(10001);
}

// What the game's club socket is at, for a failure's message.
std::string ClubSocketState() {
    auto* clubs = Clubs();
    if (clubs == nullptr) return "no club manager";
    std::string state = std::string("in club ") + (clubs->IsUserInClub() ? "yes" : "no") + ", connected " +
                        (clubs->Socket().SocketConnected() ? "yes" : "no") + ", connecting " +
                        (clubs->Socket().SocketConnecting() ? "yes" : "no") + ", trying " +
                        (clubs->Socket().AttemptingConnection() ? "yes" : "no") + ", synced " + (clubs->UserClubSynced() ? "yes" : "no") +
                        ", channels";
    for (const int32_t channel : clubs->Socket().ActiveChannels()) state += " " + std::to_string(channel);
    return state;
}

bool ChatSocketOpen() { return Chat() != nullptr && Chat()->IsSocketConnectionEstablished(); }

// A clubmate's points as the game's club holds them; -1 when it holds no such member.
int64_t PointsOf(const std::string& quarnId) {
    const auto* clubs = Clubs();
    if (clubs == nullptr || !clubs->UserClub()) return -1;
    for (const auto& [id, member] : clubs->UserClub()->ClubMembers())
        if (member && id.ToString() == quarnId) return member->Points;
    return -1;
}

kiln::GameObject* FindBelow(kiln::GameObject& node, const std::string& name) {
    for (kiln::GameObject* child : node.GetChildren()) {
        if (child->GetName() == name) return child;
        if (kiln::GameObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

void TextsBelow(kiln::GameObject& node, std::vector<std::string>& texts) {
    for (kiln::GameObject* child : node.GetChildren()) {
        if (!child->IsActiveInHierarchy()) continue;
        if (const auto* text = child->GetComponent<QuarnText>(); text != nullptr && !text->GetText().empty()) texts.push_back(text->GetText());
        TextsBelow(*child, texts);
    }
}

// The texts the player reads on the current screen.
std::vector<std::string> ScreenTexts() {
    std::vector<std::string> texts;
    QuarnScreenBase* screen = Game::ScreenManager() != nullptr ? Game::ScreenManager()->CurrentScreen() : nullptr;
    if (screen != nullptr) TextsBelow(screen->GetGameObject(), texts);
    return texts;
}

// The chat tab's texts while it shows.
std::vector<std::string> ChatTexts() {
    std::vector<std::string> texts;
    QuarnScreenBase* screen = Game::ScreenManager() != nullptr ? Game::ScreenManager()->CurrentScreen() : nullptr;
    if (screen == nullptr || screen->ScreenName() != ScreenNames::ClubScreen) return texts;
    kiln::GameObject* tab = FindBelow(screen->GetGameObject(), "ClubScreenChatOverlay");
    if (tab != nullptr && tab->IsActiveInHierarchy()) TextsBelow(*tab, texts);
    return texts;
}

std::size_t Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

// The chat's messages of that text, as the chat holds them.
std::size_t HeldCount(const std::string& content) {
    std::size_t count = 0;
    if (Chat() == nullptr) return 0;
    for (const auto& message : Chat()->MessagesProvider().Messages())
        if (message && message->Content == content) ++count;
    return count;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string line;
    for (const std::string& text : texts) line += "[" + text.substr(0, 80) + "] ";
    return line;
}

// The servers' control file of one run: each Send appends lines, which the servers take at the
// program's next frame.
class Control {
public:
    explicit Control(const std::filesystem::path& file) : m_file(file) { std::ofstream(m_file, std::ios::trunc); }
    void Send(const std::string& lines) const { std::ofstream(m_file, std::ios::app) << lines; }
    std::string Path() const { return m_file.string(); }

private:
    std::filesystem::path m_file;
};

// The program on the coherent world on the virtual clock, its socket servers following `control`.
ClientOutcome BootOnTheWorld(const std::string& prefix, std::function<void(kiln::HeadlessHost&, const Control&)> play, std::string& text) {
    const std::filesystem::path data = boot_rig::FreshDataFolder(prefix);
    const Control control(data.string() + "-sockets-control.txt");
    ProgramOptions options = boot_rig::BootOptions(data);
    options.backend = "fixture";
    options.world = EmbeddedWorld::Coherent;
    options.virtualClock = true;
    options.client.virtualTransferPacing = 1.0;
    options.worldSocketsControl = control.Path();
    options.play = [play, &control](kiln::HeadlessHost& host) {
        play(host, control);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    std::filesystem::remove(control.Path());
    text = out.str() + err.str();
    return outcome;
}

// Frames until `done`, game time held while it does not hold (the sockets' threads work in real
// time while the frames run on the virtual clock).
boot_rig::FramesRun AwaitSockets(kiln::HeadlessHost& host, const std::function<bool()>& done, double gameSeconds = 20.0) {
    return boot_rig::RunUntil(host, done, {.gameSeconds = gameSeconds, .waiting = [&done] { return !done(); }});
}

// The chat's reconnect, whose tries wait in real time: game time stands until it is open.
boot_rig::FramesRun AwaitChatReconnect(kiln::HeadlessHost& host) {
    return boot_rig::RunUntil(host, ChatSocketOpen,
                              {.gameSeconds = 20.0, .realSeconds = 180.0, .waiting = [] { return !ChatSocketOpen(); }, .holdSeconds = 60.0});
}

// The club socket's tries, which wait in frame time: game time runs between them and stands
// while a try's handshake is on its way.
boot_rig::FramesRun AwaitClubReconnect(kiln::HeadlessHost& host) {
    return boot_rig::RunUntil(host, ClubSocketLive, {.gameSeconds = 60.0, .realSeconds = 180.0, .waiting = [] {
        return Clubs()->Socket().SocketConnecting() || (Clubs()->Socket().SocketConnected() && !ClubSocketLive());
    }});
}

bool Tap(kiln::HeadlessHost& host, const std::string& path, std::vector<std::string>& failures) {
    if (std::string failed = tappaths::TapPath(host, *Game::ScreenManager(), path, 30.0); !failed.empty()) {
        failures.push_back(path + ": " + failed);
        return false;
    }
    return true;
}

// The clubs tab from home to the club screen's chat, its history shown.
bool OpenTheChat(kiln::HeadlessHost& host, std::vector<std::string>& failures) {
    if (!AwaitSockets(host, ClubSocketLive)) {
        failures.push_back("the club socket never synced the player's club: " + ClubSocketState());
        return false;
    }
    if (!Tap(host, "HomeScreen/ClubsTab", failures)) return false;
    if (!boot_rig::RunUntil(host, [] { return OpenNow().rfind("ClubScreen", 0) == 0; }, {.gameSeconds = 20.0})) return false;
    boot_rig::RunFor(host, 1.0);
    if (ChatTexts().empty() && !Tap(host, "ClubScreen/ChatTab", failures)) return false;
    const auto history = [] { return ChatSocketOpen() && Count(ChatTexts(), kHistory.back()) > 0; };
    if (!AwaitSockets(host, history)) {
        failures.push_back("the chat's history never showed: " + Joined(ChatTexts()));
        return false;
    }
    return true;
}

TEST(ClubSocketFaultsProgramTest, ADroppedClubSocketStaysClosedUntilTheClubsTabAndBringsWhatChangedMeanwhileOnce) {
    const std::string scorer = ClubmateId(2);
    bool live = false, closed = false, stayedClosed = false, reopened = false, liveAfter = false;
    int64_t before = -1, whileClosed = -1, afterReopen = -1, afterLive = -1;
    std::vector<std::string> failures;
    std::string stack, text;
    const ClientOutcome outcome = BootOnTheWorld("pitlune-client-club-socket-drop-", [&](kiln::HeadlessHost& host, const Control& control) {
        live = static_cast<bool>(AwaitSockets(host, ClubSocketLive));
        stack = ClubSocketState();
        if (!live) return;
        before = PointsOf(scorer);
        control.Send("club down\n");
        closed = static_cast<bool>(AwaitSockets(host, [] { return Clubs()->SocketClosed(); }));
        if (!closed) return;
        // The clubmate scores while the game is cut off; the game does not reconnect by itself,
        // even once the server takes connections again.
        control.Send("club score 2 40\nclub up\n");
        boot_rig::RunFor(host, 8.0);
        stayedClosed = Clubs()->SocketClosed() && !Clubs()->Socket().AttemptingConnection();
        whileClosed = PointsOf(scorer);
        // The clubs tab is the game's next occasion.
        if (!Tap(host, "HomeScreen/ClubsTab", failures)) return;
        reopened = static_cast<bool>(AwaitSockets(host, ClubSocketLive));
        stack = OpenNow();
        if (!reopened) return;
        boot_rig::RunFor(host, 1.0);
        afterReopen = PointsOf(scorer);
        // The reopened socket goes on with what the server tells live.
        control.Send("club score 2 5\n");
        liveAfter = static_cast<bool>(AwaitSockets(host, [&] { return PointsOf(scorer) != afterReopen; }));
        boot_rig::RunFor(host, 1.0);
        afterLive = PointsOf(scorer);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(failures, std::vector<std::string>{});
    ASSERT_TRUE(live) << "the club socket never synced (" << stack << "):\n" << text;
    ASSERT_GE(before, 0) << "the world's club holds the scoring clubmate";
    ASSERT_TRUE(closed) << "the server's drop reaches the game";
    EXPECT_TRUE(stayedClosed) << "the club socket reconnects only at the game's next occasion";
    EXPECT_EQ(whileClosed, before) << "nothing arrives while the socket is closed";
    ASSERT_TRUE(reopened) << "the clubs tab reopens the club socket: " << stack << "\n" << text;
    EXPECT_EQ(afterReopen, before + 40) << "the points scored meanwhile arrive once";
    EXPECT_TRUE(liveAfter);
    EXPECT_EQ(afterLive, before + 45);
}

TEST(ClubSocketFaultsProgramTest, ADroppedChatSocketReconnectsWithinItsBackOffAndShowsEachLineOnce) {
    const std::string meanwhile = "Back in a minute, pit stop.";
    const std::string afterwards = "Good to have you back.";
    bool chatShown = false, dropped = false, reconnected = false, meanwhileShown = false, afterwardsShown = false;
    std::vector<std::string> failures, texts;
    std::string text;
    std::set<std::string> ids;
    std::size_t held = 0;
    std::map<std::string, std::size_t> heldCounts;
    const ClientOutcome outcome = BootOnTheWorld("pitlune-client-chat-socket-drop-", [&](kiln::HeadlessHost& host, const Control& control) {
        chatShown = OpenTheChat(host, failures);
        if (!chatShown) return;
        // The server goes down; a clubmate speaks while the game is cut off; the server comes back.
        control.Send("chat down\nchat say 2 " + meanwhile + "\n");
        dropped = static_cast<bool>(AwaitSockets(host, [] { return !ChatSocketOpen(); }));
        if (!dropped) return;
        boot_rig::RunFor(host, 0.5);
        control.Send("chat up\n");
        // The reconnect's tries wait 3, 6, 12 and 24 s of real time between them: game time
        // stands meanwhile.
        reconnected = static_cast<bool>(AwaitChatReconnect(host));
        if (!reconnected) return;
        const auto shown = [&] { return Count(ChatTexts(), meanwhile) > 0; };
        meanwhileShown = static_cast<bool>(AwaitSockets(host, shown));
        control.Send("chat say 4 " + afterwards + "\n");
        const auto live = [&] { return Count(ChatTexts(), afterwards) > 0; };
        afterwardsShown = static_cast<bool>(AwaitSockets(host, live));
        boot_rig::RunFor(host, 1.0);
        texts = ChatTexts();
        for (const std::string& line : kHistory) heldCounts[line] = HeldCount(line);
        heldCounts[meanwhile] = HeldCount(meanwhile);
        heldCounts[afterwards] = HeldCount(afterwards);
        for (const auto& message : Chat()->MessagesProvider().Messages()) {
            if (!message) continue;
            ++held;
            ids.insert(message->MessageId.ToString());
        }
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(failures, std::vector<std::string>{});
    ASSERT_TRUE(chatShown) << text;
    ASSERT_TRUE(dropped) << "the server's drop reaches the chat";
    ASSERT_TRUE(reconnected) << "the chat socket reconnects within its back-off:\n" << text;
    EXPECT_TRUE(meanwhileShown) << "the line said meanwhile arrives with the history: " << Joined(ChatTexts());
    EXPECT_TRUE(afterwardsShown) << "the reconnected socket brings live lines";
    // The chat holds each line once; the list shows the newest rows, none twice.
    for (const auto& [line, count] : heldCounts) EXPECT_EQ(count, 1u) << line;
    for (const std::string& line : kHistory) EXPECT_LE(Count(texts, line), 1u) << line << ": " << Joined(texts);
    EXPECT_EQ(Count(texts, meanwhile), 1u) << Joined(texts);
    EXPECT_EQ(Count(texts, afterwards), 1u) << Joined(texts);
    EXPECT_EQ(ids.size(), held) << "the chat holds no message twice";
}

TEST(ClubSocketFaultsProgramTest, APauseWhileBothSocketsReconnectEndsTheReconnectsAndTheChatAnswersAfterTheResume) {
    bool chatShown = false, reconnecting = false, clubBack = false, chatBack = false, answered = false, keyboard = false;
    bool settled = false;
    std::map<std::string, std::size_t> heldCounts;
    std::vector<std::string> failures, texts;
    std::string text;
    const std::string typed = "Did everyone make it back?";
    const std::string answer = testing::WorldSocketServers::kAnswer;
    const ClientOutcome outcome = BootOnTheWorld("pitlune-client-socket-pause-", [&](kiln::HeadlessHost& host, const Control& control) {
        chatShown = OpenTheChat(host, failures);
        if (!chatShown) return;
        control.Send("club down\nchat down\n");
        if (!AwaitSockets(host, [] { return Clubs()->SocketClosed() && !ChatSocketOpen(); })) {
            failures.push_back("the drops never reached the game");
            return;
        }
        // Home and the clubs tab again, the club socket's occasion: its tries start while the
        // chat's own reconnect runs.
        if (!Tap(host, "ClubScreen/HomeTab", failures)) return;
        if (!boot_rig::RunUntil(host, [] { return OpenNow().rfind("HomeScreen", 0) == 0; }, {.gameSeconds = 20.0})) {
            failures.push_back("home never opened: " + OpenNow());
            return;
        }
        if (!Tap(host, "HomeScreen/ClubsTab", failures)) return;
        reconnecting = static_cast<bool>(boot_rig::RunUntil(host, [] {
            return Clubs()->Socket().AttemptingConnection() && ChatSocket() != nullptr && ChatSocket()->AttemptingConnection();
        }, {.gameSeconds = 10.0}));
        if (!reconnecting) return;
        host.PauseFor(5.0);
        control.Send("club up\nchat up\n");
        // The tries left end within their back-off: the sockets are open once more.
        clubBack = static_cast<bool>(AwaitClubReconnect(host));
        chatBack = static_cast<bool>(AwaitChatReconnect(host));
        if (!clubBack || !chatBack) return;
        settled = static_cast<bool>(AwaitSockets(host, [] {
            return !Clubs()->Socket().AttemptingConnection() && !ChatSocket()->AttemptingConnection();
        }));
        if (!boot_rig::RunUntil(host, [] { return OpenNow().rfind("ClubScreen", 0) == 0; }, {.gameSeconds = 20.0})) {
            failures.push_back("the club screen never opened: " + OpenNow());
            return;
        }
        boot_rig::RunFor(host, 1.0);
        if (ChatTexts().empty() && !Tap(host, "ClubScreen/ChatTab", failures)) return;
        AwaitSockets(host, [] { return Count(ChatTexts(), kHistory.back()) > 0; });
        if (!Tap(host, "ClubScreen/TextButton", failures)) return;
        boot_rig::RunFor(host, 0.2);
        keyboard = !ClubPlatformCalls::Get().keyboards.empty();
        if (!keyboard) return;
        HeadlessClubKeyboard& board = *ClubPlatformCalls::Get().keyboards.back();
        board.SetText(typed);
        boot_rig::RunFor(host, 0.2);
        board.SetStatus(kiln::KeyboardStatus::Done);
        answered = static_cast<bool>(AwaitSockets(host, [&] { return Count(ChatTexts(), answer) > 0; }));
        boot_rig::RunFor(host, 1.0);
        texts = ChatTexts();
        for (const std::string& line : kHistory) heldCounts[line] = HeldCount(line);
        heldCounts[typed] = HeldCount(typed);
        heldCounts[answer] = HeldCount(answer);
    }, text);
    ASSERT_EQ(outcome.exitCode, 0) << text;
    EXPECT_EQ(failures, std::vector<std::string>{});
    ASSERT_TRUE(chatShown) << text;
    ASSERT_TRUE(reconnecting) << "both sockets were reconnecting when the game paused";
    EXPECT_TRUE(clubBack) << "the club socket reopens after the resume:\n" << text;
    EXPECT_TRUE(chatBack) << "the chat socket reopens after the resume:\n" << text;
    EXPECT_TRUE(settled) << "no connection try runs on once both are open";
    ASSERT_TRUE(keyboard);
    EXPECT_TRUE(answered) << Joined(texts);
    EXPECT_EQ(Count(texts, typed), 1u) << Joined(texts);
    EXPECT_EQ(Count(texts, answer), 1u) << Joined(texts);
    for (const auto& [line, count] : heldCounts) EXPECT_EQ(count, 1u) << line;
    EXPECT_EQ(text.find("GameSocket already"), std::string::npos) << "a try met a socket still connecting:\n" << text;
}

// A message above the sockets' bound (256 KiB), from the club server and from the chat server.
TEST(ClubSocketFaultsProgramTest, AMessageAboveTheBoundClosesItsSocketIsLoggedAndNoScreenShowsIt) {
    struct Case {
        const char* server;
        const char* command;
        const char* marker;  // what a screen would show of the message
    };
    for (const Case c : {Case{"club", "club oversize 300000\n", "xxxxxxxxxxxxxxxx"},
                         Case{"chat", "chat oversize 300000 A line far too long for any chat\n", "A line far too long for any chat"}}) {
        SCOPED_TRACE(c.server);
        bool ready = false, closed = false, reachedNoScreen = true, modelsClean = true;
        std::vector<std::string> failures;
        std::string text, seen;
        const ClientOutcome outcome = BootOnTheWorld("pitlune-client-socket-oversize-", [&](kiln::HeadlessHost& host, const Control& control) {
            ready = OpenTheChat(host, failures);
            if (!ready) return;
            const bool club = std::string(c.server) == "club";
            control.Send(c.command);
            const auto shut = [club] { return club ? Clubs()->SocketClosed() : !ChatSocketOpen(); };
            closed = static_cast<bool>(AwaitSockets(host, shut));
            // A few seconds on, the chat back again after its close: nothing of the message shows.
            boot_rig::RunFor(host, 5.0);
            for (int look = 0; look < 2; ++look) {
                for (const std::string& shown : ScreenTexts())
                    if (shown.find(c.marker) != std::string::npos) {
                        reachedNoScreen = false;
                        seen = shown.substr(0, 80);
                    }
                if (look == 0 && !Tap(host, "ClubScreen/MembersTab", failures)) break;
                boot_rig::RunFor(host, 1.0);
            }
            for (const auto& [id, member] : Clubs()->UserClub()->ClubMembers())
                if (member && member->DisplayName.value_or("").find(c.marker) != std::string::npos) modelsClean = false;
            if (HeldCount(std::string("A line far too long for any chat")) > 0) modelsClean = false;
            for (const auto& message : Chat()->MessagesProvider().Messages())
                if (message && message->Content.size() > 1000) modelsClean = false;
        }, text);
        ASSERT_EQ(outcome.exitCode, 0) << text;
        EXPECT_EQ(failures, std::vector<std::string>{});
        ASSERT_TRUE(ready) << text;
        EXPECT_TRUE(closed) << "the oversize message closes the socket";
        EXPECT_NE(text.find("log: error: [GameSocket] GameWebSocket: a message above 262144 bytes arrived"), std::string::npos)
            << "the close is logged:\n" << text;
        EXPECT_TRUE(reachedNoScreen) << seen;
        EXPECT_TRUE(modelsClean) << "nothing of the message reached the club or the chat";
    }
}

}  // namespace
}  // namespace pitlune::client
