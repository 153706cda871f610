/*
 * Relays calls and events between the game and one replaceable backend implementation. Init wires
 * the implementation's events to the facade's own, so listeners stay attached to the facade when
 * the implementation changes.
 */
#include "backend/rest/QuarnBackend.h"

#include "base/Exceptions.h"

namespace pitlune {
const char* QuarnBackendTypes::HostTypeName(HostType type) {
    switch (type) {
        case HostType::Dev: return "Dev";
        case HostType::Test: return "Test";
        case HostType::Prod: return "Prod";
        case HostType::Local: return "Local";
        case HostType::Dev2026: return "Dev2026";
        case HostType::Test2: return "Test2";
    }
    // Reached by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

QuarnBackend::~QuarnBackend() { m_forwarders.clear(); }

void QuarnBackend::Init(std::shared_ptr<IBackend> backendImp) {
    // The old handles go first, because replacing m_backend may destroy the implementation whose
    // events they are attached to.
    m_forwarders.clear();
    m_backend = std::move(backendImp);
    // Runs before the forwarders exist, so an event raised during this call does not reach the
    // facade's listeners. The pointer must not be null.
    m_backend->Init(this);
    BackendEvents& events = m_backend->Events();
    m_forwarders.push_back(ForwardEvent(events.UpgradeRequired, UpgradeRequired));
    m_forwarders.push_back(ForwardEvent(events.UserChanged, UserChanged));
    m_forwarders.push_back(ForwardEvent(events.AccountDeleted, AccountDeleted));
    m_forwarders.push_back(ForwardEvent(events.MultiDeviceError, MultideviceError));
    m_forwarders.push_back(ForwardEvent(events.LogInSuccess, ServerLogInSuccess));
    m_forwarders.push_back(ForwardEvent(events.LogInFailure, ServerLogInFail));
    m_forwarders.push_back(ForwardEvent(events.AssociateSuccess, AssociateSuccess));
    m_forwarders.push_back(ForwardEvent(events.AssociateFailure, AssociateFail));
    m_forwarders.push_back(ForwardEvent(events.AssociateConflict, AssociateConflict));
    m_forwarders.push_back(ForwardEvent(events.LogWritten, ServerLogWritten));
    m_forwarders.push_back(ForwardEvent(events.LogErrorWritten, ServerLogErrorWritten));
    m_forwarders.push_back(ForwardEvent(events.LogWarningWritten, ServerLogWarningWritten));
    m_forwarders.push_back(ForwardEvent(events.ConnectionStateChanged, ConnectionStateChanged));
    m_forwarders.push_back(ForwardEvent(events.RequestFinished, RequestFinished));
}

bool QuarnBackend::CanSendRequests() const {
    // A predicate must not add or clear predicates, as that would change the vector during the
    // loop.
    for (const auto& predicate : m_predicates) {
        if (!predicate()) return false;
    }
    return true;
}

IBackend& QuarnBackend::Backend() const {
    // Forwarded commands come through here and throw before Init, while the guarded queries test
    // m_backend themselves and return defaults.
    if (!m_backend) throw base::InvalidOperationException("The backend facade has no implementation before Init.");
    return *m_backend;
}

}  // namespace pitlune
