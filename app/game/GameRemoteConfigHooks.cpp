/*
 * Three separate steps built from injected callbacks: recording a fetched value map, starting a
 * new fetch and choosing the A/B group. Each callback is tested before its call, so an unset one
 * skips its step or gives way to a default (series 0, an empty user id, group 0, the device
 * clock).
 */
#include "app/game/GameRemoteConfigHooks.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

void GameRemoteConfigHooks::OnRemoteConfigReady(std::shared_ptr<const Values> remoteConfigValues) {
    const bool allowed = m_services.remoteConfigCanChangeState && m_services.remoteConfigCanChangeState();
    if (remoteConfigValues && allowed && m_services.recordValues) {
        // The pointer is moved away here, so remoteConfigValues must not be read below this call.
        m_services.recordValues(std::move(remoteConfigValues), m_services.localNow ? m_services.localNow() : base::DateTime::Now());
    }
    if (m_services.incrementFirebaseFetchCount) m_services.incrementFirebaseFetchCount();
}

void GameRemoteConfigHooks::RefreshKilnRemoteConfig() {
    if (!m_services.fetchData) return;
    RemoteConfigUserAttributes attributes;
    attributes.MaxSeriesZeroIndexed = m_services.highestSeriesReached ? m_services.highestSeriesReached() : 0;
    m_services.fetchData(m_services.environment.EnvironmentId(),
                         m_services.backendUserId ? m_services.backendUserId() : std::string(), attributes);
}

void GameRemoteConfigHooks::ApplyLatestABTestData() {
    const std::string message = "Applying latest AB test data";
    if (m_services.log) {
        m_services.log(message);
    } else {
        QZLogUtil::Log("Game", message);
    }
    if (!m_services.setABTestingGroup) return;
    int32_t group = m_services.abTestAttributeInt ? m_services.abTestAttributeInt(k_playerCohortAttribute, 0) : 0;
    // A group chosen on this device (the debug panel) wins over the analytics cohort.
    if (m_services.abGroupPreference) {
        // Being set is what counts, not the number: cohort 2 with a stored preference of 0 gives
        // group 0.
        if (const std::optional<int32_t> chosen = m_services.abGroupPreference()) group = *chosen;
    }
    m_services.setABTestingGroup(group);
}

}  // namespace pitlune
