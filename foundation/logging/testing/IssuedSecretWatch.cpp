/*
 * Makes a test run fail when a log record carries a secret that the fixtures issued. A static
 * initialiser registers a global googletest environment, which installs the watch before the first
 * test and removes it after the last. In between, the handler methods pass their section and text
 * to one shared check.
 */
#include "foundation/logging/testing/IssuedSecretWatch.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/logging/LogWatch.h"
#include "testing/backend/IssuedSecrets.h"

namespace pitlune::test {

namespace {

class IssuedSecretLogWatch final : public LogHandler {
public:
    void Cleanup() override {}
    void Log(LogSection section, std::string_view message, LogContext) override { Check("log", section, message); }
    void LogWarning(LogSection section, std::string_view message, LogContext) override {
        Check("warning", section, message);
    }
    void LogError(LogSection section, std::string_view message, LogContext) override { Check("error", section, message); }
    // Message and trace are checked separately, so the failure says which of them held the secret.
    void LogException(const LoggedException& e) override {
        Check("exception", std::nullopt, e.message);
        Check("exception trace", std::nullopt, e.stackTrace);
    }
    void LogException(std::string_view section, const LoggedException& e) override {
        Check("exception", section, e.message);
        Check("exception trace", section, e.stackTrace);
    }

private:
    // ADD_FAILURE is non-fatal and does not return, so a record with secrets in both section and
    // text reports two failures.
    static void Check(const char* level, LogSection section, std::string_view text) {
        for (std::string_view part : {section.value_or(std::string_view()), text}) {
            if (const auto secret = pitlune::testing::IssuedSecrets::FoundIn(part)) {
                ADD_FAILURE() << "a " << level << " line carries a secret the fixtures issued (" << *secret
                              << "): [" << std::string(section.value_or("")) << "] " << text;
            }
        }
    }
};

class InstallLogWatch final : public ::testing::Environment {
public:
    void SetUp() override { SetLogWatch(MakeIssuedSecretLogWatch()); }
    void TearDown() override { SetLogWatch(nullptr); }
};

// Runs before main, since environments must be registered before RUN_ALL_TESTS. Googletest owns
// and deletes the object.
[[maybe_unused]] ::testing::Environment* const k_installed = ::testing::AddGlobalTestEnvironment(new InstallLogWatch);

}  // namespace

std::shared_ptr<LogHandler> MakeIssuedSecretLogWatch() { return std::make_shared<IssuedSecretLogWatch>(); }

}  // namespace pitlune::test
