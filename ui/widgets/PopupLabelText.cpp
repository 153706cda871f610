/*
 * Puts a string, or the localised text it names, into the engine text label of an object; without
 * an object or label it does nothing.
 */
#include "ui/widgets/PopupLabelText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

void PopupLabelText::Fill(kiln::GameObject* label, const std::string& text, bool localise) {
    if (label == nullptr) return;
    kiln::Text* shown = label->GetComponent<kiln::Text>();
    if (shown == nullptr) return;
    shown->SetText(localise ? WidgetServices::Localise(text) : text);
}

}  // namespace pitlune
