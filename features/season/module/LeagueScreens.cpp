// The leaderboard screen, the league ended screen and the division results screen over the
// game's leaderboard manager, and their templates.

#include "features/season/module/LeagueScreens.h"

#include "features/home/showroom/Showroom.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "features/home/module/FirstScreen.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "base/Guid.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/home/screen/UIHomeScreen.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/crates/CrateRewardsData.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "backend/rest/QuarnSocial.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/TemplateCountdown.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/core/QuarnUIUtils.h"
#include "engine/ui/Layout.h"
#include "wire/core/messages/ClubRecords.h"

#include <utility>

namespace pitlune {

namespace {

// Log section for this file's own warnings, such as the one written when the league ended screen
// opens without a claimed prize.
constexpr std::string_view kLeagueScreensSection = "LeagueScreens";
// The division rows' panel: dark enough for their white texts over the screen's backdrop.
constexpr kiln::Color kDivisionRowColour{0.16f, 0.20f, 0.30f, 1.0f};

// The cast gives null both when the game has no leaderboard manager and when it holds another
// implementation, so a result taken from here must be tested before use. It is looked up again on
// each call instead of being kept, so no screen holds a pointer to a manager that a game restart
// may have replaced.
LeaderboardManager* Leagues() { return dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager()); }

// Without a session this answers 0, the lowest division, so the caller can still index the
// division list.
int32_t SessionDivision() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->CurrentDivision : 0;
}

// Opening and closing must be paired by the caller. CloseScreen of the results screen opens the
// popup before it claims a prize and closes it first thing in the reply, on success and on failure
// alike; a path that skipped the close would leave the popup over the next screen.
void Loading(bool open) {
    if (open) {
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    } else {
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
    }
}

// A label showing a key's text; an empty key empties it.
void ShowLeagueKey(QuarnText* label, const std::string& key) {
    if (label == nullptr) return;
    if (key.empty()) {
        // An empty key stands for nothing to say, so the label is taken out of localisation and
        // blanked instead of being handed an empty key to look up.
        label->SetIsLocalised(false);
        label->SetText("");
    } else {
        label->SetCustomKey(key);
    }
}

// A division ladder's row objects under its content, one per division, made once and reused:
// each placed in its band (highest first) and filled, or hidden with nothing to show.
void FillDivisionLadder(kiln::GameObject* content, std::vector<UILeagueResultsDivisionScrollerItem*>& items, const LeaderboardManager* leagues,
                        bool endOfLeagueList) {
    // With no manager or no division data n is 0: no row is made, and the loop further down hides
    // the rows that exist already. This is how an earlier ladder disappears when its data is gone.
    const int32_t n = leagues != nullptr && leagues->IsDivisonDataReady() ? leagues->NumberOfDivisions() : 0;
    if (content != nullptr) {
        // The list of rows grows and is not cut back. A second showing with the same number of
        // divisions makes nothing new. The full-size anchors given here are placeholders, since a
        // row that shows is placed in its band below.
        while (static_cast<int32_t>(items.size()) < n) {
            items.push_back(&BuildLeagueResultsDivisionScrollerItem(*content, {0.0f, 0.0f, 1.0f, 1.0f}, endOfLeagueList));
        }
    }
    // The loop runs over the rows that exist, not over n, so when the ladder has become shorter
    // the surplus rows are visited too and get hidden.
    for (int32_t r = 0; r < static_cast<int32_t>(items.size()); ++r) {
        UILeagueResultsDivisionScrollerItem& item = *items[static_cast<size_t>(r)];
        // The range test comes first, so a surplus row is not asked to fill itself; it goes
        // inactive with its former content.
        const bool shown = r < n && item.SetIndex(r, leagues);
        item.GetGameObject().SetActive(shown);
        if (shown) {
            // Each row takes an equal band counted from the top. With n = 4, row 0 spans 0.75 to 1
            // and row 1 spans 0.5 to 0.75. A shown row implies r < n, so n is at least 1 here and
            // the division is defined.
            const float top = 1.0f - static_cast<float>(r) / static_cast<float>(n);
            const float bottom = 1.0f - static_cast<float>(r + 1) / static_cast<float>(n);
            kiln::EnsureRectTransform(item.GetGameObject()).SetLayout({0.0f, bottom}, {1.0f, top}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        }
    }
}

// The division data a row's crate is read from: the given one, else (logged) the current one.
const DivisionPrizeData* RowDivisionData(const LeaderboardManager& leagues, const DivisionPrizeData* data, int32_t division) {
    if (data != nullptr) return data;
    // The fallback keeps the list usable with the crates of the current division, at the price of
    // an error line for each call. The current division's data can be null as well; ShowEntry
    // takes that and leaves the row without a crate.
    QZLogUtil::LogError("LeagueScrollerItem", "Couldn't find division data for index " + std::to_string(division));
    return leagues.GetCurrentDivisionData();
}

// The row's look for its kind; the player's own entry is highlighted.
void SetRowLook(LeagueListRow& row) {
    // All four flags follow from the kind, and a row has one kind, so at most one of them is true.
    // The highlight asks for a plain entry: a divider row carries the data of a neighbouring
    // entry, and would otherwise light up when that entry is the player's.
    row.demotion = row.kind == LeagueRowKind::RelegationDivider;
    row.promotion = row.kind == LeagueRowKind::PromotionDivider;
    row.divider = row.kind == LeagueRowKind::RankDivider;
    row.highlight = row.kind == LeagueRowKind::Entry && row.isPlayer;
}

// The player's own club: its name and badge, none outside a club.
struct RowClub {
    std::string name;
    QZ::Clubs::QZClubBadge badge;
};

// Returns copies of the name and badge, so the result stays valid when the club model changes or
// goes away afterwards.
std::optional<RowClub> OwnClub() {
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    // Each link is tested before the next is followed: the manager, the membership, the user's
    // club record and the club in it. A gap at any of them counts as being outside a club, and the
    // row then hides its club block.
    if (clubs == nullptr || !clubs->IsUserInClub() || clubs->UserClub() == nullptr || clubs->UserClub()->Club == nullptr) return std::nullopt;
    const QZClubModel& club = *clubs->UserClub()->Club;
    return RowClub{club.Name.value_or(""), club.ClubBadge};
}

// The club a row shows: the player's own on the player's row, else the entry's.
std::optional<RowClub> EntryClub(const LeaderboardEntry& entry) {
    // For the player's own row the club recorded in the board entry is ignored, even when there is
    // one. The row then follows the club he is in now, and a player who has left his club shows
    // none although the board may still name it.
    if (entry.IsPlayer) return OwnClub();
    if (entry.ClubProperties == nullptr) return std::nullopt;
    return RowClub{entry.ClubProperties->clubName.value_or(""), entry.ClubProperties->clubBadge};
}

// The closed icon of a crate the crates know (empty otherwise).
std::string CrateIconName(const std::optional<std::string>& crateId) {
    // No crate manager, no id and an id the manager does not find all end in an empty name, so the
    // caller needs no test of its own.
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const std::shared_ptr<Crate> crate = crates != nullptr && crateId ? crates->GetCrate(*crateId) : nullptr;
    return crate != nullptr ? crate->VisualInformation().ClosedIconName() : std::string();
}

// Turns a board entry into the plain data of a row, without touching the scene. The screens keep
// these rows in their lists, and LeagueScrollerItem::Show writes one to its widgets. The entry
// index is passed separately from the kind because a divider row moves the entries below it down
// by one list row.
LeagueListRow ShowEntry(LeagueRowKind kind, int32_t entryIndex, const LeaderboardEntry& entry, const DivisionPrizeData* crates) {
    LeagueListRow row;
    row.kind = kind;
    row.entryIndex = entryIndex;
    row.shown = true;
    row.rank = LeagueRankShown(entry.LeaderboardPosition, entryIndex);
    row.name = entry.SocialName;
    row.score = entry.Score;
    row.isPlayer = entry.IsPlayer;
    // The crate is looked up by the entry's place counted from zero, not by the rank shown on the
    // row. The friends and global boards pass no prize data, so their rows carry no crate.
    if (crates != nullptr) row.crateId = crates->GetCrateRewardForLeaderboardPosition(entryIndex);
    row.crateIcon = CrateIconName(row.crateId);
    // The name: the player's own in gold with the current premium pass (else black); another
    // player's in gold when the entry holds the current pit pass (else white).
    const PlayerWidgetProfiles& hooks = PlayerWidgetProfiles::Hooks();
    // The hooks are functions that may be unset, so each is tested before it is called. Without a
    // profile the player's row keeps the name from the board and the black style.
    if (entry.IsPlayer) {
        const std::shared_ptr<PlayerProfile> own = hooks.profile ? hooks.profile(PlayerProfileType::Player) : nullptr;
        // The formatted race name replaces the board's name only when it has text; otherwise a
        // profile that has not been filled yet would blank the player's own row.
        if (own != nullptr && !own->GetFormattedRaceName().empty()) row.name = own->GetFormattedRaceName();
        row.nameColour = own != nullptr && own->HasCurrentPremiumPitPass ? PlayerNameWidget::TextColour::Golden : PlayerNameWidget::TextColour::Black;
        // A marker, not an image id: Show compares the picture with this word and then draws the
        // player's own profile picture instead of loading one by social id.
        row.picture = "own";
    } else {
        // The current pass id must not be empty before it is compared. An entry without a pit pass
        // has an empty id too, and two empty strings are equal, so without the test such players
        // would be drawn in gold whenever no pass is current.
        const std::string pitPass = hooks.currentPitPassId ? hooks.currentPitPassId() : std::string();
        row.nameColour = !pitPass.empty() && pitPass == entry.PitPassProId ? PlayerNameWidget::TextColour::Golden : PlayerNameWidget::TextColour::White;
        row.picture = entry.SocialID.empty() ? "default" : entry.SocialID;
    }
    // Only the name goes into the row. The badge is fetched again through EntryClub when the row
    // is drawn.
    if (const std::optional<RowClub> club = EntryClub(entry)) {
        row.club = true;
        row.clubName = club->name;
    }
    SetRowLook(row);
    return row;
}

// The profile popup of a row's entry, with the entry's club when it has one: nothing for an
// entry whose id is no GUID (logged).
std::shared_ptr<UIPlayerProfilePopupData> RowProfileData(const LeaderboardEntry& entry) {
    // The popup identifies a player by GUID while the board carries the id as text, so the text is
    // parsed first. The null returned for unreadable text tells both click handlers to open
    // nothing.
    const std::optional<base::Guid> id = base::Guid::TryParse(entry.QuarnID);
    if (!id) {
        QZLogUtil::LogError("Unable to parse leaderBoardEntry.QuarnId '" + entry.QuarnID + "' as Guid");
        return nullptr;
    }
    // The popup has different states for the player himself and for others, chosen by the entry's
    // own flag and not by comparing ids.
    const PlayerProfilePopupState state = entry.IsPlayer ? PlayerProfilePopupState::PlayersProfile : PlayerProfilePopupState::OtherProfile;
    // The two constructors differ in the club arguments. Choosing by the pointer keeps an entry
    // without club data from being dereferenced; a club without a name passes an empty one.
    const PlayerProfileData profile =
        entry.ClubProperties != nullptr
            ? PlayerProfileData(*id, entry.SocialName, entry.SocialID, entry.FrameID, entry.Region, entry.ClubProperties->clubBadge,
                                entry.ClubProperties->clubName.value_or(""), entry.PitPassProId)
            : PlayerProfileData(*id, entry.SocialName, entry.SocialID, entry.FrameID, entry.Region, entry.PitPassProId);
    return std::make_shared<UIPlayerProfilePopupData>(0, std::vector<PlayerProfileData>{profile}, state);
}

// What a league row's crate button opens CrateInfoPopup with: the crate by id, its own series,
// no drop rates.
std::shared_ptr<QuarnPopupData> RowCrateData(const std::string& crateId) {
    return std::make_shared<CrateInfoPopupData>(crateId, CrateInfoPopupData::k_noSeriesOverride,
                                                CrateInfoPopupData::DropRatesDelegate{}, UICrateInfoPopup::PopupType::Info);
}

// One state for the whole process, created on first use. Each leaderboard screen reads the same
// one, and SetLeaderboardSocialState replaces it as a whole.
LeaderboardSocialState& LeaderboardSocialSlot() {
    static LeaderboardSocialState state;
    return state;
}

// A question nobody has installed an answer for counts as no. With an untouched state the friends
// tab therefore takes the player as not linked and shows both the login prompt and the crate
// teaser.
bool LeaderboardSocialReads(const std::function<bool()>& read) { return read && read(); }

// Holds an optional replacement source for the global board. An empty function, the state at
// start, means the manager's board is used.
std::function<const Leaderboard*()>& GlobalBoardSlot() {
    static std::function<const Leaderboard*()> board;
    return board;
}

const Leaderboard* GlobalBoard(const LeaderboardManager* leagues) {
    // Once a source is set its answer is final: when it returns null there is no global board, and
    // the manager is not asked instead.
    if (const std::function<const Leaderboard*()>& set = GlobalBoardSlot()) return set();
    return leagues != nullptr ? leagues->GetLeaderboard(ELeaderboardType::Global) : nullptr;
}

// The entry of a row's board: the global tab reads the global board, the others the manager's.
const LeaderboardEntry* BoardEntry(const LeaderboardManager* leagues, ELeaderboardType board, int32_t index) {
    // The detour through GlobalBoard applies to the global board alone. Row count, row content and
    // divider text must all read from this same source, or the count would belong to a different
    // board than the entries.
    if (board == ELeaderboardType::Global) {
        const Leaderboard* global = GlobalBoard(leagues);
        return global != nullptr ? global->GetEntry(index) : nullptr;
    }
    return leagues != nullptr ? leagues->GetLeaderboardEntry(board, index) : nullptr;
}

}  // namespace

