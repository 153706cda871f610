/*
 * Keeps seven on-screen labels pointed at cars. TransitionIn creates the labels, gives the five
 * fixed ones their cars, subscribes to the race's router and forces a first adjacent choice. From
 * then on AfterFrame runs ChooseAdjacent, which compares the frame's inputs with the last ones and
 * either repeats the stored answer or chooses again. Both ways end in Apply and then Follow, the
 * one place where a label is given its car. Router events change only visibility and feedback
 * animations, not which car is followed.
 */
#include "race/ui/hud/DriverIndicatorsOverlay.h"

#include "app/QZEventCode.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/ClientCar.h"

#include <any>

#include <utility>

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

namespace {
// The index is not used in the body; it is there so that the pack expansion below has something to
// repeat, one call per label.
template <std::size_t>
UIDriverIndicator DriverIndicatorsOverlayLabel(IndicatorPositions& positions) {
    return UIDriverIndicator(UIDriverIndicator::Parts{}, positions);
}
// Expands to one label per index, so the array's size follows Label::Count. Each element is built
// in place from the returned temporary, and all of them share the same positions object.
template <std::size_t... I>
std::array<UIDriverIndicator, sizeof...(I)> DriverIndicatorsOverlayLabels(IndicatorPositions& positions, std::index_sequence<I...>) {
    return {DriverIndicatorsOverlayLabel<I>(positions)...};
}
}  // namespace

UIRaceHUDDriverIndicatorsOverlay::UIRaceHUDDriverIndicatorsOverlay(IndicatorPositions& positions)
    : m_indicators(DriverIndicatorsOverlayLabels(positions, std::make_index_sequence<static_cast<std::size_t>(Label::Count)>{})) {
    Indicator(Label::Adjacent1).m_adjacentIndicator = true;
    Indicator(Label::Adjacent2).m_adjacentIndicator = true;
}

// Records the request in m_labels first, then passes it to the label only if something would
// change. The record is therefore updated, and its follow count raised, even when the label itself
// is left alone.
[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::Follow(const ClientRace& race, Label label, int32_t car, bool fade,
                                                           int32_t selectedCar) {
    Followed& followed = m_labels[static_cast<std::size_t>(label)];
    followed.car = car;
    followed.fade = fade;
    followed.selectedCar = selectedCar;
    ++followed.follows;
    // The label itself: a follow of the car it already shows without fade changes nothing of it
    // but the selected car (the choice repeats its follows in frames where nothing moved).
    UIDriverIndicator& indicator = Indicator(label);
    ClientCar* carPtr = race.Cars.TryGetCar(car);
    ClientCar* selectedPtr = race.Cars.TryGetCar(selectedCar);
    // Three conditions must hold to skip the full call: same car, no fade, and a car that exists.
    // With a null car the call is made each time, even if the label already has none.
    if (carPtr == indicator.Car() && !fade && carPtr) [[likely]] {
        if (selectedPtr != indicator.SelectedCar()) indicator.SetCarToFollow(carPtr, false, selectedPtr, &m_scene);
        return;
    }
    indicator.SetCarToFollow(carPtr, fade, selectedPtr, &m_scene);
}

void UIRaceHUDDriverIndicatorsOverlay::ToggleVisible(bool isVisible, bool singleDriverRace) {
    for (std::size_t i = 0; i < m_indicators.size(); ++i) {
        // With isVisible true and singleDriverRace true, index 1 gets false and the other six get
        // true; with isVisible false all seven get false.
        const bool driver2 = i == static_cast<std::size_t>(Label::Driver2);
        m_indicators[i].ToggleIndicatorVisible(isVisible && !(driver2 && singleDriverRace));
    }
}

void UIRaceHUDDriverIndicatorsOverlay::OnDriverFeedback(const QZSimulation::DuelFeedbackEventData& data) {
    Indicator(data.DriverIndex == 0 ? Label::Driver1 : Label::Driver2).PlayDriverFeedbackAnimation(data.FeedbackType, m_scene);
}

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::AfterFrame(const IndicatorFrame& frame) {
    // The choice comes before the label steps, so an adjacent label that changes car takes this
    // frame's step with the new one. The frame's hud pointer must be set, as it is dereferenced
    // unchecked.
    ChooseAdjacent(*frame.hud, false);
    for (auto& indicator : m_indicators) indicator.LateUpdate(frame);
}

void UIRaceHUDDriverIndicatorsOverlay::OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    using pitlune::MultiplayerEventCode;
    if (!event.Is<MultiplayerEventCode>()) return;
    switch (event.As<MultiplayerEventCode>()) {
        case MultiplayerEventCode::DriverFeedback:
            // The pointer form of any_cast gives null on a type mismatch instead of throwing.
            if (const auto* data = std::any_cast<QZSimulation::DuelFeedbackEventData>(&payload)) OnDriverFeedback(*data);
            break;
        case MultiplayerEventCode::CameraChanged:
            // The event carries only the camera mode, so the single-driver flag comes from the
            // value stored at transition in.
            if (const auto* mode = std::any_cast<QZSimulation::CameraController::CameraMode>(&payload))
                OnCameraChanged(*mode == QZSimulation::CameraController::CameraMode::POV, m_singleDriverRace);
            break;
        default:
            break;
    }
}

