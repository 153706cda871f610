/*
 * Takes over the attribution bridge's two callbacks and passes each result, already held or
 * arriving later, through one private method per kind. Those methods set the received flag and
 * then call the front's handler, so the front must set its handlers before attribution starts or a
 * held result reaches nobody. The getters read the bridge afresh on each call and keep no copy
 * here.
 */
#include "analytics/InstallAttributionProvider.h"

#include "app/core/QuarnCore.h"

namespace Quarn::Analytics {

// The bridge outlives providers; its callbacks hold this weakly, so a provider that is gone
// hears nothing (and a newer provider's callbacks are left alone).
InstallAttributionProvider::~InstallAttributionProvider() = default;

void InstallAttributionProvider::InitializeAttribution() {
    AttributionEventBridge* bridge = AttributionEventBridge::Instance();
    if (bridge == nullptr) {
        pitlune::QuarnCore::LogWarning(kNoBridgeWarning);
        return;
    }
    // A second call replaces this token, so callbacks made by the first call find an expired
    // pointer and do nothing.
    m_self = std::make_shared<InstallAttributionProvider*>(this);
    const std::weak_ptr<InstallAttributionProvider*> self = m_self;
    if (bridge->ConversionReceived) ConversionDataReceived(true, bridge->ConversionData);
    bridge->OnDidReceiveConversionData = [self](bool success, const AttributionDictionary& data) {
        if (const auto provider = self.lock()) (*provider)->ConversionDataReceived(success, data);
    };
    if (bridge->AttributionReceived) AppOpenAttributionReceived(true, bridge->AttributionData);
    bridge->OnAppOpenAttribution = [self](bool success, const AttributionDictionary& data) {
        if (const auto provider = self.lock()) (*provider)->AppOpenAttributionReceived(success, data);
    };
}

AttributionDictionary InstallAttributionProvider::GetConversionData() const {
    const AttributionEventBridge* bridge = AttributionEventBridge::Instance();
    return bridge != nullptr ? bridge->ConversionData : AttributionDictionary::object();
}

AttributionDictionary InstallAttributionProvider::GetAttributionData() const {
    const AttributionEventBridge* bridge = AttributionEventBridge::Instance();
    return bridge != nullptr ? bridge->AttributionData : AttributionDictionary::object();
}

void InstallAttributionProvider::ConversionDataReceived(bool success, const AttributionDictionary& data) {
    // Set before the handler runs, so a handler that reads the flag finds it true; a failed result
    // sets it too.
    ConversionReceived = true;
    if (OnConversionDataReceived) OnConversionDataReceived(success, data);
}

void InstallAttributionProvider::AppOpenAttributionReceived(bool success, const AttributionDictionary& data) {
    AttributionReceived = true;
    if (OnAppOpenAttribution) OnAppOpenAttribution(success, data);
}

}  // namespace Quarn::Analytics
