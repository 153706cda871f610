/*
 * Draws the console log widget's state in two places: as an overlay on the screen, and as a page
 * in the debug panel. Both read the same widget and change nothing while drawing; the page's
 * buttons flip the shared switch or clear the widget. Call order does not matter between the two,
 * since counts, lines and alphas are all kept by the widget.
 */
#include "debug/race/DebugConsoleLog.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {

constexpr float k_left = 8;
constexpr float k_top = 120;  // below the panel's open button
constexpr float k_lineHeight = 34;
constexpr float k_countWidth = 120;
constexpr float k_fontSize = 22;

// Packs red into the top byte and alpha into the lowest, clamping each to 0..1 first. The warning
// yellow at alpha 0.75 gives bytes 255, 235, 4 and 191, so 0xFFEB04BF.
uint32_t Rgba(const ConsoleLogColor& colour, float alpha) {
    auto byte = [](float value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return (byte(colour.r) << 24) | (byte(colour.g) << 16) | (byte(colour.b) << 8) | byte(colour.a * alpha);
}

}  // namespace

bool ConsoleLogWantsDrawing(ConsoleLogWidget& widget) {
    return widget.Alpha() > 0.0f || !widget.MessagePanel().DisplayedLines().empty();
}

void DrawConsoleLog(DebugGui& gui, ConsoleLogWidget& widget, float width, float height) {
    const float alpha = widget.Alpha();
    if (alpha <= 0.0f) return;
    // Names, colours and CountLabel share the order info, warning, error, which is the reverse of
    // the LogLevel values.
    const char* names[] = {"Info ", "Warnings ", "Errors "};
    const ConsoleLogMessagePanelWidget& panel = widget.MessagePanel();
    const ConsoleLogColor colours[] = {panel._logColor, panel._warningColor, panel._errorColor};
    for (int32_t i = 0; i < 3; ++i) {
        const DebugRect rect{k_left + static_cast<float>(i) * (k_countWidth + 4), k_top, k_countWidth, k_lineHeight};
        gui.TextInRect(rect, names[i] + widget.CountLabel(i), k_fontSize, Rgba({0, 0, 0, 1}, alpha), Rgba(colours[i], 0.75f * alpha));
    }
    float y = k_top + k_lineHeight + 4;
    const float lineWidth = std::max(width - 2 * k_left, 1.0f);
    for (const auto& line : panel.DisplayedLines()) {
        // A skipped line takes no room, as y only moves after drawing. Rows start at 158 and step
        // by 36; once one does not fit the height, the later ones fail the same test.
        if (!line->active || y + k_lineHeight > height) continue;
        const float shown = alpha * line->alpha;
        gui.TextInRect({k_left, y, lineWidth, k_lineHeight}, line->text, k_fontSize, Rgba({0, 0, 0, 1}, shown),
                       Rgba(line->background, 0.75f * shown));
        y += k_lineHeight + 2;
    }
}

DebugConsoleLog::DebugConsoleLog(DebugGui& gui, ConsoleLogWidget& widget, bool& shown)
    : DebugSectionBehaviour(gui), m_widget(widget), m_shown(shown) {
    m_sectionTitle = "Console Log";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Logs);
}

void DebugConsoleLog::draw() {
    const ConsoleLogModel& counts = m_widget.Counts();
    m_gui.Label("Info: " + std::to_string(counts.InfoLogCount));
    m_gui.Label("Warnings: " + std::to_string(counts.WarningCount));
    m_gui.Label("Errors: " + std::to_string(counts.ErrorCount));
    m_gui.Label("Waiting to show: " + std::to_string(m_widget.MessagePanel().Model().Size()));
    button(m_shown ? k_hideCaption : k_showCaption, [this] { m_shown = !m_shown; });
    button("Clear", [this] { m_widget.Clear(); });
}

}  // namespace pitlune
