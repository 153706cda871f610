/*
 * Turns the underlined parts of a localised text into links and maps a click on one back to its
 * page. The two halves meet only in the link ids: those written by BuildTermsLinkText must equal
 * k_termsLinkId and k_privacyLinkId, or a click opens nothing.
 */
#include "features/ftue/TermsLinkText.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

namespace pitlune {
namespace {

constexpr std::string_view kOpen = "<u>";
constexpr std::string_view kClose = "</u>";

}  // namespace

std::string BuildTermsLinkText(const std::string& localised) {
    const size_t first = localised.find(kOpen);
    if (first == std::string::npos) return localised;
    std::string text;
    // Two links add 39 characters: 12 and 13 for the opening tags and 7 for each closing one. The
    // spare 64 thus avoids a second allocation.
    text.reserve(localised.size() + 64);
    for (size_t pos = 0;;) {
        // Copies up to each closing underline and puts a link end before it; the remainder after
        // the last one is appended before the loop ends.
        const size_t close = localised.find(kClose, pos);
        text.append(localised, pos, close == std::string::npos ? std::string::npos : close - pos);
        if (close == std::string::npos) break;
        text += "</link></u>";
        pos = close + kClose.size();
    }
    // The position found in the source still fits the new text as long as no closing underline
    // comes before the first opening one.
    text.insert(first + kOpen.size(), "<link=\"TOS\">");
    // Searched after the first insertion, which lies behind the first opening tag and so does not
    // move it. With one underlined part, last equals first and no privacy link is added.
    const size_t last = text.rfind(kOpen);
    if (last != first) text.insert(last + kOpen.size(), "<link=\"PACP\">");
    return text;
}

void UIFTUETextLinkEventListener::BuildText() {
    // By the key's name: the texts hold keys the built-in key list does not.
    if (QuarnTextPro* label = m_TextMeshPro.Get())
        label->SetText(BuildTermsLinkText(QuarnText::Localise(std::string_view(m_localisationKey.Name()))));
}

void UIFTUETextLinkEventListener::OnPointerClick(kiln::PointerEventData& eventData) {
    QuarnTextPro* label = m_TextMeshPro.Get();
    if (label == nullptr) return;
    const kiln::Canvas* canvas = m_canvas.Get();
    const int index = label->FindIntersectingLink(eventData.pressPosition, canvas != nullptr ? canvas->GetWorldCamera() : nullptr);
    const auto& links = label->GetTextInfo().linkInfo;
    if (index < 0 || static_cast<size_t>(index) >= links.size()) return;
    const std::string& id = links[static_cast<size_t>(index)].linkId;
    // An unknown id or an empty address opens nothing.
    const std::string* page = id == k_termsLinkId ? &m_termsOfServiceUrl : id == k_privacyLinkId ? &m_privacyUrl : nullptr;
    if (page != nullptr && !page->empty()) GetEngine().GetApplication().OpenURL(*page);
}

void UIFTUETextLinkEventListener::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_TextMeshPro);
    remap(m_canvas);
}

}  // namespace pitlune
