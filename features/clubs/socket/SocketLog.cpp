/*
 * Routes each log line of the socket layer to one place: the installed sink if there is one, else
 * the engine's log, with errors also sent to the game's log. The sink and the debug switch are
 * shared by the whole program; a mutex guards the sink and an atomic holds the switch, so lines
 * may come from several threads. The remaining functions turn URLs, codes, states and message
 * types into text fit for those lines.
 */
#include "features/clubs/socket/SocketLog.h"

#include "features/clubs/socket/GameSocket.h"
#include "foundation/logging/HDebug.h"
#include "foundation/logging/QZLogUtil.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace Quarn::SocketNetwork {

namespace {

constexpr std::string_view kGameLogSection = "GameSocket";

// A static inside a function is built at first use, so a line logged while other globals are still
// being initialised finds a working mutex.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}
// Held behind a shared pointer: a line takes the sink of its moment without copying the function
// (which may allocate), and a sink replaced meanwhile lives until its last line is written.
std::shared_ptr<const SocketLog::Sink>& CurrentSink() {
    static std::shared_ptr<const SocketLog::Sink> sink;
    return sink;
}
#ifdef NDEBUG
std::atomic<bool> g_debugLines{false};
#else
std::atomic<bool> g_debugLines{true};
#endif

void Write(SocketLogLevel level, std::string_view line) {
    std::shared_ptr<const SocketLog::Sink> sink;
    {
        // The lock covers only the copy of the pointer. The sink runs outside it, so a sink that
        // logs or replaces the sink does not deadlock, but it may be called from several threads
        // at once.
        std::lock_guard lock(SinkMutex());
        sink = CurrentSink();
    }
    // An installed sink takes the line alone: neither the engine's log nor the game's log sees it.
    if (sink) {
        (*sink)(level, line);
        return;
    }
    if (level == SocketLogLevel::Error) {
        pitlune::HDebug::LogError(line);
        // The game's log too (the program's output, the remote log): a socket closed for an
        // oversize message or a lost replay is told where the game's own errors are.
        pitlune::QZLogUtil::LogError(kGameLogSection, line);
    } else {
        pitlune::HDebug::Log(line);
    }
}

}  // namespace

SocketLog::Sink SocketLog::SetSink(Sink sink) {
    // An empty function is stored as a null pointer, which is the state Write reads as "use the
    // engine's log". The allocation is made before the lock is taken.
    auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::shared_ptr<const Sink> previous;
    {
        std::lock_guard lock(SinkMutex());
        previous = std::exchange(CurrentSink(), std::move(next));
    }
    return previous ? *previous : Sink();
}

void SocketLog::SetDebugLines(bool on) { g_debugLines.store(on); }
bool SocketLog::DebugLines() { return g_debugLines.load(); }

// Debug lines are filtered here and not in Write, so a sink gets none while the switch is off.
void SocketLog::Debug(std::string_view line) {
    if (DebugLines()) Write(SocketLogLevel::Debug, line);
}
void SocketLog::Log(std::string_view line) { Write(SocketLogLevel::Log, line); }
void SocketLog::Error(std::string_view line) { Write(SocketLogLevel::Error, line); }

std::string WithoutQuery(std::string_view url) {
    const auto cut = url.find_first_of("?#");
    return std::string(cut == std::string_view::npos ? url : url.substr(0, cut));
}

const std::string& NormalCloseMessage() {
    static const std::string text = "Normal close";
    return text;
}

std::string CloseCodeName(GameCloseStatusCode code) {
    switch (code) {
        case GameCloseStatusCode::Normal: return "Normal";
        case GameCloseStatusCode::Away: return "Away";
        case GameCloseStatusCode::ProtocolError: return "ProtocolError";
        case GameCloseStatusCode::UnsupportedData: return "UnsupportedData";
        case GameCloseStatusCode::Undefined: return "Undefined";
        case GameCloseStatusCode::NoStatus: return "NoStatus";
        case GameCloseStatusCode::Abnormal: return "Abnormal";
        case GameCloseStatusCode::InvalidData: return "InvalidData";
        case GameCloseStatusCode::PolicyViolation: return "PolicyViolation";
        case GameCloseStatusCode::TooBig: return "TooBig";
        case GameCloseStatusCode::MandatoryExtension: return "MandatoryExtension";
        case GameCloseStatusCode::ServerError: return "ServerError";
        case GameCloseStatusCode::TlsHandshakeFailure: return "TlsHandshakeFailure";
    }
    // Reached by a code without a name in the enum, which is written as its number: 4000 gives
    // "4000".
    return std::to_string(static_cast<uint16_t>(code));
}

std::string_view StateName(GameSocketState state) {
    switch (state) {
        case GameSocketState::NOT_CONNECTED: return "NOT_CONNECTED";
        case GameSocketState::CONNECTING: return "CONNECTING";
        case GameSocketState::CONNECTED: return "CONNECTED";
        case GameSocketState::CLOSING: return "CLOSING";
        case GameSocketState::CLOSED: return "CLOSED";
    }
    // A value outside the enum is shown as not connected; the returned views point to literals and
    // stay valid.
    return "NOT_CONNECTED";
}

std::string MessageTypeName(SocketSendMessageType type) {
    switch (type) {
        case SocketSendMessageType::None: return "None";
        case SocketSendMessageType::ReplayMessage: return "ReplayMessage";
    }
    return MessageTypeNumber(static_cast<int64_t>(type));
}

std::string MessageTypeNumber(int64_t number) { return std::to_string(number); }

}  // namespace Quarn::SocketNetwork
