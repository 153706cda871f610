// The engine log's queues of worker lines, which the hub's engine-log handler writes through
// from any thread: nothing lost, each thread's order kept, and a line written after another
// (by any thread) delivered after it.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/HeadlessHost.h"

namespace pitlune::test {
namespace {

struct Delivered {
    std::vector<std::string> lines;
    base::ScopedEventHandle subscription;
    explicit Delivered(kiln::EngineLog& log)
        : subscription(log.MessageReceived.Subscribe(
              [this](const std::string& c, const std::string&, kiln::LogType) { lines.push_back(c); })) {}
};

TEST(EngineLogQueue, LinesOfThreadsThatFollowOneAnotherKeepTheirOrder) {
    kiln::HeadlessHost host;
    kiln::EngineLog& log = host.GetEngine().GetLog();
    Delivered delivered(log);
    // Each thread ends before the next begins, so each queue is let go before it is drained.
    for (int t = 0; t < 4; ++t) {
        std::thread([&log, t] {
            for (int i = 0; i < 3; ++i) log.Write(kiln::LogType::Warning, std::to_string(t) + "." + std::to_string(i));
        }).join();
    }
    EXPECT_TRUE(delivered.lines.empty());
    host.RunFrames(1, 60.0);
    EXPECT_EQ(delivered.lines, (std::vector<std::string>{"0.0", "0.1", "0.2", "1.0", "1.1", "1.2", "2.0", "2.1", "2.2",
                                                         "3.0", "3.1", "3.2"}));
    host.RunFrames(1, 60.0);
    EXPECT_EQ(delivered.lines.size(), 12u);
}

TEST(EngineLogQueue, AThreadWritingToTwoLogsLosesNothing) {
    kiln::HeadlessHost host;
    kiln::EngineLog& log = host.GetEngine().GetLog();
    Delivered delivered(log);
    std::vector<std::string> other;
    std::thread([&] {
        kiln::EngineLog second;  // this thread is its main thread: delivered at once
        auto keep = second.MessageReceived.Subscribe(
            [&other](const std::string& c, const std::string&, kiln::LogType) { other.push_back(c); });
        log.Write(kiln::LogType::Log, "a");
        second.Write(kiln::LogType::Log, "x");
        log.WriteOwned(kiln::LogType::Log, "b");
        log.Write(kiln::LogType::Log, "c");
    }).join();
    host.RunFrames(1, 60.0);
    EXPECT_EQ(delivered.lines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(other, std::vector<std::string>{"x"});
}

// Under ThreadSanitizer: workers write while frames drain their queues.
TEST(EngineLogQueue, WorkersWritingWhileFramesDrain) {
    kiln::HeadlessHost host;
    kiln::EngineLog& log = host.GetEngine().GetLog();
    Delivered delivered(log);
    constexpr int kThreads = 6;
    constexpr int kPerThread = 300;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) log.Write(kiln::LogType::Log, std::to_string(t) + ":" + std::to_string(i));
            --running;
        });
    }
    while (running.load() > 0) host.RunFrames(1, 60.0);
    for (auto& w : workers) w.join();
    host.RunFrames(1, 60.0);
    ASSERT_EQ(delivered.lines.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : delivered.lines) {
        const int t = std::stoi(line.substr(0, line.find(':')));
        EXPECT_EQ(std::stoi(line.substr(line.find(':') + 1)), next[static_cast<std::size_t>(t)]++) << line;
    }
}

// Lines of many lengths (up to well past what one block of a queue holds), with and without a
// stack trace, written by threads while frames drain: each arrives whole, once, in its
// thread's order, with its own trace; queues are read across their blocks and reuse them.
TEST(EngineLogQueue, LongAndShortLinesArriveWholeAcrossBlocks) {
    kiln::HeadlessHost host;
    kiln::EngineLog& log = host.GetEngine().GetLog();
    struct Line {
        std::string message;
        std::string trace;
    };
    std::vector<Line> lines;
    auto subscription = log.MessageReceived.Subscribe(
        [&lines](const std::string& c, const std::string& t, kiln::LogType) { lines.push_back({c, t}); });
    const auto text = [](int t, int i) {
        const std::size_t length = (i % 97 == 0) ? 40000 + static_cast<std::size_t>(i) : static_cast<std::size_t>(i % 300);
        return std::to_string(t) + ":" + std::to_string(i) + ":" + std::string(length, static_cast<char>('a' + i % 26));
    };
    constexpr int kThreads = 3;
    constexpr int kPerThread = 1500;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                if (i % 3 == 0) {
                    log.WriteOwned(kiln::LogType::Error, text(t, i), "at " + std::to_string(i));
                } else {
                    log.Write(kiln::LogType::Log, text(t, i));
                }
            }
            --running;
        });
    }
    while (running.load() > 0) host.RunFrames(1, 60.0);
    for (auto& w : workers) w.join();
    host.RunFrames(1, 60.0);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const Line& line : lines) {
        const int t = std::stoi(line.message.substr(0, line.message.find(':')));
        const int i = next[static_cast<std::size_t>(t)]++;
        ASSERT_EQ(line.message, text(t, i));
        EXPECT_EQ(line.trace, i % 3 == 0 ? "at " + std::to_string(i) : std::string());
    }
}

}  // namespace
}  // namespace pitlune::test
