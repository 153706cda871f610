#pragma once
// The economy screens' tests hand this logger to a view and read back what it reported.

#include "app/core/QZLogger.h"

#include <string>
#include <vector>

namespace pitlune::testing {

class RecordingLogger final : public ILogger {
public:
    void Log(const std::string& message) override { lines.push_back(message); }
    void LogWarning(const std::string& message) override { warnings.push_back(message); }
    void LogError(const std::string& message) override { errors.push_back(message); }
    void LogException(const std::exception& exception) override { errors.emplace_back(exception.what()); }
    bool ErrorContains(const std::string& text) const {
        for (const auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines, warnings, errors;
};

}  // namespace pitlune::testing
