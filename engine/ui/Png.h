#pragma once
// PNG files of captured pictures (8-bit RGBA), through libpng.

#include "engine/Screen.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

// Writes the picture; false with the reason in `error` when it cannot (an empty picture, a
// folder that does not exist, a disk error).
bool WritePng(const CaptureImage& image, const std::filesystem::path& file, std::string* error = nullptr);
// Reads a PNG file as RGBA; empty when the file is missing or not a PNG.
std::optional<CaptureImage> ReadPng(const std::filesystem::path& file, std::string* error = nullptr);

// The bounds of a PNG decoded from bytes that came from outside (a download, a picture the
// player picked): the encoded size, each side, and the pixels in all.
struct PngLimits {
    std::size_t maxBytes = 16u * 1024u * 1024u;
    uint32_t maxSide = 16384;
    uint64_t maxPixels = 64ull * 1024ull * 1024ull;
};

// Decodes a PNG held in memory as RGBA, top row first. Nothing, with the reason in `error`, for
// bytes that are not a PNG, a picture past a limit (refused before any pixel memory is taken) or
// a broken one.
std::optional<CaptureImage> DecodePng(std::string_view bytes, const PngLimits& limits, std::string* error = nullptr);

}  // namespace kiln
