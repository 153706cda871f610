/*
 * Draws a mirrored view of the scene for the main camera and hands it to the shaders through
 * global properties. Register subscribes to two camera notices: the one before rendering runs
 * RenderRealtimeReflection, which sizes a pooled texture, sets up the mirrored camera, draws and
 * publishes; the one after runs UpdateOnPostRender, which withdraws the result. Update computes
 * the plane height that the render step reads. A static pointer holds the registered component,
 * and Unregister undoes the subscriptions, the camera and the globals.
 */
#include "media/rendering/RealtimeReflection.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "engine/ui/RenderTexture.h"
#include "media/rendering/MirrorGeometry.h"
#include "media/rendering/ReflectionDraw.h"

#include <algorithm>
#include <cmath>

namespace pitlune {
namespace {

// Fraction of the screen's width and height given to the reflection texture. Quality level 2 or
// more picks the larger value of a pair, so High gives 0.5 at level 1 and 0.75 at level 2; Low
// stays at 0.25.
float TextureScale(RealtimeReflection::Resolution resolution, int32_t level) {
    const bool high = level >= 2;
    switch (resolution) {
        case RealtimeReflection::Resolution::Full: return high ? 1.0f : 0.75f;
        case RealtimeReflection::Resolution::High: return high ? 0.75f : 0.5f;
        case RealtimeReflection::Resolution::Medium: return high ? 0.5f : 0.25f;
        case RealtimeReflection::Resolution::Low: return 0.25f;
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return 0.25f;
}

kiln::FilterMode Filter(bool trilinear) { return trilinear ? kiln::FilterMode::Trilinear : kiln::FilterMode::Bilinear; }

}  // namespace

kiln::ImageShader RealtimeReflection::ReflectionBlurShader() {
    kiln::ImageShader shader;
    shader.passCount = 3;
    shader.draw = [](const kiln::Texture2D& source, kiln::RenderTexture& destination, const kiln::Material& material, int pass) {
        const kiln::TexelReader reader(source);
        // Size of one source texel in texture coordinates, so the offsets below count source
        // texels whatever the destination's size. The lower bound of 1 avoids dividing by zero for
        // an empty source.
        const float tx = 1.0f / static_cast<float>(std::max(1, source.width()));
        const float ty = 1.0f / static_cast<float>(std::max(1, source.height()));
        const float tap = material.GetFloat("_TapOffset");
        const float blur = material.GetFloat("_BlurOffset");
        for (int32_t y = 0; y < destination.height(); ++y) {
            for (int32_t x = 0; x < destination.width(); ++x) {
                // Sampling at the pixel's centre keeps source and destination aligned when their
                // sizes differ: in a destination 4 wide, x = 0 samples at 0.125.
                const kiln::Vector2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(destination.width()),
                                       (static_cast<float>(y) + 0.5f) / static_cast<float>(destination.height())};
                kiln::Color sum{0, 0, 0, 0};
                const auto add = [&](float du, float dv, float weight) {
                    const kiln::Color c = reader.Sample({uv.x + du, uv.y + dv});
                    sum = {sum.r + c.r * weight, sum.g + c.g * weight, sum.b + c.b * weight, sum.a + c.a * weight};
                };
                if (pass == 0) {
                    // Four corners at weight 0.25 sum to 1, so the downsample keeps the
                    // brightness.
                    for (float sx : {-1.0f, 1.0f})
                        for (float sy : {-1.0f, 1.0f}) add(sx * tap * tx, sy * tap * ty, 0.25f);
                } else {
                    // Splitting the blur by axis costs six taps per pixel over two passes instead
                    // of nine in one. The weights 0.25, 0.5 and 0.25 again sum to 1.
                    const float du = pass == 1 ? blur * tx : 0.0f, dv = pass == 1 ? 0.0f : blur * ty;
                    add(-du, -dv, 0.25f);
                    add(0.0f, 0.0f, 0.5f);
                    add(du, dv, 0.25f);
                }
                // Rounds and clamps before narrowing, because a bare cast to uint8_t would wrap
                // 256 to 0. The long literals match the result of std::lround, as std::clamp must
                // deduce a single type.
                const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
                destination.SetPixel(x, y, {channel(sum.r), channel(sum.g), channel(sum.b), channel(sum.a)});
            }
        }
    };
    return shader;
}

void RealtimeReflection::OnEnable() {
    // The earlier holder is switched off while s_instance still points at it; Register then
    // overwrites that pointer.
    if (s_instance && s_instance != this) s_instance->SetEnabled(false);
    Register();
}

void RealtimeReflection::Register() {
    s_instance = this;
    // The instance is claimed before this test, so a component that is already subscribed can take
    // the role back without subscribing twice.
    if (m_registered) return;
    m_registered = true;
    kiln::CameraRenderNotices& notices = kiln::CameraRenderNotices::Of(GetEngine());
    // Both callbacks capture this, so the subscriptions must end before the component does;
    // Unregister drops them.
    m_before = notices.BeginCameraRendering.Subscribe([this](const kiln::Camera& cam) { RenderRealtimeReflection(cam); });
    m_after = notices.EndCameraRendering.Subscribe([this](const kiln::Camera& cam) { UpdateOnPostRender(cam); });
    m_camerasRenderingReflections.clear();
}

void RealtimeReflection::Start() {
    if (kiln::QualitySettings::Of(GetEngine()).GetQualityLevel() < 1) {
        SetEnabled(false);
        return;
    }
    // Lowers just the value found at Start; Full assigned later still selects the Full scale.
    if (m_resolution == Resolution::Full) m_resolution = Resolution::High;
}

void RealtimeReflection::Update() {
    // Unregister leaves the pointer null, so a component that is still updating takes over here.
    if (!s_instance) Register();
    const std::optional<kiln::Vector3> car = selectedCar ? selectedCar() : std::nullopt;
    // A car at height 2 with an offset of 0.5 lifts the plane 2.5 above the surface's own
    // position; without a car the offset alone counts.
    m_finalYOffset = m_offsetY + (car ? car->y : 0.0f);
}

void RealtimeReflection::OnDisable() { Unregister(); }

void RealtimeReflection::Unregister() {
    if (s_instance == this) s_instance = nullptr;
    m_before.Unsubscribe();
    m_after.Unsubscribe();
    m_registered = false;
    // RenderRealtimeReflection created this object, so it is destroyed here; the null pointer
    // makes a later render build a new one.
    if (m_reflectionCamera) {
        GetEngine().Destroy(&m_reflectionCamera->GetGameObject());
        m_reflectionCamera = nullptr;
    }
    m_camerasRenderingReflections.clear();
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(GetEngine());
    globals.SetFloat("_RealtimeRoughnessBlurBias", 0.0f);
    globals.SetTexture(k_reflectionTextureProperty, nullptr);
    globals.SetFloat(std::string(k_reflectionDisabledProperty), 1.0f);
    m_published.reset();
}

void RealtimeReflection::RenderRealtimeReflection(const kiln::Camera& cam) {
    kiln::Engine& engine = GetEngine();
    kiln::QualitySettings& quality = kiln::QualitySettings::Of(engine);
    const kiln::Camera* main = mainCamera ? mainCamera() : nullptr;
    // The quality level is tested again because it can change after Start. The main camera is
    // matched by address.
    if (cam.IsOrthographic() || quality.GetQualityLevel() < 1 || !main || main != &cam) return;
    if (std::find(m_camerasRenderingReflections.begin(), m_camerasRenderingReflections.end(), &cam) == m_camerasRenderingReflections.end())
        m_camerasRenderingReflections.push_back(&cam);
    if (!m_reflectionCamera) {
        kiln::GameObject& object = engine.CreateGameObject("RealtimeReflectionCamera");
        m_reflectionCamera = &object.AddComponent<kiln::Camera>();
        m_reflectionCamera->SetEnabled(false);  // it renders only when asked
        m_reflectionCamera->SetClearFlags(kiln::CameraClearFlags::SolidColor);
    }
    kiln::Camera& reflection = *m_reflectionCamera;

    const float scale = TextureScale(m_resolution, quality.GetQualityLevel());
    const kiln::Screen& screen = engine.GetScreen();
    // Rounded down to whole pixels: 0.75 of a screen 1366 wide is 1024.5, which gives 1024.
    const int32_t width = static_cast<int32_t>(std::floor(scale * static_cast<float>(screen.GetWidth())));
    const int32_t height = static_cast<int32_t>(std::floor(scale * static_cast<float>(screen.GetHeight())));
    kiln::RenderTexturePool& pool = kiln::RenderTexturePool::Of(engine);
    std::shared_ptr<kiln::RenderTexture> source = pool.GetTemporary(width, height, 16);
    if (!source) return;
    reflection.SetTargetTexture(source);
    reflection.SetBackgroundColor(m_clearColor);
    reflection.SetNearClipPlane(cam.GetNearClipPlane());
    reflection.SetFarClipPlane(cam.GetFarClipPlane());
    reflection.SetOrthographic(false);
    reflection.SetFieldOfView(cam.GetFieldOfView());

    const kiln::Transform& surface = GetTransform();
    const kiln::Vector3 origin = surface.GetPosition();
    const kiln::Vector3 p{origin.x, origin.y + m_finalYOffset, origin.z};
    // The mirror's normal is the surface's own up direction, so tilting the object tilts the
    // mirror, while the lift above stays along world y.
    const kiln::Vector3 n = surface.TransformDirection({0.0f, 1.0f, 0.0f});
    const kiln::Vector3 camAt = cam.GetTransform().GetPosition();
    // A camera practically in the plane sees the mirror edge-on and leaves no usable clip plane,
    // so the borrowed texture goes back and nothing is drawn.
    if (std::fabs(kiln::Dot(n, camAt - p)) < 0.001f) {
        pool.ReleaseTemporary(source);
        return;
    }
    // The fourth component makes Dot(n, x) + d zero on the plane. With n = (0, 1, 0) and p at
    // height 2 it is -2, and a camera at height 5 is mirrored to -1.
    const kiln::Matrix4x4 r = MirrorGeometry::ReflectionMatrix({n.x, n.y, n.z, -kiln::Dot(n, p)});
    const kiln::Vector3 mirrored = r.MultiplyPoint(camAt);
    const kiln::Vector3 angles = cam.GetTransform().GetEulerAngles();
    reflection.GetTransform().SetEulerAngles({-angles.x, angles.y, angles.z});
    // The product reflects a world point first and then applies the main camera's view.
    reflection.SetWorldToCameraMatrix(cam.GetWorldToCameraMatrix() * r);
    // Must follow the matrix set just above, since the plane is converted into that mirrored
    // camera's space.
    const Plane clip = MirrorGeometry::CameraSpacePlane(reflection.GetWorldToCameraMatrix(), p, n, m_clipPlaneOffset, 1.0f);
    reflection.SetProjectionMatrix(MirrorGeometry::ObliqueNearPlane(cam.GetProjectionMatrix(), clip));
    reflection.GetTransform().SetPosition(mirrored);
    reflection.GetTransform().SetEulerAngles({-angles.x, angles.y, angles.z});

    // Shadows are off while the reflection draws; the shaders know they draw a reflection.
    const int32_t shadows = quality.shadowQuality;
    quality.shadowQuality = 0;
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(engine);
    globals.SetFloat(std::string(k_reflectionRenderingFloatProperty), 1.0f);
    // Through the mirrored view and the oblique near plane at the mirror: each pixel lands where
    // the main camera sees the mirrored point, and nothing below the clip plane is drawn.
    DrawWorldCanvases(engine, reflection, *source, m_clearColor);
    // Both overrides are engine-wide, so they are undone before the main camera draws with the
    // same settings.
    globals.SetFloat(std::string(k_reflectionRenderingFloatProperty), 0.0f);
    quality.shadowQuality = shadows;

    // The material is made on the first blurred render and kept for later ones.
    if (m_blurReflection && !m_blurMaterial) {
        if (kiln::ImageShaders::Find(k_blurShaderName)) m_blurMaterial = std::make_shared<kiln::Material>(std::string(k_blurShaderName));
        else m_blurReflection = false;  // no blur shader in this scene: unblurred from now on
    }
    if (m_blurReflection && m_blurMaterial) {
        m_published = Blur(source, width, height);
    } else {
        globals.SetFloat("_RealtimeRoughnessBlurBias", 0.0f);
        source->SetFilterMode(Filter(m_trilinearFilter));
        m_published = source;
    }
    globals.SetTexture(k_reflectionTextureProperty, m_published);
    globals.SetFloat(std::string(k_reflectionDisabledProperty), 0.0f);
    // Detached before the texture returns to the pool, so the reflection camera does not keep
    // drawing rights on a texture that may be handed out again.
    reflection.SetTargetTexture(nullptr);
    // Back to the pool; the published texture stays bound (and keeps its pixels) for this camera.
    if (m_published != source) pool.ReleaseTemporary(m_published);
    pool.ReleaseTemporary(source);
}

// Dereferences m_blurMaterial, so the caller must have made sure it exists.
std::shared_ptr<kiln::RenderTexture> RealtimeReflection::Blur(const std::shared_ptr<kiln::RenderTexture>& source, int32_t width, int32_t height) {
    return RunReflectionBlur(GetEngine(), *m_blurMaterial, source, width, height,
                             {m_intermediateDownsample, m_downsampleOffset, m_blurIterations, m_blurOffset, m_trilinearFilter});
}

void RealtimeReflection::UpdateOnPostRender(const kiln::Camera&) {
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(GetEngine());
    // Only the global binding is dropped; m_published keeps its reference, so Published() still
    // returns the last result.
    globals.SetTexture(k_reflectionTextureProperty, nullptr);
    globals.SetFloat(std::string(k_reflectionDisabledProperty), 1.0f);
}

}  // namespace pitlune
