#pragma once
// The objectives and the club tournament as the running game shows them: row 44's manager with
// its screen hooks filled (home screen test, loading popup, the points-to-coins popup whose
// closing credits the coins), the objectives screen on the bottom bar's objectives tab, the
// tournament's entry screen behind the home screen's tournament button (claim, results,
// leaderboards) and the results screen. The objectives' adverts play through the ads facade
// (FacadeRewardedVideo).
//
//     RegisterObjectiveScreenRows(factories, social);   // after RegisterClubRows: row 44 is ours
//
// Main thread only.

#include "features/club_chat/tournaments/ClubTournamentClubTap.h"
#include "features/club_chat/tournaments/ClubTournamentHomeButton.h"
#include "features/club_chat/tournaments/ClubTournamentResultsScreen.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/progression/objectives/ObjectiveToCoinsPopup.h"
#include "features/progression/objectives/ObjectivesElement.h"
#include "features/progression/objectives/ObjectivesScreen.h"
#include "engine/Object.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
}  // namespace kiln

class QZClubMemberModel;

namespace pitlune {

class GameRowFactories;
class PlatformSocialServices;
namespace ads {
class QuarnAds;
}

// The objectives' rewarded-video layer over the ads facade. It forwards the facade's reward,
// close and error events only while a show it started is in flight, so another feature's advert
// never unlocks an objective; a reward that arrives after the close (some networks send it so)
// still counts. A missing facade or a show the facade refuses reports an error.
class FacadeRewardedVideo final : public Objectives::IRewardedVideo {
public:
    static constexpr int32_t k_noFacadeCode = -1;

    explicit FacadeRewardedVideo(std::function<ads::QuarnAds*()> facade);
    ~FacadeRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placement) override;
    bool Showing() const { return m_active; }

private:
    void Attach(ads::QuarnAds& facade);
    void Detach();
    void Settle();

    std::function<ads::QuarnAds*()> m_facade;
    ads::QuarnAds* m_attached = nullptr;
    std::vector<base::EventHandle> m_handles;
    bool m_active = false, m_closed = false, m_rewarded = false;
};

// Runs an action once, when the named popup closes next (QuarnUIEventCode.OnPopupClosed).
void WhenPopupCloses(PopupNames popup, std::function<void()> action);

// The points-to-coins popup over the game's session: opens the popup and, when it closes,
// credits the converted coins and lets the next completion start. One at a time: the manager
// waits for a popup's closing before it completes the next campaign.
class GameObjectivesToCoins {
public:
    // Requests the popup; its texts, the conversion's report and the credit at its closing wait
    // until its instance transitions in.
    void Open(Objectives::UIObjectiveToCoinsPopupData data);
    // The data of the popup on screen, none before it shows and after it closed.
    const std::optional<Objectives::UIObjectiveToCoinsPopupData>& Shown() const { return m_shown; }
    const Objectives::UIObjectiveToCoinsPopup::Texts& Texts() const { return m_texts; }
    // A new session's manager: a popup the last session requested or showed without closing it
    // belongs to that session's completion and is dropped (its scene is gone, no credit comes).
    void Forget();

private:
    void OnShowing();

    std::optional<Objectives::UIObjectiveToCoinsPopupData> m_pending;
    std::optional<Objectives::UIObjectiveToCoinsPopupData> m_shown;
    Objectives::UIObjectiveToCoinsPopup::Texts m_texts;
};
GameObjectivesToCoins& ObjectivesToCoinsPopup();

// Row 44 with the game's hooks, and the screens' templates for every later scene build.
// `social`: the facade's owner (none: adverts report an error).
void RegisterObjectiveScreenRows(GameRowFactories& factories, PlatformSocialServices* social);
// The three screens' templates alone (RegisterObjectiveScreenRows installs them).
void UseObjectiveScreenTemplates();

// The objectives' analytics: the collector's objective events from the manager's reports and
// the screens' (completed, claimed, points converted, narrative popup), sent to the collector
// of the moment (dropped without one).
Quarn::Analytics::ObjectiveFacts ObjectiveFactsOf(const Objectives::Objective& objective);
Objectives::ObjectivesAnalyticsHooks MakeObjectivesAnalytics(CollectorLookup collector);
// Installs them into row 44's manager (ConnectFeatureAnalytics calls it).
void ConnectObjectivesAnalytics();

