#pragma once
// PNG files of captured pictures (8-bit RGBA), through libpng.

#include "engine/Screen.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kiln {

// Writes the picture; false with the reason in `error` when it cannot (an empty picture, a
// folder that does not exist, a disk error).
bool WritePng(const CaptureImage& image, const std::filesystem::path& file, std::string* error = nullptr);
// Reads a PNG file as RGBA; empty when the file is missing or not a PNG.
std::optional<CaptureImage> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace kiln
