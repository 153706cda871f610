/*
 * Evaluates a spline light at a position and blends two such results, so a caller can pass
 * smoothly from one light to another. GetInterpolatedLight reduces a light to direction, colour
 * and specular weight, and Interpolate mixes those values without needing the lights again. The
 * other functions switch the specular keywords, cap the specular count and map roughness to a
 * power.
 */
#include "media/rendering/SplineLighting.h"

#include "engine/Log.h"
#include "engine/Material.h"
#include "media/ShaderLods.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pitlune {
namespace {

kiln::Color Times(kiln::Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

}  // namespace

std::string_view LightTypeName(SplineLight::LightType type) {
    switch (type) {
        case SplineLight::LightType::Directional: return "Directional";
        case SplineLight::LightType::Point: return "Point";
    }
    return "Unknown";
}

InterpolatedSplineLight InterpolatedSplineLight::Interpolate(const InterpolatedSplineLight& a, const InterpolatedSplineLight& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const kiln::Vector3 blend = a.Dir + (b.Dir - a.Dir) * t;
    const float length = kiln::Magnitude(blend);
    InterpolatedSplineLight out;
    // Opposite directions cancel halfway: (0, 0, 1) and (0, 0, -1) at t = 0.5 sum to zero, and
    // normalising that would divide by zero.
    out.Dir = length > 0.00001f ? blend * (1.0f / length) : kiln::Vector3{};
    out.Color = {a.Color.r + (b.Color.r - a.Color.r) * t, a.Color.g + (b.Color.g - a.Color.g) * t,
                 a.Color.b + (b.Color.b - a.Color.b) * t, a.Color.a + (b.Color.a - a.Color.a) * t};
    out.Specular = a.Specular + (b.Specular - a.Specular) * t;
    return out;
}

InterpolatedSplineLight InterpolatedSplineLighting::GetInterpolatedLight(const SplineLight* light, kiln::Vector3 p) {
    if (!light) return InterpolatedSplineLight::Default();
    InterpolatedSplineLight out;
    switch (light->Type) {
        case SplineLight::LightType::Directional:
            out.Dir = light->forward;
            out.Color = Times(light->Color, light->Intensity);
            break;
        case SplineLight::LightType::Point: {
            const kiln::Vector3 v = p - light->position;
            const float dist = kiln::Magnitude(v);
            // Falls linearly to 0 at Range and is squared below: with Range 10 and distance 5,
            // reach is 0.5 and a quarter of the intensity is left.
            const float reach = light->Range > 0.0f ? std::clamp(1.0f - dist / light->Range, 0.0f, 1.0f) : 0.0f;
            out.Dir = dist > 0.0f ? v * (1.0f / dist) : kiln::Vector3{};
            out.Color = Times(light->Color, light->Intensity * reach * reach);
            break;
        }
        default:
            kiln::Debug::LogError("Spline lighting doesn't support light type " + std::string(LightTypeName(light->Type)));
            break;
    }
    out.Specular = light->Specular ? 1.0f : 0.0f;
    return out;
}

void InterpolatedSplineLighting::SetShaderKeywordsGlobal(kiln::ShaderGlobals& globals, int32_t specLightCount) {
    // Visits both keywords so that one left on by an earlier count goes off; a count other than 1
    // or 2 turns both off.
    for (int32_t k = 1; k <= 2; ++k) {
        const std::string_view keyword = ShaderLods::SpecularLightKeywords[static_cast<std::size_t>(k - 1)];
        k == specLightCount ? globals.EnableKeyword(keyword) : globals.DisableKeyword(keyword);
    }
}

int32_t InterpolatedSplineLighting::SpecularLightCount(int32_t specularLights) {
    return specularLights == 0 ? 1 : std::min(ShaderLods::NumSpecularLights, specularLights);
}

float LightingTextures::RoughnessToSpecPower(float roughness) {
    // For roughness in [0, 1] the logarithm's argument stays between 0.03 and 0.998, so the
    // divisor is never 0. Roughness 0.5 gives ln(0.514), about -0.666, and a power near 226.
    const float a = std::log((1.0f - roughness) * 0.968f + 0.03f);
    return (10.0f / a) * (10.0f / a);
}

}  // namespace pitlune
