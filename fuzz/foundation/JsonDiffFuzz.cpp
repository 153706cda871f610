// The JSON difference of two texts split from the input: only its documented errors escape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Exceptions.h"
#include "foundation/utilities/JsonDiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = text.find('\x01');
    const std::string_view original = text.substr(0, cut);
    const std::string_view variant = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    try {
        (void)pitlune::Utils::GetJsonDiff(original, variant, 4);
    } catch (const base::KeyNotFoundException&) {
    } catch (const base::FormatException&) {
    }
    return 0;
}
