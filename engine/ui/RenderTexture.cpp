/*
 * Stores four-channel pixels in the byte order of each format and reads any texture back through
 * one path. OrderOf turns a format into channel positions, which the writers use directly and
 * TexelReader looks up once for reading and filtering. Texture rows run upwards while CaptureImage
 * rows run downwards, so ToImage and CopyFrom flip them. RenderTexturePool moves textures between
 * a lent and a free list, so callers asking for the same descriptor can share storage over time.
 */
#include "engine/ui/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
// Byte positions of red, green, blue and alpha in a pixel of the format.
struct Order {
    int r, g, b, a;
};
Order OrderOf(RenderTextureFormat format) {
    switch (format) {
        case RenderTextureFormat::BGRA32:
            return {2, 1, 0, 3};
        case RenderTextureFormat::RGBA32:
            return {0, 1, 2, 3};
        case RenderTextureFormat::ARGB32:
            break;
    }
    // ARGB32 ends here, as would a value outside the enum, so the function returns a usable order
    // for either.
    return {1, 2, 3, 0};
}

// Alpha comes first, as in ARGB32; TexelReader uses this for textures that aren't render textures.
constexpr Order kTextureOrder{1, 2, 3, 0};

std::size_t At(int32_t width, int32_t x, int32_t y) {
    // Byte offset of a pixel: with width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

bool ValidFormat(RenderTextureFormat format) {
    return format == RenderTextureFormat::ARGB32 || format == RenderTextureFormat::BGRA32 ||
           format == RenderTextureFormat::RGBA32;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureDescriptor& d, std::string* error) {
    const auto fail = [error](std::string reason) -> std::shared_ptr<RenderTexture> {
        if (error != nullptr) *error = std::move(reason);
        return nullptr;
    };
    if (d.width < 1 || d.height < 1 || d.width > kMaxSize || d.height > kMaxSize) {
        return fail("render texture size " + std::to_string(d.width) + " x " + std::to_string(d.height) +
                    " is outside 1.." + std::to_string(kMaxSize));
    }
    if (d.depthBufferBits != 0 && d.depthBufferBits != 16 && d.depthBufferBits != 24 && d.depthBufferBits != 32) {
        return fail("render texture depth " + std::to_string(d.depthBufferBits) + " is not 0, 16, 24 or 32");
    }
    if (!ValidFormat(d.colorFormat)) return fail("unknown render texture format");
    // Key is private to the class, so outside code can't name it to call the constructor and skip
    // the checks above.
    return std::make_shared<RenderTexture>(Key{}, d);
}

RenderTexture::RenderTexture(Key, const RenderTextureDescriptor& descriptor)
    : Texture2D(descriptor.width, descriptor.height), m_descriptor(descriptor) {}

Color32 RenderTexture::GetPixel(int32_t x, int32_t y) const { return TexelReader(*this).Read(x, y); }

void RenderTexture::SetPixel(int32_t x, int32_t y, Color32 color) {
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    const Order o = OrderOf(m_descriptor.colorFormat);
    uint8_t* p = &RawTextureData()[At(width(), x, y)];
    p[o.r] = color.r, p[o.g] = color.g, p[o.b] = color.b, p[o.a] = color.a;
    ++m_writes;
}

void RenderTexture::Fill(Color32 color) {
    const Order o = OrderOf(m_descriptor.colorFormat);
    uint8_t pixel[4];
    pixel[o.r] = color.r, pixel[o.g] = color.g, pixel[o.b] = color.b, pixel[o.a] = color.a;
    std::vector<uint8_t>& raw = RawTextureData();
    // The bound i + 3 keeps each four-byte copy inside the data and makes an empty texture a
    // no-op.
    for (std::size_t i = 0; i + 3 < raw.size(); i += 4) std::copy(pixel, pixel + 4, raw.begin() + static_cast<std::ptrdiff_t>(i));
    ++m_writes;
}

CaptureImage RenderTexture::ToImage() const {
    CaptureImage image;
    image.width = width();
    image.height = height();
    image.rgba.resize(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()) * 4);
    const Order o = OrderOf(m_descriptor.colorFormat);
    const std::vector<uint8_t>& raw = GetRawTextureData();
    for (int32_t y = 0; y < height(); ++y) {
        for (int32_t x = 0; x < width(); ++x) {
            const uint8_t* p = &raw[At(width(), x, y)];
            // Row 0 is the bottom of the texture but the top of the picture: at height 3, texture
            // row 0 goes to picture row 2.
            uint8_t* q = &image.rgba[At(width(), x, height() - 1 - y)];
            q[0] = p[o.r], q[1] = p[o.g], q[2] = p[o.b], q[3] = p[o.a];
        }
    }
    return image;
}

