#pragma once
// The weekly league's screens as the program shows them, over the game's leaderboard manager
// (row 14): the leaderboard screen (its league tab with the rows around the zone dividers,
// the banner and countdown of the league's state, and its frame: the status update, the refresh
// button, the spinner, the prize notice and the claim it makes by itself once a prize is ready),
// the league ended screen (the final standings of the claimed prize's bucket) and the division
// results screen (the division ladder with the promotion, relegation or no-change outcome, the
// prize crate, then the next pending prize, home or the boot flow).
//
//     UseLeagueScreens();   // once, before the game's scene is built

#include "base/Event.h"
#include "features/clubs/inbox/InboxBehaviours.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/crates/ui/CrateInfoPopup.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "features/home/profile/PlayerProfilePopup.h"
#include "features/home/widgets/PlayerWidgets.h"
#include "features/season/LeagueRecords.h"
#include "features/season/ui/LeaderboardScreenDriver.h"
#include "features/season/ui/LeagueBoardRows.h"
#include "features/season/ui/LeagueResultScreens.h"
#include "features/season/ui/PositionUpdatedScreen.h"
#include "foundation/RouterSubscription.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/scroll/QZScrollRect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
class ReferenceRemap;
}
namespace pitlune {
class ClubBadgeWidget;
class CountdownTimer;
class Leaderboard;
class LeaderboardManager;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;
class QuarnTextPro;
}  // namespace pitlune

namespace pitlune {

// One row of a league list as it shows: the entry it carries, what the row prints and the
// animator bools of its look ("Promotion", "Demotion", "Divider", "Highlight").
struct LeagueListRow {
    bool shown = false;  // a row without an entry hides itself
    LeagueRowKind kind = LeagueRowKind::Entry;
    int32_t entryIndex = 0;
    int32_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool isPlayer = false;
    std::optional<std::string> crateId;
    bool promotion = false, demotion = false, divider = false, highlight = false;
    // The name's style: golden for a holder of the current premium pit pass, else black on the
    // player's own row and white on the others.
    PlayerNameWidget::TextColour nameColour = PlayerNameWidget::TextColour::White;
    // The club block: shown for a player in a club, with the club's name.
    bool club = false;
    std::string clubName;
    // The picture: "own" (the player's profile), "default" (no social id: the default picture in
    // the entry's frame) or the social id whose picture is loaded.
    std::string picture;
    // The closed icon of the place's crate (empty without a crate, or one the crates don't know).
    std::string crateIcon;

    bool operator==(const LeagueListRow&) const = default;
};

// The row of `board` at list row `row` as the league lists show it: on a league list the zone
// dividers (each carrying the entry after its boundary) and the crate of the entry's place; on
// the global list the rank divider after the top 25 with its "n Ranks" text. On the league ended
// screen the entries are the claimed prize's final standings and no divider is placed. None when
// the row shows nothing: no manager, no division list for a league row outside the league ended
// screen, no entry at the mapped index.
std::optional<LeagueListRow> LeagueScrollerRowAt(const LeaderboardManager* leagues, ELeaderboardType board, bool leagueEndedScreen,
                                                 int32_t row);

// One row of the leaderboard lists, spawned by the lists' QZScrollRect from a template (and
// placed as the position updated screen's rows): the rank, the name in its style, the picture,
// the club block and the score, the divider text, the crate of the place (league rows) drawn as
// its closed icon, the coin icon on league rows and the flag icon on the others, and the
// animator bools "Promotion", "Demotion", "Divider" and "Highlight".
class LeagueScrollerItem : public QZScrollRectItem {
public:
    LeagueScrollerItem() = default;
    LeagueScrollerItem(const LeagueScrollerItem& other) = default;

