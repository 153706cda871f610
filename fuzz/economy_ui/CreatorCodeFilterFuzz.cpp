// The creator-code input filter on arbitrary typed text: what it keeps is well-formed UTF-8 with
// no white space and no surrogate halves, never longer than what was typed, and filtering it
// again changes nothing.

#include "base/Utf16.h"
#include "features/store/ui/CreatorCodePopup.h"
#include "foundation/CodeUnitClasses.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string typed(reinterpret_cast<const char*>(data), size);
    pitlune::store::DevadCodeFilter filter;
    const std::string kept = filter.FilterText(typed);
    const std::u16string units = base::ToUtf16(kept);
    if (base::ToUtf8(units) != kept) std::abort();
    for (char16_t u : units) {
        if (u >= 0xD800 && u <= 0xDFFF) std::abort();
        if (pitlune::CodeUnitClasses::IsWhiteSpace(u)) std::abort();
    }
    if (units.size() > base::ToUtf16(typed).size()) std::abort();
    if (filter.FilterText(kept) != kept) std::abort();
    return 0;
}
