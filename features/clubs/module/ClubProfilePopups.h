#pragma once
// The club profile popup and the leave confirmation in the game, on code-built templates the
// clubs module registers.
//
// "ClubProfilePopup" (ClubProfilePopupPayload: the club shown) over clubs_ui::ClubProfilePopup:
// the club's name, description, location, required division, join type, short code and member
// count, and its members' rows (a tap opens that member's player profile over the sorted list).
// For the player's own club: leave (the leave confirmation, or the transfer of power for a
// president with clubmates) and copy the short code (the "copied" note shows). For another club:
// the join button, labelled and acting by the club's join type, and report (the report popup;
// greyed for 48 hours after a report, with a line saying when the club may be reported again).
// Close closes it.
//
// "ClubPopup_ReportClub" (ClubReportPopupPayload: the club reported): the reasons a club is
// reported for (its name, its description, something else) and cancel. A reason sends the report
// through the game's club reporting; an accepted report closes the popup, a refused one says so.
//
// "ClubPopup_LeaveClub" over clubs_ui::ClubLeavePopup: the club's name, the reputation the player
// takes away, the last-member warning; Leave leaves (the clubs screen then moves on to join and
// create), Cancel closes it.
//
// Main thread only.

#include "engine/ui/Selectable.h"
#include "features/clubs/game/QZClubMemberModel.h"
#include "features/clubs/ui/ClubProfilePopup.h"
#include "features/clubs/ui/MemberActions.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/QuarnText.h"
#include "wire/clubs/ClubReportRecords.h"

#include <array>
#include <memory>

namespace pitlune {

class ClubProfilePopupPayload final : public QuarnPopupData {
public:
    explicit ClubProfilePopupPayload(std::shared_ptr<QZUserClub> club) : UserClub(std::move(club)) {}
    std::shared_ptr<QZUserClub> UserClub;
};

struct ClubProfileLook {
    static constexpr int32_t k_memberRowsShown = 6;  // the member rows the popup has room for
};

class UIGameClubProfilePopup final : public QuarnPopupBase<ClubProfilePopupPayload> {
public:
    UIGameClubProfilePopup() = default;
    UIGameClubProfilePopup(const UIGameClubProfilePopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void Update() override;
    void OnDataReceived(const std::shared_ptr<ClubProfilePopupPayload>& data) override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;

    const clubs_ui::ClubProfilePopup* Logic() const { return m_logic.get(); }

private:
    void Show();
    std::unique_ptr<clubs_ui::ClubProfilePopup> m_logic;
};

class ClubReportPopupPayload final : public QuarnPopupData {
public:
    ClubReportPopupPayload(base::Guid club, std::string name) : ClubId(club), ClubName(std::move(name)) {}
    base::Guid ClubId;
    std::string ClubName;
};

class UIGameClubReportPopup final : public QuarnPopupBase<ClubReportPopupPayload> {
public:
    UIGameClubReportPopup() = default;
    UIGameClubReportPopup(const UIGameClubReportPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;

private:
    void Report(Quarn::Clubs::Reporting::DTOs::ClubReportType reason);
    void OnReported(bool accepted);
    clubs_ui::ScopedSubscriptions m_reported;  // the answer of the report in flight
};

class UIGameClubLeavePopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameClubLeavePopup() = default;
    UIGameClubLeavePopup(const UIGameClubLeavePopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnWillTransitionIn() override;
    void OnDestroy() override;

private:
    std::unique_ptr<clubs_ui::ClubLeavePopup> m_logic;
};

// The three templates, for every later scene build (UseGameClubScreens calls it).
void UseGameClubProfilePopups();

}  // namespace pitlune
