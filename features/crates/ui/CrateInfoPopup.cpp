/*
 * Runs the info popup of one crate: it resolves the crate, derives the button flags from the slot
 * record's unlock state and hands clicks on to the services. Both OnDataReceived overloads go
 * through Open, which clears the previous crate, and end in Close or RefreshUnlockButtons. A slot
 * change resolves record and crate again, as the record may have been replaced. In the advert flow
 * m_adHandlersSubscribed lets at most one reward through per started video, and the claim's reply
 * leads back into the slot refresh. Services are optional callbacks, each tested before its call.
 */
#include "features/crates/ui/CrateInfoPopup.h"

namespace pitlune {

UICrateInfoPopup::UICrateInfoPopup(CrateInfoServices services)
    : m_services(std::move(services)),
      m_logger(m_services.logger ? m_services.logger : std::make_shared<QZLogger>("UICrateInfoPopup")) {}

void UICrateInfoPopup::Open(int32_t slotIndex, PopupType type) {
    m_open = true;
    m_slotIndex = slotIndex;
    m_crateRecord.reset();
    m_crate = nullptr;
    // The order must match the values of PopupType, because the index is compared with the type.
    // All four are written each time, which turns the previous type off.
    static constexpr const char* bools[] = {"IsInfo", "IsStore", "IsObjectives", "IsObjectivesNotEnoughPoints"};
    for (int i = 0; i < 4; ++i) m_popupTypeAnimator.SetBool(bools[i], static_cast<int>(type) == i);
}

void UICrateInfoPopup::OnDataReceived(const Crate* crate, PopupType type) {
    // Slot -1 and no record mean that RefreshUnlockButtons leaves every flag off and slot changes
    // are ignored. Opening comes before the null check because Close calls the close service only
    // for an open popup.
    Open(-1, type);
    m_crate = crate;
    if (!m_crate) {
        Close("Crate info popup has no crate to show (no prize crate): closing.");
        return;
    }
    RefreshUnlockButtons();
}

void UICrateInfoPopup::OnDataReceived(int32_t slotIndex, const std::string& crateId, PopupType type) {
    Open(slotIndex, type);
    // A slot takes precedence: with slot >= 0 the crateId serves only the log message, and an
    // empty slot closes the popup.
    if (slotIndex >= 0) {
        m_crateRecord = m_services.recordInSlot ? m_services.recordInSlot(slotIndex) : nullptr;
        if (m_crateRecord && m_services.crate) m_crate = m_services.crate(m_crateRecord->CrateID());
    } else if (!crateId.empty() && m_services.crate) {
        m_crate = m_services.crate(crateId);
    }
    if (!m_crate) {
        Close("Crate info popup has no crate to show (slot " + std::to_string(slotIndex) + ", crate '" + crateId +
              "'): closing.");
        return;
    }
    RefreshUnlockButtons();
}

void UICrateInfoPopup::OnCrateSlotsChanged() {
    // Crates shown by id or given outright have no slot to follow.
    if (!m_open || m_slotIndex < 0) return;
    m_crateRecord = m_services.recordInSlot ? m_services.recordInSlot(m_slotIndex) : nullptr;
    m_crate = m_crateRecord && m_services.crate ? m_services.crate(m_crateRecord->CrateID()) : nullptr;
    if (!m_crate) {
        Close("The crate of slot " + std::to_string(m_slotIndex) + " left while its info popup was shown: closing.");
        return;
    }
    RefreshUnlockButtons();
}

void UICrateInfoPopup::RefreshUnlockButtons() {
    // Starts from blank flags, so nothing from the previous state lingers and the cases below only
    // switch things on.
    m_buttons = Buttons{};
    if (!m_crateRecord || m_slotIndex < 0) return;
    Buttons& b = m_buttons;
    b.group = true;
    const CrateRecord& record = *m_crateRecord;
    const bool premium = Ask(m_services.premiumPassUnlocked);
    switch (record.GetCrateUnlockState()) {
        case CrateUnlockState::UnlockNotStarted:
            // While another crate is unlocking this one cannot start; it can be rushed, or queued
            // with the premium pass.
            if (m_services.numUnlocking && m_services.numUnlocking() != 0) {
                b.cantUnlockNote = b.rush = true;
                b.queueUp = premium;
            } else {
                b.startUnlock = true;
                b.unlockArea = record.UnlockDuration().Ticks() > 0;
            }
            break;
        case CrateUnlockState::Unlocked:
            b.open = true;
            b.unlockArea = record.UnlockDuration().Ticks() > 0;
            break;
        case CrateUnlockState::IsUnlocking: {
            b.unlockArea = true;
            (record.IsFTUECrate() ? b.open : b.rush) = true;
            const bool queued = m_services.isInUnlockQueue && m_services.isInUnlockQueue(record);
            if (queued && premium) {
                b.dequeue = true;
                const int32_t index = m_services.queuePositionIndex ? m_services.queuePositionIndex(record) : 0;
                const int32_t length = m_services.queueLength ? m_services.queueLength() : 0;
                // The index counts from zero: index 0 in a queue of 3 reads "1/3".
                b.queuePosition = std::to_string(index + 1) + "/" + std::to_string(length);
            } else if (!queued && Ask(m_services.ads.hasAdsRemaining) && !Ask(m_services.ftueInProgress)) {
                b.advert = true;
            }
            break;
        }
    }
}

void UICrateInfoPopup::ClickStartUnlockButton() {
    // State and unlock count are tested again, since either may have changed after the buttons
    // were drawn.
    if (!m_crateRecord || m_crateRecord->GetCrateUnlockState() != CrateUnlockState::UnlockNotStarted) return;
    if (m_services.numUnlocking && m_services.numUnlocking() != 0) return;
    if (m_services.unlockCrate) m_services.unlockCrate(m_crateRecord);
    Close();
}

void UICrateInfoPopup::ClickRushUnlockButton() {
    if (!m_crateRecord) return;
    const auto price = m_crateRecord->RushCost();
    if (!price || !m_services.validateCash) return;
    // The crate opens only if validateCash calls back. Should the popup have closed by then,
    // OpenCrate returns at once.
    m_services.validateCash(*price, [this] { OpenCrate(true); });
}

void UICrateInfoPopup::ClickOpenButton() {
    if (!m_crateRecord) return;
    if (m_crateRecord->IsFTUECrate() || m_crateRecord->GetCrateUnlockState() == CrateUnlockState::Unlocked)
        OpenCrate(false);
}

void UICrateInfoPopup::OpenCrate(bool rushWithPremium) {
    if (!m_open) return;
    // This copy keeps the record alive and unchanged even if the close service reopens the popup
    // and resets m_crateRecord.
    auto record = m_crateRecord;
    Close();
    if (m_services.openCrate) m_services.openCrate(record, rushWithPremium);
}

void UICrateInfoPopup::Queue(bool queue) {
    if (!m_crateRecord || !m_services.queueCrate) return;
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    // The popup closes only on success, after the loading popup has been taken down.
    m_services.queueCrate(m_crateRecord, queue, [this] {
        if (m_services.loadingPopup) m_services.loadingPopup(false);
        Close();
    });
}

void UICrateInfoPopup::WatchNextVideo() {
    auto& ads = m_services.ads;
    if (Ask(ads.isWatchingAd)) {
        m_logger->LogError("Ad is already being watched");
        return;
    }
    if (!Ask(ads.hasAdsRemaining) || !Ask(ads.isAdReady)) {
        m_logger->LogWarning("No ads available to watch!");
        if (ads.showUnavailable) ads.showUnavailable();
        return;
    }
    if (ads.startedWatching) ads.startedWatching();
    // Where the popup claims the cut itself it runs the loading popup and the audio; where the
    // rewarded-ads manager plays and claims (no claim here), the manager does.
    if (ads.claim && m_services.loadingPopup) m_services.loadingPopup(true);
    if (ads.muteAudio) ads.muteAudio(true);
    m_logger->Log("Starting ad");
    m_adSuccessAnimation.SetTrigger("Reset");
    m_adSuccessAnimation.ResetTrigger("Highlight");
    // Set before the video starts, so a reward reported from within showVideo is still accepted.
    m_adHandlersSubscribed = true;
    if (ads.showVideo) ads.showVideo();
}

// Leaves m_adHandlersSubscribed as it is, so the reward counts whether it arrives before or after
// the close.
void UICrateInfoPopup::OnAdClosed() {
    auto& ads = m_services.ads;
    if (ads.muteAudio) ads.muteAudio(false);
    if (m_services.loadingPopup) m_services.loadingPopup(false);
    if (ads.stoppedWatching) ads.stoppedWatching();
}

void UICrateInfoPopup::OnErrorOccured(int32_t code, const std::string& description) {
    m_logger->Log("[WTE Crate] OnErrorOccured " + std::to_string(code) + " " + description);
    // Restores audio and the loading popup as a normal close does; clearing the flag next makes a
    // late reward for the failed video count for nothing.
    OnAdClosed();
    m_adHandlersSubscribed = false;
    if (m_services.ads.showError) m_services.ads.showError(code, description);
}

void UICrateInfoPopup::OnIncentivePerformed() {
    if (!m_adHandlersSubscribed || !m_crateRecord) return;
    // Cleared before the claim goes out, so a repeated reward event cannot count or claim the same
    // video twice.
    m_adHandlersSubscribed = false;
    auto& ads = m_services.ads;
    if (ads.countWatchedAd) ads.countWatchedAd();
    if (m_services.loadingPopup) m_services.loadingPopup(true);
    // With no claim of its own the popup has no reply to wait for, so loading ends here.
    if (!ads.claim) {
        if (m_services.loadingPopup) m_services.loadingPopup(false);
        return;
    }
    ads.claim(
        m_crateRecord->GUID(), [this](std::shared_ptr<CrateRecordDTO> record) { OnAdClaimedOnServer(record); },
        [this](int32_t status) {
            // A failed claim leaves nothing to wait for: the popup is usable again.
            m_logger->LogWarning("Crate timer ad claim failed with status " + std::to_string(status));
            if (m_services.loadingPopup) m_services.loadingPopup(false);
        });
}

void UICrateInfoPopup::OnAdClaimedOnServer(const std::shared_ptr<CrateRecordDTO>& record) {
    if (m_services.loadingPopup) m_services.loadingPopup(false);
    if (!record) return;
    // Replacing the record routes CrateSlotsChanged.
    if (m_services.ads.applyRecord) m_services.ads.applyRecord(record);
    OnCrateSlotsChanged();  // read again here too, whether or not the event reached this popup
    // The refresh above closes the popup if the crate has left its slot; there is then nothing to
    // highlight or open.
    if (!m_open) return;
    m_adSuccessAnimation.ResetTrigger("Reset");
    m_adSuccessAnimation.SetTrigger("Highlight");
    RefreshUnlockButtons();
    if (Ask(m_services.ads.hasAdsRemaining) && m_services.ads.cacheNextVideo) m_services.ads.cacheNextVideo();
    // The cut may have used up the remaining time; the crate then opens straight away, without
    // premium.
    if (m_crateRecord && m_crateRecord->GetCrateUnlockState() == CrateUnlockState::Unlocked) OpenCrate(false);
}

void UICrateInfoPopup::OnAdWatchEnded() {
    m_adHandlersSubscribed = false;
    OnCrateSlotsChanged();
    // As after a claim, the slot refresh may have closed the popup.
    if (!m_open) return;
    m_adSuccessAnimation.ResetTrigger("Reset");
    m_adSuccessAnimation.SetTrigger("Highlight");
    RefreshUnlockButtons();
    if (m_crateRecord && m_crateRecord->GetCrateUnlockState() == CrateUnlockState::Unlocked) OpenCrate(false);
}

void UICrateInfoPopup::Close(const std::string& why) {
    // The reason is logged even if the popup is already closed. m_open is cleared before the
    // service runs, so a Close called from within it stops at the check.
    if (!why.empty()) m_logger->LogError(why);
    if (!m_open) return;
    m_open = false;
    if (m_services.close) m_services.close();
}

}  // namespace pitlune
