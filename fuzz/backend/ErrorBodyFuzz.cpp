// Arbitrary error bodies: decoded into an object or none, with the entries the status table
// reads ("message", "conflict", "lockedUntil") taken as it takes them.
#include "backend/request/Payload.h"
#include "base/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto body = pitlune::DecodePayloadObject(text);
    if (!body) return 0;
    for (const char* key : {"message", "conflict"}) {
        if (body->contains(key) && (*body)[key].is_string()) (void)(*body)[key].get<std::string>();
    }
    if (body->contains("lockedUntil") && (*body)["lockedUntil"].is_string()) {
        if (auto at = base::DateTime::TryParseIso((*body)["lockedUntil"].get<std::string>())) (void)at->ToUniversalTime();
    }
    (void)body->dump();
    return 0;
}
