#include "apps/pitlune-sim/ToolProgressBar.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {
constexpr int32_t k_barWidth = 24;

std::string ClockText(double seconds) {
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

ToolProgressBar::ToolProgressBar(std::string label, std::FILE* out) : m_label(std::move(label)), m_out(out) {}

ToolProgressBar::~ToolProgressBar() { Finish(); }

std::string ToolProgressBar::Line(const std::string& label, int32_t completed, int32_t total, double seconds) {
    const double share = total > 0 ? std::clamp(static_cast<double>(completed) / total, 0.0, 1.0) : 0.0;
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
        line += "  " + ClockText((total - completed) / rate) + " left";
    } else {
        line += "  --:-- left";
    }
    return line;
}

void ToolProgressBar::Report(int32_t completed, int32_t total) {
    std::lock_guard lock(m_mutex);
    if (m_finished) return;
    m_reported = true;
    m_completed = std::max(m_completed, completed);
    m_total = total;
    const auto now = Clock::now();
    if (m_completed < m_total && now - m_lastDraw < std::chrono::milliseconds(100)) return;
    m_lastDraw = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    std::fprintf(m_out, "\r%s\033[K", Line(m_label, m_completed, m_total, seconds).c_str());
    std::fflush(m_out);
}

void ToolProgressBar::Finish() {
    std::lock_guard lock(m_mutex);
    if (m_finished) return;
    m_finished = true;
    // A batch that never started (its input was refused) leaves no line behind.
    if (!m_reported) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    std::fprintf(m_out, "\r%s\033[K\n", Line(m_label, m_completed, m_total, seconds).c_str());
    std::fflush(m_out);
}

}  // namespace pitlune
