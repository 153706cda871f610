/*
 * Converts between CaptureImage pixels and PNG data through libpng's simplified png_image
 * interface, with 8-bit RGBA on the memory side in both directions. ReadPng loads the whole file
 * and passes it to DecodePng with bounds that do not bind, so files and in-memory bytes share one
 * decoding path. Failures come back as false or an empty optional, with the reason stored when the
 * caller gave an error pointer.
 */
#include "engine/ui/Png.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kiln {

bool WritePng(const CaptureImage& image, const std::filesystem::path& file, std::string* error) {
    // libpng gets a bare pointer and trusts the dimensions, so a short buffer would be read past
    // its end. A 2 by 3 picture must hold exactly 24 bytes; widening before the multiplication
    // keeps large sides from overflowing int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        if (error != nullptr) *error = "the picture is empty";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The zero row stride means tightly packed rows, top row first.
    const int ok = png_image_write_to_file(&png, file.string().c_str(), 0, image.rgba.data(), 0, nullptr);
    if (ok == 0) {
        if (error != nullptr) *error = std::string("cannot write ") + file.string() + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

std::optional<CaptureImage> ReadPng(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    // A stream that failed to open yields an empty string here, so the open check can follow the
    // read.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || (in.bad())) {
        if (error != nullptr) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    // The program's own pictures: no bound but the format's.
    const PngLimits unbounded{.maxBytes = bytes.size(), .maxSide = UINT32_MAX, .maxPixels = UINT64_MAX};
    std::string why;
    std::optional<CaptureImage> image = DecodePng(bytes, unbounded, &why);
    if (!image && error != nullptr) *error = "cannot decode " + file.string() + ": " + why;
    return image;
}

std::optional<CaptureImage> DecodePng(std::string_view bytes, const PngLimits& limits, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<CaptureImage> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() > limits.maxBytes) return fail("image over the byte limit");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // This step parses only the header, which gives the dimensions to check before pixel memory is
    // allocated.
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        png_image_free(&png);
        return fail("not a PNG image");
    }
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 and pass the limit.
    if (png.width == 0 || png.height == 0 || png.width > limits.maxSide || png.height > limits.maxSide ||
        static_cast<uint64_t>(png.width) * png.height > limits.maxPixels) {
        png_image_free(&png);
        return fail("image over the pixel limit");
    }
    // Beginning the read filled in the file's own format; replacing it requests conversion to
    // RGBA. It must precede PNG_IMAGE_SIZE, which computes the buffer size from the format.
    png.format = PNG_FORMAT_RGBA;
    CaptureImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        std::string why = png.message;
        png_image_free(&png);
        return fail("broken PNG image: " + why);
    }
    return image;
}

}  // namespace kiln
