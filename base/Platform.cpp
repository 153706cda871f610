#include "base/Platform.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include <sys/random.h>

namespace base {

void FillRandomBytes(void* buffer, std::size_t length) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        ssize_t got = ::getrandom(out, length, 0);
        if (got < 0) {
            // Fall back to the library's device source rather than fail the caller.
            std::random_device device;
            for (; length > 0; --length) *out++ = static_cast<unsigned char>(device());
            return;
        }
        out += got;
        length -= static_cast<std::size_t>(got);
    }
}

int64_t TickCount64Ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int32_t TickCountMs() { return static_cast<int32_t>(static_cast<uint32_t>(TickCount64Ms())); }

}  // namespace base
