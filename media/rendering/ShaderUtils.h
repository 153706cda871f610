#pragma once
// Colour conversions for shader constants (gamma to linear as the shaders expect, energy
// conservation of a diffuse colour under a specular one) and the car paint's gloss colours.
// Asset tools and rendering code call them; ShaderConsts offers the same conversions.

#include "engine/Material.h"
#include "engine/Math.h"

#include <algorithm>

namespace pitlune {

struct ShaderUtils {
    // (r², g², b², a): the squared channels approximate the gamma-to-linear curve.
    static kiln::Vector4 ToLinear(const kiln::Color& colour) { return ToLinear(colour, colour.a); }
    static kiln::Vector4 ToLinear(const kiln::Color& colour, float alpha) {
        return {colour.r * colour.r, colour.g * colour.g, colour.b * colour.b, alpha};
    }
    // The diffuse colour scaled by what the specular leaves: max(1 − its brightest channel, 0).
    static kiln::Color EnergyConserve(const kiln::Color& diffuse, const kiln::Color& specular) {
        const float k = std::max(1.0f - std::max({specular.r, specular.g, specular.b}), 0.0f);
        return {diffuse.r * k, diffuse.g * k, diffuse.b * k, diffuse.a};
    }
    // A paint material's gloss: the colour at normal incidence and half of it at grazing angles;
    // a material without the paint's properties is left alone.
    static void SetCarPaintGlossColour(kiln::Material& material, const kiln::Color& colour) {
        if (!material.HasProperty("_PaintDiffuseColorF0")) return;
        material.SetColor("_PaintDiffuseColorF0", colour);
        material.SetColor("_PaintDiffuseColorF90", {0.5f * colour.r, 0.5f * colour.g, 0.5f * colour.b, 1.0f});
    }
};

}  // namespace pitlune
