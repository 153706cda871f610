#include "engine/Log.h"

#include "engine/Engine.h"

#include <cstdio>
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

EngineLog::EngineLog() : m_mainThread(std::this_thread::get_id()) {}

void EngineLog::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    Entry entry{type, std::string(message), std::string(stackTrace)};
    if (std::this_thread::get_id() != m_mainThread) {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(entry));
        return;
    }
    Deliver(entry);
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
    std::vector<Entry> entries;
    {
        std::lock_guard lock(m_mutex);
        if (m_queued.empty()) return;
        entries.swap(m_queued);
    }
    for (const Entry& entry : entries) Deliver(entry);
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
