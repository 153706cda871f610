// The program's crash capture, by the debug panel's presses only: a non-fatal exception and then
// the test crash from the analytics section end the booted program by its access violation, and
// the crash reporter's SDK form prints its report on the way out: the engine log's lines and the
// analytics events it heard, the non-fatal among them and the crash's own event last.

#include "pitlune_config/DebugTools.h"

#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientCompositionRig.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

namespace pitlune::client {
namespace {

#ifdef PITLUNE_DEBUG_TOOLS

// Ended by the access violation: by the signal, or (in a sanitizer build, whose own handler the
// crash reporter's capture hands the signal on to) by the sanitizer's failing exit.
bool EndedByTheCrash(int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGSEGV;
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(CrashCaptureProgramDeathTest, TheDebugCrashEndsTheProgramWithTheCrashReportersLastLines) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BootWithDebugPanel([](PanelAtHome& panel) {
                if (!panel.OpenSection("Analytics")) std::exit(2);
                // Thrown out of the section's pass: the panel logs it, the reporter records it.
                if (!panel.Press("Test Crashlytics Non Fatal")) std::exit(3);
                panel.Frames(2);
                panel.Press("Test Crashlytics Crash");
            });
            std::exit(0);  // the crash never came
        },
        EndedByTheCrash,
        "crash report: signal 11\n"
        "(crash report line: [^\n]*\n)*"
        "crash report line: log Analytics Event: Non-fatal -> [^\n]*\n"
        "(crash report line: [^\n]*\n)*"
        "crash report line: non-fatal std::runtime_error: Test Exception\n"
        "(crash report line: [^\n]*\n)*"
        // The crash's own line and its custom keys end the report.
        "crash report line: log Analytics Event: AccessViolation -> [^\n]*\n"
        "(crash report line: key [^\n]*\n)*"
        "crash report end\n");
}

#endif  // PITLUNE_DEBUG_TOOLS

}  // namespace
}  // namespace pitlune::client
