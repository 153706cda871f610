#pragma once
// The sprint race rewards popup: the animator key of the finish position, the claim (coins and
// crates are presented by the view model's claim), and the re-entry into the next event after
// the prizes were presented; the placeholder prize of an event that ended without a known result,
// whose claim only tries to enter the next event.

#include "features/race_events/sprint/SprintRaceModels.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// "Position{n}" for a finish position above 0, else "NoPosition".
std::string SprintRewardsPositionKey(int32_t finishPosition);

// The placeholder: position -1 and no prizes.
inline constexpr int32_t k_notFinishedLeaderboardPosition = -1;
std::shared_ptr<SprintRacePendingPrizeModel> MakeSprintRaceEndedPrize(base::Guid bucketId, base::Guid userId,
                                                                      base::Guid eventId, int64_t finalScore,
                                                                      int32_t numEntrants);

class SprintRewardsPopupFlow {
public:
    struct Hooks {
        std::function<void(bool open)> loadingPopup;
        std::function<void()> closePopup;
        // The view model's ClaimPrizes: the request's answer, then the prizes' presentation.
        std::function<void(std::function<void()> onSuccess, std::function<void()> onFailure,
                           std::function<void()> onPresented)>
            claimPrizes;
        std::function<bool()> canParticipate;
        std::function<void(std::function<void()> onSuccess, std::function<void()> onFailure)> registerForEvent;
        std::function<void()> goToEventScreen;
        std::function<void(const std::string&)> logError;
        // The analytics report of the bucket's end, sent on every press that holds a prize (the
        // placeholder's included) before anything is claimed.
        std::function<void(const SprintRacePendingPrizeModel& prize)> reportBucketEnd;
    };
    explicit SprintRewardsPopupFlow(Hooks hooks) : m_h(std::move(hooks)) {}

    void OnClaimRewardsPressed(const std::shared_ptr<SprintRacePendingPrizeModel>& prize);
    bool PopupOpen() const { return m_open; }

private:
    void Close();
    void TryRegisterForEvent();

    Hooks m_h;
    bool m_open = true;
};

}  // namespace pitlune
