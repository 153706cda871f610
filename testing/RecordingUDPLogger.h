#pragma once
// A UDP-layer log sink that keeps every line, for tests that check what was logged. Lines come
// from receive threads and send loops as well as the test's own thread.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "net/realtime/codec/IQuarnUDPLogger.h"

namespace pitlune::testing {

class RecordingUDPLogger final : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    enum class Level { Information, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    void Log(const std::string& message) override { Add(Level::Information, message); }
    void LogWarning(const std::string& message) override { Add(Level::Warning, message); }
    void LogError(const std::string& message) override { Add(Level::Error, message); }

    std::vector<Line> Lines() const {
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    // The lines of that level containing the text.
    std::size_t Count(Level level, const std::string& text) const {
        std::lock_guard lock(m_lock);
        std::size_t count = 0;
        for (const auto& line : m_lines)
            count += line.level == level && line.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    // Whether any line contains the text.
    bool Contains(const std::string& text) const {
        std::lock_guard lock(m_lock);
        for (const auto& line : m_lines)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

private:
    void Add(Level level, const std::string& text) {
        std::lock_guard lock(m_lock);
        m_lines.push_back({level, text});
    }

    mutable std::mutex m_lock;
    std::vector<Line> m_lines;
};

}  // namespace pitlune::testing
