#include "ui/widgets/UIAnimatedText.h"

#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <regex>

namespace pitlune {

void UIAnimatedText::Awake() {
    m_text = GetComponent<QuarnText>();
    m_textPro = GetComponent<QuarnTextPro>();
}

void UIAnimatedText::OnDisable() {
    SetText("");
    m_isAnimating = false;
}

void UIAnimatedText::SetText(std::string_view text) {
    if (QuarnText* label = m_text.Get()) label->SetText(std::string(text));
    if (QuarnTextPro* label = m_textPro.Get()) label->SetText(std::string(text));
}

namespace {
std::size_t CountOccurrences(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}
}  // namespace

// The closing tags are found once, in the text as given. For each, in order: when the current
// text holds fewer bare openings ("<b>") of that name than closings, the missing openings go in
// front one by one; a colour opening is a fully transparent white colour tag. Colour openings
// carry a value, so they never count as bare openings.
std::string UIAnimatedText::FixClosedTags(std::string text) {
    static const std::regex kClosing("</([a-zA-Z]+)>");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kClosing); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1].str());
    }
    for (const std::string& name : names) {
        const std::size_t closings = CountOccurrences(text, "</" + name + ">");
        const std::size_t openings = CountOccurrences(text, "<" + name + ">");
        for (std::size_t missing = openings < closings ? closings - openings : 0; missing > 0; --missing) {
            text = name == "color" ? "<" + name + "=#ffffff00>" + text : "<" + name + ">" + text;
        }
    }
    return text;
}

}  // namespace pitlune
