// The wire GUID and date-time readers on arbitrary text: whatever they accept writes back to
// a text they read to the same value.
#include "base/JsonWireText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto guid = base::ParseWireGuid(text)) {
        const auto back = base::ParseWireGuid(guid->ToString());
        if (!back || *back != *guid) std::abort();
    }
    if (const auto date = base::ParseWireDateTime(text)) {
        const auto back = base::ParseWireDateTime(base::WireDateTimeText(*date));
        if (!back || back->Ticks() != date->Ticks() || back->Kind() != date->Kind()) std::abort();
    }
    return 0;
}