    QuarnText* m_rank = nullptr;
    // The name in its style; m_playerName is the widget's text.
    PlayerNameWidget* m_playerNameWidget = nullptr;
    QuarnText* m_playerName = nullptr;
    QuarnText* m_reward = nullptr;  // the score, shortened above a million
    QuarnText* m_dividerText = nullptr;
    // The crate's closed icon (league rows of a place that wins a crate).
    QuarnImage* m_crateIcon = nullptr;
    UIShowPlayerProfilePicture* m_playerPic = nullptr;
    // The club block: its name and badge.
    kiln::GameObject* m_clubDisplay = nullptr;
    QuarnText* m_clubName = nullptr;
    ClubBadgeWidget* m_clubBadgeWidget = nullptr;
    kiln::GameObject* m_coinIcon = nullptr;
    kiln::GameObject* m_flagIcon = nullptr;
    QuarnAnimatedUI* m_quarnAnimator = nullptr;
    kiln::Button* m_crateButton = nullptr;
    kiln::Button* m_profileButton = nullptr;
    bool m_isLeagueEndedScreen = false;
    ELeaderboardType LeaderboardType = ELeaderboardType::League;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Fills the row for list row `index` of its board (see LeagueScrollerRowAt); false, with the
    // row hidden, when it shows nothing.
    bool SetIndex(int index) override;
    bool SetIndex(int32_t index, const LeaderboardManager* leagues);
    // Shows the entry at that index of its board without dividers (the position updated
    // screen's rows); hidden without an entry.
    bool SetLeaderBoardEntry(int32_t leaderboardIndex);
    bool SetLeaderBoardEntry(int32_t leaderboardIndex, const LeaderboardManager* leagues);
    // The row's buttons: the entry's player profile (nothing for an id that is no GUID, logged);
    // the crate's info popup (league rows outside the league ended screen with a crate only).
    void OnClickedProfile();
    void OnClickedCrate();

    // What the last fill showed (hidden after a failed one).
    const LeagueListRow& Shown() const { return m_shown; }
    const std::optional<LeaderboardEntry>& Entry() const { return m_leaderboardEntry; }
    bool IsPromotionItem() const { return m_isPromotionItem; }
    bool IsRelegationItem() const { return m_isRelegationItem; }
    bool IsRankDividerItem() const { return m_isRankDividerItem; }
    const std::optional<std::string>& CrateId() const { return m_crateId; }

private:
    bool Show(const std::optional<LeagueListRow>& row, const LeaderboardManager* leagues);
    LeagueListRow m_shown;
    std::optional<LeaderboardEntry> m_leaderboardEntry;
    bool m_isPromotionItem = false, m_isRelegationItem = false, m_isRankDividerItem = false;
    std::optional<std::string> m_crateId;
    std::string m_dividerLabel;
};

// A league row's template under the parent at the anchors (left, bottom, width, height), of the
// board's type; hidden until its list fills it.
LeagueScrollerItem& BuildLeagueScrollerItem(kiln::GameObject& parent, kiln::Rect anchors, ELeaderboardType board, bool leagueEndedScreen);
// A vertical list of such rows in the box at the anchors: the scroller that spawns them.
QZScrollRect& BuildLeagueScrollerList(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, ELeaderboardType board,
                                      bool leagueEndedScreen);

// The league tab's banner, countdown and panels for the league's state.
struct LeagueTabView {
    bool bannerShown = false;
    std::string bannerText;
    std::string countdownLabel;
    bool countdownShown = false;
    std::optional<base::DateTime> countdownTarget;
    bool topShown = false;
    bool listShown = false;
    int32_t division = 0;
    std::string divisionName;
};

// One row of the division ladder (row r shows division n − 1 − r).
struct DivisionLadderRow {
    int32_t division = 0;
    std::string name;
    DivisionPerks perks;
    DivisionRowFlags flags;
};

// Row r of the division ladder as both league screens show it: division n − 1 − r of the n the
// manager knows, so the highest is at the top; none without divisions, for a row outside the
// list or a division without data. On the results list (endOfLeagueList) with a claimed prize
// the flags follow the prize's change; otherwise the overview's (the current division on).
std::optional<DivisionLadderRow> DivisionLadderRowAt(const LeaderboardManager* leagues, int32_t row, bool endOfLeagueList);

// A division ladder row's scene part: the division's icon, name and perks, and its animator
// ("Refresh" fired on each fill; "On", "StartOn", "EndOn", "Promoted", "Demoted").
class UILeagueResultsDivisionScrollerItem : public kiln::Component {
public:
    UILeagueResultsDivisionScrollerItem() = default;
    UILeagueResultsDivisionScrollerItem(const UILeagueResultsDivisionScrollerItem& other)
        : kiln::Component(other),
          m_name(other.m_name),
          m_perks(other.m_perks),
          m_icon(other.m_icon),
          m_animator(other.m_animator),
          m_isEndOfLeagueDivisionScroll(other.m_isEndOfLeagueDivisionScroll) {}

