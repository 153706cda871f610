#pragma once
// Spline lighting: the lights a lighting node along the track gives a position (directional or
// point), their blend between nodes, the specular-light keywords, and the roughness-to-power map
// the paint shaders' lighting textures use.

#include "engine/Math.h"

#include <cstdint>
#include <string_view>

namespace kiln {
class ShaderGlobals;
}

namespace pitlune {

struct SplineLight {
    enum class LightType : int32_t { Directional = 0, Point = 1 };
    LightType Type = LightType::Directional;
    kiln::Color Color{1, 1, 1, 1};
    float Intensity = 1.0f;
    bool Specular = true;
    float Range = 10.0f;
    kiln::Vector3 position{};
    kiln::Vector3 forward{0, 0, 1};
};

struct InterpolatedSplineLight {
    kiln::Vector3 Dir{};
    kiln::Color Color{0, 0, 0, 0};
    float Specular = 0.0f;

    static InterpolatedSplineLight Default() { return {}; }
    static InterpolatedSplineLight Interpolate(const InterpolatedSplineLight& a, const InterpolatedSplineLight& b, float t);
};

struct InterpolatedSplineLighting {
    // A point light evaluated at its own position has no direction: zero.
    static InterpolatedSplineLight GetInterpolatedLight(const SplineLight* light, kiln::Vector3 p);
    // Keyword k of "ONE_SPEC_LIGHT", "TWO_SPEC_LIGHTS" is on exactly when k equals the count.
    static void SetShaderKeywordsGlobal(kiln::ShaderGlobals& globals, int32_t specLightCount);
    // 1 with no specular light, else the smaller of the level's allowance and the count.
    static int32_t SpecularLightCount(int32_t specularLights);
};

struct LightingTextures {
    static float RoughnessToSpecPower(float roughness);
};

std::string_view LightTypeName(SplineLight::LightType type);

}  // namespace pitlune
