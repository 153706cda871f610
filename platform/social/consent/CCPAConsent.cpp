/*
 * Keeps one do-not-sell decision for the whole process and passes it to the enabled components.
 * Both static setters go through Decide, which stores the value and then calls the listeners;
 * components join that list on enabling and leave it on disabling.
 */
#include "platform/social/consent/CCPAConsent.h"

#include <algorithm>
#include <vector>

namespace pitlune {
namespace {

struct State {
    std::vector<CCPAConsent*> listeners;
    CCPAConsent::CCPADecision decision = CCPAConsent::CCPADecision::None;
};

State& Process() {
    static State state;
    return state;
}

}  // namespace

bool CCPAConsent::HasCCPADecision() { return Process().decision != CCPADecision::None; }
CCPAConsent::CCPADecision CCPAConsent::UserCCPADecision() { return Process().decision; }
void CCPAConsent::DontLimitDataUse() { Decide(CCPADecision::DontLimitDataUse); }
void CCPAConsent::LimitDataUse() { Decide(CCPADecision::LimitedDataUse); }

void CCPAConsent::ResetProcessState() {
    Process().decision = CCPADecision::None;
    Process().listeners.clear();
}

void CCPAConsent::Decide(CCPADecision decision) {
    // Stored first, so a handler that reads UserCCPADecision gets the new value. Repeating the
    // same decision notifies again.
    Process().decision = decision;
    // A copy: a handler may disable its component.
    const auto listeners = Process().listeners;
    for (CCPAConsent* listener : listeners)
        if (listener->CCPAConsentUpdated) listener->CCPAConsentUpdated(decision);
}

void CCPAConsent::OnEnable() {
    auto& listeners = Process().listeners;
    // Enabling twice must not register twice, or the handler would run twice per decision.
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) listeners.push_back(this);
}

void CCPAConsent::OnDisable() {
    auto& listeners = Process().listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

}  // namespace pitlune