// The state takes effect the next time it is read. An open friends tab is not shown again by this
// call.
void SetLeaderboardSocialState(LeaderboardSocialState state) { LeaderboardSocialSlot() = std::move(state); }

// Passing an empty function returns to the manager's global board. As with the social state, a
// list that is already on screen keeps its rows until it is shown again.
void SetLeaderboardGlobalBoard(std::function<const Leaderboard*()> board) { GlobalBoardSlot() = std::move(board); }

int32_t GlobalLeaderboardRowCount(const LeaderboardManager* leagues) {
    const Leaderboard* board = GlobalBoard(leagues);
    if (board == nullptr) return 0;
    const int32_t entries = board->GetNumEntries();
    // One row is added for the rank divider as soon as there is an entry beyond the top block. If
    // the top block were 10 entries, 10 entries would give 10 rows and 11 entries would give 12.
    // MapGlobalRow has to place its divider by the same rule, since the list spawns exactly this
    // many rows.
    return entries > k_numOfTopGlobalScoresToShow ? entries + 1 : entries;
}

// --- the league rows ---------------------------------------------------------------------------

std::optional<LeagueListRow> LeagueScrollerRowAt(const LeaderboardManager* leagues, ELeaderboardType board, bool leagueEndedScreen,
                                                 int32_t row) {
    // The answer is empty for a row that has nothing to show, and the row object hides itself on
    // it. That covers a missing manager, a negative row, data that has not arrived and a row past
    // the end of the board.
    if (leagues == nullptr || row < 0) return std::nullopt;
    // By default list row and entry are the same. Only the running league and the global board
    // replace this mapping, because only they have dividers in their lists.
    LeagueRow mapped{LeagueRowKind::Entry, row};
    const DivisionPrizeData* crates = nullptr;
    const LeaderboardEntry* entry = nullptr;
    if (board == ELeaderboardType::League) {
        // The manager's current division is the session's.
        const int32_t division = static_cast<int32_t>(leagues->CurrentDivision());
        if (leagueEndedScreen) {
            const std::shared_ptr<WeeklyLeaguePrizeDetails>& prize = leagues->WeeklyLeagueClaimedPrize();
            // The final standings come from the claimed prize and not from the live board, which
            // may already belong to the next league.
            if (prize == nullptr) return std::nullopt;
            // The current division already includes the result, so the change is taken off again.
            // A player now in division 5 after a promotion of 1 played in 4; one now in 3 after a
            // relegation of 1 played in 4 as well.
            const int32_t played = division - prize->GetDivisionChangeInRewards();
            crates = RowDivisionData(*leagues, leagues->WeeklyLeaguePrizeData().get(), played);
            entry = prize->GetPlayerAtLeaderboardPos(row);
        } else {
            if (!leagues->IsDivisonDataReady()) return std::nullopt;
            const std::shared_ptr<WeeklyLeague>& league = leagues->GetWeeklyLeague();
            // Without a league there are no zones to divide, so the mapping stays one to one and
            // the entry lookup below decides whether the row shows.
            if (league != nullptr) {
                // Missing division data gives zero promotion and relegation slots. The same three
                // numbers must be built in ShowLeagueTab, which counts the rows: with different
                // zones the dividers would sit on other rows than the count allows for.
                const DivisionPrizeData* zonesOf = leagues->GetCurrentDivisionData();
                mapped = MapLeagueRow(row, LeagueZones{league->BucketSize, zonesOf != nullptr ? zonesOf->PromotionSlots() : 0,
                                                       zonesOf != nullptr ? zonesOf->RelegationSlots() : 0});
            }
            crates = RowDivisionData(*leagues, leagues->GetDivisionData(static_cast<Division>(division)), division);
            entry = leagues->GetLeaderboardEntry(board, mapped.entryIndex);
        }
    } else {
        // The friends board skips this and keeps the one to one mapping, as its list has no
        // dividers.
        if (board == ELeaderboardType::Global) mapped = MapGlobalRow(row);
        entry = BoardEntry(leagues, board, mapped.entryIndex);
    }
    // A list may briefly be longer than its board, for example when a placeholder row was spawned
    // before any data came. Such rows end here and stay hidden.
    if (entry == nullptr) return std::nullopt;
    return ShowEntry(mapped.kind, mapped.entryIndex, *entry, crates);
}

void LeagueScrollerItem::Awake() {
    // The listeners hold this row, and the buttons are parts of the same row. What a tap does is
    // decided at the time of the tap from the entry the row shows then, so a reused row needs no
    // new listeners.
    if (m_crateButton != nullptr) m_crateButton->onClick.AddListener([this] { OnClickedCrate(); });
    if (m_profileButton != nullptr) m_profileButton->onClick.AddListener([this] { OnClickedProfile(); });
}

// Rows in a scroll list are made from a template row, and each scene pointer has to be passed
// through the remap to mean the copy's own part. A new pointer member needs a line here, or the
// copy would keep pointing at the template's object.
void LeagueScrollerItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    QZScrollRectItem::RemapReferences(remap);
    remap(m_rank);
    remap(m_playerNameWidget);
    remap(m_playerName);
    remap(m_reward);
    remap(m_dividerText);
    remap(m_crateIcon);
    remap(m_playerPic);
    remap(m_clubDisplay);
    remap(m_clubName);
    remap(m_clubBadgeWidget);
    remap(m_coinIcon);
    remap(m_flagIcon);
    remap(m_quarnAnimator);
    remap(m_crateButton);
    remap(m_profileButton);
}

bool LeagueScrollerItem::SetIndex(int index) { return SetIndex(index, Leagues()); }

bool LeagueScrollerItem::SetIndex(int32_t index, const LeaderboardManager* leagues) {
    // The index is stored even when the row turns out to have nothing to show, so the row keeps
    // its place in the list.
    SetIndexValue(index);
    return Show(LeagueScrollerRowAt(leagues, LeaderboardType, m_isLeagueEndedScreen, index), leagues);
}

bool LeagueScrollerItem::SetLeaderBoardEntry(int32_t leaderboardIndex) { return SetLeaderBoardEntry(leaderboardIndex, Leagues()); }

// Takes an entry index and not a list row: no divider mapping is applied and the row is a plain
// entry. The position updated screen uses it to put chosen entries into fixed rows, where an index
// without an entry hides the row.
bool LeagueScrollerItem::SetLeaderBoardEntry(int32_t leaderboardIndex, const LeaderboardManager* leagues) {
    std::optional<LeagueListRow> row;
    const LeaderboardEntry* entry = BoardEntry(leagues, LeaderboardType, leaderboardIndex);
    if (entry != nullptr) {
        const DivisionPrizeData* crates = nullptr;
        // For the league board an entry can only have come from the manager, so the manager is
        // known to exist at this point.
        if (LeaderboardType == ELeaderboardType::League) {
            const int32_t division = static_cast<int32_t>(leagues->CurrentDivision());
            crates = RowDivisionData(*leagues, leagues->GetDivisionData(static_cast<Division>(division)), division);
        }
        row = ShowEntry(LeagueRowKind::Entry, leaderboardIndex, *entry, crates);
    }
    return Show(row, leagues);
}

// The one place where a row's data reaches its widgets. The order matters: state left by the
// previous entry is cleared first, a row without data then hides and returns, and the widgets are
// filled only after that. Each widget is optional, since some templates remove parts of the row.
bool LeagueScrollerItem::Show(const std::optional<LeagueListRow>& row, const LeaderboardManager* leagues) {
    const bool league = LeaderboardType == ELeaderboardType::League;
    // The crate and coin belong to the league, the flag to the friends and global boards. They are
    // set before the test for missing data, so they fit the board even on a row that stays hidden
    // for now.
    if (m_crateButton != nullptr) m_crateButton->GetGameObject().SetActive(league);
    if (m_coinIcon != nullptr) m_coinIcon->SetActive(league);
    if (m_flagIcon != nullptr) m_flagIcon->SetActive(!league);
    // A missing row is replaced by a default one, so kind, crate id and flags of the entry shown
    // before do not linger in a reused row object.
    m_shown = row.value_or(LeagueListRow{});
    m_isPromotionItem = m_shown.kind == LeagueRowKind::PromotionDivider;
    m_isRelegationItem = m_shown.kind == LeagueRowKind::RelegationDivider;
    m_isRankDividerItem = m_shown.kind == LeagueRowKind::RankDivider;
    // The crate is dropped outside the league even if the row data carried one. Button, icon and
    // tap handler all go by this member.
    m_crateId = league ? m_shown.crateId : std::nullopt;
    // The crate shows on every league row, but opens its information only where OnClickedCrate
    // does (outside the league ended screen, a row with a crate): elsewhere it takes no tap.
    if (m_crateButton != nullptr) m_crateButton->SetInteractable(!m_isLeagueEndedScreen && m_crateId.has_value());
    // Cleared before the early return, so that a row hidden now has no entry left for
    // OnClickedProfile to open.
    m_leaderboardEntry.reset();
    if (!row) {
        GetGameObject().SetActive(false);
        return false;
    }
    // The entry is fetched again by the mapped index from the source the row came from, the
    // claimed prize on the league ended screen and the board elsewhere. It is stored as a copy: a
    // refresh may replace the board while the row is still on screen and can be tapped.
    if (const LeaderboardEntry* entry = m_isLeagueEndedScreen && leagues->WeeklyLeagueClaimedPrize() != nullptr
                                            ? leagues->WeeklyLeagueClaimedPrize()->GetPlayerAtLeaderboardPos(m_shown.entryIndex)
                                            : BoardEntry(leagues, LeaderboardType, m_shown.entryIndex)) {
        m_leaderboardEntry = *entry;
    }
    // The divider text: the rank gap of the global list's divider; the zone dividers say nothing.
    m_dividerLabel.clear();
    if (m_isRankDividerItem) {
        // The gap runs from the last entry of the top block to the entry below the divider. The
        // index is one less than the block's size because entries count from zero. Without that
        // entry the gap starts at 0.
        const LeaderboardEntry* before = BoardEntry(leagues, LeaderboardType, k_numOfTopGlobalScoresToShow - 1);
        m_dividerLabel = GlobalDividerText(before != nullptr ? before->LeaderboardPosition : 0, m_shown.rank);
    }
    if (m_quarnAnimator != nullptr) {
        // All four flags are written each time, the false ones too, since the animator of a reused
        // row still holds the values of its former entry. The names must match the parameters
        // added in BuildLeagueScrollerItem.
        m_quarnAnimator->SetBool("Demotion", m_shown.demotion);
        m_quarnAnimator->SetBool("Promotion", m_shown.promotion);
        m_quarnAnimator->SetBool("Divider", m_shown.divider);
        m_quarnAnimator->SetBool("Highlight", m_shown.highlight);
    }
    if (m_rank != nullptr) m_rank->SetText(std::to_string(m_shown.rank));
    // The widget sets both text and style, so it goes before the bare label. In the built template
    // both lead to the same text object, and a template that clears both pointers gets no name at
    // all.
    if (m_playerNameWidget != nullptr) {
        m_playerNameWidget->Setup(m_shown.name, m_shown.nameColour);
    } else if (m_playerName != nullptr) {
        m_playerName->SetText(m_shown.name);
    }
    // The stored entry is needed for the social id and the frame, which the row data does not
    // carry. The player's own picture takes the other path and ignores the ids on the board.
    if (m_playerPic != nullptr && m_leaderboardEntry) {
        if (m_shown.picture == "own") {
            m_playerPic->SetToPlayerProfile();
        } else {
            m_playerPic->LoadFBProfilePic(m_leaderboardEntry->SocialID, m_leaderboardEntry->FrameID);
        }
    }
    if (m_clubDisplay != nullptr) m_clubDisplay->SetActive(m_shown.club);
    // The club is looked up again for the badge alone; the name comes from the row data. If the
    // player left his club between the two reads, the badge is simply not set.
    if (m_shown.club && m_leaderboardEntry) {
        const std::optional<RowClub> club = EntryClub(*m_leaderboardEntry);
        if (m_clubName != nullptr) m_clubName->SetText(m_shown.clubName);
        if (m_clubBadgeWidget != nullptr && club) m_clubBadgeWidget->Set(club->badge);
    }
    if (m_reward != nullptr) m_reward->SetText(QuarnUIUtils::TruncateNumber(static_cast<double>(m_shown.score), false, "#.##"));
    if (m_dividerText != nullptr) {
        m_dividerText->GetGameObject().SetActive(m_isRankDividerItem);
        m_dividerText->SetText(m_dividerLabel);
    }
    // The crate icon shows only for a place that wins a crate, drawing that crate's closed icon.
    if (m_crateIcon != nullptr) {
        // The icon is a child of the crate button. Hiding it leaves the button in place but empty,
        // so league rows without a crate keep the same layout.
        m_crateIcon->GetGameObject().SetActive(m_crateId.has_value());
        if (m_crateId) {
            const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
            const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(*m_crateId) : nullptr;
            if (crate != nullptr) {
                if (auto icon = std::dynamic_pointer_cast<SpriteAsset>(CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard)))
                    m_crateIcon->SetSprite(icon->GetSprite());
            }
        }
    }
    // Activated last, after the widgets are filled, so the row does not appear with its former
    // content.
    GetGameObject().SetActive(true);
    return true;
}

void LeagueScrollerItem::OnClickedProfile() {
    // Works from the copy made in Show, so the popup is about the player the row displays even if
    // the board has changed since. A hidden row has no copy and the tap does nothing.
    if (!m_leaderboardEntry) return;
    if (std::shared_ptr<UIPlayerProfilePopupData> data = RowProfileData(*m_leaderboardEntry)) {
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup, std::move(data));
    }
}

void LeagueScrollerItem::OnClickedCrate() {
    // Repeats the conditions under which Show makes the button interactable, so a call that does
    // not come through the button opens nothing either.
    if (LeaderboardType != ELeaderboardType::League || m_isLeagueEndedScreen || !m_crateId) return;
    QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, RowCrateData(*m_crateId));
}

