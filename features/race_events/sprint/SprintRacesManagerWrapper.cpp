/*
 * Each call is passed to the working manager or answered locally, depending on what Active()
 * returns at that moment. RefreshImplementation is the one place that flips this choice, so
 * callers can keep a single wrapper pointer across switches. Nothing is queued while the dummy
 * answers: sync data, round-ups and frame updates that arrive then are dropped, and the working
 * manager resumes with the models it last held.
 */
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"

namespace pitlune {

SprintRacesManagerWrapper::SprintRacesManagerWrapper(std::shared_ptr<SprintRacesManagerImpl> working,
                                                     std::function<void(bool enabled)> featureStatusChanged)
    : m_working(std::move(working)), m_featureStatusChanged(std::move(featureStatusChanged)) {
    // Runs before the constructor returns, so the listener cannot yet reach this wrapper through
    // its owner.
    if (m_featureStatusChanged) m_featureStatusChanged(false);
}

void SprintRacesManagerWrapper::RefreshImplementation(bool enabled) {
    // Without a working manager the flag has no effect: enabled=true still gives false here, which
    // keeps Active() from being null while m_workingActive is true.
    const bool working = enabled && m_working;
    if (working == m_workingActive) return;
    // Set before the callback, so a listener that queries the wrapper already gets answers from
    // the new side.
    m_workingActive = working;
    if (m_featureStatusChanged) m_featureStatusChanged(working);
}

bool SprintRacesManagerWrapper::CanParticipate() const { return Active() && Active()->CanParticipate(); }
bool SprintRacesManagerWrapper::IsParticipating() const { return Active() && Active()->IsParticipating(); }
bool SprintRacesManagerWrapper::HasPendingRewards() const { return Active() && Active()->HasPendingRewards(); }

std::shared_ptr<SprintRaceModel> SprintRacesManagerWrapper::EventModel() const {
    // The dummy branch returns the same object on each read, while the working manager can return
    // null when it holds no event.
    return Active() ? Active()->EventModel() : m_dummyEvent;
}

ObservableCollectionPtr<SprintRacePendingPrizeModel> SprintRacesManagerWrapper::PendingPrizeModels() const {
    if (Active()) return Active()->PendingPrizeModels();
    return std::make_shared<ObservableCollection<SprintRacePendingPrizeModel>>();
}

void SprintRacesManagerWrapper::ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& info, bool isUnlocked) {
    if (Active()) Active()->ParseSync(info, isUnlocked);
}

void SprintRacesManagerWrapper::ParseRaceRoundup(const std::shared_ptr<SprintRaceInfoDTO>& info) {
    if (Active()) Active()->ParseRaceRoundup(info);
}

void SprintRacesManagerWrapper::RegisterForEvent(base::Guid eventId, std::function<void()> onSuccess,
                                                 std::function<void()> onFailure) {
    if (Active()) return Active()->RegisterForEvent(eventId, std::move(onSuccess), std::move(onFailure));
    // The failure callback runs inside this call, so callers must have their state ready before
    // they register.
    if (onFailure) onFailure();
}

void SprintRacesManagerWrapper::RequestSync(std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (Active()) return Active()->RequestSync(std::move(onSuccess), std::move(onFailure));
    if (onFailure) onFailure();
}

void SprintRacesManagerWrapper::ClaimPrize(
    base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
    std::function<void(const std::shared_ptr<SprintRacePendingPrizeModel>&, const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>
        onSuccess,
    std::function<void()> onFailure) {
    if (Active()) {
        return Active()->ClaimPrize(eventId, bucketId, std::move(changeContext), std::move(onSuccess), std::move(onFailure));
    }
    if (onFailure) onFailure();
}

void SprintRacesManagerWrapper::Update() {
    if (Active()) Active()->Update();
}

}  // namespace pitlune
