// Arbitrary reply texts: a nonce found is non-empty, lower-case hex, "/" or "-" only, and masking
// the same text never fails.
#include "backend/rest/RestText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto nonce = pitlune::rest::FindSessionNonce(text)) {
        if (nonce->empty()) std::abort();
        for (char c : *nonce) {
            const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '/' || c == '-';
            if (!ok) std::abort();
        }
    }
    const std::string masked = pitlune::rest::MaskSecrets(text, "#");
    (void)masked;
    return 0;
}
