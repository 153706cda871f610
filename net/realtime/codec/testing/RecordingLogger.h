#pragma once
// The race-side log sink of the tests: keeps every line with its level, or only counts the
// lines (counting allocates nothing, for tests that count a step's allocations). Lines may come
// from receive threads and send loops as well as the test's own thread.

#include "net/realtime/codec/IQuarnUDPLogger.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace pitlune::testing {

class RecordingLogger final : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    // A line's level as the letter its formatted form starts with.
    struct Level {
        static constexpr char Information = 'I';
        static constexpr char Warning = 'W';
        static constexpr char Error = 'E';
    };
    struct Line {
        char level;
        std::string text;
        bool operator==(const Line&) const = default;
        // "E text": the level's letter, a space, the text.
        std::string Formatted() const { return std::string(1, level) + " " + text; }
    };

    enum class Keep { Lines, CountOnly };
    explicit RecordingLogger(Keep keep = Keep::Lines) : m_keepLines(keep == Keep::Lines) {}

    void Log(const std::string& message) override { Add(Level::Information, message); }
    void LogWarning(const std::string& message) override { Add(Level::Warning, message); }
    void LogError(const std::string& message) override { Add(Level::Error, message); }

    std::vector<Line> Lines() const {
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    std::vector<std::string> Texts() const { return Select([](const Line&) { return true; }, false); }
    std::vector<std::string> Errors() const {
        return Select([](const Line& line) { return line.level == Level::Error; }, false);
    }
    std::vector<std::string> Formatted() const { return Select([](const Line&) { return true; }, true); }
    // The lines whose formatted form ("E text") contains the part.
    std::size_t Count(const std::string& part) const {
        return Select([&](const Line& line) { return line.Formatted().find(part) != std::string::npos; }, false).size();
    }
    // The lines of that level whose text contains the part.
    std::size_t Count(char level, const std::string& part) const {
        return Select([&](const Line& line) { return line.level == level && line.text.find(part) != std::string::npos; },
                      false)
            .size();
    }
    bool Contains(const std::string& part) const { return Count(part) > 0; }
    // Every line given so far, kept or not.
    int64_t LineCount() const { return m_lineCount.load(); }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_lines.clear();
    }

private:
    void Add(char level, const std::string& text) {
        ++m_lineCount;
        if (!m_keepLines) return;
        std::lock_guard lock(m_lock);
        m_lines.push_back({level, text});
    }
    template <typename Keep>
    std::vector<std::string> Select(Keep keep, bool formatted) const {
        std::lock_guard lock(m_lock);
        std::vector<std::string> texts;
        for (const Line& line : m_lines) {
            if (keep(line)) texts.push_back(formatted ? line.Formatted() : line.text);
        }
        return texts;
    }

    const bool m_keepLines;
    std::atomic<int64_t> m_lineCount{0};
    mutable std::mutex m_lock;
    std::vector<Line> m_lines;
};

}  // namespace pitlune::testing
