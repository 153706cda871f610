/*
 * Draws the canvases' units into the screen image, sending cameras that have a target texture or
 * enabled image effects through a separate picture first. RenderCanvases raises the camera notices
 * around RenderCameras, which picks those cameras and fixes the order. Texture cameras are drawn
 * first; then the units are walked in order, and a screen camera with effects is drawn whole at
 * one point of that walk. RenderOffscreen does the work for one camera: starting picture, units,
 * effects in a chain, fog, then the copy to the texture or screen. Without such cameras, the units
 * go straight to the screen.
 */
#include "engine/ui/CameraRendering.h"

#include "engine/GameObject.h"
#include "engine/RenderSettings.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/SoftwareRenderer.h"

#include <algorithm>
#include <tuple>

namespace kiln {

namespace {
// The effects come back in component order, which is the order RenderOffscreen chains them in. The
// pointers are borrowed from the object's components, so the list is gathered anew when needed and
// not kept.
std::vector<ICameraImageEffect*> EnabledEffects(const Camera& camera) {
    std::vector<ICameraImageEffect*> effects;
    const GameObject& object = camera.GetGameObject();
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        auto* effect = dynamic_cast<ICameraImageEffect*>(&component);
        if (effect != nullptr && component.IsAlive() && component.IsActiveAndEnabled()) effects.push_back(effect);
    }
    return effects;
}

bool Enabled(const Camera* camera) { return camera != nullptr && camera->IsAlive() && camera->IsActiveAndEnabled(); }

bool DrawsOffscreen(const Camera& camera) { return camera.GetTargetTexture() || !EnabledEffects(camera).empty(); }

bool IsOverlay(const UISystem::DrawUnit& unit) {
    // The null test comes first, and callers rely on it: once this returns false, unit.camera can
    // be dereferenced.
    return unit.camera == nullptr || unit.canvas->GetRootCanvas()->GetRenderMode() == RenderMode::ScreenSpaceOverlay;
}

void CopyImage(const RenderTexture& texture, CaptureImage& into) {
    CaptureImage image = texture.ToImage();
    if (image.width == into.width && image.height == into.height) {
        into.rgba = std::move(image.rgba);
        return;
    }
    // A camera whose pixel size differs from the screen's (it cannot, while it draws to the
    // screen) would land at the lower-left corner.
    for (int y = 0; y < std::min(image.height, into.height); ++y) {
        for (int x = 0; x < std::min(image.width, into.width); ++x) {
            for (int c = 0; c < 4; ++c) {
                // Rows are stored top first while y counts from the bottom, so both sides are
                // flipped. Copying an image 2 high into one 4 high, y = 0 takes row 1 to row 3.
                into.rgba[((static_cast<std::size_t>(into.height - 1 - y) * into.width) + x) * 4 + c] =
                    image.rgba[((static_cast<std::size_t>(image.height - 1 - y) * image.width) + x) * 4 + c];
            }
        }
    }
}

// One camera that draws through a texture: its canvases into a source, its effects on to the
// target texture or the screen.
void RenderOffscreen(Engine& engine, Camera& camera, const std::vector<UISystem::DrawUnit>& units, CaptureImage& screen) {
    // Holding the pointer here keeps the texture alive and the choice fixed, even if an effect
    // changes the camera's target while it runs.
    const std::shared_ptr<RenderTexture> target = camera.GetTargetTexture();
    const int width = camera.GetPixelWidth(), height = camera.GetPixelHeight();
    CaptureImage work;
    if (camera.GetClearFlags() == CameraClearFlags::SolidColor) {
        work.width = width;
        work.height = height;
        work.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        const Color32 fill = ToColor32(camera.GetBackgroundColor());
        for (std::size_t i = 0; i < work.rgba.size(); i += 4) {
            work.rgba[i] = fill.r, work.rgba[i + 1] = fill.g, work.rgba[i + 2] = fill.b, work.rgba[i + 3] = fill.a;
        }
    } else {
        // Without a solid fill the camera draws over a copy of what is already there. The screen
        // itself stays untouched until the finished picture is written back.
        work = target ? target->ToImage() : screen;
    }
    SoftwareRenderer renderer(work);
    RenderSettings& render = RenderSettings::Of(engine);
    std::vector<float> fogAmounts;
    // Recording has to be set up before the units are drawn. The amounts are used further down, on
    // the picture after the effects if there are any.
    if (render.fog) renderer.RecordFog(render, fogAmounts);
    for (const UISystem::DrawUnit& unit : units) {
        // Overlay units are left out even if they name this camera; RenderCameras draws them
        // directly on the screen, outside the effects.
        if (unit.camera == &camera && !IsOverlay(unit)) renderer.DrawUnit(unit);
    }

    const std::vector<ICameraImageEffect*> effects = EnabledEffects(camera);
    if (effects.empty()) {
        if (render.fog) render.foggedPixels += SoftwareRenderer::ApplyFog(work, fogAmounts, render.fogColor);
        if (target) target->CopyFrom(work);
        else screen = std::move(work);
        return;
    }
    RenderTexturePool& pool = RenderTexturePool::Of(engine);
    const RenderTextureFormat format = target ? target->GetFormat() : RenderTextureFormat::ARGB32;
    std::shared_ptr<RenderTexture> source = pool.GetTemporary(width, height, 24, format);
    if (!source) return;
    source->CopyFrom(work);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        // Each effect reads the previous one's output. With two effects and a target, the picture
        // goes from source to a temporary and then to the target; without a target the last step
        // also ends in a temporary, which is copied to the screen below.
        std::shared_ptr<RenderTexture> destination = last && target ? target : pool.GetTemporary(width, height, 24, format);
        // Clearing keeps the target's earlier content from showing through where an effect writes
        // nothing. That content, if wanted, was already copied into the starting picture.
        destination->Fill({0, 0, 0, 0});
        auto* component = dynamic_cast<Component*>(effects[i]);
        try {
            effects[i]->OnRenderImage(*source, *destination);
        } catch (...) {
            engine.GetLog().Write(LogType::Exception, "OnRenderImage failed on " + (component ? component->GetName() : std::string()));
            // A failing effect is logged and its input passed on, so the later effects and the
            // final copy still have a picture to work with.
            Graphics::Blit(*source, *destination);
        }
        // The input goes back to the pool only after the effect has read it, and the output
        // becomes the next input. After the loop, source is the target itself if there is one,
        // which is why it is released below only when there is none.
        pool.ReleaseTemporary(source);
        source = std::move(destination);
    }
    // The fog over the effects' picture, which keeps the camera's pixel layout.
    if (render.fog) {
        CaptureImage fogged = source->ToImage();
        // The fog amounts were recorded for this width and height, so a picture of another size is
        // left without fog.
        if (fogged.width == width && fogged.height == height) {
            render.foggedPixels += SoftwareRenderer::ApplyFog(fogged, fogAmounts, render.fogColor);
            source->CopyFrom(fogged);
        }
    }
    if (!target) {
        CopyImage(*source, screen);
        pool.ReleaseTemporary(source);
    }
}
}  // namespace

