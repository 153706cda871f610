#pragma once
// The progress line of a batch on standard error: items done of the total, items per second
// and the time left. On a terminal it is redrawn in place at most ten times a second; written
// to a file or a pipe it is a plain line at the start, at most one every few seconds, and
// one at the end, so that logs hold no carriage returns or terminal codes. Reports may come
// from several worker threads at once and out of order.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace pitlune {

class ToolProgressBar {
public:
    // Redraws in place when out is a terminal.
    explicit ToolProgressBar(std::string label, std::FILE* out = stderr);
    ToolProgressBar(std::string label, std::FILE* out, bool redrawInPlace);
    ToolProgressBar(const ToolProgressBar&) = delete;
    ToolProgressBar& operator=(const ToolProgressBar&) = delete;
    ~ToolProgressBar();

    void Report(int32_t completed, int32_t total);
    // Draws the final state once and ends the line; nothing when nothing was reported.
    void Finish();

    // The line for a state: "<label> [####----] 12/40  3.2 <label>/s  0:08 left".
    static std::string Line(const std::string& label, int32_t completed, int32_t total, double seconds);

    // Between two plain lines, unless the batch has ended.
    static constexpr std::chrono::seconds k_plainLineInterval{5};

private:
    using Clock = std::chrono::steady_clock;

    void Draw(Clock::time_point now, bool last);

    std::string m_label;
    std::FILE* m_out;
    bool m_redrawInPlace;
    std::mutex m_mutex;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastDraw{};
    int32_t m_completed = 0;
    int32_t m_total = 0;
    bool m_reported = false;
    bool m_finished = false;
};

}  // namespace pitlune
