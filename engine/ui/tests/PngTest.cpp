/*
 * Checks PNG decoding from bytes in memory: a small generated picture has to survive the round
 * trip, and input that breaks a limit or the format has to be refused with a matching reason.
 */
#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kiln {
namespace {

std::string EncodedPicture(int width, int height) {
    CaptureImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The pattern runs through the colour channels and wraps at 256, so a shifted or swapped byte
    // shows up as a wrong value.
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 7);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "pitlune-png-test.png";
    EXPECT_TRUE(WritePng(image, file));
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return bytes;
}

// A picture from outside decodes within its bounds and is refused past any of them, by reason,
// before its pixels are allocated; what is not a PNG, or is cut short, is refused too.
TEST(PngTest, APictureFromBytesDecodesWithinItsLimitsAndIsRefusedByReasonPastThem) {
    const std::string bytes = EncodedPicture(40, 30);
    std::string error;
    const std::optional<CaptureImage> decoded = DecodePng(bytes, PngLimits{}, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 40);
    EXPECT_EQ(decoded->height, 30);
    // This is the third channel of pixel 41, the second pixel of the second row at 40 per row.
    // Byte 166 was written as 166 * 7 = 1162, which wraps to 138.
    EXPECT_EQ(decoded->rgba[4 * 41 + 2], static_cast<uint8_t>((4 * 41 + 2) * 7));

    // The limit cases sit just below what the 40 x 30 picture needs: one byte less, a side of 39,
    // and 1199 of its 1200 pixels. The limits not named keep their defaults, so one bound is
    // tested at a time.
    const struct {
        const char* name;
        std::string bytes;
        PngLimits limits;
        const char* reason;
    } refused[] = {
        {"encoded size", bytes, {.maxBytes = bytes.size() - 1}, "byte limit"},
        {"one side", bytes, {.maxSide = 39}, "pixel limit"},
        {"pixels in all", bytes, {.maxPixels = 40 * 30 - 1}, "pixel limit"},
        {"not a PNG", "GIF89a and some more bytes", {}, "not a PNG"},
        {"cut short", bytes.substr(0, bytes.size() / 2), {}, "broken PNG"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Emptied so that a message from the case before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(DecodePng(c.bytes, c.limits, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kiln
