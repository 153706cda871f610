#pragma once
// The picture the screenshot code works on: RGBA pixels (rows from the top, as captured and as
// PNG stores them), an optional mipmap chain, bilinear sampling, and PNG to and from memory.
// A 24-bit texture encodes without alpha. Plain data: safe to make and use on a worker thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Screen.h"

namespace pitlune::core {

class ScreenshotTexture {
public:
    enum class Format { RGB24, ARGB32 };

    ScreenshotTexture(int32_t width, int32_t height, Format format, bool mipChain);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    Format format() const { return m_format; }
    // 1 without a chain; otherwise every level down to 1×1.
    int32_t mipmapCount() const { return static_cast<int32_t>(m_levels.size()); }
    int32_t LevelWidth(int32_t level) const;
    int32_t LevelHeight(int32_t level) const;

    kiln::Color32 GetPixel(int32_t x, int32_t y, int32_t level = 0) const;
    void SetPixel(int32_t x, int32_t y, kiln::Color32 colour);
    // Bilinear sample at normalised coordinates (texel centres at (i + 0.5) / size), clamped
    // at the edges.
    kiln::Color32 GetPixelBilinear(float u, float v) const;
    // Copies one mipmap level (a level's pixels, rows from the top).
    const std::vector<uint8_t>& LevelPixels(int32_t level) const { return m_levels[static_cast<std::size_t>(level)]; }
    void SetPixels(std::vector<uint8_t> rgba);

    // Takes a captured screen's pixels, resizing to the picture's own size.
    void ReadPixels(const kiln::CaptureImage& image);
    // Decodes a PNG; the texture takes the image's size. False (texture unchanged) when the
    // bytes are not a PNG, or when the image is wider or taller than k_maxSide or holds more
    // than k_maxPixels (a header alone would otherwise size the buffer).
    static constexpr uint32_t k_maxSide = 16384;
    static constexpr uint64_t k_maxPixels = 8192ull * 8192ull;
    bool LoadImage(std::string_view png);
    // Rebuilds the mipmap chain from level 0 (a 2×2 box filter per level).
    void Apply(bool updateMipmaps = true);
    // PNG bytes of level 0; empty when encoding fails.
    std::string EncodeToPNG() const;

private:
    void Resize(int32_t width, int32_t height);

    int32_t m_width;
    int32_t m_height;
    Format m_format;
    bool m_mipChain;
    std::vector<std::vector<uint8_t>> m_levels;  // RGBA, rows from the top
};

// A picture scaled up by a whole factor (each pixel repeated); factors below 2 give it back.
kiln::CaptureImage ScaleUp(const kiln::CaptureImage& image, int32_t factor);
// PNG bytes of a captured picture; empty when it cannot be encoded.
std::string EncodePng(const kiln::CaptureImage& image, bool withAlpha = true);

}  // namespace pitlune::core