void UIRaceHUDDriverIndicatorsOverlay::TransitionIn(const HudFrame& frame) {
    if (const ClientRace* race = frame.race) {
        // A missing car becomes index -1, the value Followed uses for none.
        auto index = [](const ClientCar* car) { return car ? car->CarIndex() : -1; };
        const auto& cars = race->Cars;
        for (auto& indicator : m_indicators) indicator.OnCreate(m_scene);
        Follow(*race, Label::Driver1, index(frame.PlayerCar(0)), false, -1);
        Follow(*race, Label::Driver2, index(frame.PlayerCar(1)), false, -1);
        Follow(*race, Label::Rival1, index(cars.GetRivalCar(0)), false, -1);
        Follow(*race, Label::Rival2, index(cars.GetRivalCar(1)), false, -1);
        Follow(*race, Label::SafetyCar, index(cars.GetSafetyCar().get()), false, -1);
        // Dropping the old subscriptions first keeps a repeated transition in from handling each
        // event twice.
        m_eventSubscriptions.clear();
        m_eventSubscriptions.emplace_back(
            RaceRouter(*race), pitlune::EventRouter::Handler2(this, &UIRaceHUDDriverIndicatorsOverlay::OnRouterEvent),
            std::vector<pitlune::EventValue>{pitlune::MultiplayerEventCode::DriverFeedback,
                                             pitlune::MultiplayerEventCode::CameraChanged});
        m_singleDriverRace = frame.PlayerCar(1) == nullptr;  // a single-driver race has no second car
        ToggleVisible(true, m_singleDriverRace);
    }
    // Passing true skips the unchanged-inputs shortcut, so opening the overlay chooses afresh.
    ChooseAdjacent(frame, true);
}

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::AfterFrame(const HudFrame& frame) { ChooseAdjacent(frame, false); }

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::Apply(const ClientRace& race, const AdjacentIndicatorChoice::Follows& follows) {
    for (const auto& follow : follows)
        Follow(race, follow.indicator == 1 ? Label::Adjacent1 : Label::Adjacent2, follow.car, follow.fade, m_lastSelectedCar);
}

[[gnu::hot]] void UIRaceHUDDriverIndicatorsOverlay::ChooseAdjacent(const HudFrame& frame, bool always) {
    const ClientRace* race = frame.race;
    if (!race || race->Cars.NumCars() == 0) return;
    const auto& cars = race->Cars;
    Inputs inputs;
    inputs.race = race;
    // The counters' address stands for the car manager: equal counts from two different managers
    // still compare as different inputs.
    inputs.counters = &cars.Changes();
    inputs.places = cars.Changes().places;
    inputs.identities = cars.Changes().identities;
    inputs.cars = cars.NumCars();
    inputs.selectedDriver = frame.selectedDriver;
    inputs.lapLength = frame.lapLength;
    inputs.entireTrackCamera = frame.entireTrackCamera;
    if (!always && m_haveInputs && inputs == m_lastInputs) {
        // Nothing the choice reads changed: its answer for the same inputs again.
        if (m_lastWalkChose) Apply(*race, m_choice.Repeat());
        return;
    }
    if (m_heldCounters.get() != inputs.counters) [[unlikely]]
        m_heldCounters = cars.ChangesHandle();
    // Stored before the early returns below, so a frame that ends without a choice is remembered
    // too. While its inputs stay the same, later frames return at the check above and apply
    // nothing.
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
    // Zero already counts as on track: a distance of -3.0 returns here, 0.0 goes on to the choice.
    if (selectedDistance < 0.0f) [[unlikely]]
        return;  // before the start
    // The car manager's lap order of the racing cars (the selected one skipped) and the first car
    // holding each rank, which the race refreshed after its step: the selected car's neighbours
    // in the order give the cars. An order taken for another lap length (the layout changed since
    // the step), or none, leaves the choice to the walk over the places.
    m_lastWalkChose = true;
    // Must be set before Apply, which hands it to Follow; repeated answers in later frames use it
    // as well.
    m_lastSelectedCar = selectedCar;
    const auto places = cars.LapOrderWithRanks();
    if (AdjacentIndicatorChoice::OrderServes(places.order, inputs.lapLength, selectedDistance)) [[likely]] {
        // Counted only on this branch, while m_walks also counts walks that returned early for
        // want of a selected car on track.
        ++m_fromOrder;
        Apply(*race, m_choice.Choose(inputs.selectedDriver, selectedDistance, inputs.lapLength, places.order, selectedCar,
                              places.carIndexAtRank));
    } else {
        Apply(*race, m_choice.Choose(inputs.selectedDriver, selectedDistance, inputs.lapLength, cars.RacingPlaces(), selectedCar,
                              places.carIndexAtRank));
    }
}

}  // namespace pitlune::hud
