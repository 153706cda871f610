#pragma once
// Software pictures of the economy screens for captures: fixed layouts drawn as filled boxes in
// the looks' colours, so a capture can be read back by position. The crate slots and opening,
// the club league list and inbox hub, and the milestone tracks' captures draw with it.

#include "engine/Screen.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace pitlune::capture {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb k_background{18, 22, 30};
inline constexpr Rgb k_panel{40, 46, 58};

kiln::CaptureImage Blank(int width, int height, Rgb colour = k_background);
void Fill(kiln::CaptureImage& image, int x0, int y0, int w, int h, Rgb colour);
Rgb PixelAt(const kiln::CaptureImage& image, int x, int y);
bool WritePng(const kiln::CaptureImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace pitlune::capture
