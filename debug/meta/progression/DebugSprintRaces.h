#pragma once
// "Sprint Races": swaps a fake event (not started, running, finished) into the sprint races
// manager, registers the player by hand, opens the sprint popups and screen on fake data, and
// offers the score controls. The manager has no debug hooks for scores or fake participants,
// so those four buttons change nothing.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/meta/progression/SprintRaceFakes.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct DebugSprintRacesServices {
    std::function<SprintRacesManagerImpl*()> manager;  // Game.SprintRacesManager's working manager; none while off
    std::function<SprintRaceFakeInputs()> fakeInputs;  // read on every press
    std::function<void(std::shared_ptr<SprintRaceModel>)> openPreEnrolmentPopup;
    std::function<void(std::shared_ptr<SprintRaceModel>)> openEventScreen;
    std::function<void()> openHelpPopup;
    std::function<void(std::shared_ptr<SprintRaceModel>, std::shared_ptr<SprintRacePendingPrizeModel>)> openRewardPopup;
    std::function<void(std::shared_ptr<SprintRaceModel>, std::shared_ptr<SprintRacePlayerDataModel>)> openEventEndedPopup;
};

class DebugSprintRaces : public DebugSectionBehaviour {
public:
    DebugSprintRaces(DebugGui& gui, DebugSprintRacesServices services);

    void ReplaceManagerModelWithFake(std::shared_ptr<SprintRaceModel> fake);
    void OpenFakeRewardPopup(int32_t place);
    void OpenEventEndedPopup();
    // The manager's score hooks are not built: these change nothing.
    void Debug_UpdateScore(int64_t /*delta*/) {}
    void Debug_AddFakeParticipant(base::Guid /*eventId*/, base::Guid /*bucketId*/, int64_t /*points*/) {}

    std::string m_pointsToAdd;

protected:
    void draw() override;

private:
    SprintRaceFakes Fakes() const;
    void DrawDataManipulation(SprintRacesManagerImpl& manager);

    DebugSprintRacesServices m_services;
};

}  // namespace pitlune
