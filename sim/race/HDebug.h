#pragma once
// The simulation's log facade, for the code that has no logger of its own (message factory,
// network adapters, track checks, the offline signal replacement, the tools) and for the
// default race logger, which forwards here. Each call writes one entry to the debug log; the
// log's sink is replaceable (the game client and the tools route it into their own logs) and
// is safe to call from any thread, as is the session tag that race instances set.

#include "base/Determinism.h"
#include "base/Format.h"

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace QZSimulation {

enum class HDebugLevel { Information, Warning, Error, Exception };

class HDebug {
public:
    HDebug() = delete;

    using Sink = std::function<void(HDebugLevel level, std::string_view message)>;

    // Replaces where entries go; an empty sink restores the default (standard error).
    static void SetSink(Sink sink);

    // "[#<instance id>] " of the race instance that received its id last; no operation of the
    // facade adds it to the messages.
    static std::string SessionID();
    static void SetSessionID(std::string sessionId);

    static void Log(std::string_view log);
    template <typename T>
        requires requires(const T& obj) {
            { obj.ToString() } -> std::convertible_to<std::string>;
        }
    static void Log(const T& obj) {
        Log(std::string_view(obj.ToString()));
    }
    static void LogWarning(std::string_view log);
    static void LogError(std::string_view log);
    // The composite format filled with the arguments ("{0}", "{1:F2}", ...); a format whose
    // placeholders do not match its arguments fails with base::FormatException.
    template <typename... Args>
    static void LogFormat(std::string_view log, const Args&... strings) {
        Log(std::string_view(base::Format(log, strings...)));
    }
    template <typename... Args>
    static void LogWarningFormat(std::string_view log, const Args&... strings) {
        LogWarning(std::string_view(base::Format(log, strings...)));
    }
    template <typename... Args>
    static void LogErrorFormat(std::string_view log, const Args&... strings) {
        LogError(std::string_view(base::Format(log, strings...)));
    }
    // The failure's message (C++ errors carry no stack).
    static void LogException(const std::exception& ex);

private:
    static void Write(HDebugLevel level, std::string_view message);
};

}  // namespace QZSimulation
