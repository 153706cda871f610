#pragma once
// "ClubTournamentInfoPopup", the club tournament's enrolment popup in the program: the home
// screen's tournament entry opens it, with the event's model, for a player who takes no part in
// the running tournament. Its description names the members a club needs to enter; the
// create-or-join button closes it and goes to the clubs (the join-or-create screen without a
// club, the club's screen with one); Close closes it. Main thread only.

#include "engine/ui/Selectable.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"

#include <memory>

namespace pitlune {

class ClubTournamentEnrolmentPayload final : public QuarnPopupData {
public:
    explicit ClubTournamentEnrolmentPayload(std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel> model,
                                            std::shared_ptr<bool> movedOn = nullptr)
        : Model(std::move(model)), MovedOn(std::move(movedOn)) {}
    std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel> Model;
    // Set when the create-or-join button went on to the clubs (the opener then stays out of the way).
    std::shared_ptr<bool> MovedOn;
};

class UIGameClubTournamentEnrolmentPopup final : public QuarnPopupBase<ClubTournamentEnrolmentPayload> {
public:
    UIGameClubTournamentEnrolmentPopup() = default;
    UIGameClubTournamentEnrolmentPopup(const UIGameClubTournamentEnrolmentPopup& other)
        : QuarnPopupBase(other), m_description(other.m_description), m_createOrJoinButton(other.m_createOrJoinButton),
          m_closeButton(other.m_closeButton) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<ClubTournamentEnrolmentPayload>& data) override;
    void OnCreateOrJoinClubButtonClicked();

    QuarnText* m_description = nullptr;
    kiln::Button* m_createOrJoinButton = nullptr;
    kiln::Button* m_closeButton = nullptr;
};

void OpenClubTournamentEnrolmentPopup(std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel> model,
                                      std::shared_ptr<bool> movedOn = nullptr);
void UseClubTournamentEnrolmentPopup();

}  // namespace pitlune
