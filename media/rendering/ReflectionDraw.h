#pragma once
// What both reflections share once their camera is placed: drawing the scene's world-space
// canvases through a camera into a texture on the software renderer (a camera with a view of its
// own clips by depth, so an oblique near plane at the mirror leaves out what lies below it), and
// the downsample-and-blur chain over the "Hidden/PostEffectBlur" shader's three passes.

#include "engine/Math.h"

#include <cstdint>
#include <memory>

namespace kiln {
class Camera;
class Engine;
class Material;
class RenderTexture;
}  // namespace kiln

namespace pitlune {

// Fills the target with the clear colour, then draws every world-space canvas through `camera`.
void DrawWorldCanvases(kiln::Engine& engine, kiln::Camera& camera, kiln::RenderTexture& target, kiln::Color clear);

struct ReflectionBlurSettings {
    bool intermediateDownsample = true;
    float downsampleOffset = 1.5f;
    int32_t blurIterations = 1;
    float blurOffset = 1.5f;
    bool trilinearFilter = false;
};

// The chain from a source of width x height: to a quarter (in two steps with the intermediate
// downsample), then the iterations of the two blur passes with rising offsets; the global
// "_RealtimeRoughnessBlurBias" becomes -2. The result is a temporary target of the pool (the
// source when the pool gives none).
std::shared_ptr<kiln::RenderTexture> RunReflectionBlur(kiln::Engine& engine, kiln::Material& material,
                                                       const std::shared_ptr<kiln::RenderTexture>& source, int32_t width,
                                                       int32_t height, const ReflectionBlurSettings& settings);

}  // namespace pitlune
