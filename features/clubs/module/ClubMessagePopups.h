#pragma once
// The club-wide message composer and the text entry it types in, in the game, on code-built
// templates the clubs module registers.
//
// "ClubsMessagePopup" over clubs_ui::ClubInboxMessagePopup (from the own club's profile, for the
// president and the captains): the title and the body, each a button that opens the text entry
// (their placeholders while empty), send (offered for a title of 1 to 25 characters and a body of
// 1 to 140; the server's acceptance closes the composer, a refusal keeps it with its texts) and
// close.
//
// "TextInputPopup" (UITextInputPopupData) over UITextInputPopup (UIGameTextInputPopup): its header, a one-line field
// the host's typing reaches once it is focused (it is as the popup opens), the counter, confirm
// (TextInputCompleted with the text) and cancel (TextInputClosed).
//
// Main thread only.

#include "features/clubs/ui/InboxHub.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/UITextInputPopup.h"

#include <memory>

namespace pitlune {

class UIGameClubMessagePopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameClubMessagePopup() = default;
    UIGameClubMessagePopup(const UIGameClubMessagePopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void Update() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    const clubs_ui::ClubInboxMessagePopup* Logic() const { return m_logic.get(); }

private:
    void Show();
    std::unique_ptr<clubs_ui::ClubInboxMessagePopup> m_logic;
};

// The text entry's popup with its buttons wired on each instance.
class UIGameTextInputPopup final : public UITextInputPopup {
public:
    UIGameTextInputPopup() = default;
    UIGameTextInputPopup(const UIGameTextInputPopup& other) : UITextInputPopup(other) {}
    void Start() override;
};

// The templates, for every later scene build (UseGameClubScreens calls it).
void UseGameClubMessagePopups();

}  // namespace pitlune
