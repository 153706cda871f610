/*
 * Checks two in-memory keepers of log messages: a handler with a limit on text length and entries
 * that can write itself to disk, and a listener that keeps a short tail as one string. Both drop
 * their oldest entries when full. The handler is built per test with a clock passed in, while the
 * listener is a single shared instance whose state lasts beyond the test.
 */
#include "app/core/QuarnLogHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/FileOps.h"
#include "base/Utf16.h"

namespace pitlune {
namespace {

TEST(QuarnLogHandlerTest, CutsLongTextsKeepsFiveHundredAndWritesTheFile) {
    float now = 1.5f;
    // The clock is a function reading the local variable, so time stamps are fixed and can be
    // compared as text.
    QuarnLogHandler handler([&] { return now; });
    // 15999 ASCII units then an emoji (two units): the pair does not fit and is left out whole.
    const std::string text = std::string(15999, 'x') + "\xF0\x9F\x98\x80" + std::string(4000, 'y');
    handler.HandleLog(text, "ignored", kiln::LogType::Error);
    // The stack trace is added for exceptions but not for plain errors. It comes on top of the
    // 16000 units allowed for the text.
    handler.HandleLog(std::string(20000, 'z'), "at Frame()", kiln::LogType::Exception);
    EXPECT_EQ(handler.ConsoleLogs[0].text, std::string(15999, 'x'));
    EXPECT_EQ(handler.ConsoleLogs[1].text, std::string(16000, 'z') + "\nat Frame()");

    // Two messages are already there, so 499 more make 501 and push one out.
    for (int i = 0; i < 499; ++i) handler.HandleLog("m" + std::to_string(i), "", kiln::LogType::Warning);
    EXPECT_EQ(handler.ConsoleLogs.size(), 500u);
    EXPECT_EQ(handler.ConsoleLogs.front().type, kiln::LogType::Exception);  // the first was dropped
    // The counters include dropped entries: the error that was pushed out still counts, next to
    // the exception.
    EXPECT_EQ(handler.ErrorsLogged, 2);
    EXPECT_EQ(handler.WarningsLogged, 499);

    // Empties the list so that the file holds just the next two messages.
    handler.ClearLogs();
    handler.HandleLog("hello", "", kiln::LogType::Log);
    handler.HandleLog("careful", "", kiln::LogType::Warning);
    EXPECT_EQ(handler.ConsoleLogs[0].TextWithTimeStamp(), "[1.5] - hello");
    const auto folder = std::filesystem::temp_directory_path() / ("gamelog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    handler.WriteToDisk(folder.string());
    EXPECT_EQ(core::ReadAllText(folder / "gamelog.log"), "[1.5][Log]hello\n[1.5][Warning]careful\n");
    std::filesystem::remove_all(folder);
}

TEST(LogListenerTest, KeepsTheLastFiftyOldestFirst) {
    LogListener& listener = LogListener::Instance();
    for (int i = 1; i <= 53; ++i) LogListener::LogEvent("m" + std::to_string(i), "s", kiln::LogType::Log);
    const std::string logs = listener.GetLogs();
    EXPECT_TRUE(logs.starts_with("m4\ns\nLogType: Log\n"));
    EXPECT_TRUE(logs.ends_with("m53\ns\nLogType: Log\n"));
    // Each entry ends its text, stack and type with a line break, so 50 entries give 150.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), '\n'), 150);
    LogListener::ToggleLogging(false);
    LogListener::LogEvent("dropped", "", kiln::LogType::Log);
    EXPECT_EQ(listener.GetLogs(), logs);
    // The switch belongs to the shared listener, so it is turned back on for whatever runs next in
    // this process.
    LogListener::ToggleLogging(true);
}

}  // namespace
}  // namespace pitlune
