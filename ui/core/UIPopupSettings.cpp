#include "ui/core/UIPopupSettings.h"

#include "engine/ui/RichText.h"

namespace pitlune {

namespace {

// Arguments are often player-made (names in error texts); the popup's labels parse rich text,
// so each is shown exactly as written. Only a '<' starts a tag: an argument without one is
// already shown as written and is left as it is (numbers, most names).
std::vector<std::string> Escaped(const std::vector<std::string>& args) {
    std::vector<std::string> escaped;
    escaped.reserve(args.size());
    for (const std::string& arg : args) {
        escaped.push_back(arg.find('<') == std::string::npos ? arg : kiln::EscapeRichText(arg));
    }
    return escaped;
}

}  // namespace

UIPopupSettings UIPopupSettings::FormatTitle(const std::vector<std::string>& args) const {
    UIPopupSettings copy = *this;
    copy.Title = LocalisedString(Title.GetValue(Escaped(args)));
    return copy;
}

UIPopupSettings UIPopupSettings::FormatContent(const std::vector<std::string>& args) const {
    UIPopupSettings copy = *this;
    copy.Content = LocalisedString(Content.GetValue(Escaped(args)));
    return copy;
}

}  // namespace pitlune
