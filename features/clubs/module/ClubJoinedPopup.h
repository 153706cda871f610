#pragma once
// The joined-club popup in the game, on a code-built template the clubs module registers.
//
// "JoinedClubPopup" (JoinedClubPopupPayload: the club joined or founded) over
// clubs_ui::ClubJoinCreateConfirmPopup: the club's badge colours, "founded" or "joined", the club's
// name, and a continue button that closes it. While it shows, the music dips to a quarter of its
// volume and comes back (a fade a frame through the audio manager's SetMusicVolume event); a close
// during the dip fades it back to where it was.
//
// Opened by the join success of the club profile, the founding of a club on join and create, and
// an accepted invite (the club manager). Main thread only.

#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/ui/JoinCreate.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"

#include <memory>

namespace pitlune {

class JoinedClubPopupPayload final : public QuarnPopupData {
public:
    explicit JoinedClubPopupPayload(QZ::Clubs::ClubJoinCreateConfirmData data) : Confirm(std::move(data)) {}
    QZ::Clubs::ClubJoinCreateConfirmData Confirm;
};

struct JoinedClubLook {
    static constexpr float k_targetFadeOutMusicVolume = 0.25f;
    static constexpr float k_fadeSpeed = 0.08f;
};

class UIGameJoinedClubPopup final : public QuarnPopupBase<JoinedClubPopupPayload> {
public:
    UIGameJoinedClubPopup() = default;
    UIGameJoinedClubPopup(const UIGameJoinedClubPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnDataReceived(const std::shared_ptr<JoinedClubPopupPayload>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    const clubs_ui::ClubJoinCreateConfirmPopup* Logic() const { return m_logic.get(); }

private:
    // Lives as long as the popup object: the fade back outlasts a close.
    std::unique_ptr<clubs_ui::ClubJoinCreateConfirmPopup> m_logic;
};

// The template, for every later scene build (UseGameClubScreens calls it).
void UseGameJoinedClubPopup();

}  // namespace pitlune