namespace {
// The rows' colours: a dark panel under white texts, the crate gold, the coin yellow, the flag
// red, the picture grey-blue until a picture is drawn.
constexpr kiln::Color kLeagueRowColour{0.12f, 0.16f, 0.26f, 1.0f};
constexpr kiln::Color kLeagueRowCrateColour{0.85f, 0.6f, 0.2f, 1.0f};
constexpr kiln::Color kLeagueRowCoinColour{0.95f, 0.8f, 0.2f, 1.0f};
constexpr kiln::Color kLeagueRowFlagColour{0.85f, 0.2f, 0.2f, 1.0f};
constexpr kiln::Color kLeagueRowPictureColour{0.3f, 0.34f, 0.45f, 1.0f};
}  // namespace

// Builds the row as an inactive template with its own animators. Rectangles are x, y, width and
// height as fractions of the parent. The row must be given its board and its league ended flag
// here, as SetIndex picks its data source by them.
LeagueScrollerItem& BuildLeagueScrollerItem(kiln::GameObject& parent, kiln::Rect anchors, ELeaderboardType board, bool leagueEndedScreen) {
    kiln::GameObject& root = template_boxes::Panel(parent, "LeagueRow", anchors, kLeagueRowColour);
    auto controller = std::make_shared<kiln::AnimatorController>("LeagueRow");
    // These are the names Show sets. No transitions are added, so the controller has the Idle
    // state alone and merely holds the flags; a parameter missing here would leave Show setting a
    // name the animator does not have.
    for (const char* flag : {"Promotion", "Demotion", "Highlight", "Divider"}) controller->AddParameter(flag, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    auto& item = root.AddComponent<LeagueScrollerItem>();
    item.LeaderboardType = board;
    item.m_isLeagueEndedScreen = leagueEndedScreen;
    item.m_quarnAnimator = &root.AddComponent<QuarnAnimatedUI>();
    // The lookup is made once the root has its Animator and controller, both added above.
    item.m_quarnAnimator->GetAnimator();
    item.m_profileButton = &root.AddComponent<kiln::Button>();
    // Reads as x 0.02 with width 0.08, so the rank ends at 0.10, where the picture begins; the
    // picture then ends at 0.17, just before the name at 0.18.
    item.m_rank = &template_boxes::LiteralWhiteLabel(root, "Rank", {0.02f, 0.1f, 0.08f, 0.8f});
    // The picture in its frame.
    kiln::GameObject& picture = template_boxes::Panel(root, "ProfilePicture", {0.1f, 0.1f, 0.07f, 0.8f}, kLeagueRowPictureColour);
    item.m_playerPic = &picture.AddComponent<UIShowPlayerProfilePicture>();
    // The picture is drawn on the panel's own image. The frame is a child panel of the same size,
    // so it lies over the picture.
    item.m_playerPic->m_image = picture.GetComponent<QuarnImage>();
    item.m_playerPic->m_frame = template_boxes::Panel(picture, "Frame", {0.0f, 0.0f, 1.0f, 1.0f}, kLeagueRowPictureColour).GetComponent<QuarnImage>();
    // The name in its three styles (triggers of its own animator), above the club block.
    kiln::GameObject& name = template_boxes::Box(root, "Name", {0.18f, 0.5f, 0.4f, 0.45f});
    auto nameController = std::make_shared<kiln::AnimatorController>("PlayerNameWidget");
    // The three styles are triggers, not flags, and take their names from PlayerNameWidget, so
    // widget and controller cannot drift apart.
    for (const char* style : {PlayerNameWidget::k_defaultNameBlack, PlayerNameWidget::k_defaultNameWhite, PlayerNameWidget::k_goldenName}) {
        nameController->AddParameter(style, kiln::AnimatorControllerParameterType::Trigger);
    }
    nameController->AddState(nameController->AddLayer("Base Layer"), "Idle", 1.0f, true);
    name.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(nameController));
    item.m_playerNameWidget = &name.AddComponent<PlayerNameWidget>();
    item.m_playerNameWidget->m_nameAnimator = &name.AddComponent<QuarnAnimatedUI>();
    item.m_playerName = &template_boxes::LiteralWhiteLabel(name, "NameText", {0.0f, 0.0f, 1.0f, 1.0f});
    // The widget and m_playerName share one text object. That is why Show writes through only one
    // of them.
    item.m_playerNameWidget->m_nameText = item.m_playerName;
    item.m_clubDisplay = &template_boxes::Box(root, "Club", {0.18f, 0.05f, 0.4f, 0.4f});
    item.m_clubBadgeWidget = &template_boxes::Box(*item.m_clubDisplay, "Badge", {0.0f, 0.0f, 0.15f, 1.0f}).AddComponent<ClubBadgeWidget>();
    item.m_clubName = &template_boxes::LiteralWhiteLabel(*item.m_clubDisplay, "ClubName", {0.17f, 0.0f, 0.83f, 1.0f});
    item.m_clubDisplay->SetActive(false);
    item.m_reward = &template_boxes::LiteralWhiteLabel(root, "Score", {0.6f, 0.1f, 0.16f, 0.8f});
    // Coin and flag occupy the same box. They cannot overlap, because Show activates the coin on
    // league rows and the flag on the others.
    item.m_coinIcon = &template_boxes::Panel(root, "CoinIcon", {0.77f, 0.3f, 0.05f, 0.4f}, kLeagueRowCoinColour);
    item.m_flagIcon = &template_boxes::Panel(root, "FlagIcon", {0.77f, 0.3f, 0.05f, 0.4f}, kLeagueRowFlagColour);
    // The button has the colour of the row panel, so without an icon it does not stand out. The
    // icon fills it completely and is the visible part.
    item.m_crateButton = &template_boxes::ButtonPanel(root, "CrateButton", {0.86f, 0.1f, 0.12f, 0.8f}, kLeagueRowColour);
    item.m_crateIcon =
        template_boxes::Panel(item.m_crateButton->GetGameObject(), "CrateIcon", {0.0f, 0.0f, 1.0f, 1.0f}, kLeagueRowCrateColour).GetComponent<QuarnImage>();
    // Lies across the name and club area and stays hidden except on the rank divider of the global
    // list.
    item.m_dividerText = &template_boxes::LiteralWhiteLabel(root, "DividerText", {0.14f, 0.1f, 0.6f, 0.8f});
    item.m_dividerText->GetGameObject().SetActive(false);
    // The template starts inactive. A row becomes visible only through Show, once it has data.
    root.SetActive(false);
    return item;
}

// Builds viewport, content and a template row, then joins them into a scroller. The resulting list
// is sized later by SpawnItems, and each spawned row fetches its data through SetIndex with the
// board given here.
QZScrollRect& BuildLeagueScrollerList(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, ELeaderboardType board,
                                      bool leagueEndedScreen) {
    kiln::GameObject& viewport = template_boxes::Box(parent, name, anchors);
    kiln::GameObject& content = parent.GetEngine().CreateGameObject("Content", &viewport);
    kiln::RectTransform& contentRect = kiln::EnsureRectTransform(content);
    contentRect.Stretch();
    auto& layout = content.AddComponent<kiln::VerticalLayoutGroup>();
    // Rows are stretched across the width but not in height, so a short list keeps rows of normal
    // height instead of spreading them over the viewport.
    layout.SetChildForceExpand(true, false);
    layout.SetSpacing(4.0f);
    // The template row hangs under the viewport and not under the content, so the layout group
    // does not count it as one of the list's rows.
    LeagueScrollerItem& row = BuildLeagueScrollerItem(viewport, {0.0f, 0.0f, 1.0f, 0.1f}, board, leagueEndedScreen);
    // The layout group takes the row height from this element. With the spacing of 4 set above,
    // ten rows need 10 * 40 + 9 * 4 = 436 units.
    row.GetGameObject().AddComponent<kiln::LayoutElement>().SetPreferredHeight(40.0f);
    return AddTemplateScroller(viewport, contentRect, layout, row.GetGameObject(), ScrollRectAlignment::Vertical, "LeagueList");
}

// --- the leaderboard screen ---------------------------------------------------------------------

void UIGameLeaderboardScreen::Awake() {
    if (m_refreshButton != nullptr) m_refreshButton->onClick.AddListener([this] { RefreshLeagueScores(); });
    // A tap on the league tab rebuilds the rows (true), in contrast to the first showing during
    // the transition, which leaves them out.
    if (m_leagueTabButton != nullptr) m_leagueTabButton->onClick.AddListener([this] { ShowLeagueLeaderboard(true); });
    if (m_friendsTabButton != nullptr) m_friendsTabButton->onClick.AddListener([this] { ShowFriendsLeaderboard(); });
    if (m_globalTabButton != nullptr) m_globalTabButton->onClick.AddListener([this] { ShowGlobalLeaderboard(); });
    if (m_divisionsButton != nullptr) m_divisionsButton->onClick.AddListener([this] { ShowDivisions(); });
    // The social login prompt is the button that connects.
    if (auto* login = m_fbLoginDisplay != nullptr ? m_fbLoginDisplay->GetComponent<kiln::Button>() : nullptr) {
        login->onClick.AddListener([this] { ConnectToFacebook(); });
    }
    // The driver is made once per screen object. Code that uses it still tests for null, so
    // showing a tab does not depend on Awake having run.
    MakeDriver();
    QuarnScreenBase::Awake();
}

void UIGameLeaderboardScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_refreshButton);
    remap(m_leagueTabButton);
    remap(m_friendsTabButton);
    remap(m_globalTabButton);
    remap(m_divisionsButton);
    remap(m_myLeagueScrollRect);
    remap(m_friendLeaderboardScrollRect);
    remap(m_globalLeaderboardScrollRect);
    // The loop goes over the addresses of the members so that the remap can rewrite the members
    // themselves; a list of plain pointers would only change the copies.
    for (kiln::GameObject** object : {&m_leagueLeaderboardParent, &m_leagueLeaderboardTop, &m_friendLeaderboardParent, &m_globalLeaderboardParent,
                                      &m_divisionsParent, &m_divisionScrollRect, &m_prizeAwardinText, &m_leagueStatusBanner, &m_fbLoginDisplay,
                                      &m_fbCrateReward, &m_loadingSpinner}) {
        remap(*object);
    }
    remap(m_divisionLabel);
    remap(m_divisionIcon);
    remap(m_leagueCountdownLabel);
    remap(m_leagueCountdownText);
    remap(m_leagueStatusText);
    remap(m_leagueTab);
    remap(m_friendsTab);
    remap(m_globalTab);
}

// The driver holds the screen's timing and prize logic and reaches the game solely through these
// functions. Each of them looks the manager up when called, and each has an answer for the case
// that there is none: no cooldown, no spinner, no prize, nothing in flight.
void UIGameLeaderboardScreen::MakeDriver() {
    LeaderboardScreenDriver::Services s;
    s.anyPopupOpen = [] {
        const QuarnScreenManager* screens = QuarnScreenManager::Installed();
        return screens != nullptr && screens->IsAnyPopupOpen();
    };
    s.updateLeagueStatusAndRegistration = [] {
        if (LeaderboardManager* leagues = Leagues()) leagues->UpdateLeagueStatusAndRegistration();
    };
    s.leagueLeaderboardCooldown = [] {
        const LeaderboardManager* leagues = Leagues();
        return leagues != nullptr ? leagues->GetLeagueLeaderboardRefreshCooldown() : 0.0f;
    };
    s.shouldShowLoadingSpinner = [](ELeaderboardType tab) {
        const LeaderboardManager* leagues = Leagues();
        return leagues != nullptr && leagues->ShouldShowLoadingSpinner(tab);
    };
    s.prizeState = [] {
        const LeaderboardManager* leagues = Leagues();
        return leagues != nullptr ? leagues->GetWeeklyLeaguePrizeState() : WeeklyLeaguePrizeState::NoPrize;
    };
    s.requestInFlight = [] {
        const LeaderboardManager* leagues = Leagues();
        return leagues != nullptr && leagues->GetLeaderboardRequestState() != LeaderboardRequestState::None;
    };
    s.unclaimedPrizes = [] {
        const LeaderboardManager* leagues = Leagues();
        return leagues != nullptr ? leagues->NumUnclaimedWeeklyLeagueRewards() : 0;
    };
    // The driver waits for done, so a missing manager is answered with false at once instead of
    // leaving it waiting. The copy of m_driver is taken when a claim starts; it could not be taken
    // when this service is made, since the member is assigned only at the end of MakeDriver.
    s.claimFirstLeaguePrize = [this](std::function<void(bool)> done) {
        LeaderboardManager* leagues = Leagues();
        if (leagues == nullptr) {
            done(false);
            return;
        }
        // The reply may come after this screen has gone: the driver it reports to stays alive.
        leagues->ClaimFirstLeaguePrize([keep = m_driver, done = std::move(done)](bool success) { done(success); });
    };
    s.loadingPopup = Loading;
    s.goToLeagueEnded = [] { QuarnScreenManager::GoToScreen(ScreenNames::LeagueEndedScreen); };
    s.requestLeagueLeaderboard = [] {
        if (LeaderboardManager* leagues = Leagues()) leagues->GetWeeklyLeagueLeaderboardData();
    };
    // The row is recorded even when there is no list to move, so m_snaps tells what the driver
    // asked for independently of the scene.
    s.snapLeagueList = [this](int32_t row) {
        m_snaps.push_back(row);
        if (m_myLeagueScrollRect != nullptr) m_myLeagueScrollRect->SnapToIndex(row, ScrollSnapAlignment::SnapToCenter);
    };
    m_driver = std::make_shared<LeaderboardScreenDriver>(std::move(s));
}

const LeaderboardScreenDriver::View& UIGameLeaderboardScreen::Frame() const {
    // Returned before the driver exists. Being static, it lets the function return a reference in
    // both cases.
    static const LeaderboardScreenDriver::View k_none;
    return m_driver ? m_driver->Current() : k_none;
}

void UIGameLeaderboardScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // A tab is shown again whenever what it shows changes while the screen is open.
    const auto reshowCurrent = [this] { ReshowCurrentTab(); };
    // Changes to a board matter only while its tab is the current one. Ignoring the others loses
    // nothing, because opening a tab reads its board afresh.
    const auto reshowIf = [this](ELeaderboardType tab) {
        return [this, tab] {
            if (m_panels.current == tab) ReshowCurrentTab();
        };
    };
    // The profile and a closed popup can change what any tab shows, such as the player's name or
    // his social login, so these two reshow whichever tab is current.
    SubscribeToEvent(EventRouter::Handler0(reshowCurrent), QZEventCode::ProfileDataChanged);
    SubscribeToEvent(EventRouter::Handler0(reshowCurrent), QuarnUIEventCode::OnPopupClosed);
    SubscribeToEvent(EventRouter::Handler0(reshowIf(ELeaderboardType::League)), QZEventCode::LeagueLeaderboardDataChanged);
    SubscribeToEvent(EventRouter::Handler0(reshowIf(ELeaderboardType::Friends)), QZEventCode::SocialLeaderboardDataChanged);
    SubscribeToEvent(EventRouter::Handler0(reshowIf(ELeaderboardType::Global)), QZEventCode::GlobalLeaderboardDataChanged);
    // The subscription is kept in a member of this screen and released in OnWillTransitionOut. The
    // provider test leaves out logins to other networks, and IsOpen those that arrive when the
    // screen is not up.
    m_socialLogin = QuarnSocial::SocialFacade::Get().NetworkLogInSuccess.Subscribe([this](QuarnSocial::ESocialProvider provider) {
        if (provider == QuarnSocial::ESocialProvider::k_eFacebook && IsOpen()) ReshowCurrentTab();
    });
    // The screen object is reused, so rows, snap positions and recorded popups of the last showing
    // are dropped. A snap of -1 means there is no row to centre on.
    m_friendRows.clear();
    m_divisionRows.clear();
    m_friendSnap = -1;
    m_divisionSnap = -1;
    m_rowPopups.clear();
    // During the transition only the league's header state is shown; the rows follow from
    // OnHasTransitionedIn. A league without rows to show is therefore already announced correctly
    // while the screen moves in.
    ShowLeagueLeaderboard(false);
}

// Goes by m_panels.current alone, which ShowDivisions leaves on the tab it was opened from.
// Showing a tab clears the division flag, so a reshow also ends the division overview.
void UIGameLeaderboardScreen::ReshowCurrentTab() {
    switch (m_panels.current) {
        case ELeaderboardType::League:
            ShowLeagueLeaderboard(true);
            return;
        case ELeaderboardType::Friends:
            ShowFriendsLeaderboard();
            return;
        case ELeaderboardType::Global:
            ShowGlobalLeaderboard();
            return;
    }
}

// Sets the state of panels and tabs but writes only the lists to the scene; callers follow up with
// ShowSceneParts. Starting from a default state also switches off the login prompt and the crate
// teaser, which the friends tab turns on again for itself.
void UIGameLeaderboardScreen::ShowPanel(ELeaderboardType tab, bool division) {
    m_panels = LeaderboardPanels{};
    m_panels.current = tab;
    m_panels.divisionPanel = division;
    // In the division overview none of the three tab panels shows, while the tab flags below still
    // mark the tab it was opened from.
    if (!division) {
        m_panels.leaguePanel = tab == ELeaderboardType::League;
        m_panels.friendsPanel = tab == ELeaderboardType::Friends;
        m_panels.globalPanel = tab == ELeaderboardType::Global;
    }
    m_panels.leagueOn = tab == ELeaderboardType::League;
    m_panels.friendsOn = tab == ELeaderboardType::Friends;
    m_panels.globalOn = tab == ELeaderboardType::Global;
    // The spinner stays hidden while the division overview shows.
    if (m_driver) m_driver->SetTab(tab, division);
    // At this point the league list is still judged by the league state of the last showing. That
    // is why ShowLeagueLeaderboard makes this call again after it has worked out the new state.
    ShowLeagueListObject();
}

void UIGameLeaderboardScreen::ShowFriendsLeaderboard() {
    ShowPanel(ELeaderboardType::Friends, false);
    const LeaderboardSocialState& social = LeaderboardSocialSlot();
    // The permission is asked about only for a linked account. Not linked gives prompt and teaser;
    // linked without permission gives the prompt alone; linked with permission gives neither, and
    // the list can scroll.
    const bool linked = LeaderboardSocialReads(social.isLinked);
    const bool permitted = linked && LeaderboardSocialReads(social.hasFriendsPermission);
    m_panels.loginPromptShown = !permitted;
    m_panels.crateTeaserShown = !linked;
    m_panels.friendsScroll = permitted;
    // Comes before the test for the manager, so the panels switch to the friends tab even when
    // there are no rows to fill.
    ShowSceneParts();
    m_friendRows.clear();
    LeaderboardManager* leagues = Leagues();
    if (leagues == nullptr) return;
    // While there is no friends board the count is 1, which keeps a single placeholder row; the
    // entry lookup decides whether it shows anything.
    const int32_t count =
        leagues->GetLeaderboard(ELeaderboardType::Friends) != nullptr ? leagues->GetLeaderboardNumEntries(ELeaderboardType::Friends) : 1;
    for (int32_t r = 0; r < count; ++r) {
        const LeaderboardEntry* entry = leagues->GetLeaderboardEntry(ELeaderboardType::Friends, r);
        // A missing entry still adds an empty row, so that the index in m_friendRows stays equal
        // to the row in the list. ClickRowProfile relies on that.
        m_friendRows.push_back(entry != nullptr ? ShowEntry(LeagueRowKind::Entry, r, *entry, nullptr) : LeagueListRow{});
    }
    const int32_t position = leagues->GetPlayerPosition(ELeaderboardType::Friends);
    // The friends list has no divider rows: the player's row is the position's entry row.
    m_friendSnap = LeagueListRowOfPosition(position, count, LeagueZones{});
    if (m_friendLeaderboardScrollRect != nullptr) {
        // Spawning has to come before the snap, which needs the rows to exist.
        m_friendLeaderboardScrollRect->SpawnItems(count);
        m_friendLeaderboardScrollRect->SetIsScrollable(m_panels.friendsScroll);
        if (m_friendSnap >= 0) m_friendLeaderboardScrollRect->SnapToIndex(m_friendSnap, ScrollSnapAlignment::SnapToCenter);
    }
    // A board with one row is the player alone or the placeholder, so it is not reported.
    if (count > 1) {
        if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get())) {
            collector->LogFriendLeaderboard(count, position);
        }
    }
    // Asked for last: the tab first shows the board at hand, and a changed one arrives through the
    // SocialLeaderboardDataChanged subscription.
    leagues->GetSocialLeaderboardData();
}

void UIGameLeaderboardScreen::ShowGlobalLeaderboard() {
    ShowPanel(ELeaderboardType::Global, false);
    // The count comes from GlobalLeaderboardRowCount and includes the divider row. The rows hold
    // no data here; each spawned row fetches its own by index.
    m_globalRowCount = GlobalLeaderboardRowCount(Leagues());
    if (m_globalLeaderboardScrollRect != nullptr) m_globalLeaderboardScrollRect->SpawnItems(m_globalRowCount);
    ShowSceneParts();
}

// Takes one step per tap, in the order the steps depend on each other: link the account, log in,
// grant the friends permission. When all three are done a tap does nothing. After a step the
// friends tab is shown again by the login event or by the closing popup.
void UIGameLeaderboardScreen::ConnectToFacebook() {
    const LeaderboardSocialState& social = LeaderboardSocialSlot();
    if (!LeaderboardSocialReads(social.isLinked)) {
        SocialLoginPopupData data;
        data.State = SocialLoginPopupData::ELoginState::Idle;
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::SocialLoginPopup), EventParameter(data)}));
    } else if (!LeaderboardSocialReads(social.isLoggedIn)) {
        // The actions are optional functions like the questions, and calling an empty
        // std::function would throw.
        if (social.logIn) social.logIn();
    } else if (!LeaderboardSocialReads(social.hasFriendsPermission)) {
        if (social.requestFriendsPermission) social.requestFriendsPermission();
    }
}

void UIGameLeaderboardScreen::ShowDivisions() {
    // Passes the current tab along, so that closing the overview by a reshow returns to the same
    // tab.
    ShowPanel(m_panels.current, true);
    m_divisionRows.clear();
    m_divisionSnap = -1;
    // Written before the early return, so the overview panel opens even if the division data has
    // not arrived and the list stays empty.
    ShowSceneParts();
    const LeaderboardManager* leagues = Leagues();
    if (leagues == nullptr || !leagues->IsDivisonDataReady()) return;
    const int32_t current = static_cast<int32_t>(leagues->CurrentDivision());
    const int32_t n = leagues->NumberOfDivisions();
    for (int32_t r = 0; r < n; ++r) {
        // A division without data is left out here, while FillDivisionLadder keeps its band and
        // hides the row object.
        if (std::optional<DivisionLadderRow> row = DivisionLadderRowAt(leagues, r, false)) m_divisionRows.push_back(std::move(*row));
    }
    FillDivisionLadder(m_divisionScrollRect, m_divisionItems, leagues, false);
    // The ladder runs from the highest division down, so the row is counted from the other end.
    // With 13 divisions, division 0 is row 12 at the bottom and division 12 is row 0 at the top.
    m_divisionSnap = n - current - 1;
    ShowSceneParts();
}

void UIGameLeaderboardScreen::ClickRowProfile(ELeaderboardType board, int32_t row) {
    const std::vector<LeagueListRow>& rows = board == ELeaderboardType::Friends ? m_friendRows : m_rows;
    const LeaderboardManager* leagues = Leagues();
    if (leagues == nullptr || row < 0 || row >= static_cast<int32_t>(rows.size()) || !rows[row].shown) return;
    // Uses the entry index stored in the row, not the row number, because below a divider the two
    // differ.
    const LeaderboardEntry* entry = leagues->GetLeaderboardEntry(board, rows[row].entryIndex);
    if (entry == nullptr) return;
    std::shared_ptr<UIPlayerProfilePopupData> data = RowProfileData(*entry);
    if (data == nullptr) return;
    // The record takes its own copy of the pointer before the line below moves it away. In the
    // opposite order the record would hold null.
    m_rowPopups.push_back({PopupNames::PlayerProfilePopup, data});
    QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup, std::move(data));
}

void UIGameLeaderboardScreen::ClickRowCrate(int32_t row) {
    // Tests the row's range before looking into it. Empty rows and places without a crate are left
    // without a popup, and the friends list has no part in this as its rows carry no crates.
    if (row < 0 || row >= static_cast<int32_t>(m_rows.size()) || !m_rows[row].shown || !m_rows[row].crateId) return;
    std::shared_ptr<QuarnPopupData> data = RowCrateData(*m_rows[row].crateId);
    m_rowPopups.push_back({PopupNames::CrateInfoPopup, data});
    QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, std::move(data));
}

void UIGameLeaderboardScreen::OnHasTransitionedIn() {
    QuarnScreenBase::OnHasTransitionedIn();
    // The rows are built now that the transition is over, together with the row the driver is to
    // centre the list on.
    ShowLeagueLeaderboard(true);
}

