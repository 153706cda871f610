#pragma once
// Engine-log lines for code that writes straight to the engine log rather than through the
// hub. The hub receives the engine log only for exception reports, so of these lines only
// LogException comes back to the log handlers (as an error in the section "EXCEPTION").

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::HDebug {

void Log(std::string_view log);
void LogWarning(std::string_view log);
void LogError(std::string_view log);
// Composite format with numbered placeholders ("{0} of {1}").
void LogFormat(std::string_view log, const std::vector<std::string>& strings);
void LogWarningFormat(std::string_view log, const std::vector<std::string>& strings);
void LogErrorFormat(std::string_view log, const std::vector<std::string>& strings);
void LogException(const std::exception& ex);

}  // namespace pitlune::HDebug
