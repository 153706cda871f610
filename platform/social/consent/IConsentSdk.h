#pragma once
// Our layer over a consent-management SDK (the legal consent dialog and the TCF data). No such
// SDK exists on this machine: tests script one (testing/ScriptedConsentSdk.h); a program
// without one gives none, and the consent platform then reports a failure.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// One service's answer: its template id, whether consent is given, and the SDK's name of it.
struct ConsentSdkServiceConsent {
    std::string TemplateId;
    bool Status = false;
    std::string DataProcessor;
};

// How the player left the dialog; NoInteraction means the dialog closed without a choice.
enum class ConsentSdkInteraction : int32_t { NoInteraction = 0, AcceptAll = 1, DenyAll = 2, Granular = 3 };

// A TCF purpose or vendor: each answer is yes, no or absent.
struct ConsentSdkTcfEntry {
    int32_t Id = 0;
    std::optional<bool> Consent;
    std::optional<bool> LegitimateInterestConsent;
};

struct ConsentSdkTcfData {
    std::vector<ConsentSdkTcfEntry> Purposes;
    std::vector<ConsentSdkTcfEntry> Vendors;
};

class IConsentSdk {
public:
    virtual ~IConsentSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Exactly one of the two callbacks runs (on the main thread, possibly frames later).
    virtual void Initialize(std::function<void(bool shouldCollectConsent, std::vector<ConsentSdkServiceConsent>)> onReady,
                            std::function<void(const std::string& message)> onError) = 0;
    virtual void ShowFirstLayer(std::function<void(std::vector<ConsentSdkServiceConsent>, ConsentSdkInteraction)> onDismiss) = 0;
    // Applies to the next dialog.
    virtual void SetDisableAndroidBackButton(bool disable) = 0;
    virtual void GetTCFData(std::function<void(const ConsentSdkTcfData&)> onData) = 0;
    virtual void ClearUserSession(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) = 0;
};

}  // namespace pitlune
