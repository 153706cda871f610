#include "race/ui/hud/DriverIndicatorsOverlay.h"

#include "race/live/scene/ClientCar.h"

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::Follow(Label label, int32_t car, bool fade, int32_t selectedCar) {
    Followed& followed = m_labels[static_cast<std::size_t>(label)];
    followed.car = car;
    followed.fade = fade;
    followed.selectedCar = selectedCar;
    ++followed.follows;
}

void UIRaceHUDDriverIndicatorsOverlay::TransitionIn(const HudFrame& frame) {
    if (const ClientRace* race = frame.race) {
        auto index = [](const ClientCar* car) { return car ? car->CarIndex() : -1; };
        const auto& cars = race->Cars;
        Follow(Label::Driver1, index(frame.PlayerCar(0)), false, -1);
        Follow(Label::Driver2, index(frame.PlayerCar(1)), false, -1);
        Follow(Label::Rival1, index(cars.GetRivalCar(0)), false, -1);
        Follow(Label::Rival2, index(cars.GetRivalCar(1)), false, -1);
        Follow(Label::SafetyCar, index(cars.GetSafetyCar().get()), false, -1);
    }
    ChooseAdjacent(frame, true);
}

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::AfterFrame(const HudFrame& frame) { ChooseAdjacent(frame, false); }

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::Apply(const AdjacentIndicatorChoice::Follows& follows) {
    for (const auto& follow : follows)
        Follow(follow.indicator == 1 ? Label::Adjacent1 : Label::Adjacent2, follow.car, follow.fade, m_lastSelectedCar);
}

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::ChooseAdjacent(const HudFrame& frame, bool always) {
    const ClientRace* race = frame.race;
    if (!race || race->Cars.NumCars() == 0) return;
    const auto& cars = race->Cars;
    Inputs inputs;
    inputs.race = race;
    inputs.counters = &cars.Changes();
    inputs.places = cars.Changes().places;
    inputs.identities = cars.Changes().identities;
    inputs.cars = cars.NumCars();
    inputs.selectedDriver = frame.selectedDriver;
    inputs.lapLength = frame.lapLength;
    inputs.entireTrackCamera = frame.entireTrackCamera;
    if (!always && m_haveInputs && inputs == m_lastInputs) {
        // Nothing the choice reads changed: its answer for the same inputs again.
        if (m_lastWalkChose) Apply(m_choice.Repeat());
        return;
    }
    if (m_heldCounters.get() != inputs.counters) [[unlikely]]
        m_heldCounters = cars.ChangesHandle();
    m_lastInputs = inputs;
    m_haveInputs = true;
    m_lastWalkChose = false;
    ++m_walks;
    const ClientCar* sel = frame.selectedCar;
    if (!sel) [[unlikely]]
        return;
    // The selected car's values, read once.
    const float selectedDistance = sel->TrackDistance();
    const int32_t selectedCar = sel->CarIndex();
    if (selectedDistance < 0.0f) [[unlikely]]
        return;  // before the start
    // The car manager's lap order of the racing cars (the selected one skipped) and the first car
    // holding each rank, which the race refreshed after its step: the selected car's neighbours
    // in the order give the cars. An order taken for another lap length (the layout changed since
    // the step), or none, leaves the choice to the walk over the places.
    m_lastWalkChose = true;
    m_lastSelectedCar = selectedCar;
    const auto places = cars.LapOrderWithRanks();
    if (AdjacentIndicatorChoice::OrderServes(places.order, inputs.lapLength, selectedDistance)) [[likely]] {
        ++m_fromOrder;
        Apply(m_choice.Choose(inputs.selectedDriver, selectedDistance, inputs.lapLength, places.order, selectedCar,
                              places.carIndexAtRank));
    } else {
        Apply(m_choice.Choose(inputs.selectedDriver, selectedDistance, inputs.lapLength, cars.RacingPlaces(), selectedCar,
                              places.carIndexAtRank));
    }
}

}  // namespace pitlune::hud
