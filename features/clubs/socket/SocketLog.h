#pragma once
// Where the socket layer's log lines go. Lines that carry a message body (chat texts, names)
// are debug lines: written only while debug lines are on, which they are in debug builds and
// not in release builds. No line carries the bearer token or a URL's query: URLs are logged
// through WithoutQuery.

#include <functional>
#include <string>
#include <string_view>

namespace Quarn::SocketNetwork {

enum class SocketLogLevel { Debug, Log, Error };

class SocketLog {
public:
    using Sink = std::function<void(SocketLogLevel, std::string_view)>;

    // Replaces the sink (an empty one restores the engine log); returns the previous one.
    static Sink SetSink(Sink sink);
    static void SetDebugLines(bool on);
    static bool DebugLines();

    static void Debug(std::string_view line);
    static void Log(std::string_view line);
    static void Error(std::string_view line);
};

// The URL up to its query ("?...") or fragment.
std::string WithoutQuery(std::string_view url);

}  // namespace Quarn::SocketNetwork
