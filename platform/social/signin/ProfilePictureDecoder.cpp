/*
 * Turns the bytes of a picture reply into an engine texture, or into null when they are refused.
 * DecodeProfilePicture checks the length and picks a decoder by the leading bytes. Both decoders
 * produce RGBA rows from the top, which ToTexture reorders and flips for the engine.
 */
#include "platform/social/signin/ProfilePictureDecoder.h"

#include "engine/ui/Png.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace pitlune::QuarnSocial {
namespace {

bool SizeAllowed(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= ProfilePictureLimits::k_maxSide && height <= ProfilePictureLimits::k_maxSide;
}

// RGBA rows from the top into the texture's ARGB rows from the bottom.
std::shared_ptr<kiln::Texture2D> ToTexture(const std::vector<uint8_t>& rgba, int32_t width, int32_t height) {
    auto texture = std::make_shared<kiln::Texture2D>(width, height);
    std::vector<uint8_t>& raw = texture->RawTextureData();
    // Row y goes to row height - 1 - y: in a picture three rows high, row 0 lands in row 2.
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(y) * width * 4;
        uint8_t* to = raw.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        for (int32_t x = 0; x < width; ++x, from += 4, to += 4) {
            // Alpha moves to the front: the bytes 10, 20, 30, 255 become 255, 10, 20, 30.
            to[0] = from[3];
            to[1] = from[0];
            to[2] = from[1];
            to[3] = from[2];
        }
    }
    return texture;
}

std::shared_ptr<kiln::Texture2D> DecodePng(std::string_view bytes) {
    kiln::PngLimits limits;
    limits.maxSide = ProfilePictureLimits::k_maxSide;
    const std::optional<kiln::CaptureImage> image = kiln::DecodePng(bytes, limits);
    if (!image) return nullptr;
    return ToTexture(image->rgba, image->width, image->height);
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and OnJpegError
// casts that to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own handler ends the process, and a replacement must not return to the library, hence
// the jump.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Replaces the default, which prints to standard error.
void OnJpegMessage(j_common_ptr) {}

// Kept apart from the objects with destructors: the error path jumps back into this frame.
bool ReadJpeg(std::string_view bytes, std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.output_message = OnJpegMessage;
    // The jump target must be set before the first libjpeg call that can fail. A later error
    // arrives here with a nonzero result, and the decoder's memory is released.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // The size is known from the header, before pixels are decoded, so the buffer below stays
    // within 1024 * 1024 * 4 bytes, or 4 MiB.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after the header is read, which fills in a default, and before decompression starts.
    // This libjpeg-turbo format gives opaque alpha.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = static_cast<int32_t>(info.output_width);
    height = static_cast<int32_t>(info.output_height);
    // The vector belongs to the caller, so a jump out of the row loop does not skip its
    // destructor.
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // jpeg_read_scanlines moves output_scanline on itself, so the loop needs no step.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgba.data() + static_cast<size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::shared_ptr<kiln::Texture2D> DecodeJpeg(std::string_view bytes) {
    std::vector<uint8_t> rgba;
    int32_t width = 0;
    int32_t height = 0;
    if (!ReadJpeg(bytes, rgba, width, height)) return nullptr;
    return ToTexture(rgba, width, height);
}

}  // namespace

std::shared_ptr<kiln::Texture2D> DecodeProfilePicture(std::string_view bytes) {
    if (bytes.size() > ProfilePictureLimits::k_maxBytes) return nullptr;
    static constexpr unsigned char k_png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof k_png && std::memcmp(bytes.data(), k_png, sizeof k_png) == 0) return DecodePng(bytes);
    // The casts matter where char is signed: 0xFF would otherwise compare as -1 and not match.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return DecodeJpeg(bytes);
    return nullptr;
}

}  // namespace pitlune::QuarnSocial
