#pragma once
// The attribution contract the analytics front reads install attribution through, and its
// provider over the attribution SDK's listener (AttributionEventBridge). The provider is never
// registered as an analytics provider: it only hands on the conversion and app-open attribution
// results. Once started (InitializeAttribution), a result the bridge already holds is handed on
// at once as a success, and every later one as the SDK reports it. ConversionReceived and
// AttributionReceived turn true with the first result of each kind and stay true. Main thread
// only, as the bridge is.

#include "analytics/AttributionBridge.h"

#include <functional>
#include <memory>

namespace Quarn::Analytics {

class IAttributionProvider {
public:
    using Callback = std::function<void(bool success, const AttributionDictionary& data)>;
    virtual ~IAttributionProvider() = default;

    // Set by the front: where each result goes.
    Callback OnConversionDataReceived;
    Callback OnAppOpenAttribution;

    // The front passes no configuration, and none is needed, so the call takes none.
    virtual void InitializeAttribution() = 0;
    virtual void StartAttributionSession() = 0;
    virtual AttributionDictionary GetConversionData() const = 0;
    virtual AttributionDictionary GetAttributionData() const = 0;

    bool ConversionReceived = false;
    bool AttributionReceived = false;
};

class InstallAttributionProvider final : public IAttributionProvider {
public:
    static constexpr const char* kNoBridgeWarning =
        "Appsflyer hasn't been initialized therefor the Appsflyer event bridge hasn't been created. Unable to start attribution.";

    InstallAttributionProvider() = default;
    ~InstallAttributionProvider() override;
    InstallAttributionProvider(const InstallAttributionProvider&) = delete;
    InstallAttributionProvider& operator=(const InstallAttributionProvider&) = delete;

    // Takes the process's bridge: without one, a warning and attribution stays off.
    void InitializeAttribution() override;
    void StartAttributionSession() override {}
    // The bridge's kept results (empty objects without a bridge).
    AttributionDictionary GetConversionData() const override;
    AttributionDictionary GetAttributionData() const override;

private:
    void ConversionDataReceived(bool success, const AttributionDictionary& data);
    void AppOpenAttributionReceived(bool success, const AttributionDictionary& data);

    // The bridge's callbacks hold this weakly: a provider that is gone hears nothing.
    std::shared_ptr<InstallAttributionProvider*> m_self;
};

}  // namespace Quarn::Analytics
