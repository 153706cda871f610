/*
 * Keeps one privacy record for the whole process and tells enabled components when it is written
 * to. Static setters change the record, then call either the per-service handler or the general
 * one on each listener. Components join the listener list when enabled and leave it when disabled
 * or destroyed. The Privacy shortcuts at the end turn a service list into one write per service.
 */
#include "platform/social/consent/PrivacyConsent.h"

#include "app/core/QuarnCore.h"
#include "platform/social/IConsentServices.h"

#include <algorithm>

namespace pitlune {
namespace {

// One copy per process, shared by every component.
struct State {
    // Non-owning pointers, valid because OnDisable and OnDestroy remove the component.
    std::vector<PrivacyConsent*> listeners;
    bool allowPersonalisedAds = false;
    bool allowAdDataAccess = false;
    // Holds one entry per pair of name and type, in order of first write.
    std::vector<PrivacyConsent::DPSState> dps;
    std::vector<PrivacyConsent::ConsentTypes> regulations;
};

// The static is built on the first call, so use during another file's static initialisation still
// finds it constructed.
State& Process() {
    static State state;
    return state;
}

std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// The table follows the enum's numeric order, so 5 gives "TCF". A new type needs an entry here and
// a higher bound below; other values give "Unknown".
const char* PrivacyConsent::ConsentTypeName(ConsentTypes type) {
    static constexpr const char* k_names[] = {"GDPR", "AgeRestricted", "COPPA",  "CCPA",        "DMA",
                                              "TCF",  "PIPA",          "Global", "FullPrivacy", "NoTracking"};
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < 10 ? k_names[index] : "Unknown";
}

// Updates the entry for this name and type or appends one. COPPA set to true and then false for
// one service leaves a single false entry, while FullPrivacy for it is a separate entry. Listeners
// are called even if the value did not change.
void PrivacyConsent::SetConsentStateFor(const std::string& name, ConsentTypes type, bool allow) {
    QuarnCore::Log("Privacy :: SetConsentStateFor " + name + " // " + ConsentTypeName(type) + " // " + Bool(allow));
    auto& dps = Process().dps;
    auto found = std::find_if(dps.begin(), dps.end(), [&](const DPSState& s) { return s.Name == name && s.Consent == type; });
    if (found != dps.end()) {
        found->Allow = allow;
    } else {
        dps.push_back(DPSState{name, type, allow});
    }
    // A copy: a handler may enable or disable components.
    const auto listeners = Process().listeners;
    for (PrivacyConsent* listener : listeners)
        if (listener->OnUpdated) listener->OnUpdated(name, type, allow);
}

// A type already active is not added twice, but listeners are informed on every call, once per
// call however many types it carries.
void PrivacyConsent::AddActiveRegulation(std::initializer_list<ConsentTypes> types) {
    auto& active = Process().regulations;
    for (ConsentTypes type : types)
        if (std::find(active.begin(), active.end(), type) == active.end()) active.push_back(type);
    InformListeners();
}

bool PrivacyConsent::IsPrivacyRegulationActive(ConsentTypes type) {
    const auto& active = Process().regulations;
    return std::find(active.begin(), active.end(), type) != active.end();
}

bool PrivacyConsent::HasRegulations() const { return !Process().regulations.empty(); }

void PrivacyConsent::SetAllowPersonalisedAds(bool allow) {
    Process().allowPersonalisedAds = allow;
    InformListeners();
}

void PrivacyConsent::SetAllowAdUserDataAccess(bool allow) {
    Process().allowAdDataAccess = allow;
    InformListeners();
}

// Both flags are set before the single notification, so no listener sees one new and one old
// value, as could happen with the two separate setters.
void PrivacyConsent::SetAdUserSettings(bool allowPersonalisedAds, bool allowAdDataAccess) {
    Process().allowPersonalisedAds = allowPersonalisedAds;
    Process().allowAdDataAccess = allowAdDataAccess;
    InformListeners();
}

// The flags are copied but the lists are references into the process state, so a result kept for
// later shows old flags beside current lists.
PrivacyConsent::PrivacyConsentData PrivacyConsent::ConsentData() {
    const State& state = Process();
    return PrivacyConsentData{state.allowPersonalisedAds, state.allowAdDataAccess, state.regulations, state.dps};
}

// Returns copies, which stay valid when later writes make the shared list reallocate.
std::vector<PrivacyConsent::DPSState> PrivacyConsent::GetStatusesForDps(const std::string& name) {
    std::vector<DPSState> states;
    for (const DPSState& state : Process().dps)
        if (state.Name == name) states.push_back(state);
    return states;
}

// Tests only that something is recorded under the name; the type and the Allow value play no part.
bool PrivacyConsent::HasConsentPersmisionForDPS(const std::string& name) {
    const auto& dps = Process().dps;
    return std::any_of(dps.begin(), dps.end(), [&](const DPSState& s) { return s.Name == name; });
}

// One recorded name out of the list is enough, and an empty list gives false.
bool PrivacyConsent::HasConsentPersmisionForDPSs(const std::vector<std::string>& names) {
    const auto& dps = Process().dps;
    return std::any_of(dps.begin(), dps.end(),
                       [&](const DPSState& s) { return std::find(names.begin(), names.end(), s.Name) != names.end(); });
}

// Listeners stay attached and are not informed of the reset.
void PrivacyConsent::ResetProcessState() {
    State& state = Process();
    state.allowPersonalisedAds = false;
    state.allowAdDataAccess = false;
    state.dps.clear();
    state.regulations.clear();
}

// The check keeps a repeated enable from registering the component twice, which would call its
// handlers twice per change. Earlier changes are not replayed, so a new component has to read the
// current state itself.
void PrivacyConsent::OnEnable() {
    auto& listeners = Process().listeners;
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end()) listeners.push_back(this);
}

// Removing an absent component does nothing, so OnDestroy after OnDisable is harmless.
void PrivacyConsent::OnDisable() {
    auto& listeners = Process().listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

// Works on a copy because a handler may change the listener list. The data is built anew for each
// listener, so a later one sees what an earlier handler changed.
void PrivacyConsent::InformListeners() {
    const auto listeners = Process().listeners;
    for (PrivacyConsent* listener : listeners)
        if (listener->OnPrivacyUpdated) listener->OnPrivacyUpdated(ConsentData());
}

namespace {

// Skips null entries. The loop keeps the returned list alive until it ends.
template <typename Each>
void ForEachName(const IDataProcessingServices& processors, Each each) {
    for (const auto& processor : processors.GetDataProcessingServices())
        if (processor) each(processor->GetName());
}

}  // namespace

// Each service is written separately, so eleven services mean eleven OnUpdated calls per listener.
void Privacy::EnableCCPA(const IDataProcessingServices& processors, bool enabled) {
    ForEachName(processors, [&](const std::string& name) { SetCCPAEnabled(name, enabled); });
}
// Only ever switches the limit on; lifting it takes SetLimitTrackingEnabled with false for each
// name.
void Privacy::EnableLimitTracking(const IDataProcessingServices& processors) {
    ForEachName(processors, [](const std::string& name) { SetLimitTrackingEnabled(name, true); });
}
void Privacy::EnableCoppa(const IDataProcessingServices& processors, bool enabled) {
    ForEachName(processors, [&](const std::string& name) { SetCoppaEnabled(name, enabled); });
}
void Privacy::EnableFullPrivacy(const IDataProcessingServices& processors, bool enabled) {
    ForEachName(processors, [&](const std::string& name) { EnableFullPrivacyForDataProcessor(name, enabled); });
}
void Privacy::SetCCPAEnabled(const std::string& name, bool enabled) {
    PrivacyConsent::SetConsentStateFor(name, PrivacyConsent::ConsentTypes::CCPA, enabled);
}
void Privacy::SetGDPREnabled(const std::string& name, bool enabled) {
    PrivacyConsent::SetConsentStateFor(name, PrivacyConsent::ConsentTypes::GDPR, enabled);
}
void Privacy::SetLimitTrackingEnabled(const std::string& name, bool enabled) {
    PrivacyConsent::SetConsentStateFor(name, PrivacyConsent::ConsentTypes::NoTracking, enabled);
}
void Privacy::SetCoppaEnabled(const std::string& name, bool enabled) {
    QuarnCore::Log("Toggling COPPA for " + name + ". Enabled: " + Bool(enabled));
    PrivacyConsent::SetConsentStateFor(name, PrivacyConsent::ConsentTypes::COPPA, enabled);
}
void Privacy::EnableFullPrivacyForDataProcessor(const std::string& name, bool enabled) {
    QuarnCore::Log("Toggling privacy for " + name + ". Enabled: " + Bool(enabled));
    PrivacyConsent::SetConsentStateFor(name, PrivacyConsent::ConsentTypes::FullPrivacy, enabled);
}

}  // namespace pitlune
