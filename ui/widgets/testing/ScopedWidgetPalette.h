#pragma once
// Test support: the widgets read a palette of the test's own for a while. The widget services as
// they were come back when the scope ends, or earlier with Restore.
//
//     Palette palette;
//     palette.PlayerFrames.push_back(...);
//     ScopedWidgetPalette withPalette(palette);  // WidgetServices::GamePalette() is &palette

#include "ui/widgets/Palette.h"
#include "ui/widgets/WidgetServices.h"

#include <utility>

namespace pitlune {

class ScopedWidgetPalette {
public:
    explicit ScopedWidgetPalette(Palette& palette) : m_before(WidgetServices::Current()) {
        WidgetServices withPalette = m_before;
        withPalette.palette = [&palette] { return &palette; };
        WidgetServices::Install(std::move(withPalette));
    }
    ~ScopedWidgetPalette() { Restore(); }
    ScopedWidgetPalette(const ScopedWidgetPalette&) = delete;
    ScopedWidgetPalette& operator=(const ScopedWidgetPalette&) = delete;

    // The services as they were before the scope, from now on.
    void Restore() { WidgetServices::Install(m_before); }

private:
    WidgetServices m_before;
};

}  // namespace pitlune