    QuarnText* m_name = nullptr;
    QuarnText* m_perks = nullptr;  // the perks key, with the bonus as its parameter
    QuarnImage* m_icon = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;
    bool m_isEndOfLeagueDivisionScroll = false;  // the division results screen's list

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Fills the row from the game's leaderboard manager; false when there is nothing to show
    // (the row then keeps what it showed and the list hides it).
    bool SetIndex(int32_t index);
    bool SetIndex(int32_t index, const LeaderboardManager* leagues);
    // What the last fill showed (none after a failed one).
    const std::optional<DivisionLadderRow>& Shown() const { return m_shown; }

private:
    std::optional<DivisionLadderRow> m_shown;
};

// A division row's template under the parent at the anchors (left, bottom, width, height).
UILeagueResultsDivisionScrollerItem& BuildLeagueResultsDivisionScrollerItem(kiln::GameObject& parent, kiln::Rect anchors,
                                                                            bool endOfLeagueList);

// Which of the screen's panels show and which tab button is lit ("On"), and the friends panel's
// social login prompt.
struct LeaderboardPanels {
    ELeaderboardType current = ELeaderboardType::League;
    bool leaguePanel = false, friendsPanel = false, globalPanel = false, divisionPanel = false;
    bool leagueOn = false, friendsOn = false, globalOn = false;
    bool loginPromptShown = false;  // the friends list is not permitted
    bool crateTeaserShown = false;  // the account is not linked to the social network
    bool friendsScroll = false;     // the friends list scrolls only when permitted
};

// The social account as the friends tab reads it: linked to the network, and its token carrying
// the friends permission. Empty functions read false (the program has no social login yet).
struct LeaderboardSocialState {
    std::function<bool()> isLinked;
    std::function<bool()> hasFriendsPermission;
    // The login prompt's steps: whether the player is logged in to the network now, the login,
    // and the request of the friends permission.
    std::function<bool()> isLoggedIn;
    std::function<void()> logIn;
    std::function<void()> requestFriendsPermission;
};
void SetLeaderboardSocialState(LeaderboardSocialState state);

// The board the global tab lists: the one set here, else the manager's global board (the
// manager loads none today, so the tab lists nothing). An empty function restores the manager's.
void SetLeaderboardGlobalBoard(std::function<const Leaderboard*()> board);
// The global tab's row count: one per entry of the board, plus the rank divider row after the
// top 25 when the board goes past them; none without a board.
int32_t GlobalLeaderboardRowCount(const LeaderboardManager* leagues);


// "LeaderboardScreen": opens on the league tab.
class UIGameLeaderboardScreen : public QuarnScreenBase {
public:
    UIGameLeaderboardScreen() = default;
    UIGameLeaderboardScreen(const UIGameLeaderboardScreen& other)
        : QuarnScreenBase(other),
          m_refreshButton(other.m_refreshButton),
          m_leagueTabButton(other.m_leagueTabButton),
          m_friendsTabButton(other.m_friendsTabButton),
          m_globalTabButton(other.m_globalTabButton),
          m_divisionsButton(other.m_divisionsButton),
          m_myLeagueScrollRect(other.m_myLeagueScrollRect),
          m_friendLeaderboardScrollRect(other.m_friendLeaderboardScrollRect),
          m_globalLeaderboardScrollRect(other.m_globalLeaderboardScrollRect),
          m_leagueLeaderboardParent(other.m_leagueLeaderboardParent),
          m_leagueLeaderboardTop(other.m_leagueLeaderboardTop),
          m_friendLeaderboardParent(other.m_friendLeaderboardParent),
          m_globalLeaderboardParent(other.m_globalLeaderboardParent),
          m_divisionsParent(other.m_divisionsParent),
          m_divisionScrollRect(other.m_divisionScrollRect),
          m_divisionLabel(other.m_divisionLabel),
          m_divisionIcon(other.m_divisionIcon),
          m_leagueCountdownLabel(other.m_leagueCountdownLabel),
          m_leagueCountdownText(other.m_leagueCountdownText),
          m_prizeAwardinText(other.m_prizeAwardinText),
          m_leagueStatusBanner(other.m_leagueStatusBanner),
          m_leagueStatusText(other.m_leagueStatusText),
          m_fbLoginDisplay(other.m_fbLoginDisplay),
          m_fbCrateReward(other.m_fbCrateReward),
          m_leagueTab(other.m_leagueTab),
          m_friendsTab(other.m_friendsTab),
          m_globalTab(other.m_globalTab),
          m_loadingSpinner(other.m_loadingSpinner) {}

