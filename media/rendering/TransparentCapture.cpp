/*
 * Produces a picture with transparency by drawing the same canvases over black and over white,
 * then solving each pixel for its colour and opacity. A capture borrows a temporary target for the
 * camera, renders twice into plain byte images, gives the camera its target back, and only then
 * combines and optionally saves. Encoding runs on the calling thread; just the file write can be
 * handed to a worker.
 */
#include "media/rendering/TransparentCapture.h"

#include "base/DurableFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PngEncode.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/SoftwareRenderer.h"
#include "engine/ui/UISystem.h"

#include <ctime>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

namespace pitlune {
namespace {

float Unit(uint8_t v) { return static_cast<float>(v) / 255.0f; }
// Rounds to the nearest step rather than truncating, so 0.5 becomes 128 and a value that came from
// Unit returns to the same byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Exceptions end here as a log entry and a false result, so none of them escapes into a worker
// running the write.
bool WriteLogged(const std::string& bytes, const std::filesystem::path& file, kiln::EngineLog& log) {
    try {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        base::WriteFileDurably(file, bytes);
        return true;
    } catch (const std::exception& error) {
        log.Write(kiln::LogType::Error, "Screenshot not saved to " + file.string() + ": " + error.what());
        return false;
    }
}

}  // namespace

TransparentPixel TransparentCapture::Recover(kiln::Color onBlack, kiln::Color onWhite) {
    // A colour c with opacity a shows as a·c on black and a·c + 1 - a on white, so the difference
    // plus 1 is a. Red 0.25 on black and 0.75 on white give alpha 0.5, and 0.25 / 0.5 restores red
    // 0.5. Red alone decides, as the background shifts each channel equally.
    const float alpha = std::clamp(onBlack.r - onWhite.r + 1.0f, 0.0f, 1.0f);
    // Dividing by a tiny alpha would blow rounding noise up into strong colours. The small alpha
    // itself is kept.
    if (std::fabs(alpha) < 0.01f) return {0.0f, 0.0f, 0.0f, alpha};
    return {std::clamp(onBlack.r / alpha, 0.0f, 1.0f), std::clamp(onBlack.g / alpha, 0.0f, 1.0f),
            std::clamp(onBlack.b / alpha, 0.0f, 1.0f), alpha};
}

kiln::CaptureImage TransparentCapture::Combine(const kiln::CaptureImage& onBlack, const kiln::CaptureImage& onWhite) {
    if (onBlack.width != onWhite.width || onBlack.height != onWhite.height || onBlack.rgba.size() != onWhite.rgba.size()) return {};
    kiln::CaptureImage result{onBlack.width, onBlack.height, std::vector<uint8_t>(onBlack.rgba.size())};
    // Steps through whole RGBA pixels; the bound stops before a trailing incomplete one. The alpha
    // bytes of the two renders are ignored, since opacity comes from their colours.
    for (std::size_t at = 0; at + 3 < onBlack.rgba.size(); at += 4) {
        const kiln::Color black{Unit(onBlack.rgba[at]), Unit(onBlack.rgba[at + 1]), Unit(onBlack.rgba[at + 2]), 1.0f};
        const kiln::Color white{Unit(onWhite.rgba[at]), Unit(onWhite.rgba[at + 1]), Unit(onWhite.rgba[at + 2]), 1.0f};
        const TransparentPixel pixel = Recover(black, white);
        result.rgba[at] = Byte(pixel.r);
        result.rgba[at + 1] = Byte(pixel.g);
        result.rgba[at + 2] = Byte(pixel.b);
        result.rgba[at + 3] = Byte(pixel.a);
    }
    return result;
}

bool TransparentCapture::SavePng(const kiln::CaptureImage& image, const std::filesystem::path& file, kiln::EngineLog& log,
                                 const Worker& worker) {
    std::string error;
    std::optional<std::string> bytes = kiln::EncodePng(image, &error);
    if (!bytes) {
        log.Write(kiln::LogType::Error, "Screenshot not saved to " + file.string() + ": " + error);
        return false;
    }
    if (!worker) return WriteLogged(*bytes, file, log);
    // The job outlives this call, so it shares ownership of the bytes and holds a copy of the
    // path; copying the job does not copy the picture. The log is held by reference.
    auto shared = std::make_shared<std::string>(std::move(*bytes));
    worker([shared, file, &log] { WriteLogged(*shared, file, log); });
    // With a worker, true means only that the picture was encoded and the write handed over.
    return true;
}

std::filesystem::path TransparentCapture::AutomaticFileName(const std::filesystem::path& folder, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The calendar fields stop at whole seconds, so the milliseconds are taken from the time since
    // the epoch.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char name[64];
    std::snprintf(name, sizeof name, "capture_%04d-%02d-%02d_%02d-%02d-%02d-%03d.png", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return folder / name;
}

namespace {

// Climbs from the object through its parents, so naming a parent in the layer takes in everything
// beneath it. An empty layer matches nothing.
bool InLayer(const kiln::GameObject& object, const std::vector<const kiln::GameObject*>& layer) {
    for (const kiln::Transform* t = &object.GetTransform(); t != nullptr; t = t->GetParent())
        if (std::find(layer.begin(), layer.end(), &t->GetGameObject()) != layer.end()) return true;
    return false;
}

kiln::CaptureImage RenderOn(kiln::Engine& engine, kiln::Camera& camera, const std::vector<const kiln::GameObject*>& layer,
                            int32_t width, int32_t height, uint8_t background) {
    // The sizes are widened before multiplying, because a product such as 30000 x 30000 x 4 would
    // overflow 32 bits.
    kiln::CaptureImage image{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = background, image.rgba[i + 3] = 255;
    kiln::UISystem& ui = kiln::UISystem::Of(engine);
    // Rebuilds before the draw units are read, and so again for the second render.
    ui.RebuildNow();
    kiln::SoftwareRenderer renderer(image);
    for (const kiln::UISystem::DrawUnit& unit : ui.GetDrawUnits()) {
        // Units without a camera and canvases whose root is not in world space are left out: only
        // world-space content can be viewed through another camera.
        if (unit.camera == nullptr || unit.canvas->GetRootCanvas()->GetRenderMode() != kiln::RenderMode::WorldSpace) continue;
        if (!InLayer(unit.canvas->GetGameObject(), layer)) continue;
        // Redirects a copy, so the unit held by the UI system keeps its own camera.
        kiln::UISystem::DrawUnit through = unit;
        through.camera = &camera;
        renderer.DrawUnit(through);
    }
    return image;
}

}  // namespace

kiln::CaptureImage TransparentCapture::CaptureTransparentScreenshot(kiln::Engine& engine, kiln::Camera& camera,
                                                                    const std::vector<const kiln::GameObject*>& layer, int32_t width,
                                                                    int32_t height, const std::filesystem::path& file, bool saveToFile,
                                                                    const Worker& worker) {
    // Both early returns come before the camera is touched, so there is nothing to restore, and no
    // file is saved.
    if (width <= 0 || height <= 0) return {};
    // The camera draws at the capture's size through a target of its own for the two renders.
    const std::shared_ptr<kiln::RenderTexture> target = camera.GetTargetTexture();
    std::shared_ptr<kiln::RenderTexture> temporary = kiln::RenderTexturePool::Of(engine).GetTemporary(width, height, 24);
    if (!temporary) return {};
    camera.SetTargetTexture(temporary);
    const kiln::CaptureImage onBlack = RenderOn(engine, camera, layer, width, height, 0);
    const kiln::CaptureImage onWhite = RenderOn(engine, camera, layer, width, height, 255);
    // The camera lets go of the temporary target before it returns to the pool, where it may be
    // handed out again. A null earlier target is put back as null.
    camera.SetTargetTexture(target);
    kiln::RenderTexturePool::Of(engine).ReleaseTemporary(temporary);
    kiln::CaptureImage result = Combine(onBlack, onWhite);
    // The save's result is not passed on: the caller gets the picture even when writing fails, and
    // the log tells of the failure.
    if (saveToFile) SavePng(result, file, engine.GetLog(), worker);
    return result;
}

kiln::CaptureImage TransparentCapture::TakeScreenShot(kiln::Engine& engine, kiln::Camera& camera,
                                                      const std::vector<const kiln::GameObject*>& layer, const std::filesystem::path& folder,
                                                      int32_t width, int32_t height, bool saveToFile, const Worker& worker,
                                                      std::filesystem::path* written) {
    const std::filesystem::path file = AutomaticFileName(folder, std::chrono::system_clock::now());
    // Set before the capture and whether or not saving was asked for, so a filled path does not
    // prove that the file exists.
    if (written) *written = file;
    return CaptureTransparentScreenshot(engine, camera, layer, width, height, file, saveToFile, worker);
}

std::shared_ptr<kiln::Texture2D> TextureUtils::GetTextureForColor(kiln::Color colour) {
    std::shared_ptr<kiln::RenderTexture> texture = kiln::RenderTexture::Create({1, 1, kiln::RenderTextureFormat::ARGB32, 0});
    texture->SetPixel(0, 0, kiln::ToColor32(colour));
    return texture;
}

}  // namespace pitlune
