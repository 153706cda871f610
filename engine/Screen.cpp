/*
 * Sets the screen's size and safe area, keeping the area within the screen and raising the version
 * after each accepted change.
 */
#include "engine/Screen.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace kiln {

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        throw base::ArgumentOutOfRangeException("width", "The screen must be at least one pixel each way.");
    }
    m_width = width;
    m_height = height;
    m_safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    ++m_version;
}

void Screen::SetSafeArea(Rect area) {
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float xMin = std::clamp(area.xMin(), 0.0f, w);
    const float yMin = std::clamp(area.yMin(), 0.0f, h);
    // The upper edges are clamped from the lower ones, so an area outside becomes empty, not
    // inverted: x 120 to 150 on a width of 100 gives 100 to 100.
    const float xMax = std::clamp(area.xMax(), xMin, w);
    const float yMax = std::clamp(area.yMax(), yMin, h);
    m_safeArea = Rect::MinMax(xMin, yMin, xMax, yMax);
    ++m_version;
}

}  // namespace kiln