    kiln::Button* m_refreshButton = nullptr;
    // The three tabs and the division overview's button.
    kiln::Button* m_leagueTabButton = nullptr;
    kiln::Button* m_friendsTabButton = nullptr;
    kiln::Button* m_globalTabButton = nullptr;
    kiln::Button* m_divisionsButton = nullptr;
    // The league list: one LeagueScrollerItem per row of LeagueRows(), spawned when the rows are.
    QZScrollRect* m_myLeagueScrollRect = nullptr;
    // The friends list: one row (of type Friends) per row of FriendRows(), scrolling only when the
    // friends list is permitted.
    QZScrollRect* m_friendLeaderboardScrollRect = nullptr;
    // The global list: rows of type Global from the global board (none without one).
    QZScrollRect* m_globalLeaderboardScrollRect = nullptr;
    // The panels: one of the three tabs' or the division overview's shows at a time.
    kiln::GameObject* m_leagueLeaderboardParent = nullptr;
    kiln::GameObject* m_leagueLeaderboardTop = nullptr;  // the block above the league list
    kiln::GameObject* m_friendLeaderboardParent = nullptr;
    kiln::GameObject* m_globalLeaderboardParent = nullptr;
    kiln::GameObject* m_divisionsParent = nullptr;
    // The division overview's rows are made under it, one per division, highest first.
    kiln::GameObject* m_divisionScrollRect = nullptr;
    QuarnText* m_divisionLabel = nullptr;
    QuarnImage* m_divisionIcon = nullptr;
    // The countdown's key (LeagueTab().countdownLabel) and the countdown itself.
    QuarnText* m_leagueCountdownLabel = nullptr;
    CountdownTimer* m_leagueCountdownText = nullptr;
    kiln::GameObject* m_prizeAwardinText = nullptr;  // shows while a prize is being awarded
    kiln::GameObject* m_leagueStatusBanner = nullptr;
    QuarnText* m_leagueStatusText = nullptr;
    // The friends panel's social login prompt and its crate teaser.
    kiln::GameObject* m_fbLoginDisplay = nullptr;
    kiln::GameObject* m_fbCrateReward = nullptr;
    // The tab buttons' animators: "On" on the current tab's.
    QuarnAnimatedUI* m_leagueTab = nullptr;
    QuarnAnimatedUI* m_friendsTab = nullptr;
    QuarnAnimatedUI* m_globalTab = nullptr;
    kiln::GameObject* m_loadingSpinner = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void Update() override;

    // The league tab; with `spawnEntries` its rows are made again and the player's row is
    // snapped to on the next frame.
    void ShowLeagueLeaderboard(bool spawnEntries);
    // The refresh button: asks the manager for the league's board.
    void RefreshLeagueScores();
    // The friends tab: the friends board's rows (the player's row snapped to), the login prompt
    // when the list is not permitted; asks the manager for the friends board.
    void ShowFriendsLeaderboard();
    // The global tab: the global board's rows (the rank divider after the top 25); none without
    // a board.
    void ShowGlobalLeaderboard();
    // The friends tab's login prompt: an account not linked to the network opens
    // SocialLoginPopup (state Idle); else a player not logged in logs in; else one without the
    // friends permission is asked for it.
    void ConnectToFacebook();
    // The division overview: one row per division, highest first, the current one snapped to.
    void ShowDivisions();
    // A row's buttons on the list of `board` (League or Friends): the profile opens the player
    // profile popup (nothing for an entry whose id is no GUID, logged); the crate opens the crate
    // info popup (league rows with a crate only).
    void ClickRowProfile(ELeaderboardType board, int32_t row);
    void ClickRowCrate(int32_t row);

