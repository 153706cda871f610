#pragma once
// The designer-made content of a yes/no style message popup: title, image, text and the two
// buttons with their actions. Features keep one per error or confirmation and format numbers
// and names into a copy (FormatTitle, FormatContent).

#include "foundation/localisation/LocalisedString.h"
#include "ui/core/UIEnumClasses.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Sprite;
}

namespace pitlune {

class UIPopupSettings {
public:
    // A copy whose title (or content) is the current one formatted with args, as plain text.
    // Each argument that holds a '<' is escaped (kiln::EscapeRichText): a player name shows as
    // written and can neither restyle the popup nor become a link.
    UIPopupSettings FormatTitle(const std::vector<std::string>& args) const;
    UIPopupSettings FormatContent(const std::vector<std::string>& args) const;

    LocalisedString Title;
    std::shared_ptr<kiln::Sprite> Image;
    LocalisedString Content;
    bool ShowCloseButton = true;
    bool DoesBackButtonBehaveAsNo = true;
    bool ShowYesButton = true;
    bool DoesYesButtonClose = true;
    LocalisedString YesButtonText;
    ScreenNamesClass YesScreenToGoTo;
    PopupNamesClass YesPopupToShow;
    bool ShowNoButton = false;
    bool DoesNoButtonClose = true;
    LocalisedString NoButtonText;
    ScreenNamesClass NoScreenToGoTo;
    PopupNamesClass NoPopupToShow;
};

}  // namespace pitlune
