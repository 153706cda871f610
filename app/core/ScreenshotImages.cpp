#include "app/core/ScreenshotImages.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "base/DurableFile.h"

namespace pitlune::core {

namespace {

std::optional<int64_t> FileSize(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return static_cast<int64_t>(size);
}

std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string Size(const ScreenshotTexture& texture) {
    return std::to_string(texture.width()) + "x" + std::to_string(texture.height());
}

}  // namespace

std::optional<int64_t> SettledFileSize(const std::function<std::optional<int64_t>()>& read,
                                       const std::function<void()>& pause, int32_t maxReadings) {
    std::optional<int64_t> last = read();
    for (int32_t reading = 1; reading < maxReadings && last; ++reading) {
        pause();
        const std::optional<int64_t> next = read();
        if (next == last) break;
        last = next;
    }
    return last;
}

RestrictOutcome RestrictImageFile(const std::filesystem::path& path, int64_t maxBytes) {
    RestrictOutcome outcome;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        outcome.lines.push_back({"Image file not found at " + path.string(), true});
        return outcome;
    }
    const std::optional<int64_t> size = SettledFileSize([&] { return FileSize(path); },
                                                        [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    if (!size) {
        outcome.lines.push_back({"Image file not found at " + path.string(), true});
        return outcome;
    }
    outcome.size = *size;
    if (*size <= maxBytes) return outcome;

    ScreenshotTexture original(0, 0, ScreenshotTexture::Format::ARGB32, true);
    const std::optional<std::string> bytes = ReadBytes(path);
    // A file that is not a picture is left as it is (halving nothing would overwrite it).
    if (!bytes || !original.LoadImage(*bytes)) {
        outcome.lines.push_back({"QuarnCore: " + path.string() + " is not a readable PNG image; left unchanged", true});
        return outcome;
    }
    outcome.lines.push_back({"QuarnCore: resampling " + Size(original) + " image as file size too big (" +
                             std::to_string(*size) + ")"});
    const std::unique_ptr<ScreenshotTexture> half = Downsample(original, outcome.lines);
    const std::string png = half->EncodeToPNG();
    try {
        if (png.empty()) throw std::runtime_error("cannot encode");
        base::WriteFileDurably(path, png);
    } catch (const std::exception& e) {
        outcome.lines.push_back({"QuarnCore: could not write the resampled image " + path.string() + ": " + e.what(), true});
        return outcome;
    }
    outcome.size = static_cast<int64_t>(png.size());
    outcome.lines.push_back({"QuarnCore: image resampled to " + Size(*half) + ", file size now " + std::to_string(outcome.size)});
    return outcome;
}

std::unique_ptr<ScreenshotTexture> Downsample(const ScreenshotTexture& source, std::vector<ImageLogLine>& lines) {
    const int32_t width = source.width() / 2;
    const int32_t height = source.height() / 2;
    auto half = std::make_unique<ScreenshotTexture>(width, height, ScreenshotTexture::Format::ARGB32, false);
    if (source.mipmapCount() > 1) {
        lines.push_back({"QuarnCore: downsampling using mipmap"});
        if (source.LevelWidth(1) == width && source.LevelHeight(1) == height) {
            half->SetPixels(source.LevelPixels(1));
        } else {
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) half->SetPixel(x, y, source.GetPixel(x, y, 1));
            }
        }
    } else {
        lines.push_back({"QuarnCore: downsampling pixel data"});
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                half->SetPixel(x, y, source.GetPixelBilinear(static_cast<float>(x) / static_cast<float>(width),
                                                             static_cast<float>(y) / static_cast<float>(height)));
            }
        }
    }
    half->Apply();
    return half;
}

std::string NumberedFileName(const std::filesystem::path& folder, const std::string& fileName) {
    const std::filesystem::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    std::vector<std::string> matches;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() >= stem.size() + extension.size() && file.starts_with(stem) && file.ends_with(extension)) {
            matches.push_back(file);
        }
    }
    int64_t number = 1;
    if (!matches.empty()) {
        std::sort(matches.begin(), matches.end());
        std::string digits;
        for (const char c : matches.back()) {
            if (c >= '0' && c <= '9') digits += c;
        }
        int32_t value = 0;
        const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (!digits.empty() && failure == std::errc() && end == digits.data() + digits.size() && value < INT32_MAX) {
            number = static_cast<int64_t>(value) + 1;
        }
    }
    std::string text = std::to_string(number);
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    return stem + text + extension;
}

}  // namespace pitlune::core
