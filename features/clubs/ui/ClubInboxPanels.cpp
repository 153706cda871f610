/*
 * Works out what the clubs inbox panel shows, how a gift widget reads and how a campaign message
 * splits around its image. Refresh fills the view from the rights, the cool-down and the message
 * count. A tap on send asks the rights and the cool-down again, since either may have changed
 * after the last Refresh.
 */
#include "features/clubs/ui/ClubInboxPanels.h"

#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubPermissions.h"
#include "features/clubs/ui/ClubUiServices.h"

namespace pitlune::clubs_ui {

bool ClubsInboxPanel::MaySendMessages() const {
    // No manager, no club or no member data all count as having no right to send.
    const auto self = m_manager != nullptr && m_manager->IsUserInClub() ? m_manager->UserClubMemberData() : nullptr;
    return self != nullptr && QZ::Clubs::QZClubExtensions::HasPermission(self->ClubRole(), QZ::Clubs::QZClubPermissions::SendMessages);
}

bool ClubsInboxPanel::CooldownRunning() const {
    const auto last = m_services.timeOfLastInboxMessageSent ? m_services.timeOfLastInboxMessageSent() : std::nullopt;
    // A message exactly two hours old still blocks: at 12:00, one sent at 10:00 does and one sent
    // at 9:59 does not. With no earlier message nothing blocks.
    return last.has_value() && !(*last < m_services.Now().AddHours(-k_messageCooldownHours));
}

void ClubsInboxPanel::Refresh() {
    // Without the age check's callback the player is treated as restricted.
    const bool allowed = m_services.canAccessClubInboxUserMessages && m_services.canAccessClubInboxUserMessages();
    m_view.ageRestricted = !allowed;
    m_view.sendMessageButton = allowed;
    m_view.rows = m_messageCount ? m_messageCount() : 0;
    m_view.noMessages = m_view.rows == 0;
    m_view.sendGreyed = !MaySendMessages() || CooldownRunning();
    m_view.cooldownBanner = false;
}

void ClubsInboxPanel::OpenSendMessagePopup() {
    // Rights come before the cool-down, so a player without them gets the notice and not the
    // banner.
    if (!MaySendMessages()) {
        if (m_insufficientRights) m_insufficientRights();
        return;
    }
    if (CooldownRunning()) {
        m_view.cooldownEndsAt = m_services.timeOfLastInboxMessageSent()->AddHours(k_messageCooldownHours);
        m_view.cooldownBanner = true;
        return;
    }
    m_services.OpenPopup(names::ClubsMessagePopup);
}

GiftWidgetView GiftWidgetSetup(int64_t goldAmount, int32_t claimedAlready, int32_t maxClaims) {
    // With a limit of 3, two claims read "2/3" and can be claimed, while three read "3/3" and
    // cannot. A limit of 0 keeps the claim closed.
    return {claimedAlready < maxClaims, FormatN0(goldAmount), std::to_string(claimedAlready) + "/" + std::to_string(maxClaims)};
}

CampaignBody SplitCampaignMessage(const std::string& message) {
    CampaignBody body;
    // The split is at the first tag; a later one stays in the second text as plain characters.
    const auto at = message.find(k_imageTag);
    if (at == std::string::npos) {
        body.text1 = message;
        body.text1Shown = true;
        return body;
    }
    body.text1 = message.substr(0, at);
    // "Hi{img}there" gives "Hi" and "there". A message that is just the tag hides both texts and
    // keeps the image.
    body.text2 = message.substr(at + std::string(k_imageTag).size());
    body.text1Shown = !body.text1.empty();
    body.text2Shown = !body.text2.empty();
    body.inlineImage = true;
    return body;
}

}  // namespace pitlune::clubs_ui
