// A link given to the program: any text is read into a payload or refused with a reason; a read
// payload holds no control character, and its action prepares and runs on empty services.

#include "features/home/deeplinks/DeepLinkUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::deeplinks;
    const std::string url(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto payload = ParseDeepLinkUrl(url, {"links.pitlune.example", "https://www.pitlune.example/game"}, error);
    if (payload.has_value() == !error.empty()) std::abort();
    if (!payload) return 0;
    for (const auto& [key, value] : *payload) {
        for (const std::string* text : {&key, &value})
            for (unsigned char c : *text)
                if (c < 0x20 || c == 0x7f) std::abort();
    }
    DeepLinkProcessor processor({});
    processor.TryProcessDeepLinkData(*payload);
    processor.InvokeCachedAction();
    return 0;
}
