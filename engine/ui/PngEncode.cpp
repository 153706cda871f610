/*
 * Encodes a picture to PNG in memory by running libpng twice over the same pixels: once without a
 * buffer to learn the size, then again into a string of that size.
 */
#include "engine/ui/PngEncode.h"

#include <png.h>

#include <cstring>

namespace kiln {

std::optional<std::string> EncodePng(const CaptureImage& image, std::string* error) {
    // The buffer must match the dimensions exactly, since libpng reads as many bytes as they
    // imply.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        if (error != nullptr) *error = "the picture is empty";
        return std::nullopt;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr) == 0) {
        if (error != nullptr) *error = std::string("cannot encode PNG: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    // The size is both input and output of the second call: it passes the capacity in and returns
    // the bytes written, to which the string is then cut.
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr) == 0) {
        if (error != nullptr) *error = std::string("cannot encode PNG: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace kiln
