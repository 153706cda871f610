// The race command's tap scripts (a file the player hands the program) and the remote
// configuration's opponent delay: any text either parses or is refused with a reason, never
// a crash; a parsed script's taps name known buttons and sane times.

#include "apps/pitlune-client/RaceRun.h"
#include "race/ui/RaceScreenRules.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto taps = pitlune::client::ParseScript(text, error);
    if (!taps && error.empty()) std::abort();
    if (taps) {
        for (const auto& tap : *taps) {
            if (tap.button.empty() || tap.line <= 0) std::abort();
            if (tap.when == pitlune::client::ScriptedTap::When::RaceTime && !(tap.raceTime >= 0.0f)) std::abort();
            if (tap.when == pitlune::client::ScriptedTap::When::Lap && tap.lap < 0) std::abort();
        }
    }
    const float delay = pitlune::ReadOpponentFoundDelay(text);
    if (!std::isfinite(delay)) std::abort();
    return 0;
}