// "ObjectivesScreen": the screen's logic made at each showing from the current campaign, and its
// objectives drawn as rows ("DailyObjective0", "WeeklyObjective1", ...: title, progress, state)
// below the header, drawn again whenever what they show changes. A row of an objective not
// claimed yet is a button: its tap claims a complete objective, else opens its narrative popup.
// The header's "StoreButton" shows while the header has store entries (the store's objectives
// entries): its tap reports "Objectives.StoreButton" and opens the store at its objectives section.
class UIGameObjectivesScreen : public QuarnScreenBase {
public:
    UIGameObjectivesScreen() = default;
    UIGameObjectivesScreen(const UIGameObjectivesScreen& other) : QuarnScreenBase(other) {}
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;
    Objectives::UIObjectivesScreen* Screen() { return m_screen.get(); }

private:
    void DrawObjectives();
    void ShowStoreButton();
    void OpenObjectiveStore();
    std::unique_ptr<Objectives::UIObjectivesScreen> m_screen;
    kiln::Ref<kiln::GameObject> m_storeButton;
    Objectives::Section m_section = Objectives::Section::None;
    kiln::Ref<kiln::GameObject> m_rows;
    std::string m_drawn;  // what the rows show, to draw them again only on a change
};

// "ClubTournamentLeaderboardScreen", the home button's entry: a pending result is claimed and
// its results screen shown; a running event the player takes part in shows its boards (drawn by
// features/club_chat/module/ClubTournamentBoards.h: tabs, rows, header, help); the awaiting
// popup opens over home. A player who takes no part gets the enrolment popup over this screen;
// a member of an eligible club has the tournament synced meanwhile (the backend may have entered
// him): when the popup closes, the boards show if he now takes part, else home. A club row
// of the clubs and global tabs is tapped through OnClubPressed: the player's club opens its
// profile, a club the club manager (row 27) knows to be gone or that its look-up by id does not
// find shows the club-not-found notice, any other club's profile opens once the look-up answers.
// A member row with a club member opens the player profiles of the member board at that row.
class UIGameClubTournamentEntryScreen : public QuarnScreenBase {
public:
    UIGameClubTournamentEntryScreen() = default;
    UIGameClubTournamentEntryScreen(const UIGameClubTournamentEntryScreen& other) : QuarnScreenBase(other) {}
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;
    const QZ::ClubTournaments::ClubTournamentLeaderboardsScreen* Boards() const { return m_boards.get(); }
    const std::string& Route() const { return m_route; }
    // A club row's tap while the boards show (ignored otherwise).
    void OnClubPressed(const QZ::ClubTournaments::ClubTournamentClubLeaderboardEntryModel* row);
    void OnClubPressed(const QZ::ClubTournaments::ClubTournamentGlobalLeaderboardEntryModel* row);
    const QZ::ClubTournaments::ClubTournamentClubTap* ClubTap() const { return m_clubTap.get(); }

private:
    void Drop();
    void ShowBoards();
    void DrawBoards();
    void OnEnrolmentClosed();
    void AskEntryIfEligible();
    std::unique_ptr<QZ::ClubTournaments::ClubTournamentHomeButton> m_button;
    std::unique_ptr<QZ::ClubTournaments::ClubTournamentLeaderboardsScreen> m_boards;
    std::unique_ptr<QZ::ClubTournaments::ClubTournamentClubTap> m_clubTap;
    std::string m_route;
    // The model the boards show, to follow the manager's newer one; what they drew, to draw again
    // only on a change; whether this showing is still the one a deferred action belongs to.
    std::shared_ptr<QZ::ClubTournaments::ClubTournamentInfoModel> m_shown;
    std::string m_drawn;
    std::shared_ptr<bool> m_showing;
    // The player's club's members as a members look-up answered them (the club keeps none until
    // its socket syncs), and the subscription waiting for that answer.
    std::vector<std::shared_ptr<QZClubMemberModel>> m_members;
    std::optional<RouterSubscription> m_membersSubscription;
};

// "ClubTournamentResultsScreen": walks the claim's boards, then goes home.
class UIGameClubTournamentResultsScreen : public QuarnScreenBase {
public:
    UIGameClubTournamentResultsScreen() = default;
    UIGameClubTournamentResultsScreen(const UIGameClubTournamentResultsScreen& other) : QuarnScreenBase(other), m_continue(other.m_continue) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // The boot's claim arrives as the boot's results payload (ClubTournamentResultsScreenData).
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    QZ::ClubTournaments::UIClubTournamentResultsScreen* Screen() { return m_screen.get(); }

    // The claim the next showing walks (set before the move to the screen).
    static void Show(QZ::ClubTournaments::UIClubTournamentResultsScreen::Data data);

    void Update() override;
    kiln::Button* m_continue = nullptr;  // the template's "ContinueButton"

private:
    void Drop();
    // The active board as drawn: its title, the podium ("Podium/Place<i>": the top finishers'
    // names), its rows ("Rows/Row<i>": rank, name, points; the player's marked "You", the
    // divider a row of its own) and the continue button.
    void DrawResults();
    std::unique_ptr<QZ::ClubTournaments::UIClubTournamentResultsScreen> m_screen;
    int32_t m_playerRow = -1;
    bool m_drawPending = false;
};

}  // namespace pitlune
