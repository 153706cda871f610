/*
 * Turns reports from the social, support, attribution, club and feature-flag services into calls
 * on the functions held in m_services. Each of those functions is tested before it is called, so a
 * service left empty drops its own step while the rest of the handler goes on where it can. The
 * session state is asked for anew at each use and may be null.
 */
#include "app/game/GameSocialHooks.h"

#include "app/QZEventCode.h"
#include "backend/sync/SessionState.h"
#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

namespace pitlune {

void GameSocialHooks::OnAssociateSuccess(QuarnSocial::ESocialProvider) {
    // The id is refreshed before the event is routed, so listeners that read the profile on
    // ProfileDataChanged find the new one.
    if (m_services.refreshSocialId) m_services.refreshSocialId();
    EventRouter& router = m_services.router != nullptr ? *m_services.router : EventRouter::Global();
    router.RouteEvent(QZEventCode::ProfileDataChanged);
}

void GameSocialHooks::OnUserClubReceived(EventValue, const EventParameter& parameter) {
    if (!m_services.clubFromPayload) return;
    std::optional<PlayerMatchmakingClub> club = m_services.clubFromPayload(parameter);
    // A payload without a club leaves the profile's present club in place; it does not clear it.
    if (!club) return;
    SessionState* state = m_services.sessionState ? m_services.sessionState() : nullptr;
    if (state != nullptr && state->PlayerUserData) state->PlayerUserData->SetClub(std::move(club));
}

void GameSocialHooks::OnUpdateSupportMetadata(Metadata& metadata, std::vector<std::string>& tags) {
    if (m_services.fillSupportProperties) m_services.fillSupportProperties(metadata);
    if (SessionState* state = m_services.sessionState ? m_services.sessionState() : nullptr) {
        // The category number is joined to the tag, so category 3 gives "vip3". Without a session
        // state both this tag and "spender" are left out.
        if (state->IsVip()) tags.push_back("vip" + std::to_string(state->GetUserVIPCategory()));
        if (state->IsSpender()) tags.push_back("spender");
    }
    if (m_services.isLoggedInWithFacebook && m_services.isLoggedInWithFacebook()) {
        tags.push_back("facebook");
        // Asked only while the player is signed in, so this tag never appears without "facebook"
        // before it.
        if (m_services.hasLoggedIntoFB && m_services.hasLoggedIntoFB() == 1) tags.push_back("hasusedfacebookbefore");
    }
}

void GameSocialHooks::Attribution(bool success, const AttributionData& data, const char* what) {
    // Data from a failed report is not offered to the deep links, but the line below still logs
    // it.
    if (success && m_services.tryProcessDeepLinkData) m_services.tryProcessDeepLinkData(data);
    Log(std::string("Appsflyer ") + what + " data: " + nlohmann::json(data).dump());
}

void GameSocialHooks::OnAppsFlyerAttributionDataReceived(bool success, const AttributionData& data) {
    Attribution(success, data, "attribution");
}

void GameSocialHooks::OnAppsFlyerConversionDataReceived(bool success, const AttributionData& data) {
    Attribution(success, data, "conversion");
}

void GameSocialHooks::SwitchCollectionMilestonesManagerImpl(bool isFeatureEnabled) {
    if (m_services.setCollectionMilestonesImplementation) m_services.setCollectionMilestonesImplementation(isFeatureEnabled);
}

void GameSocialHooks::OpenDiscord() {
    // The press is reported first, before the link can take the player out of the game.
    if (m_services.socialButtonPressed) m_services.socialButtonPressed("Discord");
    if (m_services.openUrl) m_services.openUrl(m_services.discordUrl);
}

void GameSocialHooks::Log(const std::string& message) const {
    if (m_services.log) {
        m_services.log(message);
    } else {
        QZLogUtil::Log("Game", message);
    }
}

}  // namespace pitlune
