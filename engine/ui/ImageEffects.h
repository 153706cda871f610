#pragma once
// Image effects: the camera's post-processing hook, copies between textures (Blit) and the
// shaders those copies can run, drawn in software.
//
// A component on a camera's object that implements ICameraImageEffect is called each time the
// camera renders while the component is enabled (and its object active), after the camera has
// drawn its canvases: `source` holds what it drew, `destination` is what goes on (the camera's
// target texture or the screen, or the next effect's source when several are enabled, in
// component order). An effect that writes nothing into `destination` leaves it clear black.
//
// An image shader is a named function with a number of passes that draws a source texture into
// a destination; materials name their shader (Material::GetShaderName) and carry its values.
// The engine has one built in: the two-pass blur (BlurShader), for frosted backgrounds.

#include "engine/Material.h"
#include "engine/ui/RenderTexture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {

class ICameraImageEffect {
public:
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;

protected:
    ~ICameraImageEffect() = default;
};

struct ImageShader {
    int passCount = 1;
    // Draws one pass: every destination pixel from the source (sampled with SampleTexture).
    std::function<void(const Texture2D& source, RenderTexture& destination, const Material& material, int pass)> draw;
};

class ImageShaders {
public:
    // Replaces a shader of the same name. Main thread only, like the rendering that reads them.
    static void Register(std::string name, ImageShader shader);
    // Null when no shader of that name is known.
    static const ImageShader* Find(std::string_view name);
};

namespace Graphics {
// Copies the source into the destination, scaled to its size and read by the source's filter
// mode (a copy between equal sizes is exact).
void Blit(const Texture2D& source, RenderTexture& destination);
// Draws the source into the destination through one pass of the material's shader; pass -1
// runs every pass in turn, each reading what the one before drew. False, and the destination
// untouched, when the shader is unknown or has no such pass.
bool Blit(const Texture2D& source, RenderTexture& destination, const Material& material, int pass = -1);
}  // namespace Graphics

// The built-in blur. Pass 0 blurs along x, pass 1 along y and then darkens; run 0 then 1 for a
// full blur. Each pass takes five samples at -2, -1, 0, 1 and 2 steps with weights 1, 4, 6, 4, 1
// (of 16), clamped at the texture's edge. "_Radius" is the step as a fraction of the source's
// height (the same distance on both axes); "_Darken" (0..1) scales red, green and blue by
// 1 - _Darken in pass 1. Alpha is blurred, never darkened.
struct BlurShader {
    static constexpr std::string_view kName = "Kiln/UI/TwoPassBlur";
    static constexpr std::string_view kRadius = "_Radius";
    static constexpr std::string_view kDarken = "_Darken";
    // A new material of the blur shader with _Radius and _Darken at 0.
    static std::shared_ptr<Material> CreateMaterial();
};

}  // namespace kiln
