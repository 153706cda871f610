// The OS description is the platform's text: the version read from it is finite and not negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/core/DevicePlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const float version = pitlune::core::ParseOSVersion(text);
    if (!std::isfinite(version) || version < 0.0f) std::abort();
    return 0;
}
