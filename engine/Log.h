#pragma once
// The engine log. Every message goes to MessageReceived on the main thread; messages written
// from other threads wait until the start of the next frame, in the order they were written.
// Each writing thread has its own queue, so worker threads logging at once do not wait on
// one another.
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

    struct Entry {
        LogType type;
        std::string message;
        std::string stackTrace;
        int64_t written = 0;  // steady-clock time of writing: the order across threads
    };
    // The messages one worker thread wrote since the last frame. The thread holds it while it
    // logs to this log; the log holds it until it is drained and no thread holds it.
    struct WorkerQueue {
        std::mutex mutex;
        std::vector<Entry> entries;
        // What the last drain took, emptied again with its capacity kept: the drain hands it
        // back as the next `entries`, so a thread logging at a steady rate does not grow its
        // queue from nothing every frame. Touched only by the drain, under m_queuesMutex.
        std::vector<Entry> taken;
    };

    void Deliver(const Entry& entry);
    void Enqueue(Entry&& entry);
    // Delivers what other threads wrote; called by the engine at the start of each frame.
    void DrainQueued();

    const uint64_t m_id;  // tells this log from any earlier one at the same address
    std::thread::id m_mainThread;
    std::mutex m_queuesMutex;
    std::vector<std::shared_ptr<WorkerQueue>> m_queues;
    std::vector<Entry> m_drained;  // the drain's merged list, kept for its capacity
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
