#pragma once
// "ClubAdvancedSearchPopup" in the game: the club manager's advanced search model on a
// code-built template. The name or code field opens the name-or-code popup (an empty entry
// clears the term), the region field the region popup; the lowest club division and the member
// range have steppers; the three switches (invite-only clubs, inactive clubs, only joinable
// clubs) flip with a tap; reset brings the model back to its defaults; search closes the popup
// and routes the model's document, which the open search tab or the join panel runs. The model
// keeps its values between openings. Opened by the clubs screen's search tab and by the join
// panel of join and create. Main thread only.

#include "features/clubs/ui/ClubSearch.h"
#include "ui/core/QuarnPopupBase.h"

#include <memory>

namespace pitlune {

class UIGameClubAdvancedSearchPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameClubAdvancedSearchPopup() = default;
    UIGameClubAdvancedSearchPopup(const UIGameClubAdvancedSearchPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void Update() override;
    void OnDestroy() override;
    const clubs_ui::ClubAdvancedSearchPopup* Logic() const { return m_logic.get(); }

private:
    void Show();
    std::unique_ptr<clubs_ui::ClubAdvancedSearchPopup> m_logic;
};

// The template, for every later scene build (UseGameClubScreens calls it).
void UseGameClubAdvancedSearchPopup();

}  // namespace pitlune
