#pragma once
// The axis a scroll view moves along: the snapping scroller's list, the nested drag hand-over's
// inner view and the tooltip overlay's placement (above/below for Vertical, right/left for
// Horizontal) all use this one enum, with these values in designer data.

#include <cstdint>

namespace pitlune {

enum class ScrollRectAlignment : int32_t { Horizontal = 0, Vertical = 1 };

}  // namespace pitlune