void UIGameLeaderboardScreen::OnWillTransitionOut() {
    // The login handler holds this screen, so the subscription ends here. Assigning an empty
    // handle lets go of the old one.
    m_socialLogin = base::ScopedEventHandle();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameLeaderboardScreen::Update() {
    // The driver stands still while the screen is closed; its timers and requests belong to the
    // open screen.
    if (!IsOpen() || !m_driver) return;
    m_driver->Update();
    // The frame's view: the refresh button, the spinner and the prize notice.
    const LeaderboardScreenDriver::View& view = m_driver->Current();
    // These three parts are written each frame because they depend on time and running requests,
    // unlike the rest of the scene, which ShowSceneParts writes when a tab is shown.
    if (m_refreshButton != nullptr) m_refreshButton->SetInteractable(view.refreshInteractable);
    if (m_loadingSpinner != nullptr) m_loadingSpinner->SetActive(view.spinner);
    if (m_prizeAwardinText != nullptr) m_prizeAwardinText->SetActive(view.prizeAwardingNotice);
}

void UIGameLeaderboardScreen::RefreshLeagueScores() {
    // Only asks for the data. The rows change when LeagueLeaderboardDataChanged arrives and the
    // league tab is current.
    if (LeaderboardManager* leagues = Leagues()) leagues->GetWeeklyLeagueLeaderboardData();
}

// The order is needed: the first call works out the league's state, the second shows or hides the
// list by it, and the third writes the remaining parts to the scene.
void UIGameLeaderboardScreen::ShowLeagueLeaderboard(bool spawnEntries) {
    ShowLeagueTab(spawnEntries);
    ShowLeagueListObject();
    ShowSceneParts();
}

// Copies m_panels and m_tab to the scene and decides nothing itself, so it can be repeated at any
// time. All parts are written on each call, whichever tab is current, and missing ones are
// skipped.
void UIGameLeaderboardScreen::ShowSceneParts() {
    const auto show = [](kiln::GameObject* object, bool shown) {
        if (object != nullptr) object->SetActive(shown);
    };
    show(m_leagueLeaderboardParent, m_panels.leaguePanel);
    show(m_friendLeaderboardParent, m_panels.friendsPanel);
    show(m_globalLeaderboardParent, m_panels.globalPanel);
    show(m_divisionsParent, m_panels.divisionPanel);
    show(m_fbLoginDisplay, m_panels.loginPromptShown);
    show(m_fbCrateReward, m_panels.crateTeaserShown);
    for (const auto& [tab, on] : {std::pair{m_leagueTab, m_panels.leagueOn}, std::pair{m_friendsTab, m_panels.friendsOn},
                                  std::pair{m_globalTab, m_panels.globalOn}}) {
        // The name must match the single parameter the template gives each tab's animator.
        if (tab != nullptr) tab->SetBool(std::string_view("On"), on);
    }
    // The league panel's parts as the league's state has them.
    show(m_leagueStatusBanner, m_tab.bannerShown);
    ShowLeagueKey(m_leagueStatusText, m_tab.bannerText);
    ShowLeagueKey(m_leagueCountdownLabel, m_tab.countdownLabel);
    show(m_leagueLeaderboardTop, m_tab.topShown);
    if (m_leagueCountdownText != nullptr) {
        m_leagueCountdownText->GetGameObject().SetActive(m_tab.countdownShown);
        // A countdown may be due without a known target, namely when the league ended before this
        // screen had seen its end date. The label then shows without being given a new date.
        if (m_tab.countdownShown && m_tab.countdownTarget) m_leagueCountdownText->SetTargetDate(*m_tab.countdownTarget, nullptr);
    }
    if (m_divisionLabel != nullptr) m_divisionLabel->SetText(m_tab.divisionName);
    if (m_divisionIcon != nullptr) {
        if (const Palette* palette = WidgetServices::GamePalette()) m_divisionIcon->SetSprite(palette->GetDivisionIcon(static_cast<Division>(m_tab.division)));
    }
}

void UIGameLeaderboardScreen::ShowLeagueListObject() {
    const auto show = [](QZScrollRect* list, bool shown) {
        // The scroller sits on the content object, so its parent is the viewport. Switching the
        // viewport hides the list as a whole without touching the rows or the scroller.
        kiln::Transform* viewport = list != nullptr ? list->GetGameObject().GetTransform().GetParent() : nullptr;
        if (viewport != nullptr) viewport->GetGameObject().SetActive(shown);
    };
    show(m_myLeagueScrollRect, m_panels.leaguePanel && m_tab.listShown);
    show(m_friendLeaderboardScrollRect, m_panels.friendsPanel);
}

void UIGameLeaderboardScreen::ShowLeagueTab(bool spawnEntries) {
    ShowPanel(ELeaderboardType::League, false);
    LeaderboardManager* leagues = Leagues();
    if (leagues == nullptr) return;
    // Saved before the state is reset, because a league past its end goes on showing the target it
    // had before.
    const std::optional<base::DateTime> previousTarget = m_tab.countdownTarget;
    m_tab = LeagueTabView{};
    m_tab.listShown = true;
    m_tab.division = static_cast<int32_t>(leagues->CurrentDivision());
    m_tab.divisionName = DivisionExtensions::LocalizedName(leagues->CurrentDivision());
    const std::shared_ptr<WeeklyLeague>& league = leagues->GetWeeklyLeague();
    using S = WeeklyLeague::WeeklyLeagueState;
    // No league at all is treated like a finished one.
    const S state = league ? league->State : S::Finished;
    // Without a running league the list shows no rows: those of the league before go.
    const auto noRows = [this, spawnEntries] {
        // Without permission to spawn, the rows stay as they are; the list itself is hidden by
        // listShown in both states that use this.
        if (!spawnEntries) return;
        m_rows.clear();
        if (m_myLeagueScrollRect != nullptr) m_myLeagueScrollRect->SpawnItems(0);
    };
    if (!league || state == S::Finished || state == S::Awarding) {
        m_tab.bannerShown = true;
        // The banner tells the two cases apart: while prizes are being awarded the league is being
        // processed, otherwise, also with no league, the next one is announced as starting soon.
        m_tab.bannerText = state == S::Awarding ? "LEAGUE_PROCESSING" : "LEAGUE_START_SOON";
        m_tab.countdownLabel = "LEAGUE_FINISHED";
        m_tab.listShown = false;
        noRows();
        return;
    }
    // Before the start the countdown runs to the start date, and to the end date once the league
    // runs. The label key changes with it.
    if (state == S::Scheduling) {
        m_tab.bannerShown = true;
        m_tab.bannerText = "LEAGUE_START_SOON";
        m_tab.countdownLabel = "LEAGUE_STARTING";
        m_tab.listShown = false;
        m_tab.countdownShown = true;
        m_tab.countdownTarget = league->StartDate;
        noRows();
        return;
    }
    // Running or retrying the award.
    m_tab.topShown = true;
    m_tab.countdownShown = true;
    // Compared with the server's time, so the device's clock has no say. The exact end moment
    // already counts as finished.
    if (Game::ServerTime() >= league->EndDate) {
        m_tab.countdownLabel = "LEAGUE_FINISHED";
        // Keeping the former target means a reshow after the end does not restart the countdown on
        // another date. When this is the first showing there is none, and the target stays empty.
        m_tab.countdownTarget = previousTarget;
    } else {
        m_tab.countdownLabel = "LEAGUE_FINISH_WARNING";
        m_tab.countdownTarget = league->EndDate;
    }
    // The header is complete here. The call from OnWillTransitionIn ends at this point and leaves
    // rows and snap index alone.
    if (!spawnEntries) return;
    m_rows.clear();
    // The list centres on the player's own row (past the divider rows above it); with no row of
    // the player's, nothing is snapped.
    int32_t snapRow = -1;
    // Without the division list no row shows.
    if (leagues->IsDivisonDataReady()) {
        const DivisionPrizeData* zonesOf = leagues->GetCurrentDivisionData();
        // These zones have to equal the ones LeagueScrollerRowAt builds, since the list spawns its
        // rows by this count and each row then maps itself. Without division data both slot
        // numbers are 0.
        const LeagueZones zones{league->BucketSize, zonesOf != nullptr ? zonesOf->PromotionSlots() : 0,
                                zonesOf != nullptr ? zonesOf->RelegationSlots() : 0};
        const int32_t division = SessionDivision();
        const DivisionPrizeData* crates = RowDivisionData(*leagues, leagues->GetDivisionData(static_cast<Division>(division)), division);
        // The count is larger than the number of entries when the zones add dividers. It is
        // therefore used for the rows and not for the entries.
        const int32_t count = LeagueRowCount(leagues->GetLeaderboardNumEntries(ELeaderboardType::League), zones);
        for (int32_t r = 0; r < count; ++r) {
            const LeagueRow mapped = MapLeagueRow(r, zones);
            const LeaderboardEntry* entry = leagues->GetLeaderboardEntry(ELeaderboardType::League, mapped.entryIndex);
            // An entry that is missing leaves an empty row in its place, so that m_rows keeps the
            // numbering of the list and a click finds the right row.
            LeagueListRow row;
            if (entry != nullptr) row = ShowEntry(mapped.kind, mapped.entryIndex, *entry, crates);
            m_rows.push_back(std::move(row));
        }
        // The player's position is turned into a list row with the same zones, so that the
        // dividers above him are counted in.
        snapRow = LeagueListRowOfPosition(leagues->GetPlayerPosition(ELeaderboardType::League), count, zones);
        if (m_myLeagueScrollRect != nullptr) m_myLeagueScrollRect->SpawnItems(count);
    }
    // The driver is also told when there is no row (-1), which replaces the index of an earlier
    // showing. The scrolling itself comes back through the snapLeagueList service.
    if (m_driver) m_driver->SetLeagueSnapIndex(snapRow);
}

// --- the league position updated screen ---------------------------------------------------------

namespace {

// The template adds one animator parameter for each of these, and OnHasTransitionedOut resets
// them. A trigger name coming from LayoutPositionUpdated has to be in this list.
constexpr const char* kPositionUpdatedTriggers[] = {"1st", "2nd", "3rd", "4th", "5th"};

void ShowPositionRow(QuarnText* label, const LeagueListRow& row) {
    if (label == nullptr) return;
    label->GetGameObject().SetActive(row.shown);
    // Rank, name and score in one line: rank 3, name Ann and score 1200 give "3. Ann 1200".
    if (row.shown) label->SetText(std::to_string(row.rank) + ". " + row.name + " " + std::to_string(row.score));
}

}  // namespace

// Copies the scene references and the crate type by hand. What was worked out for a showing,
// m_shown, is left out and starts afresh in the copy. A new reference member must be added both
// here and in RemapReferences, or the copy would lack it.
UIGameLeaderboardPositionUpdatedScreen::UIGameLeaderboardPositionUpdatedScreen(const UIGameLeaderboardPositionUpdatedScreen& other)
    : QuarnScreenBase(other),
      m_continueButton(other.m_continueButton),
      m_countdownTimer(other.m_countdownTimer),
      m_leagueTitle(other.m_leagueTitle),
      m_playerItem(other.m_playerItem),
      m_leaderboardItems(other.m_leaderboardItems),
      m_playerRow(other.m_playerRow),
      m_leaderboardItem1(other.m_leaderboardItem1),
      m_leaderboardItem2(other.m_leaderboardItem2),
      m_leaderboardItem3(other.m_leaderboardItem3),
      m_leaderboardItem4(other.m_leaderboardItem4),
      m_leaderboardItem5(other.m_leaderboardItem5),
      m_leagueIconImage(other.m_leagueIconImage),
      m_standingsLabel(other.m_standingsLabel),
      m_countdownLabel(other.m_countdownLabel),
      m_awardedRaceWeekendCrateType(other.m_awardedRaceWeekendCrateType) {}

void UIGameLeaderboardPositionUpdatedScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { ClickContinue(); });
    QuarnScreenBase::Awake();
}

void UIGameLeaderboardPositionUpdatedScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_countdownTimer);
    remap(m_leagueTitle);
    remap(m_playerItem);
    for (QuarnText*& item : m_leaderboardItems) remap(item);
    for (LeagueScrollerItem** row : {&m_playerRow, &m_leaderboardItem1, &m_leaderboardItem2, &m_leaderboardItem3, &m_leaderboardItem4,
                                     &m_leaderboardItem5}) {
        remap(*row);
    }
    remap(m_leagueIconImage);
    remap(m_standingsLabel);
    remap(m_countdownLabel);
}

void UIGameLeaderboardPositionUpdatedScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    const std::shared_ptr<LeaderboardPositionUpdatedScreenData> data = PayloadRecord<LeaderboardPositionUpdatedScreenData>(payload);
    // Taken from the payload on each opening, so a crate from an earlier race does not carry over:
    // opening without a record sets it back to none.
    m_awardedRaceWeekendCrateType = data != nullptr ? data->AwardedRaceWeekendCrateType : LeaderboardPositionUpdatedScreenData::k_noCrate;
}

void UIGameLeaderboardPositionUpdatedScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Reset before the test for the manager, so without one the screen reports an empty state and
    // not that of the last race.
    m_shown = PositionUpdatedShown{};
    const LeaderboardManager* leagues = Leagues();
    if (leagues == nullptr) return;
    const std::shared_ptr<WeeklyLeague>& league = leagues->GetWeeklyLeague();
    if (league != nullptr) {
        m_shown.countdownTarget = league->EndDate;
        if (m_countdownTimer != nullptr) m_countdownTimer->SetTargetDate(league->EndDate, nullptr);
    }
    m_shown.divisionName = DivisionExtensions::LocalizedName(leagues->CurrentDivision());
    if (m_leagueTitle != nullptr) m_leagueTitle->SetText(m_shown.divisionName);
    if (m_leagueIconImage != nullptr) {
        if (const Palette* palette = WidgetServices::GamePalette()) m_leagueIconImage->SetSprite(palette->GetDivisionIcon(leagues->CurrentDivision()));
    }
    const int32_t position = leagues->GetPlayerPosition(ELeaderboardType::League);
    const int32_t entries = leagues->GetLeaderboardNumEntries(ELeaderboardType::League);
    // The layout is worked out from two numbers alone: which entry is the player's, which five go
    // into the rows and which animation plays.
    const PositionUpdatedRows layout = LayoutPositionUpdated(position, entries);
    // An empty trigger means the position fits none of the placings. This is logged and no
    // animation starts, but the rows are still filled as the layout says.
    if (layout.trigger.empty()) {
        // The position is logged from zero against a total of at least 5. Position 0 with 3
        // entries reads "-1/5".
        QZLogUtil::LogError("UILeaderboardPositionUpdatedScreen invalid player pos. " + std::to_string(position - 1) + "/" +
                            std::to_string(std::max(entries, 5)));
    } else if (QuarnAnimatedUI* animator = GetGameObject().GetComponent<QuarnAnimatedUI>()) {
        animator->SetTrigger(std::string_view(layout.trigger));
    }
    m_shown.trigger = layout.trigger;
    // Gives the row data kept in m_shown. No index and no entry both give an empty row, which
    // ShowPositionRow hides.
    const auto rowOf = [leagues](const std::optional<int32_t>& index) {
        const LeaderboardEntry* entry = index ? leagues->GetLeaderboardEntry(ELeaderboardType::League, *index) : nullptr;
        return entry != nullptr ? ShowEntry(LeagueRowKind::Entry, *index, *entry, nullptr) : LeagueListRow{};
    };
    // Each row's object shows the entry (hidden without one); its line is written over it.
    const auto fill = [leagues](LeagueScrollerItem* row, const std::optional<int32_t>& index) {
        // The index -1 stands for no entry, so the row object hides itself instead of keeping the
        // entry of the last showing.
        if (row != nullptr) row->SetLeaderBoardEntry(index.value_or(-1), leagues);
    };
    m_shown.playerRow = rowOf(layout.playerEntry);
    fill(m_playerRow, layout.playerEntry);
    ShowPositionRow(m_playerItem, m_shown.playerRow);
    // Row object, layout index and text line belong together by the same k, so the three arrays
    // must keep the same order and length.
    const std::array<LeagueScrollerItem*, 5> rows = Rows();
    for (size_t k = 0; k < m_shown.rows.size(); ++k) {
        m_shown.rows[k] = rowOf(layout.rows[k]);
        fill(rows[k], layout.rows[k]);
        ShowPositionRow(m_leaderboardItems[k], m_shown.rows[k]);
    }
}

