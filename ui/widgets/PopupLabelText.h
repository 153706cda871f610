#pragma once
// Fills the title and body labels of a QuarnPopupBase popup from its data record: the plain
// text, or the localised text of the key it names. The engine's text label stands in for the
// game's label widgets, which localise themselves; this is the one place that does it for them.

#include "ui/core/QuarnPopupBase.h"

namespace pitlune {

struct PopupLabelText {
    static void Fill(kiln::GameObject* label, const std::string& text, bool localise);

    template <typename T>
    static void FillTitleAndBody(QuarnPopupBase<T>& popup, const QuarnPopupData& data) {
        Fill(popup.m_titleText.Get(), data.m_title, data.m_localiseTitle);
        Fill(popup.m_bodyText.Get(), data.m_body, data.m_localiseBody);
    }
};

}  // namespace pitlune
