#pragma once
// The player's do-not-sell decision (limited data use), learnt from the backend at every login;
// process-wide, not stored across runs. SDK facades attach a CCPAConsent component and hear
// each decision through its CCPAConsentUpdated; an existing decision they read at attachment.

#include "engine/Component.h"

#include "platform/social/ISocialServices.h"

#include <cstdint>
#include <functional>

namespace pitlune {

class CCPAConsent final : public kiln::Component {
public:
    enum class CCPADecision : int32_t { None = 0, DontLimitDataUse = 1, LimitedDataUse = 2 };

    std::function<void(CCPADecision)> CCPAConsentUpdated;

    static bool HasCCPADecision();
    static CCPADecision UserCCPADecision();
    static void DontLimitDataUse();
    static void LimitDataUse();
    // Back to None with no listener (a new process, for tests).
    static void ResetProcessState();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    static void Decide(CCPADecision decision);
};

// The boot's do-not-sell switch over the process-wide decision.
class CCPAConsentSwitch final : public ICCPAConsent {
public:
    void LimitDataUse() override { CCPAConsent::LimitDataUse(); }
    void DontLimitDataUse() override { CCPAConsent::DontLimitDataUse(); }
};

}  // namespace pitlune