    const std::vector<LeagueListRow>& LeagueRows() const { return m_rows; }
    const LeagueTabView& LeagueTab() const { return m_tab; }
    const std::vector<LeagueListRow>& FriendRows() const { return m_friendRows; }
    const std::vector<DivisionLadderRow>& DivisionRows() const { return m_divisionRows; }
    // The division overview's row objects, highest first; hidden past the divisions known.
    const std::vector<UILeagueResultsDivisionScrollerItem*>& DivisionItems() const { return m_divisionItems; }
    // The global list's row count at its last showing.
    int32_t GlobalRowCount() const { return m_globalRowCount; }
    const LeaderboardPanels& Panels() const { return m_panels; }
    // The row the friends list and the division overview were last snapped to (−1: none).
    int32_t FriendSnap() const { return m_friendSnap; }
    int32_t DivisionSnap() const { return m_divisionSnap; }
    // The popups the row buttons opened while this showing lasted, with their data.
    struct RowPopup {
        PopupNames popup = PopupNames::None;
        std::shared_ptr<QuarnPopupData> data;
    };
    const std::vector<RowPopup>& RowPopups() const { return m_rowPopups; }
    const LeaderboardScreenDriver::View& Frame() const;
    // The rows the list was snapped to, in order (each centred).
    const std::vector<int32_t>& Snaps() const { return m_snaps; }

private:
    void MakeDriver();
    void ShowPanel(ELeaderboardType tab, bool division);
    void ShowLeagueTab(bool spawnEntries);
    // The league list's object shows with the league panel while its state shows the list; the
    // friends list's with the friends panel.
    void ShowLeagueListObject();
    // The panels, tab animators, banner, countdown and division block as the records say.
    void ShowSceneParts();
    void ReshowCurrentTab();
    std::shared_ptr<LeaderboardScreenDriver> m_driver;
    // While the screen shows: a login to the social network shows the current tab again (the
    // friends tab drops its login prompt once the friends list is permitted).
    base::ScopedEventHandle m_socialLogin;
    std::vector<LeagueListRow> m_rows;
    std::vector<LeagueListRow> m_friendRows;
    std::vector<DivisionLadderRow> m_divisionRows;
    std::vector<UILeagueResultsDivisionScrollerItem*> m_divisionItems;
    int32_t m_globalRowCount = 0;
    LeaderboardPanels m_panels;
    int32_t m_friendSnap = -1;
    int32_t m_divisionSnap = -1;
    std::vector<RowPopup> m_rowPopups;
    LeagueTabView m_tab;
    std::vector<int32_t> m_snaps;
};

// "LeagueEndedScreen": the claimed prize's final standings; continue goes to the division
// results screen.
class UIGameLeagueEndedScreen : public QuarnScreenBase {
public:
    UIGameLeagueEndedScreen() = default;
    UIGameLeagueEndedScreen(const UIGameLeagueEndedScreen& other)
        : QuarnScreenBase(other),
          m_continueButton(other.m_continueButton),
          m_leagueEndedScrollRect(other.m_leagueEndedScrollRect),
          m_playerDivisionIcon(other.m_playerDivisionIcon),
          m_playerDivisionName(other.m_playerDivisionName) {}

    kiln::Button* m_continueButton = nullptr;
    // The final standings: one LeagueScrollerItem (of the league ended screen) per standing.
    QZScrollRect* m_leagueEndedScrollRect = nullptr;
    QuarnImage* m_playerDivisionIcon = nullptr;
    QuarnText* m_playerDivisionName = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;
    void ClickContinue();

