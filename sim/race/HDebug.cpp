#include "sim/race/HDebug.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace QZSimulation {

namespace {

std::mutex& StateMutex() {
    static std::mutex mutex;
    return mutex;
}

HDebug::Sink& CurrentSink() {
    static HDebug::Sink sink;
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
    std::lock_guard lock(StateMutex());
    CurrentSink() = std::move(sink);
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
    Sink sink;
    {
        std::lock_guard lock(StateMutex());
        sink = CurrentSink();
    }
    if (sink) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

}  // namespace QZSimulation
