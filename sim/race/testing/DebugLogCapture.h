#pragma once
// The simulation's debug log (HDebug), captured for the life of the object: every line with its
// level. One capture at a time: the debug log has one sink, and the capture puts the default
// sink back when it ends.

#include "sim/race/HDebug.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation::testing {

class DebugLogCapture {
public:
    struct Entry {
        HDebugLevel level;
        std::string text;
    };

    DebugLogCapture() {
        HDebug::SetSink([this](HDebugLevel level, std::string_view text) { entries.push_back({level, std::string(text)}); });
    }
    ~DebugLogCapture() { HDebug::SetSink({}); }
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // The lines' texts, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> texts;
        for (const Entry& entry : entries) texts.push_back(entry.text);
        return texts;
    }
    // The lines of that level.
    std::vector<std::string> Lines(HDebugLevel level) const {
        std::vector<std::string> texts;
        for (const Entry& entry : entries) {
            if (entry.level == level) texts.push_back(entry.text);
        }
        return texts;
    }
    // The lines that contain the text.
    int Count(std::string_view part) const {
        int count = 0;
        for (const Entry& entry : entries) count += entry.text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    bool Contains(std::string_view part) const { return Count(part) > 0; }

    std::vector<Entry> entries;
};

}  // namespace QZSimulation::testing
