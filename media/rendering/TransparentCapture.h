#pragma once
// A picture with a transparent background from two renders of the same view, one on black and
// one on white: a pixel's opacity is how little the background shows through. Used for the
// showroom car's livery images, optionally saved as PNG files. CaptureTransparentScreenshot
// renders a camera's view of the capture's layer (the objects given: the engine's objects carry
// no layer of their own) twice and combines the two; TakeScreenShot names the file from the
// local time when asked to. TextureUtils makes the one-pixel textures of a colour.

#include "engine/Math.h"
#include "engine/Screen.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Camera;
class Engine;
class EngineLog;
class GameObject;
class Texture2D;
}  // namespace kiln

namespace pitlune {

struct TransparentPixel {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct TransparentCapture {
    // alpha = black's red - white's red + 1, clamped to [0, 1]; colour = on-black / alpha
    // (black when alpha is below 0.01), clamped to [0, 1].
    static TransparentPixel Recover(kiln::Color onBlack, kiln::Color onWhite);
    // The two renders must have the same size; an empty picture otherwise.
    static kiln::CaptureImage Combine(const kiln::CaptureImage& onBlack, const kiln::CaptureImage& onWhite);

    // Encodes and replaces the file durably (never a half file); a failure is logged as an error
    // and returned. With a worker, the write runs there and only the log (which must outlive the
    // job) reports the outcome.
    using Worker = std::function<void(std::function<void()>)>;
    static bool SavePng(const kiln::CaptureImage& image, const std::filesystem::path& file, kiln::EngineLog& log,
                        const Worker& worker = {});

    // The automatic file name: "{folder}/capture_{yyyy-MM-dd_HH-mm-ss-fff}.png" in local time
    // (two captures in one millisecond share it; the second overwrites the first).
    static std::filesystem::path AutomaticFileName(const std::filesystem::path& folder, std::chrono::system_clock::time_point now);
    // The camera's view of the layer's objects (their world-space canvases, the objects' children
    // included) on black and on white, combined; saved (the folder made first) when asked, through
    // the worker when one is given. The camera's own target and clear colour are left as they were.
    static kiln::CaptureImage CaptureTransparentScreenshot(kiln::Engine& engine, kiln::Camera& camera,
                                                           const std::vector<const kiln::GameObject*>& layer, int32_t width,
                                                           int32_t height, const std::filesystem::path& file, bool saveToFile,
                                                           const Worker& worker = {});
    // The capture into the automatically named file of the folder.
    static kiln::CaptureImage TakeScreenShot(kiln::Engine& engine, kiln::Camera& camera,
                                             const std::vector<const kiln::GameObject*>& layer, const std::filesystem::path& folder,
                                             int32_t width, int32_t height, bool saveToFile, const Worker& worker = {},
                                             std::filesystem::path* written = nullptr);
};

struct TextureUtils {
    // A new 1 x 1 texture of the colour.
    static std::shared_ptr<kiln::Texture2D> GetTextureForColor(kiln::Color colour);
};

}  // namespace pitlune
