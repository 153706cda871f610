#pragma once
// The player profile popup's behaviour: the profiles it steps through, what it shows for the
// selected one by the popup's state (own profile, own club's members, another club's members,
// any other player), the club role buttons, the statistics fetched once per player and race
// weekend through the popup's cache, and the statistics rows. The screen template reads
// `View()` after each change; the screens room supplies the services.

#include "base/Guid.h"
#include "features/clubs/game/QZClubPermissions.h"
#include "features/home/profile/ClubInviteFlow.h"
#include "features/home/profile/PlayerProfileRecord.h"
#include "features/home/profile/PlayerStatsCache.h"
#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

enum class PlayerStatsTab : int32_t { GpScores = 0, Stats = 1, Medals = 2 };

// The role buttons of a member of the player's own club.
struct ProfileRoleButtons {
    bool kick = false, promote = false, demote = false, isAdmin = false;
    bool operator==(const ProfileRoleButtons&) const = default;
};
// By the selected member's role and the player's own (the club manager's member actions table,
// QZClubExtensions::MemberRoleActions); for a selected role of None, the buttons shown before.
ProfileRoleButtons OwnClubMemberButtons(QZClubRole ownRole, QZClubRole selectedRole, const ProfileRoleButtons& previous = {});

// The confirmation a role button opens: the popup's id and its text key ("None" for none).
struct ProfileRoleChange {
    int32_t popup = 0;
    std::string key;
    bool operator==(const ProfileRoleChange&) const = default;
};
inline constexpr int32_t kClubPopupKickMember = 65;
inline constexpr int32_t kClubPopupPromoteMember = 66;
inline constexpr int32_t kClubPopupDemoteMember = 67;
inline constexpr int32_t kClubPopupNewPresident = 69;
ProfileRoleChange KickConfirmation();
ProfileRoleChange PromoteConfirmation(QZClubRole selectedRole);
ProfileRoleChange DemoteConfirmation(QZClubRole selectedRole);

// One medal on the profile's medals tab, as the statistics give it; the screen looks its medal
// and flag sprites up.
struct ProfileMedal {
    int32_t season = 0, difficulty = 0, tier = 0;
    std::string icon;
    bool operator==(const ProfileMedal&) const = default;
};

// The player's car livery as the popup's own car livery resolves it from the statistics: whether
// any of its colours is customisable, its pictures and the UI colours (0xRRGGBBAA) of its three
// channels.
struct ProfileLiveryLook {
    bool customisableColours = false;
    std::string iconSprite, baseSprite, maskTexture;
    uint32_t primary = 0, secondary = 0, tertiary = 0;
};

// What the car image shows: the icon alone (no material), or the base sprite through the
// popup's own copy of the image's material with the mask and the three tints.
struct ProfileCarPicture {
    bool tinted = false;
    std::string sprite, maskTexture;
    uint32_t primary = 0, secondary = 0, tertiary = 0;
    bool operator==(const ProfileCarPicture&) const = default;
};
ProfileCarPicture ProfileCarPictureOf(const ProfileLiveryLook& look);

// One statistics row's value text: "<sprite=0> 1.5K" for coins, "<sprite=7> ..." for the two
// reputations, "12%" for the win ratio, the integer with thousands separators otherwise; no
// value logs the error and shows "0".
std::string ProfileStatValueText(PlayerStatField field, const std::optional<PlayerStatValue>& value,
                                 const std::function<void(const std::string&)>& logError = {});

// One row of the statistics list as its scroll item fills it: the localised label and the value
// text of the field at the row's index. None (the row stays empty) without statistics, past the
// twelve fields, for a field without a label key or whose label localises to nothing.
struct ProfileStatRow {
    std::string name, value;
    bool operator==(const ProfileStatRow&) const = default;
};
inline constexpr int32_t kProfileStatFieldCount = 12;
std::optional<ProfileStatRow> ProfileStatRowAt(const PlayerStatsDTO* stats, int32_t index,
                                               const std::function<std::string(std::string_view key)>& localise,
                                               const std::function<void(const std::string&)>& logError = {});

