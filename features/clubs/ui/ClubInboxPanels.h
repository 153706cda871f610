#pragma once
// The inbox panels' small rules: the clubs inbox panel (the age rule, the send-message button
// with its rights and its cool-down), the clubmate gift widget (claim enabled below the pass's
// claim limit, "{0}/{1}" claimed), and a campaign message split around its inline image tag.

#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/ui/ClubUiServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pitlune::clubs_ui {

// The clubs tab of the inbox hub: what it shows, and its send-message button. A player the age
// rule keeps from clubmates' messages gets the restricted note and no send button; the button
// is greyed while the last club-wide message is under two hours old, and a tap on it then shows
// when the cool-down ends instead of the composer.
class ClubsInboxPanel {
public:
    static constexpr double k_messageCooldownHours = 2.0;
    struct View {
        bool ageRestricted = false;
        bool sendMessageButton = false;
        bool sendGreyed = true;
        bool noMessages = true;
        bool cooldownBanner = false;
        std::optional<base::DateTime> cooldownEndsAt;
        int32_t rows = 0;
    };

    // `messageCount`: the inbox's active messages; `insufficientRights`: the notice shown to a
    // player who may not send club-wide messages.
    ClubsInboxPanel(ClubUiServices services, QZ::Clubs::QZClubManager* manager, std::function<int32_t()> messageCount,
                    std::function<void()> insufficientRights)
        : m_services(std::move(services)), m_manager(manager), m_messageCount(std::move(messageCount)),
          m_insufficientRights(std::move(insufficientRights)) {}

    void Refresh();
    void OpenSendMessagePopup();
    const View& ViewState() const { return m_view; }

private:
    bool MaySendMessages() const;
    bool CooldownRunning() const;

    ClubUiServices m_services;
    QZ::Clubs::QZClubManager* m_manager;
    std::function<int32_t()> m_messageCount;
    std::function<void()> m_insufficientRights;
    View m_view;
};

struct GiftWidgetView {
    bool claimInteractable = false;
    std::string goldAmount, claimedGifts;
};
// maxClaims is the current pit pass's activation gift limit, 0 without a current pass.
GiftWidgetView GiftWidgetSetup(int64_t goldAmount, int32_t claimedAlready, int32_t maxClaims);

struct CampaignBody {
    std::string text1, text2;
    bool text1Shown = false, text2Shown = false, inlineImage = false;
};
// The text before the first "{img}" and after it; without the tag the whole text, no image.
CampaignBody SplitCampaignMessage(const std::string& message);
inline constexpr const char* k_imageTag = "{img}";

}  // namespace pitlune::clubs_ui
