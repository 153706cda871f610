#include "race/ui/hud/DriverIndicatorsOverlay.h"

#include "race/live/scene/ClientCar.h"
#include "sim/cars/TrackLayout.h"

#include <utility>

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

UIRaceHUDDriverIndicatorsOverlay::UIRaceHUDDriverIndicatorsOverlay(HudServices& services,
                                                                   std::function<int32_t()> selectedDriver,
                                                                   std::function<bool()> entireTrackCameraActive)
    : m_services(services),
      m_selectedDriver(std::move(selectedDriver)),
      m_entireTrackCameraActive(std::move(entireTrackCameraActive)) {}

void UIRaceHUDDriverIndicatorsOverlay::Follow(Label label, int32_t car, bool fade, int32_t selectedCar) {
    Followed& followed = m_labels[static_cast<std::size_t>(label)];
    followed.car = car;
    followed.fade = fade;
    followed.selectedCar = selectedCar;
    ++followed.follows;
}

void UIRaceHUDDriverIndicatorsOverlay::TransitionIn() {
    ClientRace* race = m_services.race ? m_services.race() : nullptr;
    if (race) {
        auto index = [](const ClientCar* car) { return car ? car->CarIndex() : -1; };
        const auto& cars = race->Cars;
        Follow(Label::Driver1, index(cars.GetLocalPlayerCar(0)), false, -1);
        Follow(Label::Driver2, index(cars.GetLocalPlayerCar(1)), false, -1);
        Follow(Label::Rival1, index(cars.GetRivalCar(0)), false, -1);
        Follow(Label::Rival2, index(cars.GetRivalCar(1)), false, -1);
        Follow(Label::SafetyCar, index(cars.GetSafetyCar().get()), false, -1);
    }
    ChooseAdjacent(true);
}

void UIRaceHUDDriverIndicatorsOverlay::AfterFrame() { ChooseAdjacent(false); }

void UIRaceHUDDriverIndicatorsOverlay::Apply(const AdjacentIndicatorChoice::Follows& follows) {
    for (const auto& follow : follows)
        Follow(follow.indicator == 1 ? Label::Adjacent1 : Label::Adjacent2, follow.car, follow.fade, m_lastSelectedCar);
}

void UIRaceHUDDriverIndicatorsOverlay::ChooseAdjacent(bool always) {
    ClientRace* race = m_services.race ? m_services.race() : nullptr;
    if (!race || race->Cars.NumCars() == 0) return;
    const auto& cars = race->Cars;
    const auto& track = race->Track();
    Inputs inputs;
    inputs.race = race;
    inputs.counters = &cars.Changes();
    inputs.places = cars.Changes().places;
    inputs.identities = cars.Changes().identities;
    inputs.cars = cars.NumCars();
    inputs.selectedDriver = m_selectedDriver ? m_selectedDriver() : 0;
    inputs.lapLength = track && track->Layout() ? track->Layout()->TrackDistance : 0.0f;
    inputs.entireTrackCamera = m_entireTrackCameraActive && m_entireTrackCameraActive();
    if (!always && m_haveInputs && inputs == m_lastInputs) {
        // Nothing the choice reads changed: its answer for the same inputs again.
        if (m_lastWalkChose) Apply(m_choice.Repeat());
        return;
    }
    if (m_heldCounters.get() != inputs.counters) m_heldCounters = cars.ChangesHandle();
    m_lastInputs = inputs;
    m_haveInputs = true;
    m_lastWalkChose = false;
    ++m_walks;
    const ClientCar* sel = cars.GetLocalPlayerCar(inputs.selectedDriver);
    if (!sel) return;
    // The selected car's values, read once.
    const float selectedDistance = sel->TrackDistance();
    const int32_t selectedCar = sel->CarIndex();
    if (selectedDistance < 0.0f) return;  // before the start
    // The car manager's places of the racing cars (the selected one skipped) and the first car
    // holding each rank: contiguous arrays the race refreshed after its step.
    m_lastWalkChose = true;
    m_lastSelectedCar = selectedCar;
    Apply(m_choice.Choose(inputs.selectedDriver, selectedDistance, inputs.lapLength, cars.RacingPlaces(), selectedCar,
                          cars.CarIndexAtRank()));
}

}  // namespace pitlune::hud