class PlayerProfilePopup {
public:
    static constexpr const char* k_logSectionName = "UIPlayerProfilePopup";
    using StatsSuccess = std::function<void(const std::shared_ptr<PlayerStatsDTO>&)>;
    using StatsFailure = std::function<void(int32_t, const std::string&)>;

    struct Services {
        std::function<std::shared_ptr<const RaceWeekendData>()> CurrentRaceWeekend;
        std::function<void(const std::string& id, const std::string& region, StatsSuccess, StatsFailure)> FetchPlayerStats;
        std::function<void()> OpenLoadingPopup;
        std::function<void()> CloseLoadingPopup;
        // The player's own club role; none outside a club.
        std::function<std::optional<QZClubRole>()> OwnClubRole;
        // The member-switching animator's triggers ("Next", "Previous").
        std::function<void(const std::string& trigger)> FireMemberAnimator;
        // Whether the id is one of the player's club members (role actions do nothing otherwise).
        std::function<bool(const base::Guid&)> IsOwnClubMember;
        std::function<void(const ProfileRoleChange&, const base::Guid& member)> OpenRoleChangePopup;
        std::function<void(const std::string&)> LogError;
        // The scoreboard table (three tabs only): the player's scores of the race weekend and
        // its leaderboard entry (may be none), handed over with each new statistics.
        std::function<void(const std::vector<RaceWeekendHistoricalScoreDataDTO>&, const RaceWeekendLeaderboardEntryDTO*,
                           const std::shared_ptr<const RaceWeekendData>&)>
            SetUpScoreboard;
        // The round whose tab the scores tab opens on: the race weekend's round to display while
        // the player's race weekend data has not expired; none otherwise.
        std::function<std::optional<int32_t>(const std::shared_ptr<const RaceWeekendData>&)> ScoreboardRoundToShow;
        // Sets the popup's own car livery up from the statistics and tells how it looks; none
        // when the livery is unknown.
        std::function<std::optional<ProfileLiveryLook>(const LiverySettingsDTO&)> SetUpLivery;
        // Runs the step one frame later on the process-wide task runner; the answer stops it.
        std::function<std::function<void()>(std::function<void()>)> RunNextFrame;
        // Snaps the statistics list to its first row, aligned to the top.
        std::function<void()> SnapStatsToTop;
        // Spawns the statistics list's rows (one per statistics field); each row fills itself
        // from PlayerStats().
        std::function<void(int32_t count)> SpawnStatRows;
        // The hall of fame of the profile on show: the program builds its model, closes this
        // popup and opens the hall of fame.
        std::function<void(const PlayerProfileData&)> OpenHallOfFame;
    };

    // What the screen shows for the selected profile.
    struct View {
        std::string title;
        bool previousNext = false, editName = false, playerInfo = false, clubMemberInfo = false;
        bool kick = false, promote = false, demote = false, invite = false, isAdmin = false;
        int32_t tabCount = 2;
        PlayerStatsTab tab = PlayerStatsTab::GpScores;
        // The block on show: statistics, medals or scores (the club log replaces the statistics
        // block while open); the two-tab toggle's state.
        bool statsBlock = false, medalsBlock = false, scoresBlock = false, clubLog = false;
        bool twoTabsToggleOn = false;
        // The flags labels, as plain integers.
        std::string currentFlags, highestFlags;
        // The medals shown, first to last; the medal widgets made so far (reused, never fewer).
        std::vector<ProfileMedal> medals;
        int32_t medalWidgets = 0;
        // The car image; none before a livery is known.
        std::optional<ProfileCarPicture> car;
        // The scoreboard's round tab chosen by the scores tab, if any.
        std::optional<int32_t> scoreboardRound;
        // Counts the refreshes of the selected profile (its blocks are drawn again after each).
        int32_t refreshes = 0;
    };

