#pragma once
// The designers' notice popups that the composition root holds, one per notice, in their
// declared order. They are shared: the error handling and the notice methods show them as
// they are, show formatted copies, or (for a few notices) write their Content first, which
// then stays on the shared settings for the rest of the session. The values come from the
// client configuration asset.

#include "ui/core/UIPopupSettings.h"

namespace pitlune {

struct GamePopupSettings {
    UIPopupSettings m_offlinePopup;
    UIPopupSettings m_gatewayTimeoutPopup;
    UIPopupSettings m_maxAttemptsPopup;
    UIPopupSettings m_regionSunsetWarningPopup;
    UIPopupSettings m_unsupportedInRegionPopup;
    UIPopupSettings m_assetHashRebootPopup;
    UIPopupSettings m_serverErrorPopup;
    UIPopupSettings m_serverErrorBootPopup;
    UIPopupSettings m_serverDownPopup;
    UIPopupSettings m_upgradeRequiredPopup;
    UIPopupSettings m_matchmakingFailedPopup;
    UIPopupSettings m_matchDisconnectionPopup;
    UIPopupSettings m_userBannedPopup;
    UIPopupSettings m_lowMemoryPopup;
    UIPopupSettings m_offerExpiredPopup;
    UIPopupSettings m_offerPurchaseErrorPopup;
    UIPopupSettings m_purchasingUnavailablePopup;
    UIPopupSettings m_raceWeekendNoEntry;
    UIPopupSettings m_deeplinkGPEnded;
    UIPopupSettings m_deeplinkOfferEnded;
    UIPopupSettings m_clubNotFoundPopup;
    UIPopupSettings m_confirmPurchasePopup;
    UIPopupSettings m_triggerOfferErrorPopup;
    UIPopupSettings m_multiDeviceSessionErrorPopup;
    UIPopupSettings m_crateSlotsFullPopup;
    UIPopupSettings m_deviceStorageFullPopup;
    UIPopupSettings m_clubInviteSentSuccessPopup;
    UIPopupSettings m_clubGenericInviteFailPopup;
    UIPopupSettings m_clubJoinRequestSuccessPopup;
    UIPopupSettings m_clubJoinRequestFailedPopup;
    UIPopupSettings m_clubJoinFailClubIsFullPopup;
    UIPopupSettings m_clubJoinFailNoLongerExistsPopup;
    UIPopupSettings m_clubDivisionNotMetPopup;
    UIPopupSettings m_clubInsufficientRightsPopup;
    UIPopupSettings m_clubRequesterAlreadyJoinedClubPopup;
    UIPopupSettings m_clubYouAreAlreadyInAnotherClubPopup;
    UIPopupSettings m_clubMessageNoLongerExistsPopup;
    UIPopupSettings m_clubMessageAlreadyExistsPopup;
    UIPopupSettings m_clubResponseSentPopup;
    UIPopupSettings m_clubGenericRequestErrorPopup;
    UIPopupSettings m_clubAlreadySentJoinRequestPopup;
    UIPopupSettings m_clubNotEligibleToJoinPopup;
    UIPopupSettings m_clubMemberAlreadyKickedPopup;
    UIPopupSettings m_clubMessagesNotAllowedPopup;
    UIPopupSettings m_clubJoinFailInviteOnlyPopup;
    UIPopupSettings m_clubInviteFailClubFullPopup;
    UIPopupSettings m_clubInviteFailCandidateNotEligiblePopup;
    UIPopupSettings m_clubJoinRequestClosedClubPopup;
    UIPopupSettings m_clubGenericClubFullErrorPopup;
    UIPopupSettings m_raceWeekendFinishedPopup;
    UIPopupSettings m_webStoreLinkingInProgressPopup;
    UIPopupSettings m_webStoreLinkingSuccessPopup;
    UIPopupSettings m_webStoreLinkingFailedPopup;
    UIPopupSettings m_webStoreClaimingFailed_ContactCS;
    UIPopupSettings m_webStoreClaimingFailed_Retry;
};

}  // namespace pitlune
