#pragma once
// The game's yes/no notice popup (PopupNames::YesNoPopup), built in code as a plain box under
// its resource name: the title, the text, the yes and no buttons with their captions and the
// close button, shown from the notices' settings (the game's popups route YesNoPopupData: the
// crate slots' notice before a race, the matchmaking failure, the club notices) or from a
// UIYesNoPopup record. Main thread only.
//
//     UseNoticePopup();   // once, before the game runs (beside UseHomePopups)

namespace pitlune::client {

void UseNoticePopup();

}  // namespace pitlune::client
