#pragma once
// A picture with a transparent background from two renders of the same view, one on black and
// one on white: a pixel's opacity is how little the background shows through. Used for the
// showroom car's livery images, optionally saved as PNG files.

#include "engine/Screen.h"

#include <filesystem>
#include <functional>

namespace kiln {
class EngineLog;
}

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
};

}  // namespace pitlune
