#pragma once
// Where in the viewport a list puts the item it is told to show: at the top, the centre or the
// bottom (used by the snapping scroller and the recycling scroller).

#include <cstdint>

namespace pitlune {

enum class ScrollSnapAlignment : int32_t { SnapToTop = 0, SnapToCenter = 1, SnapToBottom = 2 };

}  // namespace pitlune
