/*
 * Lets a test drive the chat's connection, time and events by hand and then read what happened.
 * The provider hands out one socket at a time, and that socket calls its handler synchronously,
 * inside the method that causes the report, so no waiting is needed. Sent text goes to a list
 * owned by the provider, which therefore spans reconnects. The logger and the event recorder
 * collect into public vectors that a test searches afterwards.
 */
#pragma once
// Test support of the chat: a scripted socket that reports to its message handler as a real
// one, its provider, a settable clock, a recording logger and a recorder of chat events on the
// global router.

#include "app/core/QZLogger.h"
#include "app/game/ICurrentTimeProvider.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/MessageHandler.h"
#include "foundation/EventRouter.h"
#include "foundation/ICoroutineScheduler.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace chat_test {

using namespace Quarn::SocketNetwork;
using Quarn::Clubs::Chat::ChatEventCode;

// Hold leaves the socket in CONNECTING without a callback, for tests of what happens while a
// connection is pending.
enum class Outcome { Open, Refuse, Hold };

class ScriptedSocket : public IGameSocket {
public:
    // The list is kept by reference and must outlive the last SendText; ScriptedProvider passes
    // its own.
    ScriptedSocket(std::shared_ptr<IMessageHandler> handler, Outcome outcome, std::vector<std::string>& sent)
        : m_handler(std::move(handler)), m_outcome(outcome), m_sent(sent) {}
    GameSocketState State() const override { return m_state; }
    bool HasError() const override { return false; }
    void Connect() override { ConnectAsync(); }
    void ConnectAsync() override {
        // Set before the outcome is looked at, because Hold takes neither branch and has to stay
        // in this state.
        m_state = GameSocketState::CONNECTING;
        if (m_outcome == Outcome::Open) {
            // The state changes before the callback, so a handler that asks for State() inside
            // OnOpen already sees CONNECTED.
            m_state = GameSocketState::CONNECTED;
            m_handler->OnOpen(*this);
        } else if (m_outcome == Outcome::Refuse) {
            m_state = GameSocketState::CLOSED;
            m_handler->OnClose(*this, "refused", GameCloseStatusCode::Abnormal);
        }
    }
    void Close() override { CloseAsync(); }
    void CloseAsync() override { Drop(GameCloseStatusCode::Normal, "Normal close"); }
    // Text is recorded in whatever state the socket is, and the first argument is ignored.
    void SendText(std::string_view, std::string data) override { m_sent.push_back(std::move(data)); }

    // A closed socket returns early, so closing after a drop or a refusal gives no second OnClose.
    // As the state is set before the callback, a Close made from within OnClose ends at that check
    // too.
    void Drop(GameCloseStatusCode code, const std::string& why) {
        if (m_state == GameSocketState::CLOSED) return;
        m_state = GameSocketState::CLOSED;
        m_handler->OnClose(*this, why, code);
    }
    // Text goes through CreateMessagingContainer as a test wrote it; when that gives no container,
    // the handler hears nothing.
    void Receive(const std::string& text) {
        if (auto container = CreateMessagingContainer(text)) m_handler->OnMessageReceived(*this, *container);
    }
    // The state is left as it is: closing after a failed ping is up to the handler.
    void FailPing() { m_handler->OnConnectionFail(*this); }

private:
    std::shared_ptr<IMessageHandler> m_handler;
    Outcome m_outcome;
    std::vector<std::string>& m_sent;
    GameSocketState m_state = GameSocketState::NOT_CONNECTED;
};

class ScriptedProvider : public IGameSocketProvider {
public:
    std::shared_ptr<IGameSocket> GetSocket(QZ::Clubs::GameSocketEndpoint, std::shared_ptr<IMessageHandler> handler) override {
        // While a socket is held the answer is null, whatever the endpoint, until RemoveSocket
        // lets it go.
        if (current) return nullptr;
        // The outcome is read when the socket is made, so a later change applies to the next
        // socket and not to this one.
        current = std::make_shared<ScriptedSocket>(std::move(handler), outcome, sent);
        ++made;
        return current;
    }
    // Gives up the provider's own pointer without an OnClose. The sent texts and the number made
    // are kept.
    void RemoveSocket(QZ::Clubs::GameSocketEndpoint) override { current.reset(); }

    Outcome outcome = Outcome::Open;
    std::shared_ptr<ScriptedSocket> current;
    std::vector<std::string> sent;
    int made = 0;
};

class SetClock : public pitlune::ICurrentTimeProvider {
public:
    // Time stands still until a test sets this field.
    base::DateTime now = base::DateTime(2026, 1, 1, 12, 0, 0, base::DateTimeKind::Utc);
    base::DateTime Now() const override { return now; }
};

class RecordingLogger : public pitlune::ILogger {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back("W: " + m); }
    void LogError(const std::string& m) override { lines.push_back("E: " + m); }
    void LogException(const std::exception& e) override { lines.push_back(std::string("X: ") + e.what()); }
    // Matches any part of a line. As warnings, errors and exceptions carry a prefix, a test can
    // include it to check the level too.
    bool Has(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Holds started tasks without running them: for managers whose tests step them by hand.
class IdleScheduler : public pitlune::ICoroutineScheduler {
public:
    // The handle's first number is the task's index, 0 for the first. Stop leaves the vector
    // untouched, so earlier indices stay valid.
    kiln::Coroutine Start(kiln::Task routine) override {
        tasks.push_back(std::move(routine));
        return kiln::Coroutine{static_cast<uint32_t>(tasks.size() - 1), 0};
    }
    void Stop(kiln::Coroutine) override { ++stopped; }
    std::vector<kiln::Task> tasks;
    int stopped = 0;
};

struct RoutedEvent {
    int64_t code;
    std::any payload;
};

// Every ChatEventCode event routed on the global router while it lives.
class ChatEvents {
public:
    ChatEvents() {
        pitlune::EventRouter::Global().AddHandlerForType(m_handler, pitlune::EventType::Of<ChatEventCode>());
    }
    // Runs before the members are destroyed, so the handler is taken off the router while the
    // events it writes to still exist.
    ~ChatEvents() { pitlune::EventRouter::Global().RemoveHandlerForType(m_handler, pitlune::EventType::Of<ChatEventCode>()); }
    std::vector<RoutedEvent> events;
    int Count(ChatEventCode code) const {
        int n = 0;
        for (const auto& e : events) n += e.code == static_cast<int64_t>(code) ? 1 : 0;
        return n;
    }
    // Searches from the newest event and gives null if the code was not routed. The pointer leads
    // into the vector, so another recorded event may invalidate it.
    const RoutedEvent* Last(ChatEventCode code) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->code == static_cast<int64_t>(code)) return &*it;
        }
        return nullptr;
    }

private:
    // Captures this, so the recorder has to stay at one address while it is registered.
    pitlune::EventRouter::Handler2 m_handler{[this](pitlune::EventValue v, const pitlune::EventParameter& p) {
        events.push_back({v.Number(), p});
    }};
};

}  // namespace chat_test
