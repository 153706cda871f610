// Dynamic crate ids from rewards: any text parses to one of the three forms or to none, and a
// parsed id carries a series cap only when it carries a type.

#include "features/crates/DynamicCrateId.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = pitlune::DynamicCrateId::Parse(text);
    if (parsed && !pitlune::DynamicCrateId::HasPrefix(text)) std::abort();
    if (parsed && parsed->seriesCap && !parsed->type) std::abort();
    return 0;
}
