#pragma once
// A race logger that keeps every line with its level, for tests that read what was logged.

#include "net/realtime/codec/IQuarnUDPLogger.h"

#include <string>
#include <vector>

namespace pitlune::testing {

class RecordingLogger : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    struct Line {
        char level;  // 'I', 'W' or 'E'
        std::string text;
        bool operator==(const Line&) const = default;
    };

    void Log(const std::string& message) override { lines.push_back({'I', message}); }
    void LogWarning(const std::string& message) override { lines.push_back({'W', message}); }
    void LogError(const std::string& message) override { lines.push_back({'E', message}); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Line& line : lines) texts.push_back(line.text);
        return texts;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const Line& line : lines) {
            if (line.level == 'E') texts.push_back(line.text);
        }
        return texts;
    }

    std::vector<Line> lines;
};

}  // namespace pitlune::testing
