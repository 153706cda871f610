#include "app/core/ScreenshotTexture.h"

#include "engine/ui/Png.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pitlune::core {

namespace {

constexpr std::size_t kChannels = 4;

std::size_t Bytes(int32_t width, int32_t height) {
    return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * kChannels;
}

std::string Encode(const uint8_t* rgba, int32_t width, int32_t height, bool withAlpha) {
    if (width <= 0 || height <= 0) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgb;
    const void* pixels = rgba;
    if (!withAlpha) {
        png.format = PNG_FORMAT_RGB;
        rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (std::size_t i = 0, o = 0; o < rgb.size(); i += 4, o += 3) std::memcpy(&rgb[o], rgba + i, 3);
        pixels = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    std::string out(size, '\0');
    if (png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace

ScreenshotTexture::ScreenshotTexture(int32_t width, int32_t height, Format format, bool mipChain)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_format(format), m_mipChain(mipChain) {
    Resize(m_width, m_height);
}

void ScreenshotTexture::Resize(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
    m_levels.assign(1, std::vector<uint8_t>(Bytes(width, height), 0));
    if (m_format == Format::RGB24) {
        for (std::size_t i = 3; i < m_levels[0].size(); i += 4) m_levels[0][i] = 255;
    }
    Apply(true);
}

int32_t ScreenshotTexture::LevelWidth(int32_t level) const { return std::max(m_width >> level, 1); }
int32_t ScreenshotTexture::LevelHeight(int32_t level) const { return std::max(m_height >> level, 1); }

kiln::Color32 ScreenshotTexture::GetPixel(int32_t x, int32_t y, int32_t level) const {
    const int32_t w = LevelWidth(level);
    const int32_t h = LevelHeight(level);
    if (m_width == 0 || m_height == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &m_levels[static_cast<std::size_t>(level)][(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * kChannels];
    return {p[0], p[1], p[2], p[3]};
}

void ScreenshotTexture::SetPixel(int32_t x, int32_t y, kiln::Color32 colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_levels[0][(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * kChannels];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = m_format == Format::RGB24 ? 255 : colour.a;
}

kiln::Color32 ScreenshotTexture::GetPixelBilinear(float u, float v) const {
    if (m_width == 0 || m_height == 0) return {0, 0, 0, 0};
    const float fx = u * static_cast<float>(m_width) - 0.5f;
    const float fy = v * static_cast<float>(m_height) - 0.5f;
    const float x0f = std::floor(fx);
    const float y0f = std::floor(fy);
    const float tx = fx - x0f;
    const float ty = fy - y0f;
    const auto x0 = static_cast<int32_t>(x0f);
    const auto y0 = static_cast<int32_t>(y0f);
    const kiln::Color32 a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    auto mix = [&](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
        const float top = static_cast<float>(pa) + (static_cast<float>(pb) - static_cast<float>(pa)) * tx;
        const float bottom = static_cast<float>(pc) + (static_cast<float>(pd) - static_cast<float>(pc)) * tx;
        return static_cast<uint8_t>(std::lround(std::clamp(top + (bottom - top) * ty, 0.0f, 255.0f)));
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

void ScreenshotTexture::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != Bytes(m_width, m_height)) return;
    m_levels[0] = std::move(rgba);
    if (m_format == Format::RGB24) {
        for (std::size_t i = 3; i < m_levels[0].size(); i += 4) m_levels[0][i] = 255;
    }
}

void ScreenshotTexture::ReadPixels(const kiln::CaptureImage& image) {
    std::vector<uint8_t> pixels(Bytes(m_width, m_height), 0);
    const int32_t w = std::min(m_width, image.width);
    const int32_t h = std::min(m_height, image.height);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * kChannels],
                    &image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * kChannels],
                    static_cast<std::size_t>(w) * kChannels);
    }
    SetPixels(std::move(pixels));
}

bool ScreenshotTexture::LoadImage(std::string_view bytes) {
    kiln::PngLimits limits;
    limits.maxBytes = bytes.size();  // a picture the game holds already: its pixels are the bound
    limits.maxSide = static_cast<uint32_t>(k_maxSide);
    limits.maxPixels = k_maxPixels;
    std::optional<kiln::CaptureImage> image = kiln::DecodePng(bytes, limits);
    if (!image) return false;
    m_width = static_cast<int32_t>(image->width);
    m_height = static_cast<int32_t>(image->height);
    m_levels.assign(1, std::move(image->rgba));
    Apply(true);
    return true;
}

void ScreenshotTexture::Apply(bool updateMipmaps) {
    if (!updateMipmaps) return;
    m_levels.resize(1);
    if (!m_mipChain || m_width == 0 || m_height == 0) return;
    for (int32_t level = 1; LevelWidth(level - 1) > 1 || LevelHeight(level - 1) > 1; ++level) {
        const int32_t w = LevelWidth(level), h = LevelHeight(level);
        const int32_t pw = LevelWidth(level - 1), ph = LevelHeight(level - 1);
        std::vector<uint8_t> next(Bytes(w, h));
        const std::vector<uint8_t>& prev = m_levels.back();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                for (std::size_t c = 0; c < kChannels; ++c) {
                    unsigned sum = 0;
                    for (int32_t dy = 0; dy < 2; ++dy) {
                        for (int32_t dx = 0; dx < 2; ++dx) {
                            const int32_t sx = std::min(x * 2 + dx, pw - 1), sy = std::min(y * 2 + dy, ph - 1);
                            sum += prev[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(sx)) * kChannels + c];
                        }
                    }
                    next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * kChannels + c] =
                        static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        m_levels.push_back(std::move(next));
    }
}

std::string ScreenshotTexture::EncodeToPNG() const {
    return Encode(m_levels[0].data(), m_width, m_height, m_format == Format::ARGB32);
}

kiln::CaptureImage ScaleUp(const kiln::CaptureImage& image, int32_t factor) {
    if (factor < 2) return image;
    kiln::CaptureImage out;
    out.width = image.width * factor;
    out.height = image.height * factor;
    out.rgba.resize(Bytes(out.width, out.height));
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            std::memcpy(&out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * kChannels],
                        &image.rgba[(static_cast<std::size_t>(y / factor) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x / factor)) * kChannels],
                        kChannels);
        }
    }
    return out;
}

std::string EncodePng(const kiln::CaptureImage& image, bool withAlpha) {
    if (image.rgba.size() != Bytes(image.width, image.height)) return {};
    return Encode(image.rgba.data(), image.width, image.height, withAlpha);
}

}  // namespace pitlune::core
