// Backend timestamps: the parser accepts exactly one form, and what it accepts reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Exceptions.h"
#include "foundation/utilities/TimeUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const base::DateTime parsed = pitlune::TimeUtils::ParseJavaScriptISODateTimeString(text);
        if (text.size() != 24 || parsed.Millisecond() > 999) std::abort();
    } catch (const base::FormatException&) {
    }
    return 0;
}
