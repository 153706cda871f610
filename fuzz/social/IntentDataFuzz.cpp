// A notification's intent data comes back from the system as any text: the decoder must read
// it without fault, keep each key once, and what it decodes must encode and decode to itself.
#include "platform/social/notifications/NotificationPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::notifications;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const NotificationData decoded = StringToDict(text);
    std::set<std::string> keys;
    for (const auto& [key, value] : decoded) {
        if (!keys.insert(key).second) std::abort();
        if (key.find_first_of(",=") != std::string::npos || value.find_first_of(",=") != std::string::npos) std::abort();
    }
    NotificationData readable;
    for (const auto& entry : decoded) {
        if (!entry.first.empty()) readable.push_back(entry);
    }
    if (StringToDict(DictToString(readable)) != readable) std::abort();
    return 0;
}
