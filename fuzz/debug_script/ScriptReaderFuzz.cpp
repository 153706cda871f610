// Any bytes as a test app script: the reader either gives steps that keep its promises or one
// error naming a line, never both.
#include "debug/race/platform_test_app/TestScript.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QuarnPlatform::ScriptReadResult result = QuarnPlatform::ReadTestScript(text);
    if (result.error && !result.steps.empty()) std::abort();
    if (result.error && result.error->rfind("line ", 0) != 0) std::abort();
    for (const QuarnPlatform::ScriptStep& step : result.steps) {
        if (step.verb == QuarnPlatform::ScriptVerb::Wait) {
            if (!(step.seconds >= 0.0 && step.seconds <= QuarnPlatform::k_maxWaitSeconds)) std::abort();
        } else if (step.path.empty() || step.path.front() == '/' || step.path.back() == '/') {
            std::abort();
        }
        if (step.line == 0) std::abort();
    }
    return 0;
}