    // The claimed prize the screen was filled from (none before a fill or without a prize).
    const std::shared_ptr<WeeklyLeaguePrizeDetails>& PrizeDetails() const { return m_prizeDetails; }
    const std::vector<LeagueListRow>& Rows() const { return m_rows; }
    int32_t SnapRow() const { return m_snapRow; }
    // The division the league was played in.
    int32_t PlayedDivision() const { return m_playedDivision; }
    const std::string& DivisionName() const { return m_divisionName; }

private:
    std::shared_ptr<WeeklyLeaguePrizeDetails> m_prizeDetails;
    std::vector<LeagueListRow> m_rows;
    int32_t m_snapRow = -1;
    int32_t m_playedDivision = 0;
    std::string m_divisionName;
};

// "LeagueDivisionResultsScreen": the outcome of the claimed prize; continue opens its crate (the
// end of the crate's animation closes the screen) or closes at once without one.
class UIGameLeagueDivisionResultsScreen : public QuarnScreenBase {
public:
    UIGameLeagueDivisionResultsScreen() = default;
    UIGameLeagueDivisionResultsScreen(const UIGameLeagueDivisionResultsScreen& other)
        : QuarnScreenBase(other),
          m_continueButton(other.m_continueButton),
          m_leagueScrollRect(other.m_leagueScrollRect),
          m_promotedTitle(other.m_promotedTitle),
          m_relegatedTitle(other.m_relegatedTitle),
          m_noChangeTitle(other.m_noChangeTitle),
          m_promotedSubtitle(other.m_promotedSubtitle),
          m_relegatedSubtitle(other.m_relegatedSubtitle) {}

    kiln::Button* m_continueButton = nullptr;
    // The division list's content: one row per division is spawned under it, highest first.
    kiln::GameObject* m_leagueScrollRect = nullptr;
    // The outcome's titles (the one of the division change shows) and the subtitles, whose
    // parameter is the current division's name.
    kiln::GameObject* m_promotedTitle = nullptr;
    kiln::GameObject* m_relegatedTitle = nullptr;
    kiln::GameObject* m_noChangeTitle = nullptr;
    QuarnText* m_promotedSubtitle = nullptr;
    QuarnText* m_relegatedSubtitle = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;
    void ClickContinue();
    // The next pending prize's claim, home, or the boot flow.
    void CloseScreen();

    const std::vector<DivisionLadderRow>& Rows() const { return m_rows; }
    // The list's row objects, one per division, highest first; hidden past the divisions known.
    const std::vector<UILeagueResultsDivisionScrollerItem*>& RowItems() const { return m_rowItems; }
    int32_t SnapRow() const { return m_snapRow; }
    DivisionResultTitle Title() const { return m_title; }
    const std::string& SubtitleParameter() const { return m_subtitle; }
    // What the last continue opened the crate popup with (none without crate rewards).
    const std::shared_ptr<UIOpenCratePopup::Data>& OpenedCrate() const { return m_openedCrate; }
    // The data platform's league updates this screen reported: one per claimed prize that
    // changed the division.
    int32_t LeagueUpdateReports() const { return m_leagueUpdateReports; }

private:
    // The title of the division change shows, the others hide; the subtitles name the division.
    void ShowTitles();
    std::shared_ptr<UIOpenCratePopup::Data> m_openedCrate;
    std::vector<DivisionLadderRow> m_rows;
    std::vector<UILeagueResultsDivisionScrollerItem*> m_rowItems;
    int32_t m_snapRow = -1;
    DivisionResultTitle m_title = DivisionResultTitle::None;
    std::string m_subtitle;
    RouterSubscription m_crateOpenedListener;
    bool m_closing = false;
    // The claimed prize whose division change was reported (a prize is reported once).
    std::shared_ptr<WeeklyLeaguePrizeDetails> m_reportedPrize;
    int32_t m_leagueUpdateReports = 0;
};

// What the league position updated screen shows: the trigger it fired, the player's row, the
// five rows around it, the division's name and the countdown's target.
struct PositionUpdatedShown {
    std::string trigger;  // "1st" .. "5th"; empty when the player is off the board
    LeagueListRow playerRow;
    std::array<LeagueListRow, 5> rows{};
    std::string divisionName;
    std::optional<base::DateTime> countdownTarget;
    std::optional<PositionUpdatedNext> next;  // where the last continue went
};

// What the race flow opens the league position updated screen with: the race weekend crate the
// race awarded (-1: none), which continue passes on to the home screen.
class LeaderboardPositionUpdatedScreenData : public QuarnScreenData {
public:
    static constexpr int32_t k_noCrate = -1;
    int32_t AwardedRaceWeekendCrateType = k_noCrate;
    bool HasRaceWeekendCrate() const { return AwardedRaceWeekendCrateType != k_noCrate; }
};

// "LeaderboardPositionUpdatedScreen", after a race while the weekly league runs: the player's
// league row among five neighbouring rows (the trigger "1st" to "5th" places them), the league's
// countdown and division; continue goes on to the race weekend, the sprint race's prize, a new
// series or home.
class UIGameLeaderboardPositionUpdatedScreen : public QuarnScreenBase {
public:
    UIGameLeaderboardPositionUpdatedScreen() = default;
    UIGameLeaderboardPositionUpdatedScreen(const UIGameLeaderboardPositionUpdatedScreen& other);

