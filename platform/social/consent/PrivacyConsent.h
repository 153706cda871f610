#pragma once
// The process-wide privacy state: per data-processing service consent states, the active
// privacy regulations and the two ad flags. The consent flow and the consent platform write it;
// the ads and analytics facades attach a PrivacyConsent component during boot, read what was
// recorded before them and then receive every change. The state starts empty and only grows.

#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

class IDataProcessingServices;

class PrivacyConsent final : public kiln::Component {
public:
    enum class ConsentTypes : int32_t {
        GDPR = 0, AgeRestricted = 1, COPPA = 2, CCPA = 3, DMA = 4, TCF = 5, PIPA = 6, Global = 7, FullPrivacy = 8, NoTracking = 9
    };
    static const char* ConsentTypeName(ConsentTypes type);

    struct DPSState {
        std::string Name;
        ConsentTypes Consent = ConsentTypes::GDPR;
        // For every Privacy shortcut: true switches the restriction of that type on.
        bool Allow = false;
        bool operator==(const DPSState&) const = default;
    };

    // The two lists are the live process-wide lists (listeners read them, never copy them).
    struct PrivacyConsentData {
        bool AllowPersonalizedAds = false;
        bool AllowAdUserDataAccess = false;
        const std::vector<ConsentTypes>& ActiveRegulations;
        const std::vector<DPSState>& DataProcessorStates;
    };

    std::function<void(const std::string&, ConsentTypes, bool)> OnUpdated;
    std::function<void(const PrivacyConsentData&)> OnPrivacyUpdated;

    static void SetConsentStateFor(const std::string& name, ConsentTypes type, bool allow);
    static void AddActiveRegulation(std::initializer_list<ConsentTypes> types);
    static bool IsPrivacyRegulationActive(ConsentTypes type);
    bool HasRegulations() const;
    static void SetAllowPersonalisedAds(bool allow);
    static void SetAllowAdUserDataAccess(bool allow);
    static void SetAdUserSettings(bool allowPersonalisedAds, bool allowAdDataAccess);
    static PrivacyConsentData ConsentData();
    static std::vector<DPSState> GetStatusesForDps(const std::string& name);
    std::vector<DPSState> GetConsentsForDps(const std::string& name) const { return GetStatusesForDps(name); }
    static bool HasConsentPersmisionForDPS(const std::string& name);
    static bool HasConsentPersmisionForDPSs(const std::vector<std::string>& names);

    // Empties the process-wide state (a new process, for tests).
    static void ResetProcessState();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    static void InformListeners();
};

// Shortcuts that set one kind of state for one service or for every service of a list.
struct Privacy {
    static void EnableCCPA(const IDataProcessingServices& processors, bool enabled);
    static void EnableLimitTracking(const IDataProcessingServices& processors);
    static void EnableCoppa(const IDataProcessingServices& processors, bool enabled);
    static void EnableFullPrivacy(const IDataProcessingServices& processors, bool enabled);
    static void SetCCPAEnabled(const std::string& name, bool enabled);
    static void SetGDPREnabled(const std::string& name, bool enabled);
    static void SetLimitTrackingEnabled(const std::string& name, bool enabled);
    static void SetCoppaEnabled(const std::string& name, bool enabled);
    static void EnableFullPrivacyForDataProcessor(const std::string& name, bool enabled);
};

}  // namespace pitlune
