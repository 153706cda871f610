#pragma once
// The crate info popup for a crate in one of the player's slots (and for crates named by id or
// sold in the store): the choices of the slot crate (start, rush, open, queue, dequeue, watch an
// advert to cut the timer), following the record as the server replaces it. A crate that cannot
// be resolved, or that leaves its slot while shown, closes the popup (logged).
//
// The advert flow: the video plays behind the loading popup with game audio muted; the reward
// asks the server for the time cut; its reply redraws the popup (or opens the crate once
// nothing is left to wait for) and a failed claim closes the loading popup.

#include "app/core/QZLogger.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateRecord.h"
#include "ui/widgets/ViewAnimator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct CrateInfoServices {
    using RecordPtr = std::shared_ptr<CrateRecord>;
    using Done = std::function<void()>;
    std::function<RecordPtr(int32_t slot)> recordInSlot;
    std::function<const Crate*(const std::string& crateId)> crate;
    std::function<int32_t()> numUnlocking;
    std::function<bool(const CrateRecord&)> isInUnlockQueue;
    std::function<int32_t(const CrateRecord&)> queuePositionIndex;
    std::function<int32_t()> queueLength;
    std::function<bool()> premiumPassUnlocked;
    std::function<bool()> ftueInProgress;
    std::function<void(const RecordPtr&)> unlockCrate;
    std::function<void(const RecordPtr&, bool usePremium)> openCrate;
    std::function<void(int64_t price, Done onAffordable)> validateCash;
    std::function<void(const RecordPtr&, bool queue, Done onSuccess)> queueCrate;
    std::function<void(bool open)> loadingPopup;
    std::function<void()> close;
    // The rewarded-ads side of the crate-timer advert.
    struct Ads {
        std::function<bool()> isWatchingAd;
        std::function<bool()> hasAdsRemaining;
        std::function<bool()> isAdReady;
        std::function<void()> startedWatching, stoppedWatching;
        std::function<void()> showVideo;
        std::function<void()> showUnavailable;
        std::function<void(int32_t code, const std::string& description)> showError;
        std::function<void(bool muted)> muteAudio;
        std::function<void()> countWatchedAd;  // the save's watched-ads counter
        // "api/game/claimcratetimereductionad_v2" for the record; the reply's record, or none.
        // Empty where showVideo's party plays the video and claims (it runs the loading popup;
        // its end comes back through OnAdWatchEnded).
        std::function<void(const std::string& recordGuid, std::function<void(std::shared_ptr<CrateRecordDTO>)> onReply,
                           std::function<void(int32_t status)> onFailure)>
            claim;
        std::function<void(const std::shared_ptr<CrateRecordDTO>&)> applyRecord;  // replaces it, routes CrateSlotsChanged
        std::function<void()> cacheNextVideo;
    } ads;
    std::shared_ptr<ILogger> logger;
};

class UICrateInfoPopup {
public:
    enum class PopupType { Info = 0, Store = 1, Objectives = 2, ObjectivesNotEnoughPoints = 3 };
    // The slot crate's choices, as RefreshUnlockButtons leaves them.
    struct Buttons {
        bool group = false, unlockArea = false, startUnlock = false, rush = false, open = false, advert = false;
        bool cantUnlockNote = false, queueUp = false, dequeue = false, purchase = false;
        std::string queuePosition;
    };

    explicit UICrateInfoPopup(CrateInfoServices services);
    ViewAnimator m_popupTypeAnimator;   // "IsInfo", "IsStore", "IsObjectives", "IsObjectivesNotEnoughPoints"
    ViewAnimator m_adSuccessAnimation;  // "Reset", "Highlight"

    // A slot crate (slot >= 0) or a crate named by id.
    void OnDataReceived(int32_t slotIndex, const std::string& crateId, PopupType type);
    // A crate given outright (a race weekend prize bracket's crate, made from the bracket; the
    // caller keeps it alive while the popup shows). None closes the popup.
    void OnDataReceived(const Crate* crate, PopupType type);
    void OnCrateSlotsChanged();
    void ClickStartUnlockButton();
    void ClickRushUnlockButton();
    void ClickOpenButton();
    void ClickQueueUpButton() { Queue(true); }
    void ClickDequeueButton() { Queue(false); }
    // The advert flow.
    void WatchNextVideo();
    void OnAdClosed();
    void OnErrorOccured(int32_t code, const std::string& description);
    void OnIncentivePerformed();
    // The advert's watch ended where another party (the rewarded-ads manager) played the video and
    // sent the claim: the slot's record is read again, the cut is highlighted, and a crate with
    // nothing left to wait for opens.
    void OnAdWatchEnded();

    const Buttons& CurrentButtons() const { return m_buttons; }
    bool IsOpen() const { return m_open; }
    const std::shared_ptr<CrateRecord>& Record() const { return m_crateRecord; }

private:
    void RefreshUnlockButtons();
    void OpenCrate(bool rushWithPremium);
    void Queue(bool queue);
    void OnAdClaimedOnServer(const std::shared_ptr<CrateRecordDTO>& record);
    void Close(const std::string& why = {});
    void Open(int32_t slotIndex, PopupType type);
    bool Ask(const std::function<bool()>& f) const { return f && f(); }

    CrateInfoServices m_services;
    std::shared_ptr<ILogger> m_logger;
    int32_t m_slotIndex = -1;
    std::shared_ptr<CrateRecord> m_crateRecord;
    const Crate* m_crate = nullptr;
    Buttons m_buttons;
    bool m_open = false, m_adHandlersSubscribed = false;
};

}  // namespace pitlune
