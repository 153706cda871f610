// Arbitrary tokens: claims come out as a JSON object or not at all.
#include "backend/rest/RestText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view token(reinterpret_cast<const char*>(data), size);
    auto claims = pitlune::rest::DecodeTokenClaims(token, [](const std::string&) {});
    if (claims && !claims->is_object()) std::abort();
    return 0;
}
