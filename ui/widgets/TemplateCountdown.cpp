/*
 * Builds a white rich-text label from a box and, on the same object, a countdown timer.
 */
#include "ui/widgets/TemplateCountdown.h"

#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune::template_boxes {

QuarnTextPro& RichWhiteLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    QuarnTextPro& text = Box(parent, name, anchors).AddComponent<QuarnTextPro>();
    text.SetColor(kiln::Color::White());
    text.SetRaycastTarget(false);
    text.SetNoLocalisationNeeded(true);
    // A temporary plain label is made just to read its default font size, so both kinds of label
    // keep the same size if that default changes.
    text.SetFontSize(static_cast<float>(QuarnText().GetFontSize()));
    return text;
}

CountdownTimer& CountdownLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors) {
    // The timer goes on the label's own object, next to the text component.
    return RichWhiteLabel(parent, name, anchors).GetGameObject().AddComponent<CountdownTimer>();
}

}  // namespace pitlune::template_boxes
