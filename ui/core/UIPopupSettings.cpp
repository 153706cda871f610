#include "ui/core/UIPopupSettings.h"

namespace pitlune {

UIPopupSettings UIPopupSettings::FormatTitle(const std::vector<std::string>& args) const {
    UIPopupSettings copy = *this;
    copy.Title = LocalisedString(Title.GetValue(args));
    return copy;
}

UIPopupSettings UIPopupSettings::FormatContent(const std::vector<std::string>& args) const {
    UIPopupSettings copy = *this;
    copy.Content = LocalisedString(Content.GetValue(args));
    return copy;
}

}  // namespace pitlune
