/*
 * Dresses a car from a shared palette and turns its wheels through material values. Setup picks
 * the livery, helmet and decals by whether the car is the local player's, the rival's or another.
 * It also makes the car's own copy of the livery, which ApplyWheels later updates along with the
 * wheel materials.
 */
#include "race/live/scene/CarLooks.h"

#include "race/live/scene/ClientCar.h"

#include <algorithm>
#include <cctype>

namespace QZSimulation {

namespace {
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    // The comparison runs backwards over the whole tail, so a tail longer than the text would read
    // past its start. The casts matter because tolower is undefined for negative char values.
    if (tail.size() > text.size()) return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
// Sets every decal on or off, so an earlier choice does not linger.
void ShowOnlyEndingWith(std::vector<kiln::SceneObjectSwitch>& group, std::string_view tail) {
    for (kiln::SceneObjectSwitch& decal : group) decal.SetActive(EndsWithIgnoringCase(decal.GetName(), tail));
}
void Warn(const CarLooksPalette& palette, std::string_view text) {
    if (palette.logWarning) palette.logWarning(text);
}
}  // namespace

void CarLooks::SetupCarMeshWithLivery(const ClientCar& car, const CarLooksPalette& palette) {
    std::shared_ptr<kiln::Material> livery;
    if (car.IsLocalPlayer()) livery = palette.playerLiveryMaterial;
    else if (car.IsRival()) livery = palette.rivalLiveryMaterial;
    else if (palette.teamMaterial) livery = palette.teamMaterial(car.TeamIndex());
    // With no livery the body keeps its material and no paint copy is made.
    if (!livery) return;
    // Must come before the copy below, so that the copy has the keyword too.
    livery->EnableKeyword(k_wheelRotationKeyword);
    BodyMesh.sharedMaterial = livery;
    // A copy for this car alone: writing wheel angles into the shared livery would turn the wheels
    // of every car that uses it.
    m_carPaint = std::make_shared<kiln::Material>(*livery);
    BodyMesh.SetMaterial(m_carPaint);
    // Takes the wheel offsets from the first wheel material, so body paint and wheels work from
    // the same values.
    if (!WheelsMaterials.empty() && WheelsMaterials.front()) {
        const kiln::Material& wheel = *WheelsMaterials.front();
        m_carPaint->SetVector("_WheelOffsetFront", wheel.GetVector("_WheelOffsetFront"));
        m_carPaint->SetVector("_WheelOffsetRear", wheel.GetVector("_WheelOffsetRear"));
    }
}

void CarLooks::SetPlayerLiveryDecal(const std::string& liveryName, const CarLooksPalette& palette) {
    if (!PlayerDecalsGroup) {
        Warn(palette, "No player decals group on the car");
        return;
    }
    ShowOnlyEndingWith(*PlayerDecalsGroup, liveryName);
}

void CarLooks::Setup(const ClientCar& car, const CarLooksPalette& palette) {
    SetupCarMeshWithLivery(car, palette);
    if (palette.helmetMaterial) HelmetMesh.sharedMaterial = palette.helmetMaterial(car.Team(), car.DriverIndex());
    if (car.IsPlayerOrRival()) {
        SetPlayerLiveryDecal(car.IsLocalPlayer() ? palette.playerDecalName : palette.rivalDecalName, palette);
    } else if (!AiDecalsGroup) {
        Warn(palette, "No AI decals group on the car");
    } else {
        // A driver without a tag shows no decal (every name ends with the empty text).
        const std::string tag = car.DriverName3Letter();
        if (tag.empty()) {
            for (kiln::SceneObjectSwitch& decal : *AiDecalsGroup) decal.SetActive(false);
        } else {
            ShowOnlyEndingWith(*AiDecalsGroup, tag);
        }
    }
}

void CarLooks::ApplyWheels(float wheelRollDegrees, float steering) {
    // Without wheel materials the body paint is left alone too.
    if (WheelsMaterials.empty()) return;
    const float roll = wheelRollDegrees * k_degreesToNegativeRadians;
    for (const auto& material : WheelsMaterials) {
        if (!material) continue;
        material->SetFloat("_WheelRotationAngle", roll);
        material->SetFloat("_WheelSteerAngle", -steering);
    }
    // Null until a livery has been found in SetupCarMeshWithLivery. It gets the same angles as the
    // wheels, so the two stay in step.
    if (m_carPaint) {
        m_carPaint->SetFloat("_WheelRotationAngle", roll);
        m_carPaint->SetFloat("_WheelSteerAngle", -steering);
    }
}

}  // namespace QZSimulation
