#pragma once
// Drives the consent SDK for the consent flow: initialises it, shows its dialog when needed, and
// turns the per-service answers and the TCF purposes into the process-wide privacy state.

#include "platform/social/IConsentServices.h"
#include "platform/social/consent/IConsentSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// The input of one consent-platform run. CanConsentToCMP and Coppa are carried, not read.
struct ConsentConfiguration {
    bool ForceCMPDialog = false;
    bool CanConsentToCMP = false;
    bool Coppa = false;
    bool DisableAndroidBackButton = false;
    std::shared_ptr<IDataProcessingServices> DataProcessors;
    std::shared_ptr<ICmpProvider> CmpProvider;
};

class ConsentConfigurationBuilder {
public:
    ConsentConfigurationBuilder& ForceCMPDialog(bool v) { m_c.ForceCMPDialog = v; return *this; }
    ConsentConfigurationBuilder& CanConsentToCMP(bool v) { m_c.CanConsentToCMP = v; return *this; }
    ConsentConfigurationBuilder& DisableAndroidBackButton(bool v) { m_c.DisableAndroidBackButton = v; return *this; }
    ConsentConfigurationBuilder& EnableCoppa(bool v) { m_c.Coppa = v; return *this; }
    ConsentConfigurationBuilder& WithProvider(std::shared_ptr<ICmpProvider> v) { m_c.CmpProvider = std::move(v); return *this; }
    ConsentConfigurationBuilder& Vendors(std::shared_ptr<IDataProcessingServices> v) { m_c.DataProcessors = std::move(v); return *this; }
    ConsentConfiguration Build() const { return m_c; }

private:
    ConsentConfiguration m_c;
};

class ConsentManagementPlatform {
public:
    // The TCF vendor whose consent both ad flags need.
    static constexpr int32_t k_adVendorId = 755;

    // No SDK (none given) counts as a missing SDK: every run fails.
    void SetSdk(std::shared_ptr<IConsentSdk> sdk) { m_sdk = std::move(sdk); }
    void SetDebugLogs(bool debugLogs) { m_debugLogs = debugLogs; }
    // Cleared by every consent-manager Initialize so each flow initialises the SDK again.
    void ClearInitialized() { m_hasBeenInitialized = false; }
    bool HasBeenInitialized() const { return m_hasBeenInitialized; }
    bool IsConsentDialogActive() const { return m_consentDialogActive; }

    void StartConsentFlow(const ConsentConfiguration& configuration, std::function<void(bool changed, bool displayed)> onComplete,
                          std::function<void()> onFailure);
    void ResetCMPData();

    // The two ad flags from TCF data (absent answers count as not granted).
    static bool AllowsPersonalisedAds(const ConsentSdkTcfData& data);
    static bool AllowsAdUserDataAccess(const ConsentSdkTcfData& data);

private:
    void InitAndShowConsentManagerIfNeeded(bool force);
    void DisplayConsentDialog();
    void OnConsentUpdated(const std::vector<ConsentSdkServiceConsent>& consents, bool changed, bool displayed);
    void DebugLog(const std::string& message) const;

    std::shared_ptr<IConsentSdk> m_sdk;
    bool m_debugLogs = false;
    bool m_hasBeenInitialized = false;
    std::vector<std::shared_ptr<IDataProcessor>> m_dataProcessors;
    std::function<void(bool, bool)> m_onComplete;
    std::function<void()> m_onFailure;
    bool m_consentDialogActive = false;
    bool m_disableAndroidBackButton = false;
};

}  // namespace pitlune
