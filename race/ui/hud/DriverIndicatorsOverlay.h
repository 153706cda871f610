#pragma once
// The race HUD's driver-indicators overlay: which car each of its seven labels follows. The
// driver labels follow the local player's two cars, the rival labels the rival's two, one label
// the safety car; the two adjacent labels follow the cars just behind and just ahead of the
// selected driver, chosen again after every frame (AdjacentIndicatorChoice). The overlay holds
// the seven labels (UIDriverIndicator): each follow is passed to its label, and after the choice
// every label takes its frame step (projection, overlap passes, fades).
//
// The adjacent choice reads every car's track distance and race rank, the selected driver, the
// lap length, the whole-track camera's state and the cars' list. A frame in which none of them
// changed (the car manager's change counters tell) takes the choice's answer for unchanged inputs
// instead of choosing again: the same follows the full choice would give. A choice reads the
// selected car's neighbours in the car manager's lap order, which the race keeps each step; it
// walks every car only where that order does not serve (taken for another lap length).

#include "race/live/ClientRace.h"
#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/HudRules.h"
#include "foundation/RouterSubscription.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune::hud {

class UIRaceHUDDriverIndicatorsOverlay {
public:
    enum class Label : int32_t { Driver1, Driver2, Rival1, Rival2, SafetyCar, Adjacent1, Adjacent2, Count };
    // A label's followed car (car index, -1: none), whether the last change faded, the selected
    // car passed with it, and how many times it was told to follow.
    struct Followed {
        int32_t car = -1;
        bool fade = false;
        int32_t selectedCar = -1;
        int32_t follows = 0;
    };
    explicit UIRaceHUDDriverIndicatorsOverlay(IndicatorPositions& positions = IndicatorPositions::Shared());
    UIRaceHUDDriverIndicatorsOverlay(const UIRaceHUDDriverIndicatorsOverlay&) = delete;
    UIRaceHUDDriverIndicatorsOverlay& operator=(const UIRaceHUDDriverIndicatorsOverlay&) = delete;

    // On transition in: the driver, rival and safety-car labels follow their cars without fade,
    // the overlay subscribes to the race's router (DriverFeedback, CameraChanged), then the
    // adjacent choice, for the frame's race, selected driver and camera.
    void TransitionIn(const HudFrame& frame);
    // On transition out: the router subscriptions dropped, every label hidden, out of the shared
    // list and holding no car of the race, and the adjacent choice started afresh: the overlay
    // outlives its race (the game opens it again for the next one), and a label still holding a
    // car of the destroyed race would read it in the next race's first frames, before the adjacent
    // choice has a selected car on track to follow.
    void TransitionOut() {
        m_eventSubscriptions.clear();
        for (auto& indicator : m_indicators) {
            indicator.OnDisable();
            indicator.ForgetCars();
        }
        m_choice = AdjacentIndicatorChoice{};
        m_haveInputs = false;
        m_heldCounters.reset();
        m_lastWalkChose = false;
        m_lastSelectedCar = -1;
    }
    // After all frame updates of every frame: the adjacent choice (nothing without a race or cars).
    void AfterFrame(const HudFrame& frame);
    // The same, then every label's frame step on the labels' frame (whose HUD frame it chooses on).
    void AfterFrame(const IndicatorFrame& frame);
    // What the labels read of the scene besides the race (photos, buff marks, boost images, car
    // positions); set before the transition in.
    void SetScene(IndicatorScene scene) { m_scene = std::move(scene); }
    const IndicatorScene& Scene() const { return m_scene; }
    // Shows or hides every label; the driver-2 label only shows when the race has two drivers.
    void ToggleVisible(bool isVisible, bool singleDriverRace);
    // The router's DriverFeedback: the driver-1 label's feedback for driver 0, the driver-2 label's
    // otherwise.
    void OnDriverFeedback(const QZSimulation::DuelFeedbackEventData& data);
    // The router's CameraChanged: the driver's own view hides the labels, any other shows them.
    void OnCameraChanged(bool povCamera, bool singleDriverRace) { ToggleVisible(!povCamera, singleDriverRace); }
    // The router's events as they come: a payload of another type is ignored.
    void OnRouterEvent(pitlune::EventValue event, const pitlune::EventParameter& payload);
    UIDriverIndicator& Indicator(Label label) { return m_indicators[static_cast<std::size_t>(label)]; }
    const UIDriverIndicator& Indicator(Label label) const { return m_indicators[static_cast<std::size_t>(label)]; }

    const Followed& Get(Label label) const { return m_labels[static_cast<std::size_t>(label)]; }
    const AdjacentIndicatorChoice& Choice() const { return m_choice; }
    // How many frames chose the cars again (the rest took the unchanged answer), and how many of
    // those read them from the car manager's lap order rather than walking every car.
    int64_t ChoicesWalked() const { return m_walks; }
    int64_t ChoicesFromOrder() const { return m_fromOrder; }

private:
    struct Inputs {
        const QZSimulation::ClientRace* race = nullptr;
        const QZSimulation::ClientCarChangeCounters* counters = nullptr;  // held below
        uint64_t places = 0;
        uint64_t identities = 0;
        int32_t cars = 0;
        int32_t selectedDriver = 0;
        float lapLength = 0.0f;
        bool entireTrackCamera = false;
        bool operator==(const Inputs&) const = default;
    };
    void Follow(const QZSimulation::ClientRace& race, Label label, int32_t car, bool fade, int32_t selectedCar);
    void Apply(const QZSimulation::ClientRace& race, const AdjacentIndicatorChoice::Follows& follows);
    void ChooseAdjacent(const HudFrame& frame, bool always);

    // What every choice reads and writes first, the labels (written only when a follow changes)
    // last: after a race step the HUD's state is out of the caches, and a choice touches fewer lines.
    AdjacentIndicatorChoice m_choice;
    Inputs m_lastInputs;
    bool m_haveInputs = false;
    // The counters of the last walk's car manager, held so that no other manager's can take
    // their address while they are compared.
    std::shared_ptr<const QZSimulation::ClientCarChangeCounters> m_heldCounters;
    // The last walk reached the choice (a selected car on track); its selected car's index.
    bool m_lastWalkChose = false;
    int32_t m_lastSelectedCar = -1;
    int64_t m_walks = 0;
    int64_t m_fromOrder = 0;
    std::array<Followed, static_cast<std::size_t>(Label::Count)> m_labels{};
    IndicatorScene m_scene;
    bool m_singleDriverRace = false;
    std::vector<pitlune::RouterSubscription> m_eventSubscriptions;
    std::array<UIDriverIndicator, static_cast<std::size_t>(Label::Count)> m_indicators;
};

}  // namespace pitlune::hud
