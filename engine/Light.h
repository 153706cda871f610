#pragma once
// A light of the scene: its kind, colour and intensity; a directional light shines along its
// object's forward direction (+z). The headless engine draws no lighting; scene code reads the
// lights (the race scene publishes the first directional light to the shaders).

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Transform.h"

namespace kiln {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
public:
    Light() = default;
    Light(const Light& other) = default;

    LightType type = LightType::Directional;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;

    // The direction the light shines along, in world space.
    Vector3 Forward() const { return GetTransform().GetRotation() * Vector3{0.0f, 0.0f, 1.0f}; }
};

}  // namespace kiln
