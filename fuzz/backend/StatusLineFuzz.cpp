// Arbitrary status lines: the parse gives a code or 0 and never fails.
#include "backend/rest/RestText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    const int32_t code = pitlune::rest::ParseStatusCode(line, "https://h/p", [](const std::string&) {});
    (void)code;
    return 0;
}
