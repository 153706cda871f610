#pragma once
// The first-run terms text with its two links: the first underlined part opens the terms of
// service ("TOS"), the last the privacy policy ("PACP"). A text with one underlined part links
// to the terms only; a text without any is shown as it stands, without links.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "foundation/localisation/LocalisationHandle.h"

#include <string>
#include <string_view>

namespace kiln {
class Canvas;
}

namespace pitlune {

class QuarnTextPro;

std::string BuildTermsLinkText(const std::string& localised);

// The intro screen's terms text: built from its localised key with the two links at creation,
// and a click on a link (found under the point where the press began, through the canvas's
// camera) opens its page in the system browser: "TOS" the terms of service, "PACP" the privacy
// policy. A click elsewhere does nothing. Main thread only.
class UIFTUETextLinkEventListener : public kiln::Component, public kiln::IPointerClickHandler {
public:
    static constexpr std::string_view k_termsLinkId = "TOS";
    static constexpr std::string_view k_privacyLinkId = "PACP";

    void Awake() override { BuildText(); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Localises the key, links its underlined parts and sets the result on the text.
    void BuildText();
    void OnPointerClick(kiln::PointerEventData& eventData) override;

    // Designer data.
    LocalisationKeysClass m_localisationKey;
    kiln::Ref<QuarnTextPro> m_TextMeshPro;
    kiln::Ref<kiln::Canvas> m_canvas;
    // The pages the links open (the game's terms-of-service and privacy-policy links).
    std::string m_termsOfServiceUrl;
    std::string m_privacyUrl;
};

}  // namespace pitlune
