#pragma once
// A countdown for code-built templates: a white rich-text label with the countdown timer on it.
// The timer's formats space their numbers with the rich-text monospace tag (TimeFormatExtensions),
// which only the rich-text label reads: on the plain label the tags would be drawn as written.
// The label lets taps through and shows its text as set (the timer fills it).

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/widgets/CountdownTimer.h"

#include <string>

namespace pitlune::template_boxes {

// The countdown's label sits where the plain labels do (top left, the plain label's font size).
CountdownTimer& CountdownLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);

}  // namespace pitlune::template_boxes
