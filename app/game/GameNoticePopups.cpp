/*
 * Turns each notice into one call of the popup service. A public method picks its entry in the
 * shared settings and hands it to Show, or to ShowWithContent when the text depends on the
 * caller's values; both end in ShowYesNo on m_services.popups. The popups and settings pointers
 * must be set before a notice is shown, as they are used untested, while the localise and
 * deleted-club functions may be left empty. Because the entries are shared, a content notice has
 * to write its text before it shows.
 */
#include "app/game/GameNoticePopups.h"

namespace pitlune {

// The two null arguments are the "no" and "close" actions. yes is null as well unless the notice
// has something to do on confirmation.
void GameNoticePopups::Show(UIPopupSettings& settings, Action yes) {
    m_services.popups->ShowYesNo(settings, std::move(yes), nullptr, nullptr);
}

void GameNoticePopups::ShowWithContent(UIPopupSettings& settings, const std::string& content, Action yes) {
    // Written into the shared settings: the notice shows it now and keeps it until rewritten.
    settings.Content = LocalisedString(content);
    // Has to follow the write above, since the popup gets the settings as they stand at this call.
    Show(settings, std::move(yes));
}

// Without a localise function the key itself becomes the text and the arguments are dropped:
// "CLUB_INVITE_FAILED" with {"12"} gives "CLUB_INVITE_FAILED".
std::string GameNoticePopups::Localise(std::string_view key, const std::vector<std::string>& args) const {
    return m_services.localise ? m_services.localise(key, args) : std::string(key);
}

void GameNoticePopups::ShowPurchaseErrorPopup(const std::string& localisedErrorMessage) {
    // The message is used as the caller gives it, without passing through Localise.
    ShowWithContent(m_services.settings->m_offerPurchaseErrorPopup, localisedErrorMessage);
}

void GameNoticePopups::ShowPurchasingUnavailablePopup(Action yesAction) {
    Show(m_services.settings->m_purchasingUnavailablePopup, std::move(yesAction));
}

void GameNoticePopups::ShowOfferExpiredErrorPopup() { Show(m_services.settings->m_offerExpiredPopup); }
void GameNoticePopups::ShowRaceWeekendNoEntryPopup() { Show(m_services.settings->m_raceWeekendNoEntry); }
void GameNoticePopups::ShowDeepLinkGPEndedPopup() { Show(m_services.settings->m_deeplinkGPEnded); }
void GameNoticePopups::ShowDeepLinkOfferEndedPopup() { Show(m_services.settings->m_deeplinkOfferEnded); }
void GameNoticePopups::ShowClubNotFoundPopup() { Show(m_services.settings->m_clubNotFoundPopup); }

// The currency picks the text and the cost becomes its only argument, as plain digits: 500 of
// SoftCurrency localises PURCHASE_OFFER_CONFIRM_COINS_TEXT with {"500"}. What follows a
// confirmation is up to the caller's yes; nothing is charged here.
void GameNoticePopups::ShowPurchaseWithCurrencyConfirmPopup(QZCurrencyType currencyType, int64_t cost, Action yes) {
    std::string_view key = "None";
    if (currencyType == QZCurrencyType::SoftCurrency) key = "PURCHASE_OFFER_CONFIRM_COINS_TEXT";
    if (currencyType == QZCurrencyType::HardCurrency) key = "PURCHASE_OFFER_CONFIRM_BUCKS_TEXT";
    ShowWithContent(m_services.settings->m_confirmPurchasePopup, Localise(key, {std::to_string(cost)}), std::move(yes));
}

void GameNoticePopups::ShowTriggerOfferErrorPopup() { Show(m_services.settings->m_triggerOfferErrorPopup); }

void GameNoticePopups::ShowClubJoinRequestSuccessPopup(const std::string& clubName) {
    ShowWithContent(m_services.settings->m_clubJoinRequestSuccessPopup,
                    Localise("CLUBS_REQUEST_JOIN_SUCCESS_BODY", {clubName}));
}

void GameNoticePopups::ShowClubJoinRequestFailedPopup() { Show(m_services.settings->m_clubJoinRequestFailedPopup); }
void GameNoticePopups::ShowClubInviteSentSuccessPopup() { Show(m_services.settings->m_clubInviteSentSuccessPopup); }
void GameNoticePopups::ShowClubJoinRequestErrorClosedClubPopup() {
    Show(m_services.settings->m_clubJoinRequestClosedClubPopup);
}
void GameNoticePopups::ShowClubInviteFailCandidateNotEligiblePopup() {
    Show(m_services.settings->m_clubInviteFailCandidateNotEligiblePopup);
}
void GameNoticePopups::ShowClubInviteFailClubIsFullPopup() { Show(m_services.settings->m_clubInviteFailClubFullPopup); }

void GameNoticePopups::ShowClubGenericInviteFailPopup(int32_t errorCode) {
    ShowWithContent(m_services.settings->m_clubGenericInviteFailPopup,
                    Localise("CLUB_INVITE_FAILED", {std::to_string(errorCode)}));
}

void GameNoticePopups::ShowClubMemberAlreadyKicked() { Show(m_services.settings->m_clubMemberAlreadyKickedPopup); }
void GameNoticePopups::ShowClubMessageSendingInsufficientRights() {
    Show(m_services.settings->m_clubMessagesNotAllowedPopup);
}
void GameNoticePopups::ShowClubJoinFailClubIsFullPopup() { Show(m_services.settings->m_clubJoinFailClubIsFullPopup); }
// The club-full notices for an invite, a join and the general case each have their own settings
// entry, so changing one text leaves the other two alone.
void GameNoticePopups::ShowClubIsFullErrorPopup() { Show(m_services.settings->m_clubGenericClubFullErrorPopup); }
void GameNoticePopups::ShowClubDivisionNotMetPopup() { Show(m_services.settings->m_clubDivisionNotMetPopup); }
void GameNoticePopups::ShowClubIneligibleToJoinPopup() { Show(m_services.settings->m_clubNotEligibleToJoinPopup); }

void GameNoticePopups::ShowClubJoinFailClubNoLongerExistsPopup(const base::Guid& clubId) {
    Show(m_services.settings->m_clubJoinFailNoLongerExistsPopup);
    // Done in the same call and not in the yes action, so the club is recorded whatever the player
    // does with the popup.
    if (m_services.addClubIdToRecentlyDeletedList) m_services.addClubIdToRecentlyDeletedList(clubId);
}

void GameNoticePopups::ShowClubJoinFailClubIsInviteOnlyPopup() { Show(m_services.settings->m_clubJoinFailInviteOnlyPopup); }
void GameNoticePopups::ShowClubInsufficientRightsPopup() { Show(m_services.settings->m_clubInsufficientRightsPopup); }
void GameNoticePopups::ShowRequesterAlreadyJoinedClubPopup() {
    Show(m_services.settings->m_clubRequesterAlreadyJoinedClubPopup);
}
void GameNoticePopups::ShowYouAreAlreadyInAnotherClubPopup() {
    Show(m_services.settings->m_clubYouAreAlreadyInAnotherClubPopup);
}
void GameNoticePopups::ShowClubMessageNoLongerExistsPopup() { Show(m_services.settings->m_clubMessageNoLongerExistsPopup); }
void GameNoticePopups::ShowClubMessageAlreadyExistsPopup() { Show(m_services.settings->m_clubMessageAlreadyExistsPopup); }
void GameNoticePopups::ShowClubAlreadySentJoinRequestPopup() {
    Show(m_services.settings->m_clubAlreadySentJoinRequestPopup);
}
void GameNoticePopups::ShowClubResponseSentPopup() { Show(m_services.settings->m_clubResponseSentPopup); }
void GameNoticePopups::ShowClubGenericRequestErrorPopup() { Show(m_services.settings->m_clubGenericRequestErrorPopup); }
void GameNoticePopups::ShowRaceWeekendFinishedPopup() { Show(m_services.settings->m_raceWeekendFinishedPopup); }

void GameNoticePopups::ShowCrateSlotsFullPopup(Action onConfirm) {
    Show(m_services.settings->m_crateSlotsFullPopup, std::move(onConfirm));
}

void GameNoticePopups::ShowMatchmakingFailedPopup() { Show(m_services.settings->m_matchmakingFailedPopup); }
void GameNoticePopups::ShowWebstoreLinkingInProgressPopup() { Show(m_services.settings->m_webStoreLinkingInProgressPopup); }
// HideYesNo is not told which notice to close, so this is meant for the time the linking notice is
// showing.
void GameNoticePopups::HideWebstoreLinkingInProgressPopup() { m_services.popups->HideYesNo(); }
void GameNoticePopups::ShowWebstoreLinkingSucceededPopup() { Show(m_services.settings->m_webStoreLinkingSuccessPopup); }
void GameNoticePopups::ShowWebstoreLinkingFailedPopup() { Show(m_services.settings->m_webStoreLinkingFailedPopup); }

void GameNoticePopups::ShowWebstoreClaimPrizeFailedPopup(WebStoreClaimPurchaseError reason) {
    // Two reasons lead to the contact-support notice; any other value, one added to the enum later
    // included, gets the retry notice.
    const bool contactSupport = reason == WebStoreClaimPurchaseError::ServerFeatureFlagOff ||
                                reason == WebStoreClaimPurchaseError::PurchaseClawedBack;
    // Both branches name entries in the shared settings, so Show receives the entry itself and not
    // a copy.
    Show(contactSupport ? m_services.settings->m_webStoreClaimingFailed_ContactCS
                        : m_services.settings->m_webStoreClaimingFailed_Retry);
}

// Confirming restarts the game. The restart function is copied, not moved, so the service still
// has it when the notice is shown again.
void GameNoticePopups::ShowDeviceStorageFullPopup() { Show(m_services.settings->m_deviceStorageFullPopup, m_services.restart); }

}  // namespace pitlune
