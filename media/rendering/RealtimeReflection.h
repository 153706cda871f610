#pragma once
// The realtime reflection of a reflecting surface (a wet track, a shiny floor): before the main
// camera renders, a reflection camera mirrored in the surface's plane (lifted to the selected
// car's height) draws the scene's world-space canvases into a pooled texture, optionally brought
// down to a quarter and blurred, published as "_RealtimeReflectionTex" with
// "_RealtimeRenderDisabledOffset" 0; after any camera renders the texture is withdrawn (1). One
// reflection is registered at a time. The blur runs the "Hidden/PostEffectBlur" image shader,
// which the scene registers (ReflectionBlurShader gives ours); without it the reflection is
// published unblurred.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/ImageEffects.h"

#include "base/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kiln {
class Camera;
class Material;
class RenderTexture;
}  // namespace kiln

namespace pitlune {

class RealtimeReflection final : public kiln::Component {
public:
    enum class Resolution : int32_t { Full = 0, High = 1, Medium = 2, Low = 3 };

    static constexpr std::string_view k_reflectionRenderingFloatProperty = "_ReflectionRenderingOverride";
    static constexpr std::string_view k_reflectionTextureProperty = "_RealtimeReflectionTex";
    static constexpr std::string_view k_reflectionDisabledProperty = "_RealtimeRenderDisabledOffset";
    static constexpr std::string_view k_blurShaderName = "Hidden/PostEffectBlur";

    Resolution m_resolution = Resolution::High;
    kiln::Color m_clearColor{0, 0, 0, 0};
    float m_clipPlaneOffset = -1.0f;
    float m_offsetY = 0.0f;
    bool m_useMipMaps = false;
    bool m_trilinearFilter = false;
    bool m_blurReflection = false;
    bool m_intermediateDownsample = true;
    float m_downsampleOffset = 1.5f;
    int32_t m_blurIterations = 1;
    float m_blurOffset = 1.5f;

    // The race's selected car's position; empty or nullopt without one.
    std::function<std::optional<kiln::Vector3>()> selectedCar;
    // The scene's main camera; only it gets a reflection.
    std::function<const kiln::Camera*()> mainCamera;

    static RealtimeReflection* Instance() { return s_instance; }
    // The three passes of the reflection's blur: 0 a four-tap box downsample "_TapOffset" source
    // texels out, 1 and 2 a three-tap blur "_BlurOffset" texels along x, then y.
    static kiln::ImageShader ReflectionBlurShader();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The engine's notices around a camera's rendering.
    void RenderRealtimeReflection(const kiln::Camera& cam);
    void UpdateOnPostRender(const kiln::Camera& cam);

    kiln::Camera* ReflectionCamera() const { return m_reflectionCamera; }
    // What the last render published (also the global texture until a camera finishes).
    const std::shared_ptr<kiln::RenderTexture>& Published() const { return m_published; }
    float FinalYOffset() const { return m_finalYOffset; }

private:
    void Register();
    void Unregister();
    std::shared_ptr<kiln::RenderTexture> Blur(const std::shared_ptr<kiln::RenderTexture>& source, int32_t width, int32_t height);

    static inline RealtimeReflection* s_instance = nullptr;
    float m_finalYOffset = 0.0f;
    kiln::Camera* m_reflectionCamera = nullptr;
    std::vector<const kiln::Camera*> m_camerasRenderingReflections;
    std::shared_ptr<kiln::Material> m_blurMaterial;
    std::shared_ptr<kiln::RenderTexture> m_published;
    base::ScopedEventHandle m_before, m_after;
    bool m_registered = false;  // the two notices are subscribed
};

}  // namespace pitlune
