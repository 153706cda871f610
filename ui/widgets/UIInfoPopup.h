#pragma once
// A popup that tells the player one thing: a title and a body from the localisation over a
// backdrop, and a button that closes it (the pit pass under maintenance, an advert that could
// not be shown). Opened with or without a QuarnPopupData; a payload's title and body replace
// the template's texts.

#include "engine/Math.h"
#include "ui/core/QuarnPopupBase.h"

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class UIInfoPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIInfoPopup() = default;
    UIInfoPopup(const UIInfoPopup& other) : QuarnPopupBase(other), m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    kiln::Button* m_closeButton = nullptr;
};

// Builds the template of the popup `name` into `root`: the backdrop in `backdrop`, the title and
// body labels ("Title", "Body") showing the texts of the two keys, the "CloseButton" captioned
// with the localisation's OK.
void BuildInfoPopup(kiln::GameObject& root, PopupNames name, const char* titleKey, const char* bodyKey, kiln::Color backdrop);

}  // namespace pitlune
