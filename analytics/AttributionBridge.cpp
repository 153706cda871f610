/*
 * Turns the attribution SDK's listener calls into stored state and provider callbacks. A success
 * text goes through ReadAttributionCallbackText, is kept in the bridge and is then passed on; an
 * error text is wrapped by Fail and leaves the stored data alone. The received flags are set in
 * both cases, so they tell that an answer came, not that it was a success.
 */
#include "analytics/AttributionBridge.h"

#include "app/core/QuarnCore.h"

namespace Quarn::Analytics {
namespace {

// Not owned; the bridge's destructor clears it through Disable, so it does not outlive the object.
AttributionEventBridge* g_instance = nullptr;

}  // namespace

AttributionDictionary ReadAttributionCallbackText(std::string_view text) {
    // Needed beside the parser's result: dropping the deep values leaves an object that otherwise
    // looks complete.
    bool tooDeep = false;
    // Deeper values are dropped while parsing (the parser keeps its own stack, so depth alone
    // never overflows ours), and the whole text is refused.
    const AttributionDictionary::parser_callback_t limit = [&tooDeep](int depth, AttributionDictionary::parse_event_t,
                                                                      AttributionDictionary&) {
        // The top object opens at depth 0: kMaxAttributionDepth levels in all.
        if (depth >= kMaxAttributionDepth) tooDeep = true;
        return depth < kMaxAttributionDepth;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    AttributionDictionary parsed = AttributionDictionary::parse(text.begin(), text.end(), limit, false);
    const char* why = nullptr;
    if (parsed.is_discarded()) {
        why = "it is not JSON";
    } else if (tooDeep) {
        why = "it is nested too deeply";
    } else if (!parsed.is_object()) {
        why = "it is not a JSON object";
    }
    if (why != nullptr) {
        pitlune::QuarnCore::LogError(std::string("Attribution: the SDK's callback data (") + std::to_string(text.size()) +
                                     " bytes) is not read: " + why);
        return AttributionDictionary::object();
    }
    return parsed;
}

AttributionEventBridge::~AttributionEventBridge() { Disable(); }

AttributionEventBridge* AttributionEventBridge::Instance() { return g_instance; }

void AttributionEventBridge::Enable() { g_instance = this; }

void AttributionEventBridge::Disable() {
    // With a second bridge enabled after this one, destroying this one must leave the second in
    // place.
    if (g_instance == this) g_instance = nullptr;
}

void AttributionEventBridge::onConversionDataSuccess(const std::string& data) {
    pitlune::QuarnCore::Log("didReceiveConversionData" + data);
    ConversionReceived = true;
    // Stored before the callback runs, so a callback that reads the bridge sees the new data.
    // Refused text still reports success, with an empty dictionary.
    ConversionData = ReadAttributionCallbackText(data);
    if (OnDidReceiveConversionData) OnDidReceiveConversionData(true, ConversionData);
}

void AttributionEventBridge::onConversionDataFail(const std::string& error) {
    pitlune::QuarnCore::Log("didReceiveConversionDataWithError" + error);
    ConversionReceived = true;
    Fail(OnDidReceiveConversionData, error);
}

void AttributionEventBridge::onAppOpenAttribution(const std::string& data) {
    pitlune::QuarnCore::Log("onAppOpenAttribution" + data);
    AttributionReceived = true;
    AttributionData = ReadAttributionCallbackText(data);
    if (OnAppOpenAttribution) OnAppOpenAttribution(true, AttributionData);
}

void AttributionEventBridge::onAppOpenAttributionFailure(const std::string& error) {
    const std::string line = "onAppOpenAttributionFailure" + error;
    if (sdkLog) {
        sdkLog(line);
    } else {
        pitlune::QuarnCore::Log(line);
    }
    AttributionReceived = true;
    Fail(OnAppOpenAttribution, error);
}

// The error text becomes the only member: "timeout" arrives as {"error": "timeout"} with success
// false.
void AttributionEventBridge::Fail(const Callback& callback, const std::string& error) {
    if (!callback) return;
    AttributionDictionary failure = AttributionDictionary::object();
    failure["error"] = error;
    callback(false, failure);
}

}  // namespace Quarn::Analytics
