#pragma once
// The composition root's other remote-configuration duties: recording each set of the
// app-services values (only while Game.RemoteConfigCanChangeState, which the boot clears when
// it ends), asking the engine vendor's service for a new fetch, and applying the A/B-test
// attributes to the screen manager's group.

#include "backend/remote_config/RemoteConfigData.h"
#include "base/DateTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class GameRemoteConfigHooks {
public:
    using Values = std::map<std::string, std::string>;
    static constexpr const char* k_playerCohortAttribute = "PlayerCohort";
    static constexpr const char* k_abGroupPreference = "UIABTestGroup";

    struct Services {
        std::function<bool()> remoteConfigCanChangeState;  // Game.RemoteConfigCanChangeState
        // Game.LastFirebaseRemoteConfigValues and LastTimeFirebaseRemoteConfigSynced.
        std::function<void(std::shared_ptr<const Values>, base::DateTime localTime)> recordValues;
        std::function<base::DateTime()> localNow;
        std::function<void()> incrementFirebaseFetchCount;  // the campaign manager's FirebaseFetchCount
        // RemoteConfigManager.FetchData(environment id, backend user id, attributes).
        std::function<void(const std::string&, const std::string&, RemoteConfigUserAttributes)> fetchData;
        RemoteConfigEnvironment environment;       // Game.m_remoteConfigEnvironment
        std::function<std::string()> backendUserId;  // QuarnBackend.UserId
        std::function<int32_t()> highestSeriesReached;  // the save's m_highestSeriesReached (0 without one)
        // QuarnAnalytics.GetABTestAttributeInt(name, default).
        std::function<int32_t(const std::string&, int32_t)> abTestAttributeInt;
        // The engine preference "UIABTestGroup", when it is set.
        std::function<std::optional<int32_t>()> abGroupPreference;
        std::function<void(int32_t)> setABTestingGroup;  // QuarnScreenManager.ABTestingGroup
        std::function<void(const std::string&)> log;     // the logging hub under "Game" when empty
    };

    explicit GameRemoteConfigHooks(Services services) : m_services(std::move(services)) {}

    // The app-services values: recorded when present and allowed; the fetch count grows always.
    void OnRemoteConfigReady(std::shared_ptr<const Values> remoteConfigValues);
    void RefreshKilnRemoteConfig();
    void ApplyLatestABTestData();

private:
    Services m_services;
};

}  // namespace pitlune
