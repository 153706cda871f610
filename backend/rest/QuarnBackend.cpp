#include "backend/rest/QuarnBackend.h"

#include "base/Exceptions.h"

namespace pitlune {
namespace {

template <class... Args>
base::ScopedEventHandle Forward(base::Event<Args...>& from, base::Event<Args...>& to) {
    return from.Subscribe([&to](Args... args) {
        if (to.HasHandlers()) to.Invoke(args...);
    });
}

}  // namespace

const char* QuarnBackendTypes::HostTypeName(HostType type) {
    switch (type) {
        case HostType::Dev: return "Dev";
        case HostType::Test: return "Test";
        case HostType::Prod: return "Prod";
        case HostType::Local: return "Local";
        case HostType::Dev2026: return "Dev2026";
        case HostType::Test2: return "Test2";
    }
    return "Unknown";
}

QuarnBackend::~QuarnBackend() { m_forwarders.clear(); }

void QuarnBackend::Init(std::shared_ptr<IBackend> backendImp) {
    m_forwarders.clear();
    m_backend = std::move(backendImp);
    m_backend->Init(this);
    BackendEvents& events = m_backend->Events();
    m_forwarders.push_back(Forward(events.UpgradeRequired, UpgradeRequired));
    m_forwarders.push_back(Forward(events.UserChanged, UserChanged));
    m_forwarders.push_back(Forward(events.AccountDeleted, AccountDeleted));
    m_forwarders.push_back(Forward(events.MultiDeviceError, MultideviceError));
    m_forwarders.push_back(Forward(events.LogInSuccess, ServerLogInSuccess));
    m_forwarders.push_back(Forward(events.LogInFailure, ServerLogInFail));
    m_forwarders.push_back(Forward(events.AssociateSuccess, AssociateSuccess));
    m_forwarders.push_back(Forward(events.AssociateFailure, AssociateFail));
    m_forwarders.push_back(Forward(events.AssociateConflict, AssociateConflict));
    m_forwarders.push_back(Forward(events.LogWritten, ServerLogWritten));
    m_forwarders.push_back(Forward(events.LogErrorWritten, ServerLogErrorWritten));
    m_forwarders.push_back(Forward(events.LogWarningWritten, ServerLogWarningWritten));
    m_forwarders.push_back(Forward(events.ConnectionStateChanged, ConnectionStateChanged));
}

bool QuarnBackend::CanSendRequests() const {
    for (const auto& predicate : m_predicates) {
        if (!predicate()) return false;
    }
    return true;
}

IBackend& QuarnBackend::Backend() const {
    if (!m_backend) throw base::InvalidOperationException("The backend facade has no implementation before Init.");
    return *m_backend;
}

}  // namespace pitlune
