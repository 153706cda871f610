#include "media/rendering/TransparentCapture.h"

#include "base/DurableFile.h"
#include "engine/Log.h"
#include "engine/ui/PngEncode.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

namespace pitlune {
namespace {

float Unit(uint8_t v) { return static_cast<float>(v) / 255.0f; }
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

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
    const float alpha = std::clamp(onBlack.r - onWhite.r + 1.0f, 0.0f, 1.0f);
    if (std::fabs(alpha) < 0.01f) return {0.0f, 0.0f, 0.0f, alpha};
    return {std::clamp(onBlack.r / alpha, 0.0f, 1.0f), std::clamp(onBlack.g / alpha, 0.0f, 1.0f),
            std::clamp(onBlack.b / alpha, 0.0f, 1.0f), alpha};
}

kiln::CaptureImage TransparentCapture::Combine(const kiln::CaptureImage& onBlack, const kiln::CaptureImage& onWhite) {
    if (onBlack.width != onWhite.width || onBlack.height != onWhite.height || onBlack.rgba.size() != onWhite.rgba.size()) return {};
    kiln::CaptureImage result{onBlack.width, onBlack.height, std::vector<uint8_t>(onBlack.rgba.size())};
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
    auto shared = std::make_shared<std::string>(std::move(*bytes));
    worker([shared, file, &log] { WriteLogged(*shared, file, log); });
    return true;
}

}  // namespace pitlune
