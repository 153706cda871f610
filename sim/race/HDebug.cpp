#include "sim/race/HDebug.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace QZSimulation {

namespace {

std::mutex& StateMutex() {
    static std::mutex mutex;
    return mutex;
}

// Held behind a shared pointer, so that a line takes the lock only to copy the pointer: copying
// the sink itself would copy (and may allocate) its captured state on every line, under the lock
// that every race writing to the log shares. A sink replaced meanwhile stays alive for the lines
// already on their way to it.
using SinkPtr = std::shared_ptr<const HDebug::Sink>;

SinkPtr& CurrentSink() {
    static SinkPtr sink;
    return sink;
}

std::string& CurrentSessionId() {
    static std::string sessionId;
    return sessionId;
}

const char* LevelName(HDebugLevel level) {
    switch (level) {
        case HDebugLevel::Information: return "Info";
        case HDebugLevel::Warning: return "Warning";
        case HDebugLevel::Error: return "Error";
        case HDebugLevel::Exception: return "Exception";
    }
    return "Info";
}

}  // namespace

void HDebug::SetSink(Sink sink) {
    SinkPtr next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::lock_guard lock(StateMutex());
    CurrentSink().swap(next);
}

std::string HDebug::SessionID() {
    std::lock_guard lock(StateMutex());
    return CurrentSessionId();
}

void HDebug::SetSessionID(std::string sessionId) {
    std::lock_guard lock(StateMutex());
    CurrentSessionId() = std::move(sessionId);
}

void HDebug::Log(std::string_view log) { Write(HDebugLevel::Information, log); }

void HDebug::LogWarning(std::string_view log) { Write(HDebugLevel::Warning, log); }

void HDebug::LogError(std::string_view log) { Write(HDebugLevel::Error, log); }

void HDebug::LogException(const std::exception& ex) {
    Write(HDebugLevel::Exception, ex.what());
}

void HDebug::Write(HDebugLevel level, std::string_view message) {
    SinkPtr sink;
    {
        std::lock_guard lock(StateMutex());
        sink = CurrentSink();
    }
    if (sink) {
        (*sink)(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

}  // namespace QZSimulation
