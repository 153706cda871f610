#pragma once
// How the platform core asks the engine for pictures of the screen. The screenshot task asks
// at the end of a frame for the screen to be written as a PNG file; the engine's capturer draws
// it at once and writes it on the core's worker (a temporary name, then a rename, so the file
// only ever appears whole). Tests put in a capturer that delays or drops the file.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Screen.h"

namespace pitlune::core {

class ScreenCapturer {
public:
    virtual ~ScreenCapturer() = default;
    // Main thread, at the end of a frame. The file appears later, or never when the capture
    // fails. `superSize` scales the picture by a whole factor (1: the screen's resolution).
    virtual void CaptureScreenshot(const std::filesystem::path& file, int32_t superSize) = 0;
    // The screen's pixels now (main thread, at the end of a frame).
    virtual kiln::CaptureImage ReadScreenPixels() = 0;
};

// Draws the current engine's screen (Engine::Capture).
class EngineScreenCapturer final : public ScreenCapturer {
public:
    void CaptureScreenshot(const std::filesystem::path& file, int32_t superSize) override;
    kiln::CaptureImage ReadScreenPixels() override;
};

}  // namespace pitlune::core