void UIGameLeaderboardPositionUpdatedScreen::OnHasTransitionedOut() {
    QuarnScreenBase::OnHasTransitionedOut();
    if (QuarnAnimatedUI* animator = GetGameObject().GetComponent<QuarnAnimatedUI>()) {
        // A trigger that no transition has used up stays set. Without the reset the placing of
        // this race could still play at the next showing, beside the new one.
        for (const char* trigger : kPositionUpdatedTriggers) animator->ResetTrigger(trigger);
    }
}

// Works in three steps: collect the facts from series, sprint races and save, let
// PositionUpdatedContinue choose the next screen, then go there. Each source may be missing, and
// its fact then has the value for nothing pending.
void UIGameLeaderboardPositionUpdatedScreen::ClickContinue() {
    const auto* series = dynamic_cast<const SeriesList*>(Game::SeriesList());
    const ISprintRacesManagerWrapper* sprint = Game::SprintRacesManager();
    // HasInstance is asked first, so that reading the save does not depend on the save manager
    // already being there.
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    PositionUpdatedFacts facts;
    facts.raceWeekendSeries = series != nullptr && series->IsRaceWeekend();
    facts.awardedRaceWeekendCrate = m_awardedRaceWeekendCrateType != -1;
    // The interface is cast to the concrete manager because pending rewards and the event model
    // are read from that class. With any other implementation both facts stay false.
    const auto* sprintRows = dynamic_cast<const SprintRacesManagerWrapper*>(sprint);
    facts.sprintPendingRewards = sprintRows != nullptr && sprintRows->HasPendingRewards();
    const std::shared_ptr<SprintRaceModel> model = sprintRows != nullptr ? sprintRows->EventModel() : nullptr;
    facts.sprintEventModel = model != nullptr;
    facts.newSeriesUnlocked = save != nullptr ? SeriesList::NewSeriesUnlocked(save->GetCurrentSeries(), save->GetLastSeenHighestSeries()) : 0;
    const PositionUpdatedNext next = PositionUpdatedContinue(facts);
    m_shown.next = next;
    switch (next) {
        case PositionUpdatedNext::HomeWithRaceWeekendCrate: {
            // The home screen shows the crate the race weekend race awarded.
            auto home = std::make_shared<UIHomeScreenData>();
            home->AwardedRaceWeekendCrateType = m_awardedRaceWeekendCrateType;
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen, std::move(home));
            break;
        }
        case PositionUpdatedNext::Home: QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); break;
        case PositionUpdatedNext::RaceWeekendScreen: QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen); break;
        case PositionUpdatedNext::SprintEventScreen:
            QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen, std::make_shared<SprintRaceEventScreenData>(model));
            break;
        case PositionUpdatedNext::HomeWithSprintRewards: {
            // The home screen is requested first, so the reward popup opens for it and not for the
            // screen being left.
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            const auto prizes = sprintRows != nullptr ? sprintRows->PendingPrizeModels() : nullptr;
            // The prize list can be missing or empty even on this route; the player then simply
            // lands on the home screen.
            if (prizes != nullptr && !prizes->Empty()) {
                QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup,
                                              std::make_shared<SprintRewardsPopupData>(std::make_shared<SprintRaceModel>(), (*prizes)[0]));
            }
            break;
        }
        case PositionUpdatedNext::SeriesScreen:
            // The two bars are opened before moving on, as the series screen is shown with them.
            QuarnScreenManager::OpenOverlay(OverlayNames::TopBar);
            QuarnScreenManager::OpenOverlay(OverlayNames::PlayerBar);
            QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);
            break;
    }
}

void UIGameLeaderboardPositionUpdatedScreen::DisableRaceResultsShowroom() {
    // Does nothing when there is no showroom; the test avoids asking for an instance that does not
    // exist.
    if (Showroom::HasInstance()) Showroom::Instance()->DisableResultsShowroom();
}

// --- the league ended screen --------------------------------------------------------------------

void UIGameLeagueEndedScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { ClickContinue(); });
    QuarnScreenBase::Awake();
}

void UIGameLeagueEndedScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_leagueEndedScrollRect);
    remap(m_playerDivisionIcon);
    remap(m_playerDivisionName);
}

void UIGameLeagueEndedScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // Cleared before anything can return, so an opening without a prize shows an empty list and
    // not the last league's standings.
    m_rows.clear();
    m_snapRow = -1;
    const LeaderboardManager* leagues = Leagues();
    const std::shared_ptr<WeeklyLeaguePrizeDetails> prize = leagues != nullptr ? leagues->WeeklyLeagueClaimedPrize() : nullptr;
    m_prizeDetails = prize;
    if (prize == nullptr) {
        // Spawning zero rows also empties the visible list. Continue still works from here and
        // leads on to the results screen.
        if (m_leagueEndedScrollRect != nullptr) m_leagueEndedScrollRect->SpawnItems(0);
        QZLogUtil::LogWarning(kLeagueScreensSection, "The league ended screen opened with no claimed prize.");
        return;
    }
    const int32_t change = prize->GetDivisionChangeInRewards();
    m_playedDivision = LeaguePlayedDivision(static_cast<int32_t>(leagues->CurrentDivision()), change);
    const DivisionData* played = leagues->GetDivisionData(static_cast<Division>(m_playedDivision));
    // Division data that cannot be found falls back to the lowest division, so name and icon are
    // still a matching pair.
    const Division shownDivision = played != nullptr ? played->DivisionID() : Division::Beginner;
    m_divisionName = DivisionExtensions::LocalizedName(shownDivision);
    if (m_playerDivisionName != nullptr) m_playerDivisionName->SetText(m_divisionName);
    if (m_playerDivisionIcon != nullptr) {
        if (const Palette* palette = WidgetServices::GamePalette()) m_playerDivisionIcon->SetSprite(palette->GetDivisionIcon(shownDivision));
    }
    // The rows' crates are the prize definition of the division the league was played in.
    const int32_t rowDivision = SessionDivision() - change;
    const DivisionPrizeData* crates = RowDivisionData(*leagues, leagues->WeeklyLeaguePrizeData().get(), rowDivision);
    for (int32_t r = 0; r < static_cast<int32_t>(prize->LeaderboardEntries.size()); ++r) {
        // The row index runs over the entries themselves, so the lookup stays within the prize's
        // list. Final standings have no dividers, and list row and entry are the same.
        m_rows.push_back(ShowEntry(LeagueRowKind::Entry, r, *prize->GetPlayerAtLeaderboardPos(r), crates));
    }
    m_snapRow = prize->GetPlayerPosition();
    if (m_leagueEndedScrollRect != nullptr) {
        m_leagueEndedScrollRect->SpawnItems(static_cast<int>(m_rows.size()));
        // Snapped only after the rows are spawned, and only if the player has a place; a negative
        // position means there is nothing to centre on.
        if (m_snapRow >= 0) m_leagueEndedScrollRect->SnapToIndex(m_snapRow, ScrollSnapAlignment::SnapToCenter);
    }
}

void UIGameLeagueEndedScreen::ClickContinue() { QuarnScreenManager::GoToScreen(ScreenNames::LeagueDivisionResultsScreen); }

// --- the division rows ----------------------------------------------------------------------------

std::optional<DivisionLadderRow> DivisionLadderRowAt(const LeaderboardManager* leagues, int32_t row, bool endOfLeagueList) {
    // The manager and the division data are tested before the row's range, because the number of
    // divisions is known only with the data. Each empty result hides the row in its ladder.
    if (leagues == nullptr || !leagues->IsDivisonDataReady()) return std::nullopt;
    const int32_t n = leagues->NumberOfDivisions();
    if (row < 0 || row >= n) return std::nullopt;
    // Rows count from the top of the ladder and divisions from the bottom, so the row must be
    // converted before any lookup.
    const int32_t division = DivisionOfRow(n, row);
    const DivisionData* data = leagues->GetDivisionData(static_cast<Division>(division));
    if (data == nullptr) return std::nullopt;
    DivisionLadderRow shown;
    shown.division = division;
    shown.name = DivisionExtensions::LocalizedName(data->DivisionID());
    shown.perks = DivisionPerksFor(data->CardDropMultiplier());
    const int32_t current = static_cast<int32_t>(leagues->CurrentDivision());
    const std::shared_ptr<WeeklyLeaguePrizeDetails>& prize = leagues->WeeklyLeagueClaimedPrize();
    // The results list marks both the division left and the one reached, for which it needs the
    // change from the claimed prize. Without a prize it falls back to the overview's marking,
    // which knows the current division only.
    shown.flags = endOfLeagueList && prize != nullptr ? ResultsRowFlags(division, current, prize->GetDivisionChangeInRewards())
                                                      : OverviewRowFlags(division, current);
    return shown;
}

void UILeagueResultsDivisionScrollerItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_name);
    remap(m_perks);
    remap(m_icon);
    remap(m_animator);
}

bool UILeagueResultsDivisionScrollerItem::SetIndex(int32_t index) { return SetIndex(index, Leagues()); }

bool UILeagueResultsDivisionScrollerItem::SetIndex(int32_t index, const LeaderboardManager* leagues) {
    m_shown = DivisionLadderRowAt(leagues, index, m_isEndOfLeagueDivisionScroll);
    // Returns false without touching the widgets or hiding the row; FillDivisionLadder hides it.
    // This differs from the leaderboard row, which hides itself.
    if (!m_shown) return false;
    const DivisionLadderRow& row = *m_shown;
    if (m_icon != nullptr) {
        if (const Palette* palette = WidgetServices::GamePalette()) m_icon->SetSprite(palette->GetDivisionIcon(static_cast<Division>(row.division)));
    }
    if (m_name != nullptr) m_name->SetText(row.name);
    if (m_perks != nullptr) {
        m_perks->SetCustomKey(row.perks.key);
        // The bonus is filled into the text chosen by the key on the line before, so both have to
        // be set for each row.
        m_perks->SetLocalisationParams(std::to_string(row.perks.bonus));
    }
    if (m_animator != nullptr) {
        // All flags are written along with the trigger, as a reused row still holds those of the
        // division or league it showed before.
        m_animator->SetTrigger("Refresh");
        m_animator->SetBool("On", row.flags.on);
        m_animator->SetBool("StartOn", row.flags.startOn);
        m_animator->SetBool("EndOn", row.flags.endOn);
        m_animator->SetBool("Promoted", row.flags.promoted);
        m_animator->SetBool("Demoted", row.flags.demoted);
    }
    return true;
}

UILeagueResultsDivisionScrollerItem& BuildLeagueResultsDivisionScrollerItem(kiln::GameObject& parent, kiln::Rect anchors, bool endOfLeagueList) {
    kiln::GameObject& root = template_boxes::Panel(parent, "DivisionRow", anchors, kDivisionRowColour);
    auto controller = std::make_shared<kiln::AnimatorController>("LeagueResultsDivisionRow");
    // The names here and those set in SetIndex have to stay the same. Refresh is a trigger because
    // it marks a moment; the others describe a state.
    for (const char* flag : {"On", "StartOn", "EndOn", "Promoted", "Demoted"}) controller->AddParameter(flag, kiln::AnimatorControllerParameterType::Bool);
    controller->AddParameter("Refresh", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    auto& item = root.AddComponent<UILeagueResultsDivisionScrollerItem>();
    item.m_animator = &root.AddComponent<QuarnAnimatedUI>();
    item.m_animator->GetAnimator();
    // Must be set before the first SetIndex, which chooses between results and overview marking by
    // it.
    item.m_isEndOfLeagueDivisionScroll = endOfLeagueList;
    item.m_icon = template_boxes::Panel(root, "Icon", {0.02f, 0.1f, 0.1f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
    item.m_name = &template_boxes::LiteralWhiteLabel(root, "Name", {0.15f, 0.1f, 0.45f, 0.8f});
    item.m_perks = &template_boxes::WhiteLabel(root, "Perks", {0.6f, 0.1f, 0.38f, 0.8f});
    return item;
}

// --- the division results screen ----------------------------------------------------------------

void UIGameLeagueDivisionResultsScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { ClickContinue(); });
    // The crate popup reports the end of its animation on the router; only the showing of this
    // screen that opened the crate closes on it.
    m_crateOpenedListener = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] {
                                                   // Once CloseScreen has begun, a further event is
                                                   // ignored, so the way out is not taken twice.
                                                   // RefreshContent clears the flag for the next
                                                   // showing.
                                                   if (IsOpen() && !m_closing) CloseScreen();
                                               }),
                                               std::vector<EventValue>{MultiplayerEventCode::CrateRewardsAnimationFinished});
    QuarnScreenBase::Awake();
}

void UIGameLeagueDivisionResultsScreen::OnDestroy() {
    // The handler holds this screen, so it is taken off the router before the object goes away.
    m_crateOpenedListener.Dispose();
    QuarnScreenBase::OnDestroy();
}

void UIGameLeagueDivisionResultsScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_leagueScrollRect);
    remap(m_promotedTitle);
    remap(m_relegatedTitle);
    remap(m_noChangeTitle);
    remap(m_promotedSubtitle);
    remap(m_relegatedSubtitle);
}

