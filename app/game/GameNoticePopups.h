#pragma once
// The short notices many features share (an offer expired, a club is full, a web-store link
// failed): one method each, showing the generic yes/no popup with one of the designers'
// shared settings. Most show the settings as they are; a few write their Content first
// (localised, with the caller's values), and that text stays on the shared settings until the
// same notice writes it again. None passes a "no" or "close" action.
//
// Callers: the store, offers, deep-link actions, the club screens, race weekends, the crate
// flow, feature races, the web store and the asset downloader, through the composition root.

#include "app/game/GamePopupSettings.h"
#include "app/game/IGamePopups.h"
#include "app/game/WebStoreSettings.h"
#include "base/Guid.h"
#include "wire/core/messages/QZCurrencyType.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class GameNoticePopups {
public:
    using Action = IGamePopups::Action;

    struct Services {
        IGamePopups* popups = nullptr;
        GamePopupSettings* settings = nullptr;
        // Game.Localise of a key name with arguments.
        std::function<std::string(std::string_view key, const std::vector<std::string>& args)> localise;
        // QZClubManager.AddClubIdToRecentlyDeletedList (skipped without a club manager).
        std::function<void(const base::Guid&)> addClubIdToRecentlyDeletedList;
        std::function<void()> restart;  // Game.Restart
    };

    explicit GameNoticePopups(Services services) : m_services(std::move(services)) {}

    void ShowPurchaseErrorPopup(const std::string& localisedErrorMessage);
    void ShowPurchasingUnavailablePopup(Action yesAction);
    void ShowOfferExpiredErrorPopup();
    void ShowRaceWeekendNoEntryPopup();
    void ShowDeepLinkGPEndedPopup();
    void ShowDeepLinkOfferEndedPopup();
    void ShowClubNotFoundPopup();
    void ShowPurchaseWithCurrencyConfirmPopup(QZCurrencyType currencyType, int64_t cost, Action yes);
    void ShowTriggerOfferErrorPopup();
    void ShowClubJoinRequestSuccessPopup(const std::string& clubName);
    void ShowClubJoinRequestFailedPopup();
    void ShowClubInviteSentSuccessPopup();
    void ShowClubJoinRequestErrorClosedClubPopup();
    void ShowClubInviteFailCandidateNotEligiblePopup();
    void ShowClubInviteFailClubIsFullPopup();
    void ShowClubGenericInviteFailPopup(int32_t errorCode);
    void ShowClubMemberAlreadyKicked();
    void ShowClubMessageSendingInsufficientRights();
    void ShowClubJoinFailClubIsFullPopup();
    void ShowClubIsFullErrorPopup();
    void ShowClubDivisionNotMetPopup();
    void ShowClubIneligibleToJoinPopup();
    void ShowClubJoinFailClubNoLongerExistsPopup(const base::Guid& clubId);
    void ShowClubJoinFailClubIsInviteOnlyPopup();
    void ShowClubInsufficientRightsPopup();
    void ShowRequesterAlreadyJoinedClubPopup();
    void ShowYouAreAlreadyInAnotherClubPopup();
    void ShowClubMessageNoLongerExistsPopup();
    void ShowClubMessageAlreadyExistsPopup();
    void ShowClubAlreadySentJoinRequestPopup();
    void ShowClubResponseSentPopup();
    void ShowClubGenericRequestErrorPopup();
    void ShowRaceWeekendFinishedPopup();
    void ShowCrateSlotsFullPopup(Action onConfirm);
    void ShowMatchmakingFailedPopup();
    void ShowWebstoreLinkingInProgressPopup();
    void HideWebstoreLinkingInProgressPopup();
    void ShowWebstoreLinkingSucceededPopup();
    void ShowWebstoreLinkingFailedPopup();
    void ShowWebstoreClaimPrizeFailedPopup(WebStoreClaimPurchaseError reason);
    void ShowDeviceStorageFullPopup();

private:
    void Show(UIPopupSettings& settings, Action yes = nullptr);
    void ShowWithContent(UIPopupSettings& settings, const std::string& content, Action yes = nullptr);
    std::string Localise(std::string_view key, const std::vector<std::string>& args) const;

    Services m_services;
};

}  // namespace pitlune
