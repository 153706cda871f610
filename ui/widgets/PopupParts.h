#pragma once
// What the confirmation, no-network and text-input popups share: filling the title and body
// labels from the data record (the plain text, or the localised text of the key it names),
// labels set from a localisation key, and the back key's action. The popup base in the UI core
// holds its title and body as scene objects (it cannot see the game's label widgets); the
// labels on them are filled here.

#include "ui/core/QuarnPopupBase.h"

namespace pitlune {

class QuarnText;

struct PopupParts {
    // A localised key's text is parsed; a plain text is parsed only when it is rich text,
    // otherwise the rich-text label shows it exactly as written.
    static void Fill(kiln::GameObject* label, const std::string& text, bool localise, bool isRichText);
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

    template <typename T>
    static void FillTitleAndBody(QuarnPopupBase<T>& popup, const QuarnPopupData& data) {
        Fill(popup.m_titleText.Get(), data.m_title, data.m_localiseTitle, data.m_isRichText);
        Fill(popup.m_bodyText.Get(), data.m_body, data.m_localiseBody, data.m_isRichText);
    }
};

}  // namespace pitlune
