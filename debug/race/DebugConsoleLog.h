#pragma once
// The console log over the game: the widget of ConsoleLog.h drawn in the corner of the screen
// (the three counts, and the warning and error lines as they pop up and fade), and the
// "Console Log" page that switches the drawing on and off, shows the counts and clears them.
// The widget counts from the moment it is enabled, shown or not.

#include "debug/meta/panel/DebugGui.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/race/ConsoleLog.h"

namespace pitlune {

// Whether the widget has anything to draw this frame (a line on screen or the fade of one).
bool ConsoleLogWantsDrawing(ConsoleLogWidget& widget);
// The counts at the top left under the panel's open button, and below them, oldest first, the
// lines on screen, each on its message colour, faded by the line's and the widget's alpha.
void DrawConsoleLog(DebugGui& gui, ConsoleLogWidget& widget, float width, float height);

class DebugConsoleLog final : public DebugSectionBehaviour {
public:
    static constexpr const char* k_showCaption = "Show Console Log";
    static constexpr const char* k_hideCaption = "Hide Console Log";

    // `shown` is the composition's switch the corner drawing reads.
    DebugConsoleLog(DebugGui& gui, ConsoleLogWidget& widget, bool& shown);

protected:
    void draw() override;

private:
    ConsoleLogWidget& m_widget;
    bool& m_shown;
};

}  // namespace pitlune