void RenderTexture::CopyFrom(const CaptureImage& image) {
    // An empty picture leaves the pixels and the write count as they were. Otherwise image.rgba
    // must hold width * height * 4 bytes, since the loop indexes it without a check.
    if (image.width < 1 || image.height < 1) return;
    const Order o = OrderOf(m_descriptor.colorFormat);
    std::vector<uint8_t>& raw = RawTextureData();
    for (int32_t y = 0; y < height(); ++y) {
        // Scaling a picture of height 2 to a texture of height 4 gives picture rows 1, 1, 0, 0 for
        // y = 0 to 3. The product is taken in 64 bits so it can't overflow before the division.
        const int32_t row = image.height == height() ? height() - 1 - y
                                                     : image.height - 1 - static_cast<int32_t>(static_cast<int64_t>(y) * image.height / height());
        for (int32_t x = 0; x < width(); ++x) {
            const int32_t column = image.width == width() ? x : static_cast<int32_t>(static_cast<int64_t>(x) * image.width / width());
            const uint8_t* q = &image.rgba[At(image.width, column, row)];
            uint8_t* p = &raw[At(width(), x, y)];
            p[o.r] = q[0], p[o.g] = q[1], p[o.b] = q[2], p[o.a] = q[3];
        }
    }
    ++m_writes;
}

TexelReader::TexelReader(const Texture2D& texture)
    : m_width(texture.width()), m_height(texture.height()) {
    const std::vector<uint8_t>& raw = texture.GetRawTextureData();
    // Without enough bytes for the stated size m_raw stays null, and Read then returns clear
    // pixels instead of running past the data.
    if (m_width >= 1 && m_height >= 1 && raw.size() >= static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4) {
        m_raw = raw.data();
    }
    const auto* render = dynamic_cast<const RenderTexture*>(&texture);
    const Order o = render != nullptr ? OrderOf(render->GetFormat()) : kTextureOrder;
    m_order[0] = o.r, m_order[1] = o.g, m_order[2] = o.b, m_order[3] = o.a;
    // Only Point changes the sampling; Trilinear is read like Bilinear.
    m_point = render != nullptr && render->GetFilterMode() == FilterMode::Point;
}

Color32 TexelReader::Read(int32_t x, int32_t y) const {
    if (m_raw == nullptr) return {0, 0, 0, 0};
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const uint8_t* p = m_raw + At(m_width, x, y);
    return {p[m_order[0]], p[m_order[1]], p[m_order[2]], p[m_order[3]]};
}

Color TexelReader::Sample(Vector2 uv) const {
    // Pixel centres lie at half steps, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, halfway
    // between pixels 1 and 2.
    const float fx = uv.x * static_cast<float>(m_width) - 0.5f;
    const float fy = uv.y * static_cast<float>(m_height) - 0.5f;
    const auto channels = [](Color32 c) {
        return Color{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
    };
    // Rounding picks the pixel whose centre is nearest; Read clamps an index that falls outside.
    if (m_point) return channels(Read(static_cast<int32_t>(std::lround(fx)), static_cast<int32_t>(std::lround(fy))));
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    const float tx = fx - x0, ty = fy - y0;
    const int32_t ix = static_cast<int32_t>(x0), iy = static_cast<int32_t>(y0);
    // At the border a neighbour may lie outside the texture; Read clamps it, so the edge pixel is
    // blended with itself.
    const Color a = channels(Read(ix, iy)), b = channels(Read(ix + 1, iy));
    const Color c = channels(Read(ix, iy + 1)), d = channels(Read(ix + 1, iy + 1));
    const auto mix = [tx, ty](float p, float q, float r, float s) {
        return (p * (1.0f - tx) + q * tx) * (1.0f - ty) + (r * (1.0f - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// This and SampleTexture set up a reader on each call, so a loop over many pixels should keep one
// TexelReader.
Color32 ReadTexel(const Texture2D& texture, int32_t x, int32_t y) { return TexelReader(texture).Read(x, y); }

Color SampleTexture(const Texture2D& texture, Vector2 uv) { return TexelReader(texture).Sample(uv); }

std::shared_ptr<RenderTexture> RenderTexturePool::GetTemporary(int32_t width, int32_t height, int32_t depthBufferBits,
                                                                RenderTextureFormat format) {
    const RenderTextureDescriptor wanted{width, height, format, depthBufferBits};
    std::shared_ptr<RenderTexture> texture;
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        // Size, format and depth bits must all match; a texture that is merely larger isn't
        // reused.
        if ((*it)->GetDescriptor() == wanted) {
            texture = std::move(*it);
            m_free.erase(it);
            break;
        }
    }
    if (!texture) {
        texture = RenderTexture::Create(wanted);
        if (!texture) return nullptr;
        ++m_created;
    }
    // The lent list holds its own reference, so a texture that is never released stays alive as
    // long as the pool.
    m_lent.push_back(texture);
    return texture;
}

void RenderTexturePool::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    const auto it = std::find(m_lent.begin(), m_lent.end(), texture);
    if (!texture || it == m_lent.end()) return;
    // The next borrower expects the default filter, whatever this one had set.
    texture->SetFilterMode(FilterMode::Bilinear);
    m_free.push_back(texture);
    m_lent.erase(it);
    // The front is the texture that has been free longest: a 17th free one pushes it out.
    if (m_free.size() > kMaxFree) m_free.erase(m_free.begin());
}

}  // namespace kiln
