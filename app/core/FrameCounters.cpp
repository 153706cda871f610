/*
 * Turns frame times into rate statistics and an on-screen label, and reads the C heap's size and
 * trim cost. FPSCounter keeps a ring of rounded rates and folds the whole window into its minimum
 * and maximum on each tick. QuarnFPSCounter averages rates between text updates, and its Geometry
 * depends on the scale, the anchor and the screen size alone.
 */
#include "app/core/FrameCounters.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pitlune {

namespace {
int32_t RoundEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }
}  // namespace

void FPSCounter::Tick(double unscaledDeltaTime) {
    // A frame of 0.016 s gives 62.5, which rounds to 62; a zero or negative time counts as rate 0.
    const double sample = unscaledDeltaTime > 0 ? std::nearbyint(1.0 / unscaledDeltaTime) : 0.0;
    // Zero means "not set": without this seed, std::min below would hold the minimum at 0.
    if (MinSinceLastReset == 0) MinSinceLastReset = RoundEven(sample);
    if (m_windowSize < m_maxBuffer) {
        m_window[(m_windowStart + m_windowSize++) % m_maxBuffer] = sample;
    } else {
        m_window[m_windowStart] = sample;
        m_windowStart = (m_windowStart + 1) % m_maxBuffer;
    }
    // The whole window is folded in again, so after Reset the extremes still cover up to 29
    // earlier samples.
    for (std::size_t i = 0; i < m_windowSize; ++i) {
        const double value = m_window[(m_windowStart + i) % m_maxBuffer];
        MinSinceLastReset = std::min(RoundEven(value), MinSinceLastReset);
        MaxSinceLastReset = std::max(RoundEven(value), MaxSinceLastReset);
    }
}

bool QuarnFPSCounter::Pass(double time, double unscaledDeltaTime) {
    if (time <= m_startTime) return false;
    m_opacity = std::clamp((time - m_startTime) / m_fadeIn, 0.0, 1.0);
    // The pass that publishes adds no sample. Rates of 50 and 55 average 52.5 and show as "53".
    if (time > m_nextUpdate && m_count > 0) {
        m_nextUpdate = time + m_timeWindow;
        m_fps = fmt::format("{}", static_cast<int32_t>(std::ceil(std::clamp(m_fpsCounter / m_count, 0.0, 60.0))));
        m_fpsCounter = 0;
        m_count = 0;
    } else if (unscaledDeltaTime > 0) {
        m_fpsCounter += 1.0 / unscaledDeltaTime;
        ++m_count;
    }
    return true;
}

FpsReadoutRect QuarnFPSCounter::Geometry(double screenWidth, double screenHeight) const {
    const double s = m_scale * std::min(screenWidth, screenHeight);
    FpsReadoutRect rect;
    // On a 1920x1080 screen at scale 1, s is 1080: 50.625 rounds to font size 51 and the width is
    // 230.04.
    rect.fontSize = RoundEven(s * 3.0 / 64.0);
    const double margin = s * 0.013;
    rect.width = s * 0.213;
    rect.height = s * 0.075;
    const bool right = m_anchor == CornerAnchor::TopRight || m_anchor == CornerAnchor::BottomRight;
    const bool bottom = m_anchor == CornerAnchor::BottomLeft || m_anchor == CornerAnchor::BottomRight;
    rect.x = right ? screenWidth - rect.width - margin : margin;
    rect.y = bottom ? screenHeight - rect.height - margin : margin;
    return rect;
}

std::string FormatUsedMemory(uint64_t bytes) {
    if (bytes < 1024) return fmt::format("Used Memory: {:04}B", bytes);
    if (bytes < 1048576) return fmt::format("Used Memory: {:04}KB", bytes / 1024);
    // Whole kilobytes are taken first: 1572864 bytes are 1536 KB, shown as "1.50MB".
    return fmt::format("Used Memory: {:.2f}MB", static_cast<double>(bytes / 1024) / 1024.0);
}

uint64_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Blocks the allocator maps directly are counted apart from the arena's, so both figures are
    // added.
    return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}

double MeasureBaseCollectMilliseconds() {
    // This untimed trim releases what is free already, so the timed ones measure the repeated
    // cost.
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) malloc_trim(0);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / 100.0;
}

}  // namespace pitlune
