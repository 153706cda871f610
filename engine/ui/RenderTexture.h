#pragma once
// Render textures: what cameras draw into and what image effects read and write.
//
// A render texture is a Texture2D (raw images and materials take it as it is) with a colour
// format, a depth-buffer bit count and a filter mode. Every format holds four 8-bit channels,
// in the order its name gives; rows run from the bottom, as in every texture. The headless
// renderer keeps no depth, so the depth bits are only what the creator asked for. A camera
// draws into one when it is its target (Camera::SetTargetTexture); Graphics::Blit copies and
// shades between them; RenderTexturePool lends short-lived ones to image effects.
//
//     auto target = kiln::RenderTexture::Create({256, 144, kiln::RenderTextureFormat::ARGB32, 24});
//     camera.SetTargetTexture(target);                      // the camera now draws 256 x 144
//     auto scratch = kiln::RenderTexturePool::Of(engine).GetTemporary(64, 36);
//     kiln::RenderTexturePool::Of(engine).ReleaseTemporary(scratch);

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

enum class RenderTextureFormat : int32_t {
    ARGB32 = 0,  // alpha, red, green, blue: the byte order of the engine's 32-bit textures
    BGRA32 = 1,
    RGBA32 = 2,
};

// How a texture is read between pixel centres.
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

struct RenderTextureDescriptor {
    int32_t width = 0;
    int32_t height = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    int32_t depthBufferBits = 0;  // 0, 16, 24 or 32
    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture final : public Texture2D {
    struct Key {};

public:
    static constexpr int32_t kMaxSize = 8192;

    // Null, with the reason in `error`, when a side lies outside 1..kMaxSize, the depth is not
    // 0, 16, 24 or 32, or the format is unknown. The pixels start clear (all zero).
    static std::shared_ptr<RenderTexture> Create(const RenderTextureDescriptor& descriptor, std::string* error = nullptr);
    // Only for Create (make_shared needs a public constructor).
    RenderTexture(Key, const RenderTextureDescriptor& descriptor);

    const RenderTextureDescriptor& GetDescriptor() const { return m_descriptor; }
    RenderTextureFormat GetFormat() const { return m_descriptor.colorFormat; }
    int32_t GetDepthBufferBits() const { return m_descriptor.depthBufferBits; }
    // Bilinear unless set.
    FilterMode GetFilterMode() const { return m_filterMode; }
    void SetFilterMode(FilterMode mode) { m_filterMode = mode; }

    // The pixel at (x, y) from the lower-left corner, read and written in the texture's format;
    // coordinates outside the texture are clamped to its edge.
    Color32 GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, Color32 color);
    void Fill(Color32 color);
    // The texture as a picture (rows from the top, RGBA) and back; a picture of another size
    // is scaled to the texture by nearest pixel.
    CaptureImage ToImage() const;
    void CopyFrom(const CaptureImage& image);
    // Counts the writes through these operations and Graphics::Blit (tests see captures by it).
    uint64_t GetWriteCount() const { return m_writes; }
    void MarkWritten() { ++m_writes; }

private:
    RenderTextureDescriptor m_descriptor;
    FilterMode m_filterMode = FilterMode::Bilinear;
    uint64_t m_writes = 0;
};

// A pixel of any texture: render textures in their format, other textures in the engine's
// alpha-red-green-blue order. Coordinates are clamped to the edge; an empty texture reads clear.
Color32 ReadTexel(const Texture2D& texture, int32_t x, int32_t y);
// The texture at a texture coordinate (0..1 across, clamped to the edge), by its filter mode
// (render textures) or bilinearly (other textures). Channels 0..255.
Color SampleTexture(const Texture2D& texture, Vector2 uv);

// ReadTexel and SampleTexture for many reads of one texture: the format and filter are looked
// up once. Valid while the texture lives and keeps its size.
class TexelReader {
public:
    explicit TexelReader(const Texture2D& texture);
    Color32 Read(int32_t x, int32_t y) const;
    Color Sample(Vector2 uv) const;

private:
    const uint8_t* m_raw = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_order[4] = {1, 2, 3, 0};
    bool m_point = false;
};

// The short-lived render textures of one engine: GetTemporary hands out a free texture of the
// same size, format and depth when one was released, else makes one; ReleaseTemporary takes it
// back for the next caller (its pixels are kept, its filter mode goes back to bilinear).
class RenderTexturePool final : public EngineExtension {
public:
    static constexpr std::size_t kMaxFree = 16;

    explicit RenderTexturePool(Engine&) {}
    static RenderTexturePool& Of(Engine& engine) { return engine.GetExtension<RenderTexturePool>(); }

    // Null when the size or depth is invalid (see RenderTexture::Create).
    std::shared_ptr<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depthBufferBits = 0,
                                                RenderTextureFormat format = RenderTextureFormat::ARGB32);
    // A texture the pool did not lend, or one already returned, is ignored.
    void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    std::size_t GetLentCount() const { return m_lent.size(); }
    std::size_t GetFreeCount() const { return m_free.size(); }
    // Textures made so far (a reused one is not counted again).
    uint64_t GetCreatedCount() const { return m_created; }

private:
    std::vector<std::shared_ptr<RenderTexture>> m_lent;
    std::vector<std::shared_ptr<RenderTexture>> m_free;
    uint64_t m_created = 0;
};

}  // namespace kiln
