#include "ui/widgets/PopupParts.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

void PopupParts::Fill(kiln::GameObject* label, const std::string& text, bool localise) {
    if (label == nullptr) return;
    kiln::Text* shown = label->GetComponent<kiln::Text>();
    if (shown == nullptr) return;
    shown->SetText(localise ? WidgetServices::Localise(text) : text);
}

void PopupParts::SetKeyText(kiln::Text* label, const std::string& keyText) {
    if (label != nullptr) label->SetText(WidgetServices::Localise(keyText));
}

}  // namespace pitlune
