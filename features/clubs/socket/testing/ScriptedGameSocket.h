/*
 * Plays the part of a network for tests, with no threads or timers: each callback runs inside the
 * call that causes it. A test picks the outcome on the provider, lets the code under test ask for
 * a socket and connect it, and then drives the current socket by hand to deliver text, drop the
 * connection or fail a ping. Sent texts collect in the provider, so they outlast the socket that
 * sent them.
 */
#pragma once
// Test support of the club socket layer: a socket whose connect ends as scripted (opened,
// refused or held) and reports to its message handler as a real one, and the provider that
// hands out one such socket at a time. The club connection's tests and the chat's use it.

#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/MessageHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace Quarn::SocketNetwork::scripted {

// Hold stays in CONNECTING and calls nothing back, which lets a test reach the caller's own time
// limit.
enum class Outcome { Open, Refuse, Hold };

class ScriptedSocket : public IGameSocket {
public:
    ScriptedSocket(std::shared_ptr<IMessageHandler> handler, Outcome outcome, std::vector<std::string>& sent)
        : m_handler(std::move(handler)), m_outcome(outcome), m_sent(sent) {}
    GameSocketState State() const override { return m_state; }
    bool HasError() const override { return false; }
    void Connect() override { ConnectAsync(); }
    void ConnectAsync() override {
        m_state = GameSocketState::CONNECTING;
        if (m_outcome == Outcome::Open) {
            // The state is set before the callback, so a handler that asks for it inside OnOpen
            // already sees CONNECTED.
            m_state = GameSocketState::CONNECTED;
            m_handler->OnOpen(*this);
        } else if (m_outcome == Outcome::Refuse) {
            m_state = GameSocketState::CLOSED;
            m_handler->OnError(*this, "refused", GameSocketErrorCode::ISSUE_CONNECTING_TO_SERVER);
            m_handler->OnClose(*this, "refused", GameCloseStatusCode::Abnormal);
        }
    }
    void Close() override { CloseAsync(); }
    void CloseAsync() override { Drop(GameCloseStatusCode::Normal, "Normal close"); }
    void SendText(std::string_view, std::string data) override { m_sent.push_back(std::move(data)); }

    void Drop(GameCloseStatusCode code, const std::string& why) {
        // A close is reported once: closing a refused or dropped socket again calls nothing. The
        // state changes before OnClose, so a handler that closes the socket from there returns
        // here.
        if (m_state == GameSocketState::CLOSED) return;
        m_state = GameSocketState::CLOSED;
        m_handler->OnClose(*this, why, code);
    }
    void Receive(const std::string& text) {
        // Text that is no envelope is skipped without an error callback.
        if (auto container = CreateMessagingContainer(text)) m_handler->OnMessageReceived(*this, *container);
    }
    // Reports the lost connection but leaves the state as it is; closing is up to the receiver.
    void FailPing() { m_handler->OnConnectionFail(*this); }

private:
    std::shared_ptr<IMessageHandler> m_handler;
    Outcome m_outcome;
    // A reference to the provider's list, so the provider must outlive its sockets.
    std::vector<std::string>& m_sent;
    GameSocketState m_state = GameSocketState::NOT_CONNECTED;
};

class ScriptedProvider : public IGameSocketProvider {
public:
    std::shared_ptr<IGameSocket> GetSocket(QZ::Clubs::GameSocketEndpoint, std::shared_ptr<IMessageHandler> handler) override {
        // A second request gets null until RemoveSocket has cleared the first socket.
        if (current) return nullptr;
        current = std::make_shared<ScriptedSocket>(std::move(handler), outcome, sent);
        ++made;
        return current;
    }
    // Lets go of the socket without closing it, so no OnClose comes from here.
    void RemoveSocket(QZ::Clubs::GameSocketEndpoint) override { current.reset(); }

    Outcome outcome = Outcome::Open;
    std::shared_ptr<ScriptedSocket> current;
    std::vector<std::string> sent;
    // Counts sockets over the provider's life; RemoveSocket does not lower it, which is how a test
    // sees a reconnect.
    int made = 0;
};

}  // namespace Quarn::SocketNetwork::scripted
