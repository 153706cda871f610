/*
 * Turns a resolution mode and a camera's pixel size into a texture size, and keeps a size record
 * per camera whose serial shows when it was remade.
 */
#include "media/rendering/PlanarReflectionTargets.h"

#include <algorithm>

namespace pitlune {

float PlanarReflectionTargets::SizeFactor(ResolutionModes mode, float multiplier, std::optional<float> cameraSetScale) {
    float factor = 0.5f;
    switch (mode) {
        case ResolutionModes::Full: factor = 1.0f; break;
        case ResolutionModes::Third: factor = 0.33f; break;
        case ResolutionModes::Quarter: factor = 0.25f; break;
        case ResolutionModes::Multiplier: factor = multiplier; break;
        default: break;
    }
    // The render scale is a ceiling and not a factor: Full with a scale of 0.75 gives 0.75, while
    // Quarter stays 0.25.
    return std::min(factor, cameraSetScale.value_or(1.0f));
}

std::pair<int32_t, int32_t> PlanarReflectionTargets::WantedResolution(ResolutionModes mode, float multiplier,
                                                                      std::optional<float> cameraSetScale,
                                                                      std::pair<int32_t, int32_t> custom, int32_t pixelWidth,
                                                                      int32_t pixelHeight) {
    if (mode == ResolutionModes::Custom) return custom;
    const float scale = SizeFactor(mode, multiplier, cameraSetScale);
    // A 1280 by 720 camera in Third mode wants 422 by 237, cut down from 422.4 and 237.6.
    return {static_cast<int32_t>(scale * static_cast<float>(pixelWidth)), static_cast<int32_t>(scale * static_cast<float>(pixelHeight))};
}

const PlanarReflectionTargets::Texture& PlanarReflectionTargets::Prepare(uint64_t camera, std::pair<int32_t, int32_t> wanted) {
    // A camera seen for the first time gets a blank record here; its serial 0 means never made,
    // since real serials start at 1.
    Texture& texture = m_entries[camera];
    // Made at the wanted size itself, so the next frame's comparison matches and keeps it.
    if (texture.serial == 0 || texture.width != wanted.first) texture = {wanted.first, wanted.second, ++m_made};
    return texture;
}

}  // namespace pitlune
