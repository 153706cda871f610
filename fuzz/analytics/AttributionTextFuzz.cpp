// The attribution SDK's callback text from outside, through the bridge's success calls. Never a
// crash; the result is always a dictionary (an object), empty whenever the text is not a JSON
// object, and the bridge keeps exactly what it handed its callback.

#include "analytics/AttributionBridge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Quarn::Analytics::AttributionDictionary read = Quarn::Analytics::ReadAttributionCallbackText(text);
    if (!read.is_object()) std::abort();

    static Quarn::Analytics::AttributionEventBridge bridge;
    bool called = false;
    bridge.OnAppOpenAttribution = [&](bool success, const Quarn::Analytics::AttributionDictionary& dictionary) {
        called = true;
        if (!success || dictionary != read) std::abort();
    };
    bridge.onAppOpenAttribution(text);
    if (!called || bridge.AttributionData != read || !bridge.AttributionReceived) std::abort();
    return 0;
}