static void RenderCameras(Engine& engine, const std::vector<UISystem::DrawUnit>& units, CaptureImage& screen);

void RenderCanvases(Engine& engine, const std::vector<UISystem::DrawUnit>& units, CaptureImage& screen) {
    // The enabled cameras, by depth, are announced before the drawing and after it (a scene that
    // listens prepares what a camera shows, such as a reflection, and withdraws it afterwards).
    CameraRenderNotices* notices = engine.FindExtension<CameraRenderNotices>();
    // The list is kept so that both notices go to the same cameras in the same order, even if a
    // listener enables or disables one in between.
    std::vector<Camera*> announced;
    if (notices) {
        for (Camera* camera : engine.FindObjectsOfType<Camera>())
            if (Enabled(camera)) announced.push_back(camera);
        std::stable_sort(announced.begin(), announced.end(), [](const Camera* a, const Camera* b) { return a->GetDepth() < b->GetDepth(); });
        for (Camera* camera : announced) notices->BeginCameraRendering.Invoke(*camera);
    }
    // The cameras are searched for again in there, so a target texture or effect that a listener
    // set up at the first notice already counts in this frame.
    RenderCameras(engine, units, screen);
    if (notices)
        for (Camera* camera : announced) notices->EndCameraRendering.Invoke(*camera);
}

