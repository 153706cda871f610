/*
 * Builds an icon and an effects object for each car at construction, then steps them against a
 * race view made afresh on each call. The set of cars is fixed from then on, so a car that joins
 * the race later has no entry here.
 */
#include "race/live/scene/RaceCarPresentation.h"

#include "race/live/ClientRace.h"

namespace QZSimulation {

RaceCarPresentation::RaceCarPresentation(const ClientRace& race, const std::function<IconColor(const ClientCar&)>& teamColour,
                                         std::function<float()> random01)
    : m_race(race), m_random01(std::move(random01)) {
    const CarPresentationRace view = CarPresentationRace::Of(race);
    // Probes car indices 0 to 63; gaps are skipped, so an entry's place in m_cars need not equal
    // its car index.
    for (int32_t i = 0; i < 64; ++i) {
        const ClientCar* car = race.Cars.TryGetCar(i);
        if (!car) continue;
        Car entry;
        entry.car = car;
        entry.effects = std::make_unique<CarEffects>(m_random01);
        entry.effects->Init(*car, car->Layout().get());
        const IconColor team = teamColour(*car);
        entry.effects->TeamColour = team;
        entry.sprite = std::make_unique<CarSprite>();
        entry.sprite->SetCar(*car, team, view);
        m_cars.push_back(std::move(entry));
    }
}

void RaceCarPresentation::JoinCameraController(CameraController::Services& services,
                                               std::function<const ClientCar*()> selectedCar) {
    // Both ShowAll calls are static and do not go through m_cars.
    services.showSprites = [](bool show, float yaw, float scale, bool instant) { CarSprite::ShowAll(show, yaw, scale, instant); };
    services.showEffects = [](bool show) { CarEffects::ShowAll(show); };
    // The lambda captures this object, which must outlive any use of the service. A null or
    // unknown selection pings nothing.
    services.pingSelectedIcon = [this, selected = std::move(selectedCar)](int32_t times) {
        const Car* entry = selected ? Find(selected()) : nullptr;
        // The count becomes a flag: 1 passes false, 2 or more passes true.
        if (entry) entry->sprite->Ping(times >= 2);
    };
}

const RaceCarPresentation::Car* RaceCarPresentation::Find(const ClientCar* car) const {
    for (const Car& entry : m_cars)
        if (entry.car == car) return &entry;
    return nullptr;
}

void RaceCarPresentation::Update(float dt) {
    const CarPresentationRace view = CarPresentationRace::Of(m_race);
    for (Car& entry : m_cars) entry.effects->Update(dt, view, m_random01);
}

void RaceCarPresentation::LateUpdate() {
    const CarPresentationRace view = CarPresentationRace::Of(m_race);
    for (Car& entry : m_cars) entry.sprite->LateUpdate(view);
}

}  // namespace QZSimulation
