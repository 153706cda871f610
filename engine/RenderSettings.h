#pragma once
// The engine's scene render settings that scene code switches at run time: the scene fog, a
// linear fog from the eye. A camera that draws through a texture (a target texture or image
// effects) fogs the canvases that take fog (Canvas::SetFogged: the scene's meshes, never the
// interface) while `fog` is on: each pixel takes the fog colour by the
// share of fog at its distance from the eye, after the camera's effects, so an effect sees the
// colours as drawn. The sky (the camera's clear colour) is not fogged.

#include "engine/Engine.h"
#include "engine/Math.h"

#include <algorithm>
#include <cstdint>

namespace kiln {

class RenderSettings final : public EngineExtension {
public:
    explicit RenderSettings(Engine&) {}
    static RenderSettings& Of(Engine& engine) { return engine.GetExtension<RenderSettings>(); }

    // The share of fog (0 to 1) at this distance from the eye: none up to the start distance,
    // all from the end distance on.
    float FogAmount(float distance) const {
        if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.0f : 0.0f;
        return std::clamp((distance - fogStartDistance) / (fogEndDistance - fogStartDistance), 0.0f, 1.0f);
    }

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    // Pixels whose colour the fog changed, counted over every fogged picture until reset.
    int64_t foggedPixels = 0;
};

}  // namespace kiln
