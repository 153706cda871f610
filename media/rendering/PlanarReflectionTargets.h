#pragma once
// The planar reflection's per-camera targets: one reflection texture for each rendering camera,
// sized by the resolution mode and remade only when the wanted size changes. An entry goes with
// its camera, so cameras that come and go (race cameras, previews) leave nothing behind.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace pitlune {

struct PlanarReflectionTargets {
    enum class ResolutionModes : int32_t { Full = 0, Half = 1, Third = 2, Quarter = 3, Multiplier = 4, Custom = 5 };

    struct Texture {
        int32_t width = 0;
        int32_t height = 0;
        uint64_t serial = 0;  // which texture this is (a new one per make)
    };

    // Full 1, Third 0.33, Quarter 0.25, Multiplier its value, Half and any other 0.5; never
    // above the game cameras' render scale (1 without one).
    static float SizeFactor(ResolutionModes mode, float multiplier, std::optional<float> cameraSetScale);
    // Custom gives the custom size; the others the camera's pixel size times the factor, truncated.
    static std::pair<int32_t, int32_t> WantedResolution(ResolutionModes mode, float multiplier, std::optional<float> cameraSetScale,
                                                        std::pair<int32_t, int32_t> custom, int32_t pixelWidth, int32_t pixelHeight);

    // The camera's texture at the wanted size: made when it has none or its width differs.
    const Texture& Prepare(uint64_t camera, std::pair<int32_t, int32_t> wanted);
    // The camera is gone: its reflection camera and texture go too.
    void Forget(uint64_t camera) { m_entries.erase(camera); }
    std::size_t Count() const { return m_entries.size(); }
    uint64_t TexturesMade() const { return m_made; }

private:
    std::map<uint64_t, Texture> m_entries;
    uint64_t m_made = 0;
};

}  // namespace pitlune
