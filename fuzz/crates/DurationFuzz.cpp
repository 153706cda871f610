// The content's opening durations: any text parses to a duration or to none, never a crash,
// and a parsed duration never lies beyond what the text's digits can reach.

#include "features/crates/Iso8601Duration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = pitlune::ParseIso8601Duration(text);
    if (parsed && !text.empty() && text.front() != '-' && parsed->Ticks() < 0) std::abort();
    return 0;
}
