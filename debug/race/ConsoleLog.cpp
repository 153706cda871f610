/*
 * Shows engine log messages in a fading on-screen panel and counts them by severity. A logged
 * message is only queued at first; a later Update drains the queue, counts each message and passes
 * those within the chosen level to the panel. The panel shows a limited number of lines and keeps
 * further messages in a bounded queue until a line has left. When its last line is gone, it calls
 * back and the whole widget fades out. Both classes depend on a regular Update for their timing.
 */
#include "debug/race/ConsoleLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pitlune {

namespace {
// The engine's float comparison: the difference is below 1e-6 of the larger magnitude or eight
// times the smallest positive (denormal) float.
bool Approximately(float a, float b) {
    // The absolute floor matters near zero: with two zeros the relative bound is 0, and 0 < 0
    // would call them different.
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), tiny);
}
}  // namespace

void ConsoleLogMessagePanelModel::CacheMessage(ConsoleLogMessageModel message) {
    // When the queue is full the oldest message gives way to the new one, and the loss is counted.
    if (m_queue.size() >= k_maxQueued) {
        m_queue.pop_front();
        ++m_dropped;
    }
    m_queue.push_back(std::move(message));
}

std::optional<ConsoleLogMessageModel> ConsoleLogMessagePanelModel::TryTakeNextMessage() {
    if (m_queue.empty()) return std::nullopt;
    ConsoleLogMessageModel message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
}

ConsoleLogColor ConsoleLogMessagePanelWidget::ColorFor(int32_t type) const {
    switch (type) {
        case 2: return _warningColor;
        case 3: return _logColor;
        case 0: case 1: case 4: return _errorColor;
        // Negative types count as errors, while types above 4 get a default colour.
        default: return type > 4 ? ConsoleLogColor{} : _errorColor;
    }
}

void ConsoleLogMessagePanelWidget::DisplayMessage(const ConsoleLogMessageModel& message) {
    if (static_cast<int64_t>(m_displayed.size()) >= _maxDisplayedMessages) {
        // The message waits here until Update has faded out a line and takes the next one from the
        // queue.
        m_model.CacheMessage(message);
        return;
    }
    ShowLine(message);
}

void ConsoleLogMessagePanelWidget::ShowLine(ConsoleLogMessageModel message) {
    std::shared_ptr<ConsoleLogMessageLine> line;
    if (!m_pool.empty()) {
        line = std::move(m_pool.back());
        m_pool.pop_back();
    } else {
        line = std::make_shared<ConsoleLogMessageLine>();
        ++m_made;
    }
    // A pooled line still carries its last message, so the text, colour, alpha and active flag are
    // all set again.
    line->text = std::move(message.Message);
    line->background = ColorFor(message.Type);
    line->alpha = 0;
    line->active = true;
    m_displayed.push_back(line);
    // A running routine keeps its timer, so a stream of new messages cannot postpone the removal
    // of old lines.
    if (!m_routineRunning) {
        m_routineRunning = true;
        m_wait = 0;
    }
}

// Stops the removal routine without calling the finished callback, so clearing does not start a
// fade-out by itself.
void ConsoleLogMessagePanelWidget::Clear() {
    m_model.Clear();
    m_displayed.clear();
    m_leaving.reset();
    m_routineRunning = false;
    m_wait = 0;
}

void ConsoleLogMessagePanelWidget::Update(float deltaTime) {
    // A frame of 0.125 s with a fade of 0.5 s gives a step of 0.25, so four frames complete it. A
    // duration of zero completes it in one frame and avoids the division.
    const float step = _fadeDuration > 0 ? deltaTime / _fadeDuration : 1.0f;
    for (auto& line : m_displayed) line->alpha = std::min(1.0f, line->alpha + step);
    if (!m_routineRunning) return;
    if (m_leaving) {
        m_leaving->alpha = std::max(0.0f, m_leaving->alpha - step);
        // The removal timer stands still while a line fades out, so lines leave one at a time.
        if (m_leaving->alpha > 0) return;
        m_leaving->active = false;
        m_pool.push_back(std::move(m_leaving));
        m_leaving.reset();
        if (auto next = m_model.TryTakeNextMessage()) ShowLine(std::move(*next));
    }
    if (m_displayed.empty()) {
        // The flag is cleared before the callback, so the callback runs once and may itself show a
        // message that restarts the routine.
        m_routineRunning = false;
        if (OnFinishedDisplayingMessagesCallback) OnFinishedDisplayingMessagesCallback();
        return;
    }
    m_wait += deltaTime;
    if (m_wait < _messageRemovalDelay) return;
    m_wait = 0;
    m_leaving = std::move(m_displayed.front());
    // A line still fading in jumps to full alpha, so its fade-out takes the full duration.
    m_leaving->alpha = 1;
    m_displayed.pop_front();
}

