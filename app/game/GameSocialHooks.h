#pragma once
// The small hooks by which the social, support, attribution, club and feature-flag services
// report to the game layer: a linked social account refreshes the profile, the player's club
// reaches the profile shown in matchmaking, the support desk gets the player's tags, install
// attribution is offered to the deep links, and the collection-milestones flag switches its
// manager.

#include "backend/rest/BackendTypes.h"
#include "foundation/EventRouter.h"
#include "sim/race/PlayerMatchmakingData.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class SessionState;

class GameSocialHooks {
public:
    using Metadata = std::map<std::string, std::string>;
    using AttributionData = std::map<std::string, std::string>;

    struct Services {
        EventRouter* router = nullptr;  // the process-wide one when none
        std::function<SessionState*()> sessionState;
        std::function<void()> refreshSocialId;  // PlayerProfile.RefreshSocialID
        // The club a Club_UserClubReceived payload carries (a QZClubSyncMessage with a club);
        // none for any other payload.
        std::function<std::optional<PlayerMatchmakingClub>(const EventParameter&)> clubFromPayload;
        // AnalyticsCollector.GetSupportUserProperties, when the collector exists.
        std::function<void(Metadata&)> fillSupportProperties;
        std::function<bool()> isLoggedInWithFacebook;  // QuarnSocial.IsLoggedIn(k_eFacebook)
        std::function<int32_t()> hasLoggedIntoFB;      // preference "HasLoggedIntoFB", default 0
        // Game.DeepLinkProcessor.TryProcessDeepLinkData, when it exists.
        std::function<void(const AttributionData&)> tryProcessDeepLinkData;
        // CollectionMilestonesManagerWrapper.SetImplementation: the real manager or its placeholder.
        std::function<void(bool)> setCollectionMilestonesImplementation;
        std::function<void(const std::string&)> socialButtonPressed;  // AnalyticsCollector.SocialButtonPressed
        std::function<void(const std::string&)> openUrl;
        std::string discordUrl;  // Game.m_discordURL
        std::function<void(const std::string&)> log;  // the logging hub under "Game" when empty
    };

    explicit GameSocialHooks(Services services) : m_services(std::move(services)) {}

    void OnAssociateSuccess(QuarnSocial::ESocialProvider provider);
    void OnUserClubReceived(EventValue evt, const EventParameter& parameter);
    // Fills the player's support properties, then adds "vip<category>", "spender", "facebook"
    // and "hasusedfacebookbefore" as they apply, in that order.
    void OnUpdateSupportMetadata(Metadata& metadata, std::vector<std::string>& tags);
    void OnAppsFlyerAttributionDataReceived(bool success, const AttributionData& data);
    void OnAppsFlyerConversionDataReceived(bool success, const AttributionData& data);
    void SwitchCollectionMilestonesManagerImpl(bool isFeatureEnabled);
    void OpenDiscord();

private:
    void Attribution(bool success, const AttributionData& data, const char* what);
    void Log(const std::string& message) const;

    Services m_services;
};

}  // namespace pitlune
