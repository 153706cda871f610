#pragma once
// The image work behind the platform core's screenshots, as plain functions that run on any
// thread: they return their log lines instead of writing them, so the core writes them on the
// main thread in order.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ScreenshotTexture.h"

namespace pitlune::core {

struct ImageLogLine {
    std::string text;
    bool error = false;
};

struct RestrictOutcome {
    int64_t size = 0;
    std::vector<ImageLogLine> lines;
};

// Reads a size until two readings in a row agree (the file may still be being written): at
// most `maxReadings` readings `pause` apart; the last reading when none agree. A failed
// reading (none) ends the wait with none.
std::optional<int64_t> SettledFileSize(const std::function<std::optional<int64_t>()>& read,
                                       const std::function<void()>& pause, int32_t maxReadings = 5);

// Halves an image file when it is larger than the limit (one halving, whatever the result).
RestrictOutcome RestrictImageFile(const std::filesystem::path& path, int64_t maxBytes);

// Half the size: from mipmap level 1 when there is a chain, otherwise bilinear samples.
std::unique_ptr<ScreenshotTexture> Downsample(const ScreenshotTexture& source, std::vector<ImageLogLine>& lines);

// "shot.png" in a folder whose last "shot*.png" is "shot0003.png": "shot0004.png"; with none
// (or no number in its name), "shot0001.png".
std::string NumberedFileName(const std::filesystem::path& folder, const std::string& fileName);

}  // namespace pitlune::core
