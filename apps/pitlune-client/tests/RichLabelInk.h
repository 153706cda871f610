#pragma once
// What a picture of the screen shows of one rich-text label: the pixels that change when the
// label is hidden, read as runs of inked columns (one per drawn character; glyphs of a bold run
// may touch) and whether the first run is a filled square, as an inline sprite is drawn (a tag
// printed as letters begins with a thin "<").

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Screen.h"
#include "ui/widgets/QuarnTextPro.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace pitlune::client::rendered {

struct RichLabelInk {
    int characters = 0;
    // The first run's box in pixels and how much of it is inked.
    int firstWidth = 0, firstHeight = 0;
    float firstFill = 0.0f;
    bool FirstIsSquare() const {
        return firstWidth >= 4 && firstFill >= 0.9f && std::abs(firstWidth - firstHeight) * 5 <= std::max(firstWidth, firstHeight);
    }
};

inline RichLabelInk ReadRichLabelInk(kiln::HeadlessHost& host, const QuarnTextPro& label) {
    RichLabelInk ink;
    kiln::GameObject& object = const_cast<kiln::GameObject&>(label.GetGameObject());
    const kiln::CaptureImage with = host.Capture();
    object.SetActive(false);
    const kiln::CaptureImage without = host.Capture();
    object.SetActive(true);
    const int width = std::min(with.width, without.width), height = std::min(with.height, without.height);
    const auto changed = [&](int x, int y) {
        const kiln::Color32 a = with.At(x, y), b = without.At(x, y);
        return a.r != b.r || a.g != b.g || a.b != b.b;
    };
    std::vector<bool> columns(static_cast<std::size_t>(std::max(0, width)));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height && !columns[static_cast<std::size_t>(x)]; ++y) columns[static_cast<std::size_t>(x)] = changed(x, y);
    int firstBegin = -1, firstEnd = -1;
    for (int x = 0; x < width; ++x) {
        if (!columns[static_cast<std::size_t>(x)] || (x > 0 && columns[static_cast<std::size_t>(x - 1)])) continue;
        ++ink.characters;
        if (firstBegin >= 0) continue;
        firstBegin = x;
        firstEnd = x;
        while (firstEnd < width && columns[static_cast<std::size_t>(firstEnd)]) ++firstEnd;
    }
    if (firstBegin < 0) return ink;
    int top = height, bottom = -1, inked = 0;
    for (int x = firstBegin; x < firstEnd; ++x)
        for (int y = 0; y < height; ++y)
            if (changed(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++inked;
            }
    ink.firstWidth = firstEnd - firstBegin;
    ink.firstHeight = bottom - top + 1;
    ink.firstFill = static_cast<float>(inked) / static_cast<float>(ink.firstWidth * ink.firstHeight);
    return ink;
}

}  // namespace pitlune::client::rendered