static void RenderCameras(Engine& engine, const std::vector<UISystem::DrawUnit>& units, CaptureImage& screen) {
    std::vector<Camera*> offscreen;
    for (Camera* camera : engine.FindObjectsOfType<Camera>()) {
        if (Enabled(camera) && DrawsOffscreen(*camera)) offscreen.push_back(camera);
    }
    // Cameras of equal depth keep the order in which they were found.
    std::stable_sort(offscreen.begin(), offscreen.end(), [](const Camera* a, const Camera* b) { return a->GetDepth() < b->GetDepth(); });
    const auto isOffscreen = [&offscreen](const Camera* camera) {
        return camera != nullptr && std::find(offscreen.begin(), offscreen.end(), camera) != offscreen.end();
    };

    if (offscreen.empty()) {
        SoftwareRenderer renderer(screen);
        for (const UISystem::DrawUnit& unit : units) renderer.DrawUnit(unit);
        return;
    }
    for (Camera* camera : offscreen) {
        // Textures are filled before the screen is drawn, so units that show them get this frame's
        // picture. Among texture cameras the lower depth goes first.
        if (camera->GetTargetTexture()) RenderOffscreen(engine, *camera, units, screen);
    }
    // The screen: units in order, a screen camera with effects at its first unit, or, without
    // units, before the first unit that draws after its depth.
    std::vector<Camera*> screenCameras;
    for (Camera* camera : offscreen) {
        if (!camera->GetTargetTexture()) screenCameras.push_back(camera);
    }
    std::vector<Camera*> done;
    const auto renderCamera = [&](Camera* camera) {
        // A camera may be asked for at many units but is drawn once; a second pass would run its
        // effects again over what has been drawn since.
        if (std::find(done.begin(), done.end(), camera) != done.end()) return;
        done.push_back(camera);
        RenderOffscreen(engine, *camera, units, screen);
    };
    const auto renderCamerasBefore = [&](const UISystem::DrawUnit* unit) {
        for (Camera* camera : screenCameras) {
            bool hasUnits = false;
            for (const UISystem::DrawUnit& u : units) hasUnits = hasUnits || (u.camera == camera && !IsOverlay(u));
            // A camera with units of its own waits for the first of them in the main loop.
            if (hasUnits) continue;
            // With a camera of depth 0 and units at depths -1 and 1, it is drawn between the two.
            // At equal depth it comes after the unit. Overlay units and the end of the list bring
            // out whatever is still waiting.
            if (unit == nullptr || IsOverlay(*unit) || camera->GetDepth() < unit->camera->GetDepth()) renderCamera(camera);
        }
    };
    for (const UISystem::DrawUnit& unit : units) {
        renderCamerasBefore(&unit);
        if (!IsOverlay(unit) && isOffscreen(unit.camera)) {
            // The first unit brings in all of its camera's units, and the later ones are skipped.
            // With units A1, B1, A2 and effects on A, both A1 and A2 are drawn before B1. Units of
            // a texture camera are already in its texture.
            if (!unit.camera->GetTargetTexture()) renderCamera(unit.camera);
            continue;
        }
        // RenderOffscreen may replace the screen's pixels between two units, so each unit gets a
        // renderer made on the image as it is now.
        SoftwareRenderer(screen).DrawUnit(unit);
    }
    // Null stands for the end of the list: cameras without units that lie at or above the last
    // unit's depth are drawn here, as are those of a frame with no units at all.
    renderCamerasBefore(nullptr);
}

}  // namespace kiln
