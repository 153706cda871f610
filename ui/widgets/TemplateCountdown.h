#pragma once
// Rich-text labels for code-built templates: a white rich-text label for texts that carry tags
// (bold counts, inline sprites), and a countdown on one. The plain label draws tags as written.
// The countdown timer's formats space their numbers with the rich-text monospace tag
// (TimeFormatExtensions). Both labels let taps through and show their text as set.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/widgets/CountdownTimer.h"

#include <string>

namespace pitlune {
class QuarnTextPro;
}

namespace pitlune::template_boxes {

// The label sits where the plain labels do (top left, the plain label's font size).
QuarnTextPro& RichWhiteLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);
CountdownTimer& CountdownLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);

}  // namespace pitlune::template_boxes
