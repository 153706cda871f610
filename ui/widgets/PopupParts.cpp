/*
 * Chooses how popup text reaches a label: as a localised key, as rich text or literally. The order
 * of the tests decides which form wins.
 */
#include "ui/widgets/PopupParts.h"

#include "engine/GameObject.h"
#include "foundation/localisation/LocalisationKeys.h"
#include "ui/widgets/PopupLabel.h"
#include "ui/widgets/QuarnEitherText.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {

void FillPopupLabel(kiln::GameObject* label, const std::string& text, bool localise, bool isRichText) {
    if (label == nullptr) return;
    QuarnEitherText shown;
    shown.GetComponentsFrom(*label);
    // A text marked for localisation that names no known key falls through, so the rich-text mark
    // then decides between parsing and literal display.
    if (localise && LocalisationKeyFromName(text).has_value()) {
        shown.SetText(QuarnText::Localise(text));
    } else if (isRichText) {
        shown.SetText(text);
    } else {
        shown.SetTextAsWritten(text);
    }
}

void PopupParts::SetKeyText(QuarnText* label, const std::string& keyText) {
    if (label != nullptr) label->SetText(QuarnText::Localise(keyText));
}

}  // namespace pitlune
