#pragma once
// The race scene's cars as the player sees them: one map icon (CarSprite) and one set of effects
// (CarEffects) for every car of a client race, bound to their cars (the icon's team colour, the
// effects' pit bay on the race's layout), stepped each rendered frame, and joined to the race
// camera controller, whose icon decision shows the icons and hides the models of all cars at
// once and whose driver switches ping the selected car's icon. Main thread only.

#include "race/live/scene/CameraController.h"
#include "race/live/scene/CarEffects.h"
#include "race/live/scene/CarSprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QZSimulation {

class ClientRace;

class RaceCarPresentation {
public:
    struct Car {
        const ClientCar* car = nullptr;
        std::unique_ptr<CarSprite> sprite;
        std::unique_ptr<CarEffects> effects;
    };

    // Binds every car the race holds now; teamColour gives each car's team colour; random01
    // is the effects' random source (brake-light delay, crash effect, sparks).
    RaceCarPresentation(const ClientRace& race, const std::function<IconColor(const ClientCar&)>& teamColour,
                        std::function<float()> random01);

    // Points the controller's icon, effects and ping services at these cars; selectedCar gives
    // the car whose icon pings.
    void JoinCameraController(CameraController::Services& services, std::function<const ClientCar*()> selectedCar);

    // Each rendered frame: the effects; after all updates, the icons.
    void Update(float dt);
    void LateUpdate();

    const std::vector<Car>& Cars() const { return m_cars; }
    const Car* Find(const ClientCar* car) const;

private:
    const ClientRace& m_race;
    std::function<float()> m_random01;
    std::vector<Car> m_cars;
};

}  // namespace QZSimulation