void UIGameLeagueDivisionResultsScreen::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // Resets everything that belongs to one showing, including the crate data that was opened,
    // before the first possible return.
    m_closing = false;
    m_openedCrate.reset();
    m_rows.clear();
    // Rows of an earlier showing hide until this one fills them.
    for (UILeagueResultsDivisionScrollerItem* item : m_rowItems) item->GetGameObject().SetActive(false);
    m_snapRow = -1;
    m_title = DivisionResultTitle::None;
    m_subtitle.clear();
    // With the title at None this hides all three titles, so a return for lack of data leaves no
    // old result standing.
    ShowTitles();
    const LeaderboardManager* leagues = Leagues();
    if (leagues == nullptr || !leagues->IsDivisonDataReady()) return;
    const std::shared_ptr<WeeklyLeaguePrizeDetails> prize = leagues->WeeklyLeagueClaimedPrize();
    // Without a claimed prize the result counts as no change, and the screen still shows the
    // ladder.
    const int32_t change = prize != nullptr ? prize->GetDivisionChangeInRewards() : 0;
    const int32_t current = static_cast<int32_t>(leagues->CurrentDivision());
    const int32_t n = leagues->NumberOfDivisions();
    // One row object per division, spawned once and reused; a row with nothing to show hides.
    FillDivisionLadder(m_leagueScrollRect, m_rowItems, leagues, true);
    for (int32_t r = 0; r < n; ++r) {
        if (std::optional<DivisionLadderRow> row = DivisionLadderRowAt(leagues, r, true)) m_rows.push_back(std::move(*row));
    }
    // Centres the ladder by the new division and the change that led to it.
    m_snapRow = DivisionResultsSnapRow(n, current, change);
    m_title = DivisionResultsTitle(change);
    // A division change is a level update of the data platform: reported once per claimed prize,
    // however often the screen is filled with it.
    if (change != 0 && prize != nullptr && prize != m_reportedPrize) {
        // Remembered by pointer, so the same prize shown again is recognised while a newly claimed
        // one is reported. It is noted before the collector is looked up, so a prize shown without
        // a collector is not reported later either.
        m_reportedPrize = prize;
        if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get())) {
            collector->KDPProgressFinished(Quarn::Analytics::KDPProgressType::Claim, Quarn::Analytics::KDPProgressCategoryID::LevelUpdate,
                                           Quarn::Analytics::KDPProgressCategorySubtypeID::LeagueUpdate, std::nullopt, std::nullopt);
            ++m_leagueUpdateReports;
        }
    }
    // A promotion arms the rate-the-game prompt, which the home screen shows later.
    if (change > 0) {
        if (auto* rating = dynamic_cast<AppRatingRow*>(Game::AppRating()))
            rating->Get().SetToShowRatingPopup(support::AppRating::TriggerType::WeeklyLeaguesPromotion);
    }
    // The subtitle names the division the player is in now, after the change, not the one he
    // played in.
    m_subtitle = DivisionExtensions::LocalizedName(leagues->CurrentDivision());
    // Called a second time because title and subtitle are known only now.
    ShowTitles();
}

void UIGameLeagueDivisionResultsScreen::ShowTitles() {
    if (m_promotedTitle != nullptr) m_promotedTitle->SetActive(m_title == DivisionResultTitle::Promoted);
    if (m_relegatedTitle != nullptr) m_relegatedTitle->SetActive(m_title == DivisionResultTitle::Relegated);
    if (m_noChangeTitle != nullptr) m_noChangeTitle->SetActive(m_title == DivisionResultTitle::NoChange);
    // Both get the name although at most one is visible: each is a child of its title and hides
    // with it.
    for (QuarnText* subtitle : {m_promotedSubtitle, m_relegatedSubtitle}) {
        if (subtitle != nullptr) subtitle->SetLocalisationParams(m_subtitle);
    }
}

void UIGameLeagueDivisionResultsScreen::ClickContinue() {
    const LeaderboardManager* leagues = Leagues();
    const std::shared_ptr<WeeklyLeaguePrizeDetails> prize = leagues != nullptr ? leagues->WeeklyLeagueClaimedPrize() : nullptr;
    // Nothing was won as a crate, so there is no animation to wait for and the screen closes at
    // once.
    if (prize == nullptr || prize->CrateRewards.empty()) {
        CloseScreen();
        return;
    }
    // The prize's own crate id is the starting value, and the first crate found among the rewards
    // replaces it. With rewards of coins, crate A and crate B, crate A is the one shown.
    std::optional<std::string> crateId = prize->CrateID;
    for (const auto& reward : prize->Rewards) {
        if (reward && reward->RewardType == RewardData::Type::Crate) {
            crateId = reward->ItemGuid;
            break;
        }
    }
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    const std::shared_ptr<Crate> crate = crates != nullptr && crateId ? crates->GetCrate(*crateId) : nullptr;
    // An unknown crate is treated as having the division bonus; a known one answers for itself.
    // The rewards are copied into a list of their own, so the popup does not depend on the prize
    // staying in place.
    auto rewards = std::make_shared<crates::CrateRewardsData>(std::make_shared<crates::RewardList>(prize->CrateRewards),
                                                              crate == nullptr || crate->HasDivisionBonus());
    m_openedCrate = std::make_shared<UIOpenCratePopup::Data>(
        rewards, crate != nullptr ? crate->VisualInformation() : CrateVisualInformation::None(), 0, nullptr);
    // The screen stays open beneath the popup. It closes when the router reports the end of the
    // crate animation, through the listener set up in Awake.
    QuarnScreenManager::OpenPopup(PopupNames::OpenCratePopup, m_openedCrate);
    // The claim of the league's crate (a crate the catalogue does not know is not reported).
    MakeCrateAnalytics(GameCollector)->CrateClaimed(crate.get(), *rewards, "LeagueResults", "LeagueResults", true, "");
}

void UIGameLeagueDivisionResultsScreen::CloseScreen() {
    // Set first, so that the crate animation's event cannot start a second close while a claim is
    // still running.
    m_closing = true;
    const Game* game = Game::Instance();
    LeaderboardManager* leagues = Leagues();
    // The decision rests on three facts: whether the home screen has been opened yet, whether
    // prizes are left to claim and whether the division data is there.
    const LeagueResultsClose route = LeagueResultsCloseRoute(
        game != nullptr && game->OpenedHomeScreen, leagues != nullptr && leagues->NumUnclaimedWeeklyLeagueRewards() > 0,
        leagues != nullptr && leagues->IsDivisonDataReady());
    switch (route) {
        case LeagueResultsClose::NextBootFlowScreen:
            ShowNextBootFlowScreen(FirstScreenServices::FromGame());
            return;
        case LeagueResultsClose::Home:
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            return;
        case LeagueResultsClose::ClaimNextPrize:
            break;
    }
    // Only ClaimNextPrize comes past the switch. The popup stays up until the reply, as the next
    // screen depends on the claim's result.
    Loading(true);
    leagues->ClaimFirstLeaguePrize([](bool success) {
        Loading(false);
        // A successful claim leads back to the league ended screen for the next prize, and from
        // there to this screen again, so several unclaimed leagues are shown one after another. A
        // failed claim goes home and ends the round.
        QuarnScreenManager::GoToScreen(success ? ScreenNames::LeagueEndedScreen : ScreenNames::HomeScreen);
    });
}

// --- the perks widget ---------------------------------------------------------------------------

void UIPerksWidget::UIPerkLabel::RefreshLabelLocParameter(const std::string& text) {
    if (m_label != nullptr) m_label->SetLocalisationParams(text);
}

// Turns on the wanted perk's label and turns off the others in one pass, so at most one perk shows
// if each perk has one label. A perk without a label leaves them all off.
void UIPerksWidget::ShowPerk(Perk targetPerk, const std::string& locParam) {
    for (UIPerkLabel& label : m_perkLabels) {
        const bool shown = label.m_perk == targetPerk;
        // The flag is written only when it changes, while the value in the text below is refreshed
        // each time. The same perk with a new value thus updates its text without setting the
        // animator again.
        if (m_perksAnimator != nullptr && m_perksAnimator->GetBool(std::string_view(label.m_animatorKey)) != shown) {
            m_perksAnimator->SetBool(std::string_view(label.m_animatorKey), shown);
        }
        if (shown) label.RefreshLabelLocParameter(locParam);
    }
}

void UIPerksWidget::HidePerks() {
    if (m_perksAnimator == nullptr) return;
    for (UIPerkLabel& label : m_perkLabels) m_perksAnimator->SetBool(std::string_view(label.m_animatorKey), false);
}

void UIPerksWidget::Reset() {
    // The flags go off before the trigger is set, so the reset starts from a state in which no
    // perk is on.
    HidePerks();
    if (m_perksAnimator != nullptr) m_perksAnimator->SetTrigger(k_resetTriggerName);
}

void UIPerksWidget::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_perksAnimator);
    // The labels live in a list of structs, so each entry's text pointer has to be remapped on its
    // own.
    for (UIPerkLabel& label : m_perkLabels) remap(label.m_label);
}

