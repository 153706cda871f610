// The light XML reader (READ_XML) or JSON reader: any text gives a tree or a format error for
// nesting too deep, never a crash or an out-of-range read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Exceptions.h"
#include "foundation/text/LightXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
#ifdef READ_XML
        (void)LightXML::XMLParser().Parse(text);
#else
        (void)LightXML::JSON::ParseJSON(text);
#endif
    } catch (const base::FormatException&) {
    }
    return 0;
}