ConsoleLogWidget::ConsoleLogWidget(kiln::EngineLog& log) : m_log(log) {
    // The callback holds this object's address, so the widget must not be moved while the panel
    // can call it.
    m_panel.OnFinishedDisplayingMessagesCallback = [this] { FadeOut(); };
}

void ConsoleLogWidget::OnEnable() {
    Clear();
    Hide();
    m_subscription = m_log.MessageReceived.Subscribe(
        [this](const std::string& message, const std::string& stackTrace, kiln::LogType type) {
            MainThreadHandleLog(message, stackTrace, type);
        });
}

void ConsoleLogWidget::OnDisable() { m_subscription = base::ScopedEventHandle(); }

void ConsoleLogWidget::MainThreadHandleLog(const std::string& message, const std::string& stackTrace, kiln::LogType type) {
    // Only queues the message; counting and display wait for Update. Further messages before the
    // drain join the one already scheduled.
    m_cachedMessages.push_back({message, stackTrace, static_cast<int32_t>(type)});
    if (!m_drainScheduled) {
        m_drainScheduled = true;
        m_drainDue = false;
    }
}

void ConsoleLogWidget::Update(float deltaTime) {
    // A drain scheduled during a frame runs in the next one.
    if (m_drainScheduled && m_drainDue) {
        // Each message is removed before it is handled, so one logged during handling joins the
        // end of the queue and is drained in the same loop.
        while (!m_cachedMessages.empty()) {
            ConsoleLogMessageModel message = std::move(m_cachedMessages.front());
            m_cachedMessages.pop_front();
            HandleLog(message);
        }
        m_drainScheduled = false;
    } else if (m_drainScheduled) {
        m_drainDue = true;
    }
    if (m_fade != 0) {
        const float step = _fadeDuration > 0 ? deltaTime / _fadeDuration : 1.0f;
        m_alpha = std::clamp(m_alpha + static_cast<float>(m_fade) * step, 0.0f, 1.0f);
        // The exact comparison works because the clamp returns the bounds themselves.
        if (m_alpha == 0.0f || m_alpha == 1.0f) m_fade = 0;
    }
    m_panel.Update(deltaTime);
}

void ConsoleLogWidget::HandleLog(const ConsoleLogMessageModel& message) {
    if (message.Type == 2) {
        // Counting comes before the level check in Show, so messages the panel leaves out still
        // appear in the totals.
        ++m_model.WarningCount;
        Show(LogLevel::Warning, message);
    } else if (message.Type == 3) {
        ++m_model.InfoLogCount;
        Show(LogLevel::Info, message);
    } else {
        ++m_model.ErrorCount;
        Show(LogLevel::Error, message);
    }
}

void ConsoleLogWidget::Show(LogLevel needed, const ConsoleLogMessageModel& message) {
    // Relies on the enum values rising from errors to warnings to information.
    if (static_cast<int32_t>(_messagePanelLogLevel) < static_cast<int32_t>(needed)) return;
    FadeIn();
    m_panel.DisplayMessage(message);
}

void ConsoleLogWidget::Clear() {
    m_model.Reset();
    m_panel.Clear();
    m_cachedMessages.clear();
    m_drainScheduled = false;
    m_drainDue = false;
}

void ConsoleLogWidget::FadeIn() {
    if (m_fade == 1 || Approximately(m_alpha, 1.0f)) return;
    // Interrupting a fade-out at alpha 0.4 restarts from 0 and does not continue from 0.4.
    if (m_fade != 1) m_alpha = 0;
    m_fade = 1;
}

void ConsoleLogWidget::FadeOut() {
    if (m_fade == -1 || Approximately(m_alpha, 0.0f)) return;
    m_alpha = 1;
    m_fade = -1;
}

std::string ConsoleLogWidget::CountLabel(int32_t which) const {
    // 0 selects information, 1 warnings, and any other value errors.
    const int64_t count = which == 0 ? m_model.InfoLogCount : which == 1 ? m_model.WarningCount : m_model.ErrorCount;
    return std::to_string(count);
}

}  // namespace pitlune
