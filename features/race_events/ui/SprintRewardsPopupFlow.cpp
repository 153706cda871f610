/*
 * Takes a press on the claim button through to the popup's end. A press reports the bucket's end,
 * then either claims the prizes or, for a prize without a position, goes straight to registration.
 * A claim continues into registration once its prizes were presented. The callbacks handed to the
 * hooks capture this object, so it must outlive every pending request.
 */
#include "features/race_events/ui/SprintRewardsPopupFlow.h"

namespace pitlune {

// 3 gives "Position3"; 0 and the placeholder's -1 both give "NoPosition".
std::string SprintRewardsPositionKey(int32_t finishPosition) {
    return finishPosition > 0 ? "Position" + std::to_string(finishPosition) : "NoPosition";
}

std::shared_ptr<SprintRacePendingPrizeModel> MakeSprintRaceEndedPrize(base::Guid bucketId, base::Guid userId,
                                                                      base::Guid eventId, int64_t finalScore,
                                                                      int32_t numEntrants) {
    return std::make_shared<SprintRacePendingPrizeModel>(bucketId, userId, eventId, finalScore,
                                                         k_notFinishedLeaderboardPosition, numEntrants,
                                                         std::make_shared<ObservableCollection<RewardData>>());
}

// A successful claim closes the popup and the registration after it closes again; the flag lets
// closePopup run only once.
void SprintRewardsPopupFlow::Close() {
    if (!m_open) return;
    m_open = false;
    if (m_h.closePopup) m_h.closePopup();
}

void SprintRewardsPopupFlow::OnClaimRewardsPressed(const std::shared_ptr<SprintRacePendingPrizeModel>& prize) {
    if (!prize) {
        if (m_h.logError) m_h.logError("Could not send claim rewards - PendingPrizeModel is null");
        Close();
        return;
    }
    if (m_h.reportBucketEnd) m_h.reportBucketEnd(*prize);
    // Zero counts as unplaced too, not just the placeholder's -1.
    if (prize->LeaderboardPosition() <= 0) {
        // The placeholder: nothing to claim, only the next event to enter.
        TryRegisterForEvent();
        return;
    }
    if (m_h.loadingPopup) m_h.loadingPopup(true);
    m_h.claimPrizes(
        [this] {
            Close();
            if (m_h.loadingPopup) m_h.loadingPopup(false);
        },
        [this] {
            // The popup stays for another try.
            if (m_h.loadingPopup) m_h.loadingPopup(false);
        },
        [this] { TryRegisterForEvent(); });
}

// An unset canParticipate counts as a no, and then the popup just closes. Registration closes it
// on success and failure alike, but only success goes on to the event screen.
void SprintRewardsPopupFlow::TryRegisterForEvent() {
    if (!(m_h.canParticipate && m_h.canParticipate()) || !m_h.registerForEvent) {
        Close();
        return;
    }
    if (m_h.loadingPopup) m_h.loadingPopup(true);
    m_h.registerForEvent(
        [this] {
            Close();
            if (m_h.loadingPopup) m_h.loadingPopup(false);
            if (m_h.goToEventScreen) m_h.goToEventScreen();
        },
        [this] {
            Close();
            if (m_h.loadingPopup) m_h.loadingPopup(false);
        });
}

}  // namespace pitlune
