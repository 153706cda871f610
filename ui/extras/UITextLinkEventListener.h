#pragma once
// Turns the underlined passages of a localised text into tappable links that open a page in the
// device's browser. Translators mark the passages with "<u>" ... "</u>"; the designers list, in
// the same order, an id and an address per passage; the component wraps each passage in a link
// tag with its id and, on a tap, opens the address of the tapped link through the engine's
// open-address call.
//
// The text is built once on creation (BuildLinkedText may be run again); a language change does
// not rebuild it. The label must be set neither localised nor in need of localisation (this
// component localises it); a wrongly set label is reported once and still gets the linked text.
// A text with fewer passages than entries links the passages it has and logs an error naming
// the key and both counts.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "foundation/localisation/LocalisationHandle.h"

#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Canvas;
}

namespace pitlune {

class QuarnTextPro;

class UITextLinkEventListener : public kiln::Component, public kiln::IPointerClickHandler {
public:
    static constexpr std::string_view k_logSection = "UITextLinkEventListener";

    struct TextLinkData {
        std::string LinkId;
        std::string LinkUrl;
    };

    UITextLinkEventListener() = default;
    UITextLinkEventListener(const UITextLinkEventListener& other) = default;

    void Awake() override { BuildLinkedText(); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // Localises the key, links its passages and puts the result into the label.
    void BuildLinkedText();
    // Opens the address of the link under the point where the press began.
    void OnPointerClick(kiln::PointerEventData& eventData) override;

    // The text with a link start tag after each of the first passages' "<u>" (one per entry) and
    // a link end tag before every "</u>". *passagesFound receives how many entries found a passage.
    static std::string LinkPassages(std::string text, const std::vector<TextLinkData>& links,
                                    std::size_t* passagesFound = nullptr);

    // Designer data.
    LocalisationKeysClass m_localisationKey;
    kiln::Ref<QuarnTextPro> m_richTextLabel;
    kiln::Ref<kiln::Canvas> m_canvas;
    std::vector<TextLinkData> m_textLinkDatas;
};

}  // namespace pitlune
