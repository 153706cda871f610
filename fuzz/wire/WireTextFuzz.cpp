// The wire GUID and date-time readers on arbitrary text: whatever they accept writes back to
// a text they read to the same value, and the reader of the usual date form agrees with the
// general one on the first twenty bytes.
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
    if (size >= 20) {
        const auto usual = base::ParseWireUtcSeconds(text.data());
        const auto general = base::ParseWireDateTime(text.substr(0, 20));
        if (usual && (!general || general->Ticks() != usual->Ticks() || general->Kind() != usual->Kind())) std::abort();
        if (!usual && general && text[19] == 'Z') std::abort();
    }
    return 0;
}
