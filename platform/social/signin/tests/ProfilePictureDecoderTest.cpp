/*
 * Encodes small pictures with libpng and libjpeg in memory and checks what the decoder makes of
 * them. Both encoders draw the same red-cornered picture, so one set of byte checks covers
 * orientation and channel order for either format. The second test feeds pictures that break a
 * limit or are not complete PNG or JPEG data and expects a null texture.
 */
#include "platform/social/signin/ProfilePictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace pitlune::QuarnSocial {
namespace {

// A picture red in its top-left 16 x 16 block (whole JPEG blocks) and blue elsewhere.
std::vector<uint8_t> Pixels(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            const bool red = x < 16 && y < 16;
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    }
    return rgba;
}

std::string Png(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> rgba = Pixels(width, height);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes into a buffer
    // of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
    // The second call stores the bytes really written in size, so the string is cut to the picture
    // itself.
    bytes.resize(size);
    return bytes;
}

std::string Jpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    // This libjpeg-turbo colour space takes the four-byte pixels as they are and ignores the
    // fourth byte, so both encoders can share Pixels.
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> rgba = Pixels(width, height);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgba.data() + static_cast<size_t>(info.next_scanline) * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated this buffer with malloc and leaves it to the caller, after the bytes
    // are copied out.
    std::free(out);
    return bytes;
}

TEST(ProfilePictureDecoderTest, PngAndJpegBecomeTexturesWithTheTopRowLast) {
    for (const auto& [what, bytes, side] : {std::tuple{"png", Png(64, 64), 64}, std::tuple{"jpeg", Jpeg(128, 128), 128}}) {
        const auto texture = DecodeProfilePicture(bytes);
        ASSERT_TRUE(texture) << what;
        EXPECT_EQ(texture->width(), side);
        EXPECT_EQ(texture->height(), side);
        const auto& raw = texture->GetRawTextureData();
        // For side 64 this is 63 * 64 * 4 = 16128, the first byte of the last stored row. The
        // bytes of a pixel run alpha, red, green, blue, so raw[3] is the blue of the very first
        // pixel.
        const size_t topLeft = static_cast<size_t>(side - 1) * side * 4;  // rows from the bottom
        EXPECT_EQ(raw[topLeft], 255) << what << ": opaque";
        // JPEG is lossy, so colours are compared with a threshold; alpha is not stored in a JPEG
        // and must be exactly 255.
        EXPECT_GT(raw[topLeft + 1], 200) << what << ": red";
        EXPECT_GT(raw[3], 200) << what << ": the bottom row is blue";
    }
}

TEST(ProfilePictureDecoderTest, OversizeForeignAndCorruptPicturesGiveNone) {
    const std::string png = Png(8, 8);
    std::string padded = png;
    // Still an 8 x 8 picture by its header, so the byte count is what goes past the limit, by one.
    padded.resize(ProfilePictureLimits::k_maxBytes + 1, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"wider than 1024", Png(1025, 1)},
        {"taller than 1024", Jpeg(1, 1025)},
        {"over 2 MiB", padded},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"a gif", "GIF89a\x01\x00\x01\x00"},
        {"empty", ""},
        {"jpeg marker only", "\xFF\xD8\xFF"},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(DecodeProfilePicture(bytes)) << what;
    EXPECT_TRUE(DecodeProfilePicture(Png(1024, 1024))) << "the limit itself is allowed";
}

}  // namespace
}  // namespace pitlune::QuarnSocial
