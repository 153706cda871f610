// The marketing bridge's message text: any text makes a message or the invalid one, and a
// valid message always has a text.

#include "platform/data/marketing/InAppMessaging.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::marketing;
    InAppMessagingManager manager(InAppMessagingProvider::Braze, {});
    manager.OnInAppMessageReceived(std::string(reinterpret_cast<const char*>(data), size));
    if (manager.HasInAppMessageToShow() && manager.InAppMessagesToShow()[0]._message.empty()) std::abort();
    manager.TryShowNextInAppMessage();
    return 0;
}
