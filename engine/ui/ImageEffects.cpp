/*
 * Copies textures in software and runs named image shaders over them, pixel by pixel. A material
 * carries the shader's name and its values; Blit looks the name up in a shared registry, which
 * starts with the two-pass blur, and calls the draw function for the chosen pass. When source and
 * destination are the same texture, the pass draws from a temporary copy made by the plain Blit.
 */
#include "engine/ui/ImageEffects.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kiln {

namespace {
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))); }

Color32 ToPixel(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// The half pixel aims at the middle of the pixel: in a texture 4 wide, x = 0 gives 0.125 and x = 3
// gives 0.875.
Vector2 PixelCentre(const RenderTexture& texture, int32_t x, int32_t y) {
    return {(static_cast<float>(x) + 0.5f) / static_cast<float>(texture.width()),
            (static_cast<float>(y) + 0.5f) / static_cast<float>(texture.height())};
}

void DrawBlurPass(const Texture2D& source, RenderTexture& destination, const Material& material, int pass) {
    const float radius = material.GetFloat(BlurShader::kRadius);
    const float keep = 1.0f - std::clamp(material.GetFloat(BlurShader::kDarken), 0.0f, 1.0f);
    const float aspect = source.width() > 0 ? static_cast<float>(source.height()) / static_cast<float>(source.width()) : 1.0f;
    // Sampling coordinates are fractions of each axis, so the x step is scaled by height / width
    // to cover the same distance. With a 200x100 source and a radius of 0.02, both steps span 2
    // pixels: 0.01 * 200 across and 0.02 * 100 down.
    const Vector2 step = pass == 0 ? Vector2{radius * aspect, 0.0f} : Vector2{0.0f, radius};
    constexpr float kWeights[5] = {1.0f / 16.0f, 4.0f / 16.0f, 6.0f / 16.0f, 4.0f / 16.0f, 1.0f / 16.0f};
    const TexelReader reader(source);
    for (int32_t y = 0; y < destination.height(); ++y) {
        for (int32_t x = 0; x < destination.width(); ++x) {
            const Vector2 uv = PixelCentre(destination, x, y);
            Color sum{0, 0, 0, 0};
            for (int k = -2; k <= 2; ++k) {
                const Color c = reader.Sample({uv.x + step.x * static_cast<float>(k), uv.y + step.y * static_cast<float>(k)});
                const float w = kWeights[k + 2];
                sum = {sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w, sum.a + c.a * w};
            }
            // Darkening waits for the second pass so that it is applied once: with _Darken at
            // 0.25, a red of 200 ends as 150.
            if (pass == 1) sum = {sum.r * keep, sum.g * keep, sum.b * keep, sum.a};
            destination.SetPixel(x, y, ToPixel(sum));
        }
    }
}

std::map<std::string, ImageShader, std::less<>>& Registry() {
    // Built on the first call, so a registration made during static initialisation also finds the
    // map with the blur in it. std::less<> lets Find search by string_view without building a
    // string.
    static std::map<std::string, ImageShader, std::less<>> shaders = [] {
        std::map<std::string, ImageShader, std::less<>> made;
        made.emplace(std::string(BlurShader::kName), ImageShader{2, &DrawBlurPass});
        return made;
    }();
    return shaders;
}
}  // namespace

void ImageShaders::Register(std::string name, ImageShader shader) { Registry()[std::move(name)] = std::move(shader); }

// The pointer goes straight into the map, whose nodes stay put when others are added; registering
// the same name again changes the shader it points at.
const ImageShader* ImageShaders::Find(std::string_view name) {
    const auto& shaders = Registry();
    const auto it = shaders.find(name);
    return it != shaders.end() ? &it->second : nullptr;
}

namespace Graphics {

void Blit(const Texture2D& source, RenderTexture& destination) {
    if (&source == &destination) return;
    const TexelReader reader(source);
    if (source.width() == destination.width() && source.height() == destination.height()) {
        for (int32_t y = 0; y < destination.height(); ++y) {
            for (int32_t x = 0; x < destination.width(); ++x) destination.SetPixel(x, y, reader.Read(x, y));
        }
    } else {
        for (int32_t y = 0; y < destination.height(); ++y) {
            for (int32_t x = 0; x < destination.width(); ++x) {
                destination.SetPixel(x, y, ToPixel(reader.Sample(PixelCentre(destination, x, y))));
            }
        }
    }
    destination.MarkWritten();
}

bool Blit(const Texture2D& source, RenderTexture& destination, const Material& material, int pass) {
    const ImageShader* shader = ImageShaders::Find(material.GetShaderName());
    if (shader == nullptr || !shader->draw || pass < -1 || pass >= shader->passCount) return false;
    if (pass >= 0) {
        if (&source == &destination) {
            // A pass reads its own output: draw from a copy.
            auto copy = RenderTexture::Create(destination.GetDescriptor());
            Blit(source, *copy);
            shader->draw(*copy, destination, material, pass);
        } else {
            shader->draw(source, destination, material, pass);
        }
        destination.MarkWritten();
        return true;
    }
    for (int p = 0; p < shader->passCount; ++p) {
        if (p == 0) {
            Blit(source, destination, material, 0);
        } else {
            // From the second pass on, destination is both source and target, so the single-pass
            // branch takes a copy first; otherwise the blur would sample neighbours it had already
            // overwritten.
            Blit(destination, destination, material, p);
        }
    }
    return true;
}

}  // namespace Graphics

std::shared_ptr<Material> BlurShader::CreateMaterial() {
    auto material = std::make_shared<Material>(std::string(kName));
    material->SetFloat(std::string(kRadius), 0.0f);
    material->SetFloat(std::string(kDarken), 0.0f);
    return material;
}

}  // namespace kiln
