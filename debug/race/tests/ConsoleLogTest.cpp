/*
 * Steps the console log widget by hand in tenths of a second and checks its counters, its visible
 * lines, the queue behind them and its fade. Messages go in through the same handler for each log
 * type, and they count only from the second update on, so the tests emit, run two frames and then
 * look. Errors are shown and queued, while plain info only raises a counter and leaves the widget
 * transparent.
 */
#include "debug/race/ConsoleLog.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// A widget on the engine log, stepped frame by frame on a virtual clock.
class ConsoleLogTest : public ::testing::Test {
protected:
    void SetUp() override { widget.OnEnable(); }
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) widget.Update(dt);
    }
    // Adding a half before the cast rounds to the nearest frame, because the float quotient can
    // land just under a whole number: 0.6 s gives 6 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / 0.1f + 0.5f)); }
    void Emit(kiln::LogType type, const std::string& text) { widget.MainThreadHandleLog(text, "trace", type); }

    kiln::EngineLog log;
    // Built from the log, so the log must be declared first; it is then also destroyed last.
    ConsoleLogWidget widget{log};
};

TEST_F(ConsoleLogTest, HundredInfoLogsAreCountedButNotShown) {
    for (int i = 0; i < 100; ++i) Emit(kiln::LogType::Log, "info " + std::to_string(i));
    Frames(1);
    EXPECT_EQ(widget.Counts().InfoLogCount, 0);  // the drain runs one frame later
    Frames(1);
    EXPECT_EQ(widget.Counts().InfoLogCount, 100);
    EXPECT_EQ(widget.CountLabel(0), "100");
    EXPECT_TRUE(widget.MessagePanel().DisplayedLines().empty());
    Frames(10);
    EXPECT_EQ(widget.Alpha(), 0.0f);
}

TEST_F(ConsoleLogTest, SevenErrorsShowFiveThenOneEveryRemovalDelay) {
    for (int i = 0; i < 7; ++i) Emit(kiln::LogType::Error, "e" + std::to_string(i));
    Frames(2);
    auto& panel = widget.MessagePanel();
    EXPECT_EQ(widget.Counts().ErrorCount, 7);
    ASSERT_EQ(panel.DisplayedLines().size(), 5u);
    EXPECT_EQ(panel.Model().Size(), 2u);
    EXPECT_EQ(panel.DisplayedLines().front()->text, "e0");
    EXPECT_EQ(panel.DisplayedLines().front()->background, panel._errorColor);
    // One removal delay passes and the fade follows. Then e0 is gone, e5 has moved up from the
    // queue and only e6 still waits.
    Seconds(3.0f);
    Seconds(0.6f);  // the oldest line's fade-out
    ASSERT_EQ(panel.DisplayedLines().size(), 5u);
    EXPECT_EQ(panel.DisplayedLines().front()->text, "e1");
    EXPECT_EQ(panel.DisplayedLines().back()->text, "e5");
    EXPECT_EQ(panel.Model().Size(), 1u);
    Seconds(30.0f);
    EXPECT_TRUE(panel.DisplayedLines().empty());
    EXPECT_EQ(widget.Alpha(), 0.0f);  // the last line gone: the widget faded out
    EXPECT_LE(panel.LinesMade(), 5u);  // lines come back from the pool
    Emit(kiln::LogType::Warning, "w");
    Frames(2);
    EXPECT_EQ(panel.DisplayedLines().back()->background, panel._warningColor);
    EXPECT_GT(widget.Alpha(), 0.0f);
}

TEST_F(ConsoleLogTest, TheWaitingQueueIsBoundedAndCountsStayExact) {
    // Odd numbers go in as asserts and even ones as exceptions, and both kinds add to the error
    // count: 500 + 500.
    for (int i = 0; i < 1000; ++i) Emit(i % 2 ? kiln::LogType::Assert : kiln::LogType::Exception, "x" + std::to_string(i));
    Frames(2);
    const auto& panel = widget.MessagePanel();
    EXPECT_EQ(widget.Counts().ErrorCount, 1000);
    EXPECT_EQ(panel.Model().Size(), ConsoleLogMessagePanelModel::k_maxQueued);
    // 1000 less 5 shown and 256 waiting is 739 dropped, so the queue holds x744 to x999.
    EXPECT_EQ(panel.Model().DroppedCount(), 1000u - 5u - 256u);
    // Taking a message changes the model, so the test takes it from a copy and the panel's own
    // queue stays as it was.
    ConsoleLogMessagePanelModel model = panel.Model();
    EXPECT_EQ(model.TryTakeNextMessage()->Message, "x744");  // the oldest were dropped
}

TEST_F(ConsoleLogTest, EngineLogReachesTheWidgetAndReenablingClears) {
    log.Write(kiln::LogType::Warning, "from engine");
    widget.MainThreadHandleLog("direct", "", kiln::LogType::Warning);
    Frames(2);
    EXPECT_GE(widget.Counts().WarningCount, 1);
    widget.OnDisable();
    widget.OnEnable();
    EXPECT_EQ(widget.Counts().WarningCount, 0);
    EXPECT_TRUE(widget.MessagePanel().DisplayedLines().empty());
    EXPECT_EQ(widget.Alpha(), 0.0f);
}

TEST(ConsoleLogColors, TintByType) {
    ConsoleLogMessagePanelWidget panel;
    // Types 0, 1 and 4 share the error tint; a number without a tint of its own, such as 9, gets
    // the default colour.
    EXPECT_EQ(panel.ColorFor(0), panel._errorColor);
    EXPECT_EQ(panel.ColorFor(1), panel._errorColor);
    EXPECT_EQ(panel.ColorFor(4), panel._errorColor);
    EXPECT_EQ(panel.ColorFor(3), panel._logColor);
    EXPECT_EQ(panel.ColorFor(9), ConsoleLogColor{});
}

}  // namespace
}  // namespace pitlune
