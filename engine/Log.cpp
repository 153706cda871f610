#include "engine/Log.h"

#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace kiln {

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {
std::atomic<uint64_t> g_lastLogId{0};
// A queue keeps at most this much room between drains (a burst's larger room is given back).
constexpr std::size_t kKeptEntries = 1024;
}  // namespace

EngineLog::EngineLog()
    : m_id(g_lastLogId.fetch_add(1, std::memory_order_relaxed) + 1), m_mainThread(std::this_thread::get_id()) {}

void EngineLog::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    WriteOwned(type, std::string(message), std::string(stackTrace));
}

void EngineLog::WriteOwned(LogType type, std::string message, std::string stackTrace) {
    Entry entry{type, std::move(message), std::move(stackTrace)};
    if (std::this_thread::get_id() != m_mainThread) {
        Enqueue(std::move(entry));
        return;
    }
    Deliver(entry);
}

void EngineLog::Enqueue(Entry&& entry) {
    // The queue this thread last wrote to; a thread that wrote to another log in between
    // gets a new one here (the old one is delivered and let go by its drain).
    thread_local uint64_t t_logId = 0;
    thread_local std::shared_ptr<WorkerQueue> t_queue;
    if (t_logId != m_id) {
        auto queue = std::make_shared<WorkerQueue>();
        std::lock_guard lock(m_queuesMutex);
        m_queues.push_back(queue);
        t_queue = std::move(queue);
        t_logId = m_id;
    }
    // The steady clock agrees across threads, so a message written after another (by any
    // thread) is delivered after it, without a counter that every writer would contend for.
    entry.written = std::chrono::steady_clock::now().time_since_epoch().count();
    std::lock_guard lock(t_queue->mutex);
    t_queue->entries.push_back(std::move(entry));
}

void EngineLog::WriteException(const std::exception& exception, std::string_view where) {
    Write(LogType::Exception, DemangledTypeName(typeid(exception).name()) + ": " + exception.what(), where);
}

void EngineLog::WriteException(std::exception_ptr exception, std::string_view where) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        WriteException(e, where);
    } catch (...) {
        Write(LogType::Exception, "Unknown exception", where);
    }
}

void EngineLog::Deliver(const Entry& entry) {
    if (m_echo) {
        std::fprintf(stderr, "[%.*s] %s%s%s\n", static_cast<int>(LogTypeName(entry.type).size()),
                     LogTypeName(entry.type).data(), entry.message.c_str(), entry.stackTrace.empty() ? "" : " @ ",
                     entry.stackTrace.c_str());
    }
    // A handler that throws must not take the caller (often a frame phase) down with it.
    try {
        MessageReceived.Invoke(entry.message, entry.stackTrace, entry.type);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[Exception] log handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[Exception] log handler failed\n");
    }
}

void EngineLog::DrainQueued() {
    // The kept list is taken out while handlers run: a handler that drains again gets a fresh one.
    std::vector<Entry> entries = std::move(m_drained);
    entries.clear();
    {
        std::lock_guard lock(m_queuesMutex);
        for (std::size_t i = 0; i < m_queues.size();) {
            // No thread holds the queue any more (it ended, or writes to another log now): only
            // a holder adds to it, and a holder takes m_queuesMutex first to make a new one. Read
            // before the queue is emptied, so nothing its last holder wrote is left behind.
            const bool released = m_queues[i].use_count() == 1;
            WorkerQueue& queue = *m_queues[i];
            {
                std::lock_guard queueLock(queue.mutex);
                queue.taken.swap(queue.entries);  // the writer goes on in last drain's emptied list
            }
            std::move(queue.taken.begin(), queue.taken.end(), std::back_inserter(entries));
            queue.taken.clear();
            if (queue.taken.capacity() > kKeptEntries) queue.taken = std::vector<Entry>();  // after a burst
            if (released) {
                m_queues.erase(m_queues.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    if (!entries.empty()) {
        // Stable: one thread's messages keep their order even when written within one tick.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.written < b.written; });
        for (const Entry& entry : entries) Deliver(entry);
        entries.clear();
    }
    if (entries.capacity() <= kKeptEntries * 4) m_drained = std::move(entries);
}

void Debug::Write(LogType type, std::string_view message) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetLog().Write(type, message);
    } else {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                     static_cast<int>(message.size()), message.data());
    }
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogAssertion(std::string_view message) { Write(LogType::Assert, message); }

void Debug::LogException(const std::exception& exception) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetLog().WriteException(exception);
    } else {
        std::fprintf(stderr, "[Exception] %s\n", exception.what());
    }
}

}  // namespace kiln