    kiln::Button* m_continueButton = nullptr;
    CountdownTimer* m_countdownTimer = nullptr;
    QuarnText* m_leagueTitle = nullptr;
    // The player's line and the five neighbouring rows' lines (rank, name and score), each on its
    // row's object: the rows below carry the rest of each row (its look, icons and crate).
    QuarnText* m_playerItem = nullptr;
    std::array<QuarnText*, 5> m_leaderboardItems{};
    LeagueScrollerItem* m_playerRow = nullptr;
    LeagueScrollerItem* m_leaderboardItem1 = nullptr;
    LeagueScrollerItem* m_leaderboardItem2 = nullptr;
    LeagueScrollerItem* m_leaderboardItem3 = nullptr;
    LeagueScrollerItem* m_leaderboardItem4 = nullptr;
    LeagueScrollerItem* m_leaderboardItem5 = nullptr;
    QuarnImage* m_leagueIconImage = nullptr;
    // "LEAGUE_STANDINGS" and the countdown's "LEAGUE_ENDS_IN" above it.
    QuarnText* m_standingsLabel = nullptr;
    QuarnText* m_countdownLabel = nullptr;
    // The race weekend crate the race awarded (-1: none), from the showing's data. The race flow
    // passes none today.
    int32_t m_awardedRaceWeekendCrateType = -1;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedOut() override;
    void ClickContinue();
    // Bound to a control or an animation: the showroom's results scene off, while a showroom exists.
    void DisableRaceResultsShowroom();

    const PositionUpdatedShown& Shown() const { return m_shown; }
    std::array<LeagueScrollerItem*, 5> Rows() const {
        return {m_leaderboardItem1, m_leaderboardItem2, m_leaderboardItem3, m_leaderboardItem4, m_leaderboardItem5};
    }

private:
    PositionUpdatedShown m_shown;
};

// The small label group that tells which bonus applies to a reward (the crate opening animation
// resets it when it starts, hides the perks before each reward and shows the one that applies
// with its value). A value embedded in its owner: one animator with a bool per label and the
// trigger "Reset"; each label's localisation parameter is the perk's value.
struct UIPerksWidget {
    enum class Perk : int32_t { Assets = 0, Bucks = 1, Reputation = 2 };
    static constexpr const char* k_resetTriggerName = "Reset";

    struct UIPerkLabel {
        Perk m_perk = Perk::Assets;
        std::string m_animatorKey;  // the animator bool that shows this perk
        QuarnTextPro* m_label = nullptr;
        void RefreshLabelLocParameter(const std::string& text);
    };

    QuarnAnimatedUI* m_perksAnimator = nullptr;
    std::vector<UIPerkLabel> m_perkLabels;

    // Every label's bool set to whether its perk is the target (only where it changes); the
    // target's label takes the parameter.
    void ShowPerk(Perk targetPerk, const std::string& locParam);
    void HidePerks();
    void Reset();
    void RemapReferences(const kiln::ReferenceRemap& remap);
};

// The widget's plain layout under the parent: the animator (bools "Assets", "Bucks",
// "Reputation" and the trigger "Reset") on a "PerksWidget" object with one label per perk.
UIPerksWidget BuildPerksWidget(kiln::GameObject& parent);

// Installs the league screens' templates in the program's scene.
void UseLeagueScreens();

}  // namespace pitlune
