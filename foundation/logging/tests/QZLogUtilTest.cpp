/*
 * Sends records through the static calls of the logging hub and compares what comes out at two
 * ends: the lines in the engine log, and recording handlers that keep each call as text such as
 * "LogError|S|one". Handlers, blacklists and user context live in one shared hub, so the tests
 * that need a clean start call Destroy and then add their recorder again. Settings pass through
 * ApplyLogSettings, which changes both the blacklists and the remote handlers. Further tests cover
 * the plain-record query, echoes from the engine log, failing handlers, threads, the UDP logger
 * and the system helper.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "foundation/logging/LogHandler_Kiln.h"
#include "foundation/logging/LogWatch.h"
#include "foundation/logging/PlainRecords.h"
#include "foundation/logging/QZUDPClientLogger.h"
#include "foundation/logging/QZSystemUtil.h"
#include "foundation/logging/testing/LogTestSupport.h"

namespace pitlune::test {
namespace {

// Keeps the order of the hub's handler list, so comparing the result with a vector checks the
// order in which handlers are served as well as which ones are present.
std::vector<LoggerType> Types() {
    std::vector<LoggerType> types;
    for (const auto& h : QZLogUtil::Get().Handlers()) types.push_back(h->GetLoggerType());
    return types;
}

// Picks the lines of one type in the order they were written, so a test can compare its errors
// without the exceptions or warnings that lie between them.
std::vector<std::string> Conditions(const std::vector<EngineMessage>& log, kiln::LogType type) {
    std::vector<std::string> found;
    for (const auto& m : log) {
        if (m.type == type) found.push_back(m.condition);
    }
    return found;
}

using HubBasics = HubTest;

// Four records go in and three lines come out: "plain" is the one that leaves no line.
TEST_F(HubBasics, NewHubWritesOnlyWarningsErrorsAndExceptionsToTheEngineLog) {
    EXPECT_EQ(Types(), std::vector<LoggerType>{LoggerType::KilnLogs});
    QZLogUtil::Log("Race", "plain");
    QZLogUtil::LogWarning("Race", "careful");
    QZLogUtil::LogError("broken");
    QZLogUtil::LogException(LoggedException("base::FormatException", "bad text", "at Reader"));
    // This has to be an ASSERT: the checks below index up to entry 2 and would read past the end
    // of a shorter log.
    ASSERT_EQ(engineLog.size(), 3u);
    EXPECT_EQ(engineLog[0].type, kiln::LogType::Warning);
    EXPECT_EQ(engineLog[0].condition, LogHandler_Kiln::FormatColour("Race", "careful"));
    EXPECT_EQ(engineLog[1].type, kiln::LogType::Error);
    // The error was logged without a section, so its text arrives bare, with no colour tag before
    // it.
    EXPECT_EQ(engineLog[1].condition, "broken");
    EXPECT_EQ(engineLog[2].type, kiln::LogType::Exception);
    // The type name and the message are joined with ": " in the condition, while the stack trace
    // travels in its own field.
    EXPECT_EQ(engineLog[2].condition, "base::FormatException: bad text");
    EXPECT_EQ(engineLog[2].stackTrace, "at Reader");
}

TEST_F(HubBasics, ColourTagWrapsTheSectionAndKeepsOneColourPerSection) {
    const std::string tagged = LogHandler_Kiln::FormatColour("UI", "Opened");
    ASSERT_TRUE(tagged.starts_with("<color=#"));
    // The prefix "<color=#" is 8 characters long, so the six characters of the colour start at
    // index 8.
    const std::string colour = tagged.substr(8, 6);
    EXPECT_EQ(tagged, "<color=#" + colour + ">[UI]</color> Opened");
    EXPECT_NE(std::find(LogHandler_Kiln::kLogColours.begin(), LogHandler_Kiln::kLogColours.end(), colour),
              LogHandler_Kiln::kLogColours.end());
    // Another message under the same section must give the same colour, so the choice may depend
    // on the section text but not on the message.
    EXPECT_EQ(LogHandler_Kiln::FormatColour("UI", "Closed"), "<color=#" + colour + ">[UI]</color> Closed");
    EXPECT_EQ(LogHandler_Kiln::FormatColour("", "bare"), "bare");
    EXPECT_EQ(LogHandler_Kiln::FormatColour(std::nullopt, "bare"), "bare");
    // A section whose hash is negative still picks an entry of the list.
    for (const char* section : {"ClientRace", "ClientToServerNetworking", "Extensions", "EXCEPTION", "Z"}) {
        EXPECT_NO_THROW(LogHandler_Kiln::FormatColour(section, "x")) << section;
    }
}

TEST_F(HubBasics, HandlersAreOnePerTypeAndReceiveTheContextInOrder) {
    QZLogUtil& hub = QZLogUtil::Get();
    // All four values are set before the recorder exists. The hub must therefore store them and
    // hand them to a handler that joins later.
    hub.SetUserID("player-7");
    hub.SetPlatform("Android");
    hub.SetAppVersion("12.00");
    hub.SetServerEnvironment("api.test");
    auto recorder = AddRecorder();
    // The recorder already holds the DotNetLogs place, so this adds no second handler. Disabling a
    // type that is not in the list and enabling None leave the list alone too.
    hub.EnableLogger(LoggerType::DotNetLogs);
    hub.DisableLogger(LoggerType::VerboseLogEntries);
    hub.EnableLogger(LoggerType::None);
    EXPECT_EQ(Types(), (std::vector<LoggerType>{LoggerType::KilnLogs, LoggerType::DotNetLogs}));
    // The stored context is replayed in a fixed order, environment, version, platform, user, which
    // is not the order of the setter calls above.
    EXPECT_EQ(recorder->Calls(), (std::vector<std::string>{"SetServerEnvironment|api.test", "SetAppVersion|12.00",
                                                            "SetPlatform|Android", "SetUID|player-7"}));
    hub.SetUserID("player-8");
    hub.Cleanup();
    EXPECT_EQ(recorder->Calls().back(), "Cleanup");
    // Entries 0 to 3 are the replayed context, so the new user id is entry 4: a change made later
    // is passed on at once.
    EXPECT_EQ(recorder->Calls()[4], "SetUID|player-8");
    EXPECT_EQ(Types().size(), 2u);  // cleanup keeps the handlers
    hub.SetLoggerEnabled(LoggerType::DotNetLogs, false);
    EXPECT_EQ(Types(), std::vector<LoggerType>{LoggerType::KilnLogs});
}

// One logging call under one set of blacklists, with reaches telling whether the recorder should
// see the record.
struct FilterCase {
    const char* name;
    RemoteConfigLogSettings settings;
    std::function<void()> log;
    bool reaches;
};

TEST_F(HubBasics, BlacklistsDropWhatTheyName) {
    using V = std::vector<std::string>;
    // Sets the message list alone and leaves the others null, so a case tests a single filter.
    const auto messages = [](V list) {
        RemoteConfigLogSettings s;
        s.BlacklistedLogMessages = std::move(list);
        return s;
    };
    const auto sections = [](V list) {
        RemoteConfigLogSettings s;
        s.BlacklistedLogSections = std::move(list);
        return s;
    };
    RemoteConfigLogSettings sectionAndStack;
    // Both lists are set together to show that the trace list is consulted only for exceptions
    // logged with a section: the same tracedInCore passes without one and is dropped under "Boot".
    sectionAndStack.BlacklistedLogSections = V{"net"};
    sectionAndStack.BlacklistedExceptionStackTraces = V{"at quarn.core"};
    // Starts with the blacklisted "at quarn.core" once case is ignored, whereas tracedElsewhere
    // differs right after "at ".
    const LoggedException tracedInCore("X", "failed", "AT Quarn.Core.Reader()");
    const LoggedException tracedElsewhere("X", "failed", "at Game.Boot()");

    // Message entries match anywhere in the text, section entries only as a whole: "timeout" is
    // found inside "A TimeOut!", but "client" does not block "ClientRace". Both ignore case.
    const std::vector<FilterCase> cases{
        {"message entry in any case, warning", messages({"timeout"}), [] { QZLogUtil::LogWarning("S", "A TimeOut!"); }, false},
        {"message entry, error", messages({"timeout"}), [] { QZLogUtil::LogError("request TIMEOUT"); }, false},
        {"message entry, exception", messages({"timeout"}),
         [] { QZLogUtil::LogException(LoggedException("X", "Timeout after 5 s")); }, false},
        {"message entry, other text", messages({"timeout"}), [] { QZLogUtil::LogError("S", "time out"); }, true},
        {"empty entry drops all", messages({""}), [] { QZLogUtil::LogError("S", "anything"); }, false},
        {"empty message", messages({}), [] { QZLogUtil::LogError("S", ""); }, false},
        {"section in lower case", sections({"clientrace"}), [] { QZLogUtil::LogError("ClientRace", "m"); }, false},
        {"section is matched whole", sections({"client"}), [] { QZLogUtil::LogError("ClientRace", "m"); }, true},
        {"null section never blacklisted", sections({""}), [] { QZLogUtil::LogError("m"); }, true},
        {"empty section blacklisted", sections({""}), [] { QZLogUtil::LogError("", "m"); }, false},
        {"exception without section ignores section and trace lists", sectionAndStack,
         [&] { QZLogUtil::LogException(tracedInCore); }, true},
        {"exception with section: trace prefix in any case", sectionAndStack,
         [&] { QZLogUtil::LogException("Boot", tracedInCore); }, false},
        {"exception with section: other trace", sectionAndStack,
         [&] { QZLogUtil::LogException("Boot", tracedElsewhere); }, true},
        {"exception with blacklisted section", sectionAndStack,
         [&] { QZLogUtil::LogException("NET", tracedElsewhere); }, false},
    };
    for (const FilterCase& c : cases) {
        // A new hub for each case drops the blacklists of the case before. The recorder must be
        // added after this, because the handlers go with the old hub.
        QZLogUtil::Destroy();
        auto recorder = AddRecorder();
        QZLogUtil::Get().ApplyLogSettings(std::nullopt, c.settings);
        // Taken after the settings are applied and right before the one logging call, so nothing
        // the recorder noted earlier can pass for the record.
        const std::size_t before = recorder->Count();
        c.log();
        EXPECT_EQ(recorder->Count() > before, c.reaches) << c.name;
    }
}

// A caller asks before it builds a costly plain line: the answer must follow the handlers that
// really write plain records (verbose remote logging, a test's recorder, the log watch) and the
// section blacklist, or lines are lost (a false no) or built for nothing in every frame.
TEST_F(HubBasics, PlainRecordsAreTakenOnlyWhereSomethingWritesThem) {
    // One arrangement of handlers, settings and watch, and the answer expected for a section under
    // it.
    struct Case {
        const char* name;
        std::optional<std::string> quarnId;  // none: the remote settings are not applied
        std::vector<std::string> blacklistedSections;
        bool console = false;   // the standard console handler added
        bool recorder = false;  // a handler of the test's that writes every record
        bool watch = false;     // the process's log watch set
        const char* section;
        bool taken;
    };
    const std::vector<Case> cases{
        {"engine log only", std::nullopt, {}, false, false, false, "Race", false},
        {"engine log and console", std::nullopt, {}, true, false, false, "Race", false},
        {"plain remote logging", "other-id", {}, false, false, false, "Race", false},
        {"verbose remote logging", "AbC-1", {}, false, false, false, "Race", true},
        {"verbose, the section blacklisted", "AbC-1", {"race"}, false, false, false, "Race", false},
        {"verbose, another section blacklisted", "AbC-1", {"net"}, false, false, false, "Race", true},
        {"a recording handler", std::nullopt, {}, false, true, false, "Race", true},
        {"the log watch", std::nullopt, {}, false, false, true, "Race", true},
    };
    for (const Case& c : cases) {
        QZLogUtil::Destroy();
        QZLogUtil& hub = QZLogUtil::Get();
        if (c.console) hub.EnableLogger(LoggerType::DotNetLogs);
        if (c.recorder) AddRecorder();
        // Rows with neither an id nor a section list skip this step, so their hub keeps just the
        // handlers it started with or was given above.
        if (c.quarnId || !c.blacklistedSections.empty()) {
            RemoteConfigLogSettings settings;
            // The id "AbC-1" is on the whitelist and gets the verbose handler, which takes plain
            // records. "other-id" is not and gets the ordinary remote handler, which does not.
            settings.VerboseLoggingQuarnIDWhitelist = std::vector<std::string>{"AbC-1"};
            settings.BlacklistedLogSections = c.blacklistedSections;
            hub.ApplyLogSettings(c.quarnId, settings);
        }
        auto watch = std::make_shared<RecordingHandler>();
        if (c.watch) SetLogWatch(watch);
        EXPECT_EQ(LogTakesPlainRecords(c.section), c.taken) << c.name;
        // The watch belongs to the process, not to one case. Left set, it would turn the answers
        // of whatever runs next into yes.
        SetLogWatch(nullptr);
    }
}

// The answer is asked for every reply the REST client reads, so it may be kept between calls:
// asked again on the same thread after each change (handlers, blacklists, the watch, a new hub,
// another section) it is the answer of the change, never the one kept from before it.
TEST_F(HubBasics, PlainRecordsFollowEachChangeMadeAfterTheyWereAsked) {
    // A change and the answer expected right after it. Steps build on each other, so their order
    // is part of the test.
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* section;
        bool taken;
    };
    auto watch = std::make_shared<RecordingHandler>();
    RemoteConfigLogSettings blacklist;
    blacklist.BlacklistedLogSections = std::vector<std::string>{"race"};
    RemoteConfigLogSettings verbose;
    verbose.VerboseLoggingQuarnIDWhitelist = std::vector<std::string>{"AbC-1"};
    // The recorder added in the second step stays until the new hub: with "race" blacklisted the
    // answer for "Race" turns to no, while "Net" still gets yes from the same recorder. From the
    // new hub on, the watch and then the verbose logger are the only sources of a yes.
    const std::vector<Step> steps{
        {"engine log only", [] {}, "Race", false},
        {"a recording handler added", [&] { AddRecorder(); }, "Race", true},
        {"its section blacklisted", [&] { QZLogUtil::Get().ApplyLogSettings(std::nullopt, blacklist); }, "Race", false},
        {"another section", [] {}, "Net", true},
        {"a new hub", [] { QZLogUtil::Destroy(); }, "Net", false},
        {"the log watch set", [&] { SetLogWatch(watch); }, "Net", true},
        {"the log watch cleared", [] { SetLogWatch(nullptr); }, "Net", false},
        {"verbose remote logging", [&] { QZLogUtil::Get().ApplyLogSettings("AbC-1", verbose); }, "Net", true},
        {"the verbose logger disabled", [] { QZLogUtil::Get().DisableLogger(LoggerType::VerboseLogEntries); }, "Net", false},
    };
    // The first step expects no, so the sequence must begin with a hub that has no handler for
    // plain records.
    QZLogUtil::Destroy();
    for (const Step& step : steps) {
        step.change();
        // The first question follows the change directly and would show an answer kept from before
        // it. The second, with nothing changed in between, must repeat the first.
        EXPECT_EQ(LogTakesPlainRecords(step.section), step.taken) << step.name;
        EXPECT_EQ(LogTakesPlainRecords(step.section), step.taken) << step.name << ", asked again";
    }
    SetLogWatch(nullptr);
}

// Each thread keeps its last verdicts on sections and messages: a verdict belongs to the text
// (not to where it lies) and to the blacklists it was made against.
TEST_F(HubBasics, RepeatedTextsAreJudgedByTheirTextAndTheCurrentLists) {
    auto recorder = AddRecorder();
    QZLogUtil& hub = QZLogUtil::Get();
    RemoteConfigLogSettings settings;
    settings.BlacklistedLogSections = std::vector<std::string>{"Blocked"};
    settings.BlacklistedLogMessages = std::vector<std::string>{"noise"};
    hub.ApplyLogSettings(std::nullopt, settings);

    // The buffers must hold the longest text with its terminator, since strcpy checks no length:
    // "some moise" needs 11 of the 16 bytes.
    char section[16];
    char message[16];
    // Returns whether one error with these texts got through, judged by the recorder's count. The
    // recorder is captured by reference, so after a new one is assigned below the same lambda
    // counts on that.
    const auto reaches = [&](const char* sectionText, const char* messageText) {
        // One buffer for every text, so each call reuses the address and length of the last.
        std::strcpy(section, sectionText);
        std::strcpy(message, messageText);
        const std::size_t before = recorder->Count();
        QZLogUtil::LogError(section, message);
        return recorder->Count() > before;
    };
    // The second round starts with the verdicts left over from the end of the first, so the same
    // expectations are also met from a different earlier state.
    for (int round = 0; round < 2; ++round) {
        // "Blocker" and "BLOCKED" have the same length and lie at the same address, yet only the
        // second equals the blacklisted "Blocked" when case is ignored.
        EXPECT_TRUE(reaches("Blocker", "some text"));
        EXPECT_FALSE(reaches("BLOCKED", "some text"));
        EXPECT_FALSE(reaches("Blocked", "some text"));
        // "some moise" and "some noise" differ in one letter, so a verdict kept by address or
        // length alone would be wrong for one of them.
        EXPECT_TRUE(reaches("Free", "some moise"));
        EXPECT_FALSE(reaches("Free", "some NOISE"));
        EXPECT_FALSE(reaches("Free", "some noise"));
        // The record before was dropped for its message, this one of the same lengths is not.
        EXPECT_TRUE(reaches("Free", "some moise"));
        // Dropped for its section whatever the message; then the same message goes through.
        EXPECT_FALSE(reaches("Blocked", "some moise"));
        // The message was last seen in a record dropped for its section. That drop must not be
        // remembered as a verdict on the message.
        EXPECT_TRUE(reaches("Blockex", "some moise"));
    }
    // The texts judged last are judged again against the new lists.
    settings.BlacklistedLogSections = std::vector<std::string>{"Blocker"};
    // The lists trade places with the texts that passed before: "Blocker" and "moise" are now
    // dropped, "Blocked" and "noise" go through.
    settings.BlacklistedLogMessages = std::vector<std::string>{"moise"};
    hub.ApplyLogSettings(std::nullopt, settings);
    EXPECT_TRUE(reaches("Blocked", "some text"));
    EXPECT_TRUE(reaches("Free", "some noise"));
    EXPECT_FALSE(reaches("Blocker", "some text"));
    EXPECT_FALSE(reaches("Free", "some moise"));
    // Asking the hub directly follows the new list too, and ignores case like the logging path.
    EXPECT_TRUE(hub.IsSectionBlacklisted("blocker"));
    EXPECT_FALSE(hub.IsSectionBlacklisted("blocked"));

    // A fresh hub starts with empty lists, whatever this thread judged on the old one.
    QZLogUtil::Destroy();
    // The new hub knows nothing of the old recorder, so another one is needed to see whether the
    // record arrives.
    recorder = AddRecorder();
    EXPECT_TRUE(reaches("Blocker", "some moise"));

    // A record without a section and one with an empty section are judged apart, in either order.
    settings.BlacklistedLogSections = std::vector<std::string>{""};
    settings.BlacklistedLogMessages = std::vector<std::string>{};
    QZLogUtil::Get().ApplyLogSettings(std::nullopt, settings);
    std::strcpy(message, "some text");
    for (int round = 0; round < 2; ++round) {
        std::size_t before = recorder->Count();
        // A missing section matches no entry of the section list, so this record arrives. The next
        // one has a section that equals the entry and is dropped.
        QZLogUtil::LogError(message);
        EXPECT_GT(recorder->Count(), before);
        before = recorder->Count();
        QZLogUtil::LogError("", message);
        EXPECT_EQ(recorder->Count(), before);
    }
}

// Walks one hub through several settings in turn, where each call starts from the handlers and
// lists that the last one left.
TEST_F(HubBasics, ApplyLogSettingsSwitchesRemoteHandlersAndKeepsListsForNullArrays) {
    QZLogUtil& hub = QZLogUtil::Get();
    RemoteConfigLogSettings settings;
    settings.VerboseLoggingQuarnIDWhitelist = std::vector<std::string>{"AbC-1"};
    settings.BlacklistedLogMessages = std::vector<std::string>{"Noise"};
    hub.ApplyLogSettings("AbC-1", settings);
    EXPECT_EQ(Types(), (std::vector<LoggerType>{LoggerType::KilnLogs, LoggerType::VerboseLogEntries}));
    // The whitelist is compared with case, unlike the blacklists: "abc-1" does not match "AbC-1".
    // The ordinary remote handler takes the place of the verbose one, so the two are not in the
    // list together.
    hub.ApplyLogSettings("abc-1", settings);
    EXPECT_EQ(Types(), (std::vector<LoggerType>{LoggerType::KilnLogs, LoggerType::LogEntries}));
    // All arrays are null here, which means no change: the message list from the calls above stays
    // in force.
    hub.ApplyLogSettings(std::nullopt, RemoteConfigLogSettings{});
    // The entry comes back as it was given, with its capital, although the check below finds it in
    // lower-case text.
    EXPECT_EQ(QZLogUtil::GetBlacklistedMessages(), std::vector<std::string>{"Noise"});
    EXPECT_TRUE(hub.IsMessageBlacklisted("some noise here"));
    settings.VerboseLoggingEnabled = true;
    hub.ApplyLogSettings("", settings);
    EXPECT_EQ(Types().back(), LoggerType::VerboseLogEntries);
}

TEST_F(HubBasics, EngineExceptionReportsComeBackOnceAsErrors) {
    auto recorder = AddRecorder();
    // Closes the loop from the engine log back into the hub: every line written now also calls
    // LogMessageReceived, which lets only exception reports through. The scoped handle ends the
    // subscription when the test ends.
    base::ScopedEventHandle callback(host.GetEngine().GetLog().MessageReceived.Subscribe(&QZLogUtil::LogMessageReceived));
    // The engine-log handler writes an error notice and then the exception itself. The exception
    // returns through the callback as an error under "EXCEPTION", and that record goes to the
    // handlers while the first is still being served.
    QZLogUtil::LogException("Content", LoggedException("std::runtime_error", "disk full", "at Save()"));
    // Written straight to the engine log as an error, so the callback does not pass it on: the
    // recorder's list below has no trace of it or of the warning.
    host.GetEngine().GetLog().Write(kiln::LogType::Error, "engine error");
    host.GetEngine().GetLog().Write(kiln::LogType::Warning, "engine warning");
    // The engine-log handler comes first, so its echo reaches the later handler first.
    EXPECT_EQ(recorder->Calls(), (std::vector<std::string>{
                                     "LogError|EXCEPTION|std::runtime_error: disk full -> at Save()",
                                     "LogException|Content|disk full",
                                 }));
    EXPECT_EQ(Conditions(engineLog, kiln::LogType::Exception), std::vector<std::string>{"std::runtime_error: disk full"});
    // Three errors in the order they were written: the notice under "Content", the echo of the
    // exception, and the line written directly.
    EXPECT_EQ(Conditions(engineLog, kiln::LogType::Error),
              (std::vector<std::string>{LogHandler_Kiln::FormatColour("Content", "Exception std::runtime_error logged"),
                                        LogHandler_Kiln::FormatColour("EXCEPTION", "std::runtime_error: disk full -> at Save()"),
                                        "engine error"}));
}

TEST_F(HubBasics, AFailingHandlerIsNotedAndTheRecordGoesOn) {
    // Joins the list before the handler that is expected to receive the records, so its exception
    // is thrown while that one is still waiting for its turn.
    auto thrower = AddRecorder(LoggerType::DotNetLogs);
    thrower->onRecord = [] { throw std::runtime_error("sink gone"); };
    auto after = std::make_shared<RecordingHandler>(LoggerType::LogEntries);
    // The factory returns the same recorder whatever type is asked for. It must be set before
    // EnableLogger, which obtains the handler from it.
    QZLogUtil::Get().SetHandlerFactory([after](LoggerType) { return after; });
    QZLogUtil::Get().EnableLogger(LoggerType::LogEntries);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(QZLogUtil::LogError("S", "one"));
    EXPECT_NO_THROW(QZLogUtil::LogException(LoggedException("X", "two")));
    const std::string noted = ::testing::internal::GetCapturedStderr();
    // The note on standard error names the type of the handler and carries the text of the
    // exception, so a broken sink can be identified.
    EXPECT_NE(noted.find("the DotNetLogs log handler failed: sink gone"), std::string::npos) << noted;
    EXPECT_EQ(after->Calls(), (std::vector<std::string>{"LogError|S|one", "LogException|two"}));
    // An int is not derived from std::exception, so a catch of that type alone would let it escape
    // into the code that logs.
    thrower->onRecord = [] { throw 42; };
    EXPECT_NO_THROW(QZLogUtil::LogWarning("S", "three"));
    EXPECT_EQ(after->Count(), 3u);
}

TEST_F(HubBasics, AHandlerLoggingBackIsServedOnceNotDeeper) {
    auto recorder = AddRecorder();
    // Logs from inside the handling of a record. Without a limit on the depth, each echo would
    // cause the next and the calls would never return.
    recorder->onRecord = [] { QZLogUtil::LogWarning("Echo", "again"); };
    QZLogUtil::LogWarning("S", "first");
    // The first record, and the handler's own record once; that one's echo is dropped.
    EXPECT_EQ(recorder->Calls(), (std::vector<std::string>{"LogWarning|S|first", "LogWarning|Echo|again"}));
}

// Runs eight logging threads against one that keeps changing lists, user id and handlers. It looks
// for races and broken state, as the exact number of records depends on timing.
TEST_F(HubBasics, EightThreadsLogWhileSettingsChange) {
    auto recorder = std::make_shared<RecordingHandler>(LoggerType::DotNetLogs);
    QZLogUtil& hub = QZLogUtil::Get();
    // Gives out the one recorder each time DotNetLogs is enabled again, so its count goes on
    // across the switches, and no handler for other types.
    hub.SetHandlerFactory([recorder](LoggerType type) -> std::shared_ptr<LogHandler> {
        return type == LoggerType::DotNetLogs ? recorder : nullptr;
    });
    hub.EnableLogger(LoggerType::DotNetLogs);
    // The workers spin on this flag until the settings thread runs, so that logging and changes
    // overlap instead of following one another.
    std::atomic<bool> go{false};
    std::vector<std::thread> loggers;
    constexpr int kPerThread = 400;
    for (int t = 0; t < 8; ++t) {
        loggers.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                QZLogUtil::LogError("Worker" + std::to_string(t), "record " + std::to_string(i));
                QZLogUtil::Log("Worker", "plain");
            }
        });
    }
    std::thread settings([&] {
        go.store(true);
        RemoteConfigLogSettings s;
        for (int i = 0; i < 200; ++i) {
            // The remainder runs from 0 to 8 while the workers are numbered 0 to 7, so a changing
            // worker is blocked and, at 8, none of them is.
            s.BlacklistedLogSections = std::vector<std::string>{"Worker" + std::to_string(i % 9)};
            // No record contains "never" followed by a number, so the message list is replaced in
            // each pass without dropping anything.
            s.BlacklistedLogMessages = std::vector<std::string>{"never" + std::to_string(i)};
            hub.ApplyLogSettings(std::nullopt, s);
            hub.SetUserID("player" + std::to_string(i));
            // On for even passes and off for odd ones, so the handler list changes while other
            // threads are going through it.
            hub.SetLoggerEnabled(LoggerType::DotNetLogs, i % 2 == 0);
        }
    });
    // The threads hold references to locals of this test, so all of them must end before those go
    // out of scope and before the count is read.
    for (auto& t : loggers) t.join();
    settings.join();
    // The workers make 8 * 400 * 2 = 6400 calls, and 400 more are allowed for what the settings
    // thread causes. Blacklists and switched-off phases lower the number, so only an upper bound
    // holds.
    EXPECT_LE(recorder->Count(), 8u * kPerThread * 2 + 400u);
    host.RunFrames(1, 60.0);  // delivers the engine log lines the workers queued
}

TEST(RemoteConfigLogSettings, ReadsTheLogSettingsObject) {
    const auto read = RemoteConfigLogSettings::FromRemoteConfig(
        R"({"Other":1,"LogSettings":{"VerboseLoggingEnabled":true,"BlacklistedLogMessages":["a","b"]}})");
    EXPECT_TRUE(read.VerboseLoggingEnabled);
    EXPECT_EQ(read.BlacklistedLogMessages, (std::vector<std::string>{"a", "b"}));
    // A key that is absent is read as null, not as an empty list. ApplyLogSettings relies on the
    // difference: null keeps the list the hub has.
    EXPECT_FALSE(read.BlacklistedLogSections.has_value());
    EXPECT_FALSE(read.VerboseLoggingQuarnIDWhitelist.has_value());
    // A configuration without the LogSettings object is not an error and gives the defaults.
    const auto missing = RemoteConfigLogSettings::FromRemoteConfig(R"({"Other":1})");
    EXPECT_FALSE(missing.VerboseLoggingEnabled);
    EXPECT_FALSE(missing.BlacklistedLogMessages.has_value());
    // A value of the wrong type is refused, not converted: the text "yes" does not count as true.
    EXPECT_THROW(RemoteConfigLogSettings::FromRemoteConfig(R"({"LogSettings":{"VerboseLoggingEnabled":"yes"}})"),
                 base::FormatException);
}

using UdpLogger = HubTest;

// Compares the level and section under which each method of the UDP logger passes its text to the
// hub.
TEST_F(UdpLogger, WritesUnderItsSectionAndDebugLinesAtThePlainLevel) {
    auto recorder = AddRecorder();
    // Without an argument the logger uses its own name as the section, as the first recorded call
    // shows.
    QZUDPClientLogger defaults;
    QZUDPClientLogger race("ClientRace");
    defaults.Log("hello");
    race.LogWarning("late tick");
    race.LogError("lost");
    // Debug lines go out without the logger's section, hence "<null>" in the record, and are
    // marked by the "[ServerDebug]" prefix in the text instead.
    defaults.LogDebug("lap 3");
    EXPECT_EQ(recorder->Calls(), (std::vector<std::string>{"Log|QZUDPClientLogger|hello", "LogWarning|ClientRace|late tick",
                                                            "LogError|ClientRace|lost", "Log|<null>|[ServerDebug] lap 3"}));
    EXPECT_EQ(Conditions(engineLog, kiln::LogType::Warning),
              std::vector<std::string>{LogHandler_Kiln::FormatColour("ClientRace", "late tick")});
}

TEST(SystemUtil, ConnectionTypeFollowsTheEngineReachability) {
    // The system helper is given no engine, yet its answers follow this host's application, so the
    // host must live through all the calls.
    kiln::HeadlessHost host;
    kiln::Application& app = host.GetEngine().GetApplication();
    const std::pair<kiln::NetworkReachability, ConnectionType> cases[] = {
        {kiln::NetworkReachability::NotReachable, ConnectionType::None},
        {kiln::NetworkReachability::ReachableViaCarrierDataNetwork, ConnectionType::Mobile},
        {kiln::NetworkReachability::ReachableViaLocalAreaNetwork, ConnectionType::Wifi},
    };
    for (const auto& [reachability, expected] : cases) {
        // Changed again before each question, so a connection type kept from the first call would
        // fail the second case.
        app.SetInternetReachability(reachability);
        EXPECT_EQ(QZSystemUtil::InternetConnectionType(), expected);
    }
    EXPECT_EQ(QZSystemUtil::PersistantDataPath(), app.GetPersistentDataPath());
}

}  // namespace
}  // namespace pitlune::test

#include "foundation/logging/HDebug.h"

namespace pitlune::test {
namespace {

using EngineLines = HubTest;

// HDebug writes to the engine log directly, so the handlers see a line only if the callback sends
// it back.
TEST_F(EngineLines, OnlyExceptionReportsComeBackToTheHandlers) {
    auto recorder = AddRecorder();
    base::ScopedEventHandle callback(host.GetEngine().GetLog().MessageReceived.Subscribe(&QZLogUtil::LogMessageReceived));
    // The numbered placeholders are filled from the list by position, which gives "lap 3 of 12".
    HDebug::LogFormat("lap {0} of {1}", {"3", "12"});
    HDebug::LogWarning("late");
    HDebug::LogErrorFormat("lost {0}", {"car 7"});
    // Writes the fourth line, and the callback turns it into an error for all handlers. The
    // engine-log handler is one of them and writes the fifth.
    HDebug::LogException(std::runtime_error("gone"));
    ASSERT_EQ(engineLog.size(), 5u);  // the last: the engine-log handler's copy of the echo
    EXPECT_EQ(engineLog[0].condition, "lap 3 of 12");
    // The exception carries no stack trace, so the echoed text stops right after the arrow and its
    // space.
    EXPECT_EQ(engineLog[4].condition, LogHandler_Kiln::FormatColour("EXCEPTION", "std::runtime_error: gone -> "));
    EXPECT_EQ(engineLog[2].condition, "lost car 7");
    EXPECT_EQ(recorder->Calls(), std::vector<std::string>{"LogError|EXCEPTION|std::runtime_error: gone -> "});
}

}  // namespace
}  // namespace pitlune::test