UIPerksWidget BuildPerksWidget(kiln::GameObject& parent) {
    struct PerkRow {
        UIPerksWidget::Perk perk;
        const char* key;
        const char* text;  // the label's text, with the perk's value as its parameter
    };
    // The key serves twice, as the animator's parameter and as the label's m_animatorKey, so
    // ShowPerk sets a parameter that exists. A new perk needs just one more row here, and room for
    // its label below.
    static constexpr PerkRow kLeagueScreensPerks[] = {{UIPerksWidget::Perk::Assets, "Assets", "PERK_ASSETS"},
                                                      {UIPerksWidget::Perk::Bucks, "Bucks", "PERK_BUCKS"},
                                                      {UIPerksWidget::Perk::Reputation, "Reputation", "PERK_REPUTATION"}};
    auto controller = std::make_shared<kiln::AnimatorController>("PerksWidget");
    for (const PerkRow& row : kLeagueScreensPerks) controller->AddParameter(row.key, kiln::AnimatorControllerParameterType::Bool);
    controller->AddParameter(UIPerksWidget::k_resetTriggerName, kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    kiln::GameObject& root = template_boxes::Box(parent, "PerksWidget", {0.0f, 0.0f, 1.0f, 1.0f});
    root.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(controller);
    // Returned by value, it holds pointers to scene objects made under the parent. It must not be
    // used after those objects are gone.
    UIPerksWidget widget;
    widget.m_perksAnimator = &root.AddComponent<QuarnAnimatedUI>();
    // The labels are stacked from the top: each is 0.3 high and starts 0.33 below the one before,
    // so the bottoms are 0.68, 0.35 and 0.02. A fourth would fall below the box.
    float y = 0.68f;
    for (const PerkRow& row : kLeagueScreensPerks) {
        kiln::GameObject& box = template_boxes::Box(root, std::string(row.key) + "Label", {0.0f, y, 1.0f, 0.3f});
        QuarnTextPro& label = box.AddComponent<QuarnTextPro>();
        label.SetText(row.text);
        widget.m_perkLabels.push_back({row.perk, row.key, &label});
        y -= 0.33f;
    }
    return widget;
}

// --- the templates ------------------------------------------------------------------------------

namespace {

// The leaderboard screen's banner and login prompt: a dark blue panel under white texts.
constexpr kiln::Color kLeaderboardBannerColour{0.14f, 0.2f, 0.36f, 1.0f};

// The leaderboard screen's tab buttons above its refresh button, the panels of the tabs and the
// division overview, the league's state on the left of its list, and the spinner.
void BuildLeaderboardScreenTemplate(kiln::GameObject& root) {
    // The shared helper makes the screen and its refresh button. The canvas is then reached as the
    // parent of that button, and without a screen or button the template stays with what the
    // helper built.
    BuildButtonScreenTemplate<UIGameLeaderboardScreen>(root, ScreenNames::LeaderboardScreen, "RefreshButton",
                                                       &UIGameLeaderboardScreen::m_refreshButton, EventScreenBackdrops::Leaderboard);
    auto* screen = root.GetComponent<UIGameLeaderboardScreen>();
    kiln::GameObject* canvas = screen != nullptr && screen->m_refreshButton != nullptr
                                   ? &screen->m_refreshButton->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                   : nullptr;
    if (canvas == nullptr) return;
    // The refresh button is not interactable while the board's refresh cools down: a flat
    // button, it keeps its white in every state.
    screen->m_refreshButton->SetTransition(kiln::Selectable::Transition::None);
    // Each button is 0.1 high and the bottoms given below are 0.15 apart, which leaves a gap of
    // 0.05 between them.
    const auto button = [canvas](const char* name, float bottom) {
        kiln::GameObject& object = canvas->GetEngine().CreateGameObject(name, canvas);
        kiln::EnsureRectTransform(object).SetLayout({0.3f, bottom}, {0.7f, bottom + 0.1f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        object.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
        return &object.AddComponent<kiln::Button>();
    };
    screen->m_leagueTabButton = button("LeagueTab", 0.85f);
    screen->m_friendsTabButton = button("FriendsTab", 0.7f);
    screen->m_globalTabButton = button("GlobalTab", 0.55f);
    screen->m_divisionsButton = button("DivisionsButton", 0.4f);
    // Each tab button's animator with its bool "On".
    const auto tabAnimator = [](kiln::Button* tab) {
        // Each tab gets a controller of its own, since the flag On has a different value for each.
        auto controller = std::make_shared<kiln::AnimatorController>("LeaderboardTab");
        controller->AddParameter("On", kiln::AnimatorControllerParameterType::Bool);
        controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
        kiln::GameObject& object = tab->GetGameObject();
        object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
        QuarnAnimatedUI& animator = object.AddComponent<QuarnAnimatedUI>();
        animator.GetAnimator();
        return &animator;
    };
    screen->m_leagueTab = tabAnimator(screen->m_leagueTabButton);
    screen->m_friendsTab = tabAnimator(screen->m_friendsTabButton);
    screen->m_globalTab = tabAnimator(screen->m_globalTabButton);
    // The four panels over the whole canvas; one shows at a time. The lists sit right of the
    // tabs, the league's state and the friends' login prompt on their left.
    const kiln::Rect whole{0.0f, 0.0f, 1.0f, 1.0f};
    // Spans 0.72 to 0.98 across and 0.25 to 0.95 up. The standings heading starts at 0.95 and so
    // sits directly on top of the list.
    const kiln::Rect listBox{0.72f, 0.25f, 0.26f, 0.7f};
    kiln::GameObject& league = template_boxes::Box(*canvas, "LeaguePanel", whole);
    screen->m_leagueLeaderboardParent = &league;
    screen->m_divisionIcon = template_boxes::Panel(league, "DivisionIcon", {0.02f, 0.8f, 0.06f, 0.08f}, kiln::Color::White()).GetComponent<QuarnImage>();
    screen->m_divisionLabel = &template_boxes::LiteralWhiteLabel(league, "DivisionLabel", {0.09f, 0.8f, 0.19f, 0.08f});
    screen->m_leagueStatusBanner = &template_boxes::Panel(league, "StatusBanner", {0.02f, 0.68f, 0.26f, 0.08f}, kLeaderboardBannerColour);
    // A child of the banner, so it disappears with it when no banner is due.
    screen->m_leagueStatusText = &template_boxes::WhiteLabel(*screen->m_leagueStatusBanner, "StatusText", whole);
    screen->m_leagueCountdownLabel = &template_boxes::WhiteLabel(league, "CountdownLabel", {0.02f, 0.6f, 0.26f, 0.05f});
    screen->m_leagueCountdownText = &template_boxes::CountdownLabel(league, "Countdown", {0.02f, 0.54f, 0.26f, 0.05f});
    QuarnText& awarding = template_boxes::WhiteLabel(league, "PrizeAwarding", {0.02f, 0.46f, 0.26f, 0.05f});
    awarding.SetCustomKey("LEAGUE_PRIZE_AWARDING");
    screen->m_prizeAwardinText = &awarding.GetGameObject();
    // Hidden at first; the screen's Update shows it when the driver's view asks for the notice.
    screen->m_prizeAwardinText->SetActive(false);
    // The top block: the standings' heading over the list.
    screen->m_leagueLeaderboardTop = &template_boxes::Box(league, "LeagueTop", {0.72f, 0.95f, 0.26f, 0.04f});
    template_boxes::WhiteLabel(*screen->m_leagueLeaderboardTop, "Standings", whole).SetCustomKey("LEAGUE_STANDINGS");
    screen->m_myLeagueScrollRect = &BuildLeagueScrollerList(league, "LeagueLeaderboard", listBox, ELeaderboardType::League, false);
    // The friends panel: its list and the social login prompt with its crate teaser.
    kiln::GameObject& friends = template_boxes::Box(*canvas, "FriendsPanel", whole);
    screen->m_friendLeaderboardParent = &friends;
    screen->m_friendLeaderboardScrollRect = &BuildLeagueScrollerList(friends, "FriendLeaderboard", listBox, ELeaderboardType::Friends, false);
    // The prompt is itself a button. Awake finds it through m_fbLoginDisplay by its Button
    // component, so an object without one would show the prompt but not connect.
    kiln::Button& login = template_boxes::ButtonPanel(friends, "LoginPrompt", {0.02f, 0.6f, 0.26f, 0.1f}, kLeaderboardBannerColour);
    template_boxes::WhiteLabel(login.GetGameObject(), "LoginText", whole).SetCustomKey("LEADERBOARD_FRIENDS_LOGIN");
    screen->m_fbLoginDisplay = &login.GetGameObject();
    QuarnText& teaser = template_boxes::WhiteLabel(friends, "CrateTeaser", {0.02f, 0.52f, 0.26f, 0.06f});
    teaser.SetCustomKey("LEADERBOARD_FRIENDS_CRATE");
    screen->m_fbCrateReward = &teaser.GetGameObject();
    // The global panel's list.
    kiln::GameObject& global = template_boxes::Box(*canvas, "GlobalPanel", whole);
    screen->m_globalLeaderboardParent = &global;
    screen->m_globalLeaderboardScrollRect = &BuildLeagueScrollerList(global, "GlobalLeaderboard", listBox, ELeaderboardType::Global, false);
    // The division overview: its rows are made under the list's box when it first shows.
    kiln::GameObject& divisions = template_boxes::Box(*canvas, "DivisionsPanel", whole);
    screen->m_divisionsParent = &divisions;
    screen->m_divisionScrollRect = &template_boxes::Box(divisions, "DivisionList", listBox);
    // The league panel alone is left active, as the league is the tab each opening starts with.
    for (kiln::GameObject* panel : {&friends, &global, &divisions}) panel->SetActive(false);
    // Placed on the canvas and not in a panel, so that one spinner serves all tabs.
    screen->m_loadingSpinner = &template_boxes::Panel(*canvas, "LoadingSpinner", {0.74f, 0.18f, 0.04f, 0.05f}, kiln::Color::White());
    screen->m_loadingSpinner->SetActive(false);
}

// The league ended screen: the division played in (its icon and name) above the final standings.
void BuildLeagueEndedScreenTemplate(kiln::GameObject& root) {
    BuildButtonScreenTemplate<UIGameLeagueEndedScreen>(root, ScreenNames::LeagueEndedScreen, "ContinueButton",
                                                       &UIGameLeagueEndedScreen::m_continueButton, EventScreenBackdrops::LeagueEnded);
    auto* screen = root.GetComponent<UIGameLeagueEndedScreen>();
    kiln::GameObject* canvas = screen != nullptr && screen->m_continueButton != nullptr
                                   ? &screen->m_continueButton->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                   : nullptr;
    if (canvas == nullptr) return;
    screen->m_playerDivisionIcon =
        template_boxes::Panel(*canvas, "DivisionIcon", {0.1f, 0.88f, 0.08f, 0.06f}, kiln::Color::White()).GetComponent<QuarnImage>();
    screen->m_playerDivisionName = &template_boxes::LiteralWhiteLabel(*canvas, "DivisionName", {0.2f, 0.88f, 0.7f, 0.06f});
    // The last argument makes the rows read the claimed prize instead of the live board and keeps
    // their crates from taking taps.
    screen->m_leagueEndedScrollRect = &BuildLeagueScrollerList(*canvas, "Standings", {0.1f, 0.3f, 0.8f, 0.55f}, ELeaderboardType::League, true);
}

// The position updated screen: its five placing triggers on the root's animator, the title, the
// countdown, the player's row and the five rows above continue.
void BuildPositionUpdatedScreenTemplate(kiln::GameObject& root) {
    BuildButtonScreenTemplate<UIGameLeaderboardPositionUpdatedScreen>(root, ScreenNames::LeaderboardPositionUpdatedScreen, "ContinueButton",
                                                                      &UIGameLeaderboardPositionUpdatedScreen::m_continueButton,
                                                                      EventScreenBackdrops::Leaderboard);
    auto controller = std::make_shared<kiln::AnimatorController>("LeaderboardPositionUpdated");
    // Adds the same five names the screen resets on leaving, from the one shared list.
    for (const char* trigger : kPositionUpdatedTriggers) controller->AddParameter(trigger, kiln::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    if (auto* animator = root.GetComponent<kiln::Animator>()) animator->SetRuntimeAnimatorController(controller);
    auto* screen = root.GetComponent<UIGameLeaderboardPositionUpdatedScreen>();
    // Left by its continue only: the screen before it is the winnings of a race whose track is
    // already unloaded.
    if (screen != nullptr) screen->SetBackAction(BackActionType::None);
    kiln::GameObject* canvas = screen != nullptr && screen->m_continueButton != nullptr
                                   ? &screen->m_continueButton->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                   : nullptr;
    if (canvas == nullptr) return;
    screen->m_leagueTitle = &template_boxes::LiteralWhiteLabel(*canvas, "LeagueTitle", {0.1f, 0.88f, 0.8f, 0.06f});
    screen->m_countdownTimer = &template_boxes::CountdownLabel(*canvas, "Countdown", {0.1f, 0.82f, 0.8f, 0.05f});
    screen->m_standingsLabel = &template_boxes::WhiteLabel(*canvas, "StandingsLabel", {0.1f, 0.94f, 0.5f, 0.04f});
    screen->m_standingsLabel->SetCustomKey("LEAGUE_STANDINGS");
    screen->m_countdownLabel = &template_boxes::WhiteLabel(*canvas, "CountdownLabel", {0.1f, 0.78f, 0.8f, 0.04f});
    screen->m_countdownLabel->SetCustomKey("LEAGUE_ENDS_IN");
    screen->m_leagueIconImage = template_boxes::Panel(*canvas, "LeagueIcon", {0.82f, 0.88f, 0.08f, 0.06f}, kiln::Color::White()).GetComponent<QuarnImage>();
    // A row: its object (the row's look, icons and crate) with its line label over the left part.
    // The line takes the place of the rank, the name and the score: it sits beside the picture,
    // above the club block.
    const auto row = [canvas](const std::string& name, float bottom, QuarnText*& line) {
        LeagueScrollerItem& item = BuildLeagueScrollerItem(*canvas, {0.1f, bottom, 0.8f, 0.08f}, ELeaderboardType::League, false);
        item.GetGameObject().SetName(name);
        // The parts are hidden, and their pointers are cleared as well: Show then skips them
        // instead of writing text into labels nobody sees. The same is done for the name below,
        // whose widget and label are both cleared.
        for (QuarnText** part : {&item.m_rank, &item.m_reward}) {
            (*part)->GetGameObject().SetActive(false);
            *part = nullptr;
        }
        item.m_playerNameWidget->GetGameObject().SetActive(false);
        item.m_playerNameWidget = nullptr;
        item.m_playerName = nullptr;
        // Starts at 0.18 like the name it replaces, and ends at 0.60, ahead of the coin icon at
        // 0.77.
        line = &template_boxes::LiteralWhiteLabel(item.GetGameObject(), "Line", {0.18f, 0.5f, 0.42f, 0.45f});
        return &item;
    };
    // Addresses of the members, so that the loop can assign the rows it builds to them in order.
    LeagueScrollerItem** rows[] = {&screen->m_leaderboardItem1, &screen->m_leaderboardItem2, &screen->m_leaderboardItem3,
                                   &screen->m_leaderboardItem4, &screen->m_leaderboardItem5};
    // Each row is 0.08 high and sits 0.09 below the last: the bottoms are 0.68, 0.59, 0.50, 0.41
    // and 0.32. The player's row at 0.22 ends at 0.30, a little apart from the five.
    for (size_t k = 0; k < screen->m_leaderboardItems.size(); ++k) {
        *rows[k] = row("LeaderboardItem" + std::to_string(k + 1), 0.68f - 0.09f * static_cast<float>(k), screen->m_leaderboardItems[k]);
    }
    screen->m_playerRow = row("PlayerItem", 0.22f, screen->m_playerItem);
}

// The division results screen: its continue button and the division list above it.
void BuildDivisionResultsScreenTemplate(kiln::GameObject& root) {
    BuildButtonScreenTemplate<UIGameLeagueDivisionResultsScreen>(root, ScreenNames::LeagueDivisionResultsScreen, "ContinueButton",
                                                                 &UIGameLeagueDivisionResultsScreen::m_continueButton,
                                                                 EventScreenBackdrops::LeagueDivisionResults);
    auto* screen = root.GetComponent<UIGameLeagueDivisionResultsScreen>();
    kiln::GameObject* canvas = screen != nullptr && screen->m_continueButton != nullptr
                                   ? &screen->m_continueButton->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                   : nullptr;
    if (canvas == nullptr) return;
    // Just an empty box. Its rows are made by FillDivisionLadder when the screen is first filled
    // and are reused afterwards.
    screen->m_leagueScrollRect = &template_boxes::Box(*canvas, "DivisionList", {0.1f, 0.3f, 0.8f, 0.6f});
    // The outcome's titles above the list, each with its subtitle on its right.
    const auto title = [canvas](const char* name, const char* key) {
        // The three titles share one place, which works because ShowTitles activates at most one
        // of them.
        QuarnText& label = template_boxes::WhiteLabel(*canvas, name, {0.1f, 0.92f, 0.4f, 0.05f});
        label.SetCustomKey(key);
        label.GetGameObject().SetActive(false);
        return &label.GetGameObject();
    };
    screen->m_promotedTitle = title("PromotedTitle", "LEAGUE_END_PROMOTED");
    screen->m_relegatedTitle = title("RelegatedTitle", "LEAGUE_END_RELEGATED");
    screen->m_noChangeTitle = title("NoChangeTitle", "LEAGUE_END_STAY_IN_DIVISION");
    const auto subtitle = [](kiln::GameObject& parent, const char* key) {
        // An x of 1 with width 1 puts the subtitle beside its parent, at the same size. The title
        // spans 0.1 to 0.5 of the canvas, so the subtitle spans 0.5 to 0.9.
        QuarnText& label = template_boxes::WhiteLabel(parent, "Subtitle", {1.0f, 0.0f, 1.0f, 1.0f});
        label.SetCustomKey(key);
        return &label;
    };
    // The outcome without a change has no subtitle, so ShowTitles fills these two only.
    screen->m_promotedSubtitle = subtitle(*screen->m_promotedTitle, "LEAGUE_END_PROMOTED_SUBTITLE");
    screen->m_relegatedSubtitle = subtitle(*screen->m_relegatedTitle, "LEAGUE_END_RELEGATED_SUBTITLE");
}

}  // namespace

void UseLeagueScreens() {
    // Hands over the builders by screen name and builds nothing itself. The names must be those
    // used with GoToScreen in this file, so that each change of screen finds its template.
    ScreenTemplates::UseScreen(ScreenNames::LeaderboardScreen, BuildLeaderboardScreenTemplate);
    ScreenTemplates::UseScreen(ScreenNames::LeagueEndedScreen, BuildLeagueEndedScreenTemplate);
    ScreenTemplates::UseScreen(ScreenNames::LeagueDivisionResultsScreen, BuildDivisionResultsScreenTemplate);
    ScreenTemplates::UseScreen(ScreenNames::LeaderboardPositionUpdatedScreen, BuildPositionUpdatedScreenTemplate);
}

}  // namespace pitlune
