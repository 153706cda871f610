/*
 * Builds a pit crew for each bay the track has placed, then drives both crews from race events and
 * from a per-frame step. The constructor places the bays, makes the crews and subscribes to the
 * race; from then on the race is looked up through the game on each use, so no pointer to it is
 * kept. Pit-state changes go straight to the controllers, while Frame advances the two clocks,
 * race time and real time, that the controllers and their animation forwarders read. HeldAt and
 * ForCar only report controller state.
 */
#include "features/race/module/RacePitCrews.h"

#include "app/game/Game.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/ClientTrack.h"

#include <algorithm>

namespace pitlune::rows {

using QZSimulation::AnimationState;
using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

namespace {
// Null both when the game has no race and when its race is not a ClientRace, so every caller
// checks the result.
const ClientRace* GameRace() { return dynamic_cast<const ClientRace*>(Game::Race()); }
}  // namespace

bool RacePitCrews::CrewMeshExists(std::string_view name) {
    return name == QZSimulation::PitStopAnimationController::CrewMeshTemplateName(2) ||
           name == QZSimulation::PitStopAnimationController::CrewMeshTemplateName(1);
}

RacePitCrews::RacePitCrews(ClientRace& race, QZSimulation::ClientTrack& track, int32_t qualityLevel,
                           const QZSimulation::CrewLivery* livery, std::function<void(std::string_view)> warn) {
    // Has to come first: the two placements tested below decide which crews exist, and MakeCrew
    // dereferences its placement unchecked.
    track.PlacePitStopAnimations(race.PlayerTeamIndex());
    if (track.PitStopAnimationPlayer()) m_player = MakeCrew(false, track, qualityLevel, livery, warn);
    // The rival's crew wears the rival's materials, not the player's livery.
    if (track.PitStopAnimationRival()) m_rival = MakeCrew(true, track, qualityLevel, nullptr, warn);
    // The callbacks capture this. The handles are the last members of the class, so they are
    // destroyed before the crews the callbacks use.
    m_pitStates = race.OnPitStateChange.Subscribe(
        [this](ClientCar& car, pitlune::EPitState oldState, pitlune::EPitState newState) { OnPitStateChange(car, oldState, newState); });
    m_raceStarted = race.OnRaceStarted.Subscribe([this] {
        if (const ClientRace* game = GameRace()) OnRaceStarted(*game);
    });
    // A race load that finds the race already under way gives the cars at once.
    if (race.Cars.NumCars() > 0) OnRaceStarted(race);
}

// The crew lives on the heap because the forwarder keeps a pointer to its controller and the
// animation refers to the forwarder; neither may move once wired.
std::unique_ptr<RacePitCrews::Crew> RacePitCrews::MakeCrew(bool rival, const QZSimulation::ClientTrack& track, int32_t qualityLevel,
                                                          const QZSimulation::CrewLivery* livery,
                                                          const std::function<void(std::string_view)>& warn) {
    auto crew = std::make_unique<Crew>();
    const QZSimulation::PitStopAnimationPlacement& placement = rival ? *track.PitStopAnimationRival() : *track.PitStopAnimationPlayer();
    crew->carLocator = {placement.position.x, placement.position.y, placement.position.z};
    const kiln::Quaternion rotation{placement.rotation.x(), placement.rotation.y(), placement.rotation.z(), placement.rotation.w};
    // The bay's rotation applied to +Z: an unrotated bay gives (0, 0, 1), a quarter turn about y
    // lays it along the x axis.
    crew->forward = rotation * kiln::Vector3{0.0f, 0.0f, 1.0f};
    crew->rival = rival;
    QZSimulation::PitStopAnimationController* controller = &crew->controller;
    crew->forwarder = std::make_unique<QZSimulation::PitStopAnimationTriggerForwarder>(
        controller, [this] { return GameTime(); }, [this] { return m_realTime; });
    crew->animation = std::make_unique<QZSimulation::PitCrewAnimation>(*crew->forwarder);
    controller->SetAnimation(crew->animation.get());
    crew->particles = std::make_unique<QZSimulation::AnimationEventParticles>(std::vector<QZSimulation::AnimationEventParticles::System>(
        4, QZSimulation::AnimationEventParticles::System{std::string(QZSimulation::PitCrewAnimation::k_wheelGunSmoke)}));
    crew->animation->SetNamedParticles(crew->particles.get());
    controller->Start(true, qualityLevel, &CrewMeshExists, livery, warn);
    controller->SetVisible(false);
    if (rival) controller->SetRivalMaterials();
    // A queued car's stop starts from its own predicted times.
    controller->carStopTimes = [](int32_t carIndex) {
        // Looked up when the stop starts, not now; with the race or the car gone, both times are
        // zero.
        const ClientRace* race = GameRace();
        const ClientCar* car = race != nullptr ? race->Cars.TryGetCar(carIndex) : nullptr;
        if (car == nullptr) return std::make_pair(0.0f, 0.0f);
        return std::make_pair(car->GetTotalPredictedPitStopTime(), car->GetPitStopRepairTime());
    };
    return crew;
}

void RacePitCrews::OnRaceStarted(const ClientRace& race) {
    // A missing car becomes -1, so a team with only car 3 in its first slot gives SetCars(3, -1).
    auto index = [](const ClientCar* car) { return car != nullptr ? car->CarIndex() : -1; };
    if (m_player) m_player->controller.SetCars(index(race.Cars.GetLocalPlayerCar(0)), index(race.Cars.GetLocalPlayerCar(1)));
    if (m_rival) m_rival->controller.SetCars(index(race.Cars.GetRivalCar(0)), index(race.Cars.GetRivalCar(1)));
}

void RacePitCrews::OnPitStateChange(ClientCar& car, pitlune::EPitState oldState, pitlune::EPitState newState) {
    const float now = GameTime();
    // Both crews hear every car's change, with no team filter here; the car index passed along
    // tells the controller whose it is.
    for (Crew* crew : {m_player.get(), m_rival.get()}) {
        if (crew == nullptr) continue;
        crew->controller.OnPitStateChange(car.CarIndex(), oldState, newState, car.GetTotalPredictedPitStopTime(),
                                          car.GetPitStopRepairTime(), now);
    }
}

float RacePitCrews::GameTime() const {
    const ClientRace* race = GameRace();
    // With the race gone, time stands at the last frame's value: after 42.5 it stays 42.5, so
    // Frame's step is zero and the animations hold. Before any frame it is zero.
    return race != nullptr ? race->RaceTime : m_lastGameTime.value_or(0.0f);
}

void RacePitCrews::Frame(float realDt) {
    // A negative step is dropped, so real time never runs backwards.
    m_realTime += std::max(realDt, 0.0f);
    const float now = GameTime();
    // The animations run on the race's time: a paused race holds the crew where it is.
    const float gameDt = m_lastGameTime ? now - *m_lastGameTime : 0.0f;
    // Stored even when a crew is culled, so a crew skipped for three seconds resumes where it held
    // instead of jumping ahead.
    m_lastGameTime = now;
    for (Crew* crew : {m_player.get(), m_rival.get()}) {
        if (crew == nullptr) continue;
        // The animation runs before LateUpdate, so the controller's step follows any events
        // forwarded in the same frame.
        if (!crew->controller.AnimatorCulled()) crew->animation->Advance(gameDt);
        crew->controller.LateUpdate(now, m_realTime);
    }
}

std::optional<kiln::Vector3> RacePitCrews::HeldAt(int32_t carIndex) const {
    for (const Crew* crew : {m_player.get(), m_rival.get()})
        if (crew != nullptr && crew->controller.ActiveCar() == carIndex) return crew->carLocator;
    return std::nullopt;
}

std::pair<bool, AnimationState> RacePitCrews::ForCar(int32_t carIndex) const {
    if (!m_player) return {false, AnimationState::None};
    const QZSimulation::PitStopAnimationController& crew = m_player->controller;
    // The state is returned even when the flag is false, and then belongs to another car's stop or
    // an idle crew.
    return {crew.ActiveCar() == carIndex, crew.State()};
}

}  // namespace pitlune::rows
