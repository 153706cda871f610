#pragma once
// The engine log. Every message goes to MessageReceived on the main thread; messages written
// from other threads wait until the start of the next frame, in the order they were written.
// Each writing thread has its own queue, which it appends to without a lock or a shared
// counter, so worker threads logging at once do not wait on one another.
//
//     kiln::Debug::LogWarning("No palette assigned.");   // through the current engine

#include "base/Event.h"
#include "base/TypeName.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kiln {

enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

using base::DemangledTypeName;

class EngineLog {
public:
    EngineLog();
    ~EngineLog();
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    // Any thread. The stack trace says where the message came from, when known.
    void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    // The same, taking the texts over instead of copying them.
    void WriteOwned(LogType type, std::string message, std::string stackTrace = {});
    // Writes the exception as type Exception: "<exception type>: <what>".
    void WriteException(const std::exception& exception, std::string_view where = {});
    // The same for a caught exception of any kind.
    void WriteException(std::exception_ptr exception, std::string_view where = {});

    // Also print each message to standard error (for the headless host).
    void SetEcho(bool echo) { m_echo = echo; }

    // (condition, stack trace, type), main thread only.
    base::Event<const std::string&, const std::string&, LogType> MessageReceived;

private:
    friend class Engine;

    // The worker threads' queues and the drain's reusable room (in Log.cpp).
    struct Queues;

    void Deliver(LogType type, const std::string& message, const std::string& stackTrace);
    // Delivers what other threads wrote; called by the engine at the start of each frame.
    void DrainQueued();

    const uint64_t m_id;  // tells this log from any earlier one at the same address
    std::thread::id m_mainThread;
    std::unique_ptr<Queues> m_queues;
    bool m_echo = false;
};

// Writes through the current engine's log, or to standard error when there is no engine.
struct Debug {
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    static void LogException(const std::exception& exception);
    static void Write(LogType type, std::string_view message);
};

}  // namespace kiln
