#pragma once
// What the confirmation, no-network and text-input popups share: labels set from a
// localisation key, and the back key's action. (The popup base fills the title and body itself,
// through FillPopupLabel.)

#include "ui/core/QuarnPopupBase.h"

namespace pitlune {

class QuarnText;

struct PopupParts {
    // The label shows the localised text of a key given as its key text.
    static void SetKeyText(QuarnText* label, const std::string& keyText);

    // The back key's action, run before the popup's own back handling: the confirm action in
    // one-button mode when there is one, else the cancel action.
    template <typename D>
    static void RunBackAction(const std::shared_ptr<D>& data) {
        if (!data) return;
        const auto action = data->m_isOneButton && data->ConfirmAction ? data->ConfirmAction : data->CancelAction;
        if (action) action();
    }
};

}  // namespace pitlune