    // invite: the popup's invitation flow (may be none where clubs are not composed).
    PlayerProfilePopup(Services services, ClubInviteFlow* invite = nullptr)
        : m_services(std::move(services)), m_invite(invite) {}
    ~PlayerProfilePopup() { StopSnapping(); }
    PlayerProfilePopup(const PlayerProfilePopup&) = delete;
    PlayerProfilePopup& operator=(const PlayerProfilePopup&) = delete;

    void OnDataReceived(int32_t startingPlayerIndex, std::vector<PlayerProfileData> profiles, PlayerProfilePopupState state);
    // Shows the statistics (not the club log) and refreshes.
    void OnWillTransitionIn();
    // Stops the snapping step, clears the statistics cache; an invitation in flight ends with
    // the popup.
    void OnWillTransitionOut();

    void MoveToNextMember() { Step(1, "Next"); }
    void MoveToPreviousMember() { Step(-1, "Previous"); }
    void KickMember();
    void PromoteMember();
    void DemoteMember();
    void InviteMember();
    // The statistics tabs: the two-tab toggle (on: medals, off: statistics), the three-tab
    // toggle's pressed index (scores, statistics, medals); the club log and back.
    void OnTwoTabsToggleStateChanged(bool isOn);
    void OnThreeTabsToggleStateChanged(int32_t index);
    void SwitchToTab(PlayerStatsTab tab);
    void OpenClubLogTab();
    void OpenPlayerStatsTab();
    // The hall of fame button: the selected profile's hall of fame (nothing without a profile).
    void OpenHallOfFame();
    bool IsSnapping() const { return static_cast<bool>(m_stopSnapping); }

    // The own club's member events: the profiles sorted as the club manager sorts them, the online
    // states by id, one member's new role; the own profile's new name.
    void OnMembersReceived(std::vector<PlayerProfileData> sortedMembers);
    void OnMemberStatusReceived(const std::map<base::Guid, ClubMemberOnlineStateObject>& states);
    void OnMemberRoleChanged(const base::Guid& member, QZClubRole role);
    void OnOwnPlayerProfileChanged(const std::string& userName);

    const View& CurrentView() const { return m_view; }
    int32_t SelectedIndex() const { return m_selectedPlayerIndex; }
    // The profile on show (the club's members as last received); none without profiles.
    const PlayerProfileData* SelectedProfile() const { return Selected(); }
    const std::shared_ptr<const PlayerStatsDTO>& PlayerStats() const { return m_playerStats; }
    const PlayerStatsCache& Cache() const { return m_playerStatsCache; }

private:
    void Refresh();
    void Step(int32_t step, const char* trigger);
    void RefreshPlayerStatsUi(std::shared_ptr<const PlayerStatsDTO> stats, const std::shared_ptr<const RaceWeekendData>& raceWeekend);
    const PlayerProfileData* Selected() const;
    void StopSnapping();
    void Error(const std::string& line) const {
        if (m_services.LogError) m_services.LogError(line);
    }

    Services m_services;
    ClubInviteFlow* m_invite;
    int32_t m_selectedPlayerIndex = 0;
    std::vector<PlayerProfileData> m_playerProfiles;
    PlayerProfilePopupState m_profilePopupState = PlayerProfilePopupState::PlayersProfile;
    std::shared_ptr<const PlayerStatsDTO> m_playerStats;
    PlayerStatsCache m_playerStatsCache;
    PlayerStatsTab m_currentPlayerStatsTab = PlayerStatsTab::GpScores;
    View m_view;
    // Kept across profiles and openings, as the view's medal widgets and toggle are.
    int32_t m_medalWidgets = 0;
    bool m_twoTabsToggleOn = false;
    std::optional<ProfileCarPicture> m_car;
    std::shared_ptr<const RaceWeekendData> m_shownRaceWeekend;
    // Stops the snapping step in flight; empty when none runs.
    std::function<void()> m_stopSnapping;
    // Each reply checks this against the popup it was asked for; the popup may be gone by then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
