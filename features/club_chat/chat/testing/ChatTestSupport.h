#pragma once
// Test support of the chat: a scripted socket that reports to its message handler as a real
// one, its provider, a settable clock, a recording logger and a recorder of chat events on the
// global router.

#include "app/core/QZLogger.h"
#include "app/game/ICurrentTimeProvider.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "features/clubs/socket/MessageHandler.h"
#include "features/clubs/socket/testing/ScriptedGameSocket.h"
#include "foundation/EventRouter.h"
#include "foundation/ICoroutineScheduler.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace chat_test {

using namespace Quarn::SocketNetwork;
using Quarn::Clubs::Chat::ChatEventCode;

using Quarn::SocketNetwork::scripted::Outcome;
using Quarn::SocketNetwork::scripted::ScriptedProvider;
using Quarn::SocketNetwork::scripted::ScriptedSocket;

class SetClock : public pitlune::ICurrentTimeProvider {
public:
    base::DateTime now = base::DateTime(2026, 1, 1, 12, 0, 0, base::DateTimeKind::Utc);
    base::DateTime Now() const override { return now; }
};

class RecordingLogger : public pitlune::ILogger {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back("W: " + m); }
    void LogError(const std::string& m) override { lines.push_back("E: " + m); }
    void LogException(const std::exception& e) override { lines.push_back(std::string("X: ") + e.what()); }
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
    ~ChatEvents() { pitlune::EventRouter::Global().RemoveHandlerForType(m_handler, pitlune::EventType::Of<ChatEventCode>()); }
    std::vector<RoutedEvent> events;
    int Count(ChatEventCode code) const {
        int n = 0;
        for (const auto& e : events) n += e.code == static_cast<int64_t>(code) ? 1 : 0;
        return n;
    }
    const RoutedEvent* Last(ChatEventCode code) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->code == static_cast<int64_t>(code)) return &*it;
        }
        return nullptr;
    }

private:
    pitlune::EventRouter::Handler2 m_handler{[this](pitlune::EventValue v, const pitlune::EventParameter& p) {
        events.push_back({v.Number(), p});
    }};
};

}  // namespace chat_test
