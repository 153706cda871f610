/*
 * Paints solid boxes into an image stored row by row with four bytes a pixel, and reads pixels
 * back or writes the image out as PNG.
 */
#include "ui/widgets/EconomyCapture.h"

#include "engine/ui/Png.h"

#include <algorithm>

namespace pitlune::capture {

kiln::CaptureImage Blank(int width, int height, Rgb colour) {
    kiln::CaptureImage image;
    image.width = width;
    image.height = height;
    // Widened before multiplying, so a large picture does not overflow int.
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    Fill(image, 0, 0, width, height, colour);
    return image;
}

// The box is clipped to the image: x0 of -5 with w of 10 paints columns 0 to 4. A zero or negative
// size paints nothing. Painted pixels are fully opaque.
void Fill(kiln::CaptureImage& image, int x0, int y0, int w, int h, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
            image.rgba[at] = colour.r;
            image.rgba[at + 1] = colour.g;
            image.rgba[at + 2] = colour.b;
            image.rgba[at + 3] = 255;
        }
    }
}

Rgb PixelAt(const kiln::CaptureImage& image, int x, int y) {
    const auto c = image.At(x, y);
    return {c.r, c.g, c.b};
}

bool WritePng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error) {
    return kiln::WritePng(image, file, &error);
}

}  // namespace pitlune::capture
