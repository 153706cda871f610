#pragma once
// The device screen as the host sets it: its size in pixels, the safe area (the part not
// covered by notches and rounded corners, in pixels from the lower-left corner) and the
// density. The UI layer lays out its overlay canvases on it.

#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

class Screen {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The safe area; the whole screen unless the host set one.
    Rect GetSafeArea() const { return m_safeArea; }
    float GetDpi() const { return m_dpi; }
    // Moves on with every change, so layouts that depend on the screen know to redo their work.
    uint64_t GetVersion() const { return m_version; }

    // Set by the host. Sizes below 1 fail with ArgumentOutOfRangeException; the safe area
    // resets to the whole screen.
    void SetSize(int width, int height);
    // Clipped to the screen.
    void SetSafeArea(Rect area);
    void SetDpi(float dpi) { m_dpi = dpi; ++m_version; }

private:
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    Rect m_safeArea{0, 0, static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
    float m_dpi = 326.0f;
    uint64_t m_version = 1;
};

// An image the engine drew: RGBA, 8 bits a channel, rows from the top.
struct CaptureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color32 At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
};

}  // namespace kiln
