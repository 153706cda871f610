#pragma once
// The attribution SDK's listener. The SDK reports a conversion and an app-open attribution as
// JSON text (success) or an error text (failure); the bridge reads a success's text into a
// dictionary, keeps the last one of each kind, and hands each result to the attribution
// provider's callbacks. One bridge is enabled per process (Instance). Main thread only: the SDK
// calls its listener there.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace Quarn::Analytics {

// Text to any JSON value, in the SDK's order.
using AttributionDictionary = nlohmann::ordered_json;

// The SDK's callback text as a dictionary: a JSON object, its members in order. Anything else
// (not JSON, not an object, more than kMaxAttributionDepth levels deep) gives an empty dictionary
// and an error line in the log naming why; the text itself is not logged there.
AttributionDictionary ReadAttributionCallbackText(std::string_view text);
inline constexpr int kMaxAttributionDepth = 32;

class AttributionEventBridge {
public:
    using Callback = std::function<void(bool success, const AttributionDictionary& data)>;

    AttributionEventBridge() = default;
    ~AttributionEventBridge();
    AttributionEventBridge(const AttributionEventBridge&) = delete;
    AttributionEventBridge& operator=(const AttributionEventBridge&) = delete;

    // The enabled bridge, or none.
    static AttributionEventBridge* Instance();
    // Makes this the process's bridge (replacing another); Disable clears it when it is this one.
    void Enable();
    void Disable();

    // The SDK's four listener calls.
    void onConversionDataSuccess(const std::string& data);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& data);
    void onAppOpenAttributionFailure(const std::string& error);

    // Set by the attribution provider.
    Callback OnDidReceiveConversionData;
    Callback OnAppOpenAttribution;
    // Where the app-open failure line goes (the SDK's own log); empty: the engine log.
    std::function<void(const std::string&)> sdkLog;

    bool ConversionReceived = false;
    bool AttributionReceived = false;
    // The last successful results; empty objects at first.
    AttributionDictionary ConversionData = AttributionDictionary::object();
    AttributionDictionary AttributionData = AttributionDictionary::object();

private:
    static void Fail(const Callback& callback, const std::string& error);
};

}  // namespace Quarn::Analytics
