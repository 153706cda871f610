/*
 * Writes lines straight to the engine log. The format calls build their text first and then go
 * through the plain call of the same severity, so both kinds reach the log by one path. No state
 * is kept between calls.
 */
#include "foundation/logging/HDebug.h"

#include "base/Format.h"
#include "engine/Log.h"

namespace pitlune::HDebug {

namespace {

// Strings become arguments in order: "{0} of {1}" with "3" and "5" gives "3 of 5".
std::string Formatted(std::string_view log, const std::vector<std::string>& strings) {
    std::vector<base::format_detail::Arg> args;
    args.reserve(strings.size());
    for (const std::string& s : strings) args.push_back(base::format_detail::MakeArg(s));
    return base::format_detail::FormatComposite(log, args);
}

}  // namespace

void Log(std::string_view log) { kiln::Debug::Log(log); }
void LogWarning(std::string_view log) { kiln::Debug::LogWarning(log); }
void LogError(std::string_view log) { kiln::Debug::LogError(log); }
void LogFormat(std::string_view log, const std::vector<std::string>& strings) { Log(Formatted(log, strings)); }
void LogWarningFormat(std::string_view log, const std::vector<std::string>& strings) {
    LogWarning(Formatted(log, strings));
}
void LogErrorFormat(std::string_view log, const std::vector<std::string>& strings) { LogError(Formatted(log, strings)); }
void LogException(const std::exception& ex) { kiln::Debug::LogException(ex); }

}  // namespace pitlune::HDebug
