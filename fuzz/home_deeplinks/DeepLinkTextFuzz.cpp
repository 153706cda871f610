// The debug panel's deep-link text: any text prepares an action or none, and a prepared one
// runs on empty services without a crash.

#include "features/home/deeplinks/DeepLinkProcessor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pitlune::deeplinks;
    DeepLinkProcessor processor({});
    const bool prepared = processor.TryProcessDeepLinkData(std::string(reinterpret_cast<const char*>(data), size));
    if (prepared != processor.HasCachedAction()) std::abort();
    processor.InvokeCachedAction();
    processor.OnProcessedTriggeredOffers(std::nullopt);
    processor.OnClubSearchReceived(1);
    return 0;
}
