/*
 * Runs the consent dialog and spreads its result. A start stores the callbacks and processors,
 * initialises the SDK if needed, then either shows the dialog or applies the consents already
 * held. Both ways end in OnConsentUpdated, which sets the tracking limit per processor, requests
 * the TCF data for the ad settings and reports completion. The SDK's callbacks use this object, so
 * it has to outlive them.
 */
#include "platform/social/consent/ConsentManagementPlatform.h"

#include "app/core/QuarnCore.h"
#include "platform/social/consent/PrivacyConsent.h"

#include <algorithm>

namespace pitlune {
namespace {

// Returns a pointer into the caller's vector, valid only while that vector is unchanged, or null
// when the id is absent.
const ConsentSdkTcfEntry* Find(const std::vector<ConsentSdkTcfEntry>& entries, int32_t id) {
    auto found = std::find_if(entries.begin(), entries.end(), [id](const ConsentSdkTcfEntry& e) { return e.Id == id; });
    return found == entries.end() ? nullptr : &*found;
}

// A question left unanswered counts as refused.
bool Granted(const std::optional<bool>& answer) { return answer.value_or(false); }

bool ConsentGranted(const std::vector<ConsentSdkTcfEntry>& entries, int32_t id) {
    const ConsentSdkTcfEntry* entry = Find(entries, id);
    return entry && Granted(entry->Consent);
}

}  // namespace

void ConsentManagementPlatform::StartConsentFlow(const ConsentConfiguration& configuration, std::function<void(bool, bool)> onComplete,
                                                 std::function<void()> onFailure) {
    // Stored before anything is started, because completion or failure may be reported from within
    // this call.
    m_onComplete = std::move(onComplete);
    m_onFailure = std::move(onFailure);
    m_dataProcessors = configuration.DataProcessors ? configuration.DataProcessors->GetDataProcessingServices()
                                                    : std::vector<std::shared_ptr<IDataProcessor>>{};
    m_disableAndroidBackButton = configuration.DisableAndroidBackButton;
    InitAndShowConsentManagerIfNeeded(configuration.ForceCMPDialog);
}

void ConsentManagementPlatform::InitAndShowConsentManagerIfNeeded(bool force) {
    // Once initialised, a further start shows the dialog whatever force says.
    if (m_hasBeenInitialized) {
        DisplayConsentDialog();
        return;
    }
    if (!m_sdk) {
        DebugLog("no consent SDK");
        if (m_onFailure) m_onFailure();
        return;
    }
    m_sdk->Initialize(
        [this, force](bool shouldCollectConsent, std::vector<ConsentSdkServiceConsent> consents) {
            // Set on success only, so a start after a failed initialisation tries again.
            m_hasBeenInitialized = true;
            if (force || shouldCollectConsent) {
                DisplayConsentDialog();
            } else {
                // Neither forced nor needed: the consents on hand are applied and completion
                // reports unchanged and not displayed.
                OnConsentUpdated(consents, false, false);
            }
        },
        [this](const std::string& message) {
            QuarnCore::LogError("QP Consent init error " + message);
            if (m_onFailure) m_onFailure();
        });
}

void ConsentManagementPlatform::DisplayConsentDialog() {
    m_sdk->SetDisableAndroidBackButton(m_disableAndroidBackButton);
    // The open dialog's dismissal completes the newer run (its callbacks replaced the old ones).
    if (m_consentDialogActive) return;
    // Raised before the call, since a dialog answering at once would otherwise have its reset
    // overwritten and block later ones.
    m_consentDialogActive = true;
    m_sdk->ShowFirstLayer([this](std::vector<ConsentSdkServiceConsent> consents, ConsentSdkInteraction interaction) {
        m_consentDialogActive = false;
        OnConsentUpdated(consents, interaction != ConsentSdkInteraction::NoInteraction, true);
    });
}

void ConsentManagementPlatform::OnConsentUpdated(const std::vector<ConsentSdkServiceConsent>& consents, bool changed, bool displayed) {
    for (const ConsentSdkServiceConsent& consent : consents) {
        auto processor = std::find_if(m_dataProcessors.begin(), m_dataProcessors.end(),
                                      [&](const auto& p) { return p && p->GetTemplateId() == consent.TemplateId; });
        if (processor != m_dataProcessors.end()) {
            // The sense is inverted: a granted consent (Status true) turns limited tracking off.
            Privacy::SetLimitTrackingEnabled((*processor)->GetName(), !consent.Status);
        } else {
            QuarnCore::LogWarning("QP Consent :: Unhandled DPS " + consent.DataProcessor + " -- Template id " + consent.TemplateId);
        }
    }
    // The callback captures nothing, so a late answer doesn't touch this object.
    m_sdk->GetTCFData([](const ConsentSdkTcfData& data) {
        PrivacyConsent::SetAdUserSettings(AllowsPersonalisedAds(data), AllowsAdUserDataAccess(data));
    });
    // The flow goes on without waiting for the TCF answer.
    if (m_onComplete) m_onComplete(changed, displayed);
}

bool ConsentManagementPlatform::AllowsPersonalisedAds(const ConsentSdkTcfData& data) {
    // All three consents are needed; a missing entry refuses just as a false one does.
    return ConsentGranted(data.Purposes, 3) && ConsentGranted(data.Purposes, 4) && ConsentGranted(data.Vendors, k_adVendorId);
}

bool ConsentManagementPlatform::AllowsAdUserDataAccess(const ConsentSdkTcfData& data) {
    const ConsentSdkTcfEntry* purpose7 = Find(data.Purposes, 7);
    // Purpose 7 alone accepts legitimate interest in place of consent: Consent false with
    // LegitimateInterestConsent true passes, though purpose 1 and the vendor still need consent
    // itself.
    const bool purpose7Granted = purpose7 && (Granted(purpose7->Consent) || Granted(purpose7->LegitimateInterestConsent));
    return ConsentGranted(data.Purposes, 1) && purpose7Granted && ConsentGranted(data.Vendors, k_adVendorId);
}

void ConsentManagementPlatform::ResetCMPData() {
    // Either outcome of the clearing is ignored. m_hasBeenInitialized stays set, so the next start
    // goes straight to the dialog.
    if (m_sdk && m_sdk->IsInitialized()) m_sdk->ClearUserSession([] {}, [](const std::string&) {});
}

void ConsentManagementPlatform::DebugLog(const std::string& message) const {
    if (m_debugLogs) QuarnCore::Log("ConsentManagementPlatform::" + message);
}

}  // namespace pitlune
