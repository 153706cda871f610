#pragma once
// How a client car looks, as state a renderer reads: the body takes its livery material (the
// player's or the rival's livery, else its team's from the palette) with the wheel-rotation
// shader keyword and its own paint instance, the helmet its team's helmet material, and one decal
// object of the car's decal group shows (the livery's decal for the player's and rival's cars,
// the driver's three-letter tag for AI cars). Each rendered frame the wheel materials and the
// paint take the wheels' roll and steer. The client car's set-up calls Setup; the client race
// driver calls SetupCarMeshWithLivery again when the rival's livery arrives. Main thread only.

#include "engine/Material.h"
#include "engine/SceneEffects.h"
#include "sim/race/RaceEnums.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QZSimulation {

class ClientCar;

// What a car's looks read of the palette and the player's and rival's liveries.
struct CarLooksPalette {
    std::shared_ptr<kiln::Material> playerLiveryMaterial;
    std::shared_ptr<kiln::Material> rivalLiveryMaterial;
    // The names of the two liveries' decal settings.
    std::string playerDecalName;
    std::string rivalDecalName;
    std::function<std::shared_ptr<kiln::Material>(int32_t teamIndex)> teamMaterial;
    std::function<std::shared_ptr<kiln::Material>(pitlune::Team team, int32_t driverIndex)> helmetMaterial;
    std::function<void(std::string_view)> logWarning;
};

class CarLooks {
public:
    static constexpr const char* k_wheelRotationKeyword = "WHEEL_ROTATION";
    static constexpr float k_degreesToNegativeRadians = -0.017453292f;

    // ---- designer content of the car template ----
    kiln::MeshRenderer BodyMesh{"Body"};
    kiln::MeshRenderer HelmetMesh{"Helmet"};
    std::vector<std::shared_ptr<kiln::Material>> WheelsMaterials;
    // The decal objects below each group, by name; no group: none.
    std::optional<std::vector<kiln::SceneObjectSwitch>> AiDecalsGroup;
    std::optional<std::vector<kiln::SceneObjectSwitch>> PlayerDecalsGroup;

    // The body's own paint instance (set by SetupCarMeshWithLivery).
    const std::shared_ptr<kiln::Material>& CarPaintMaterial() const { return m_carPaint; }

    // The car's looks at its set-up: body, helmet, decals.
    void Setup(const ClientCar& car, const CarLooksPalette& palette);
    void SetupCarMeshWithLivery(const ClientCar& car, const CarLooksPalette& palette);
    // Shows exactly the player decal objects whose names end with the name, ignoring case.
    void SetPlayerLiveryDecal(const std::string& liveryName, const CarLooksPalette& palette);
    // The wheels' roll (degrees) and steering on the wheel materials and the paint.
    void ApplyWheels(float wheelRollDegrees, float steering);

private:
    std::shared_ptr<kiln::Material> m_carPaint;
};

}  // namespace QZSimulation
