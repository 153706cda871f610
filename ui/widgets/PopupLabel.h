#pragma once
// Writes a popup's title or body text into the labels on its label object: the localised text
// when the text is to be localised and names a localisation key (designer text, its tags
// parsed); otherwise the text itself, parsed only when it is marked rich text and else shown
// exactly as written (player names can neither restyle the popup nor become links). The popup
// base of the UI core fills its title and body through it.

#include <string>

namespace kiln {
class GameObject;
}

namespace pitlune {

void FillPopupLabel(kiln::GameObject* label, const std::string& text, bool localise, bool isRichText);

}  // namespace pitlune
