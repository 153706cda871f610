/*
 * Turns the counts of a running batch into a text line and writes it at a limited pace. Report and
 * Finish take the mutex, update the shared state and hand over to Draw, which relies on the lock
 * being held and gets its text from Line. Once Finish has run, further reports are dropped; the
 * destructor calls it too, so a batch left early still ends its line.
 */
#include "apps/pitlune-sim/ToolProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {
// The command line tests spell out a full bar of 24 marks, so a new width has to be changed there
// too.
constexpr int32_t k_barWidth = 24;

std::string ClockText(double seconds) {
    // Rounds to the nearest second, so 59.6 is shown as 1:00; a negative time counts as 0.
    const auto whole = static_cast<long long>(std::max(0.0, seconds) + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}
}  // namespace

ToolProgressBar::ToolProgressBar(std::string label, std::FILE* out)
    : ToolProgressBar(std::move(label), out, isatty(fileno(out)) == 1) {}

ToolProgressBar::ToolProgressBar(std::string label, std::FILE* out, bool redrawInPlace)
    : m_label(std::move(label)), m_out(out), m_redrawInPlace(redrawInPlace) {}

ToolProgressBar::~ToolProgressBar() { Finish(); }

std::string ToolProgressBar::Line(const std::string& label, int32_t completed, int32_t total, double seconds) {
    const double share = total > 0 ? std::clamp(static_cast<double>(completed) / total, 0.0, 1.0) : 0.0;
    // Cut down, not rounded: 39 of 40 gives 23.4 and so 23 marks, which keeps the bar from looking
    // full before the work is done.
    const auto filled = static_cast<int32_t>(share * k_barWidth);
    std::string line = label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(k_barWidth - filled), '-') + "] " +
                       std::to_string(completed) + "/" + std::to_string(total);
    const double rate = seconds > 0.0 ? completed / seconds : 0.0;
    char figures[32];
    std::snprintf(figures, sizeof figures, "  %.1f ", rate);
    line += figures + label + "/s";
    if (completed >= total) {
        line += "  " + ClockText(seconds) + " total";
    } else if (rate > 0.0) {
        // 10 of 40 done in 5 seconds is a rate of 2.0, so the other 30 need 15 seconds, shown as
        // 0:15.
        line += "  " + ClockText((total - completed) / rate) + " left";
    } else {
        line += "  --:-- left";
    }
    return line;
}

void ToolProgressBar::Report(int32_t completed, int32_t total) {
    std::lock_guard lock(m_mutex);
    if (m_finished) return;
    const bool first = !m_reported;
    m_reported = true;
    // A late report of 5 after one of 7 leaves the count at 7, so the line never runs backwards.
    m_completed = std::max(m_completed, completed);
    m_total = total;
    if (m_completed >= m_total && !m_redrawInPlace) return;  // the end is Finish's line
    const auto now = Clock::now();
    const auto interval = m_redrawInPlace ? Clock::duration(std::chrono::milliseconds(100))
                                          : Clock::duration(k_plainLineInterval);
    // The first report is exempt, so the line shows up at once, and so is the completed state on a
    // terminal.
    if (!first && m_completed < m_total && now - m_lastDraw < interval) return;
    Draw(now, false);
}

void ToolProgressBar::Finish() {
    std::lock_guard lock(m_mutex);
    if (m_finished) return;
    m_finished = true;
    // A batch that never started (its input was refused) leaves no line behind.
    if (m_reported) Draw(Clock::now(), true);
}

void ToolProgressBar::Draw(Clock::time_point now, bool last) {
    m_lastDraw = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const std::string line = Line(m_label, m_completed, m_total, seconds);
    if (m_redrawInPlace) {
        // The code after the text clears what a longer earlier line left on the row.
        std::fprintf(m_out, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
    } else {
        std::fprintf(m_out, "%s\n", line.c_str());
    }
    std::fflush(m_out);
}

}  // namespace pitlune
