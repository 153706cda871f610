/*
 * Adds link tags to a localised text and resolves a tap back to an address by the tag's id.
 * BuildLinkedText fills the label with the result of LinkPassages; OnPointerClick later asks the
 * label which link was pressed and looks its id up in the same list. The first entry with that id
 * wins, so ids must differ for every address to be reachable.
 */
#include "ui/extras/UITextLinkEventListener.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <utility>

namespace pitlune {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text. The end tag's replacement in LinkPassages
    // contains that end tag itself, so resuming at the match would never finish.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string UITextLinkEventListener::LinkPassages(std::string text, const std::vector<TextLinkData>& links,
                                                  std::size_t* passagesFound) {
    ReplaceAll(text, "</u>", "</link></u>");
    std::size_t found = 0;
    std::size_t p = 0;
    for (const TextLinkData& link : links) {
        p = text.find("<u>", p);
        // Past the last passage there is nothing to link: the remaining entries stay unused.
        if (p == std::string::npos) break;
        text.insert(p + 3, "<link=\"" + link.LinkId + "\">");
        // Steps past the start tag just inserted: 3 characters of the underline tag, 9 fixed ones
        // of the link tag, and the id. With a passage at 5 and the id "tos", p becomes 20, where
        // the passage's words begin.
        p += link.LinkId.size() + 12;
        ++found;
    }
    if (passagesFound != nullptr) *passagesFound = found;
    return text;
}

void UITextLinkEventListener::BuildLinkedText() {
    QuarnTextPro* label = m_richTextLabel.Get();
    if (label != nullptr && (label->IsLocalised() || !label->NoLocalisationNeeded())) {
        QZLogUtil::LogError(k_logSection,
                            "Please set the text to be not localised and not require localisation, this script will "
                            "handle the localisation");
    }
    std::size_t passages = 0;
    std::string text = LinkPassages(QuarnText::Localise(m_localisationKey.Value()), m_textLinkDatas, &passages);
    // Only a shortage of passages is reported; underlined passages beyond the list raise no
    // message.
    if (passages < m_textLinkDatas.size()) {
        QZLogUtil::LogError(k_logSection, "The text of " + m_localisationKey.Name() + " has " +
                                              std::to_string(passages) + " underlined passages for " +
                                              std::to_string(m_textLinkDatas.size()) + " links");
    }
    if (label != nullptr) label->SetText(std::move(text));
}

void UITextLinkEventListener::OnPointerClick(kiln::PointerEventData& eventData) {
    QuarnTextPro* label = m_richTextLabel.Get();
    if (label == nullptr) return;
    const kiln::Canvas* canvas = m_canvas.Get();
    const int index = label->FindIntersectingLink(eventData.pressPosition, canvas != nullptr ? canvas->GetWorldCamera() : nullptr);
    if (index < 0) return;
    const auto& links = label->GetTextInfo().linkInfo;
    if (static_cast<std::size_t>(index) >= links.size()) return;
    const std::string& id = links[static_cast<std::size_t>(index)].linkId;
    for (const TextLinkData& link : m_textLinkDatas) {
        if (link.LinkId == id) {
            GetEngine().GetApplication().OpenURL(link.LinkUrl);
            return;
        }
    }
}

void UITextLinkEventListener::RemapReferences(const kiln::ReferenceRemap& remap) {
    // A copy starts with the references of its template, so without this its text would go to the
    // template's label.
    remap(m_richTextLabel);
    remap(m_canvas);
}

}  // namespace pitlune
