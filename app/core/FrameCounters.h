#pragma once
// The frame-rate counters and the memory read-out of the diagnostics pages: the window of the
// last 30 per-frame rates whose minimum and maximum the analytics collector reports (in every
// build: the diagnostics singleton of app/game ticks it each frame), the corner read-out's geometry and fade, and the
// heap label.

#include <cstdint>
#include <array>
#include <cstddef>
#include <string>

namespace pitlune {

class FPSCounter {
public:
    static constexpr size_t m_maxBuffer = 30;

    // One frame: the sample is 1 / the unscaled frame time, rounded, ties to even.
    void Tick(double unscaledDeltaTime);
    void Reset() { MinSinceLastReset = MaxSinceLastReset = 0; }

    int32_t MinSinceLastReset = 0;
    int32_t MaxSinceLastReset = 0;
    bool IsShowing = false;

private:
    // The last m_maxBuffer samples, a ring from m_windowStart (kept in place: ticked every frame).
    std::array<double, m_maxBuffer> m_window{};
    std::size_t m_windowStart = 0, m_windowSize = 0;
};

struct FpsReadoutRect {
    int32_t fontSize = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

class QuarnFPSCounter {
public:
    enum class CornerAnchor : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    CornerAnchor m_anchor = CornerAnchor::TopRight;
    float m_timeWindow = 1.0f;
    float m_startTime = 3.0f;
    float m_fadeIn = 0.5f;
    bool m_background = false;
    float m_scale = 1.0f;

    // One GUI pass at unscaled time `time`; false while nothing is drawn yet.
    bool Pass(double time, double unscaledDeltaTime);
    double Opacity() const { return m_opacity; }
    const std::string& Text() const { return m_fps; }
    FpsReadoutRect Geometry(double screenWidth, double screenHeight) const;

private:
    double m_fpsCounter = 0;
    int32_t m_count = 0;
    double m_nextUpdate = 0;
    double m_opacity = 0;
    std::string m_fps;
};

// "Used Memory: ..." for a heap of n bytes, counted in 64 bits so heaps past 2 GiB read right.
std::string FormatUsedMemory(uint64_t bytes);
// The heap in use now (the C allocator's figure).
uint64_t HeapBytesInUse();
// "Measure": times 100 heap trims after one, in milliseconds each.
double MeasureBaseCollectMilliseconds();

}  // namespace pitlune
