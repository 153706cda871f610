#pragma once
// The console log widget: counts every message of the engine's log and pops recent warnings and
// errors up as short-lived coloured lines, five at a time, one leaving every 3 s. Models hold
// counts and queues, presenters apply the rules, widgets animate on the frame time they are
// stepped with (main thread only).

#include "base/Event.h"
#include "engine/Log.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct ConsoleLogColor {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const ConsoleLogColor&, const ConsoleLogColor&) = default;
};

struct ConsoleLogMessageModel {
    std::string Message;
    std::string StackTrace;  // kept, never shown
    int32_t Type = 3;
};

struct ConsoleLogModel {
    int32_t InfoLogCount = 0;
    int32_t WarningCount = 0;
    int32_t ErrorCount = 0;
    void Reset() { InfoLogCount = WarningCount = ErrorCount = 0; }
};

// Messages waiting for a free line. Bounded: past k_maxQueued the oldest waiting message is
// dropped (and counted), so a flood of errors cannot grow memory without end.
class ConsoleLogMessagePanelModel {
public:
    static constexpr size_t k_maxQueued = 256;
    void CacheMessage(ConsoleLogMessageModel message);
    std::optional<ConsoleLogMessageModel> TryTakeNextMessage();
    void Clear() { m_queue.clear(); }
    size_t Size() const { return m_queue.size(); }
    uint64_t DroppedCount() const { return m_dropped; }

private:
    std::deque<ConsoleLogMessageModel> m_queue;
    uint64_t m_dropped = 0;
};

// One line on screen: its text, tint and fade.
struct ConsoleLogMessageLine {
    std::string text;
    ConsoleLogColor background;
    float alpha = 0;
    bool active = false;
};

class ConsoleLogMessagePanelWidget {
public:
    int64_t _maxDisplayedMessages = 5;
    float _messageRemovalDelay = 3.0f;
    float _fadeDuration = 0.5f;
    ConsoleLogColor _logColor{0, 1, 0, 1};
    ConsoleLogColor _warningColor{1, 0.92156863f, 0.015686275f, 1};
    ConsoleLogColor _errorColor{1, 0, 0, 1};
    std::function<void()> OnFinishedDisplayingMessagesCallback;

    void DisplayMessage(const ConsoleLogMessageModel& message);
    void Clear();
    void Update(float deltaTime);

    const std::deque<std::shared_ptr<ConsoleLogMessageLine>>& DisplayedLines() const { return m_displayed; }
    const ConsoleLogMessagePanelModel& Model() const { return m_model; }
    size_t PooledLines() const { return m_pool.size(); }
    size_t LinesMade() const { return m_made; }
    ConsoleLogColor ColorFor(int32_t type) const;

private:
    // The line takes the message's text (a queued line shown later makes no copy in that frame).
    void ShowLine(ConsoleLogMessageModel message);

    ConsoleLogMessagePanelModel m_model;
    std::deque<std::shared_ptr<ConsoleLogMessageLine>> m_displayed;
    std::vector<std::shared_ptr<ConsoleLogMessageLine>> m_pool;
    std::shared_ptr<ConsoleLogMessageLine> m_leaving;  // the line fading out
    bool m_routineRunning = false;
    float m_wait = 0;
    size_t m_made = 0;
};

class ConsoleLogWidget {
public:
    enum class LogLevel : int32_t { Error = 0, Warning = 1, Info = 2 };

    explicit ConsoleLogWidget(kiln::EngineLog& log);

    float _fadeDuration = 0.5f;
    LogLevel _messagePanelLogLevel = LogLevel::Warning;

    void OnEnable();
    void OnDisable();
    // The engine log's handler: captured now, counted in the next frame's drain.
    void MainThreadHandleLog(const std::string& message, const std::string& stackTrace, kiln::LogType type);
    // One frame: the drain of last frame's messages, then the fades and the panel's routine.
    void Update(float deltaTime);
    void Clear();
    void Hide() { m_alpha = 0; }
    void FadeIn();
    void FadeOut();

    const ConsoleLogModel& Counts() const { return m_model; }
    float Alpha() const { return m_alpha; }
    ConsoleLogMessagePanelWidget& MessagePanel() { return m_panel; }
    // The count labels (info, warning, error), "{0}" formatted.
    std::string CountLabel(int32_t which) const;

private:
    void HandleLog(const ConsoleLogMessageModel& message);
    void Show(LogLevel needed, const ConsoleLogMessageModel& message);

    kiln::EngineLog& m_log;
    base::ScopedEventHandle m_subscription;
    ConsoleLogModel m_model;
    ConsoleLogMessagePanelWidget m_panel;
    std::deque<ConsoleLogMessageModel> m_cachedMessages;
    bool m_drainScheduled = false;
    bool m_drainDue = false;
    float m_alpha = 0;
    int m_fade = 0;  // 1 fading in, -1 fading out
};

}  // namespace pitlune
