#include "platform/data/AppServices.h"

#include "app/core/QuarnCore.h"

namespace pitlune {

void AppServices::Initialize(std::function<void(bool)> complete) {
    if (m_checkComplete) {
        if (complete) complete(m_checkSucceeded);
        return;
    }
    if (complete) m_pending.push_back(std::move(complete));
    if (m_checkStarted) return;
    m_checkStarted = true;
    // The suite's check-and-fix ends at once here (no native dependencies to resolve).
    m_checkComplete = true;
    m_checkSucceeded = m_available;
    if (!m_checkSucceeded) QuarnCore::LogError("Firebase: Could not resolve all Firebase dependencies.");
    m_hasAppInstance = true;
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& callback : pending) callback(m_checkSucceeded);
}

}  // namespace pitlune
