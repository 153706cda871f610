/*
 * Keeps the data behind the player profile popup in step with the selected profile. OnDataReceived
 * stores the profiles, and Refresh then rebuilds the buttons and blocks in m_view and obtains the
 * statistics from the cache or through a fetch. Either way they pass through RefreshPlayerStatsUi,
 * which fills the view and ends in SwitchToTab. Later changes to members, online states, roles or
 * the player's name alter the held profiles and call Refresh again. The free functions turn roles,
 * liveries and statistics into buttons, pictures and text without touching the popup's state.
 */
#include "features/home/profile/PlayerProfilePopup.h"

#include "features/home/profile/ProfileRules.h"
#include "ui/core/QuarnUIUtils.h"
#include "wire/core/messages/LiveryRecords.h"

#include <algorithm>

#include <cstdint>
#include <variant>

namespace pitlune {

namespace profile_popup_detail {

// "1,234,567": the integer with a separator every three digits.
std::string WithThousands(int64_t value) {
    // The negation is done in unsigned arithmetic because the magnitude of the lowest int64_t does
    // not fit in int64_t, and negating it there would be undefined.
    const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes in wherever a multiple of three digits remains. For 1234567, n is 7, so
        // commas land before i = 1 and i = 4, where 6 and 3 digits are left. The test on i keeps
        // 123456 from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

double AsDouble(const PlayerStatValue& value) {
    return std::visit([](auto v) { return static_cast<double>(v); }, value);
}

int64_t AsInteger(const PlayerStatValue& value) {
    // A fractional value is cut toward zero, so 12.9 becomes 12.
    return std::visit([](auto v) { return static_cast<int64_t>(v); }, value);
}

std::string SpriteAmount(int32_t spriteIndex, const PlayerStatValue& value) {
    return "<sprite=" + std::to_string(spriteIndex) + "> " + QuarnUIUtils::TruncateNumber(AsDouble(value), true);
}

}  // namespace profile_popup_detail

// Fills one of two forms: a finished icon when the colours are fixed, or a base sprite with mask
// and three colours to be tinted. The fields of the other form keep their defaults.
ProfileCarPicture ProfileCarPictureOf(const ProfileLiveryLook& look) {
    ProfileCarPicture picture;
    if (!look.customisableColours) {
        picture.sprite = look.iconSprite;
        return picture;
    }
    picture.tinted = true;
    picture.sprite = look.baseSprite;
    picture.maskTexture = look.maskTexture;
    picture.primary = look.primary;
    picture.secondary = look.secondary;
    picture.tertiary = look.tertiary;
    return picture;
}

ProfileRoleButtons OwnClubMemberButtons(QZClubRole own, QZClubRole selected, const ProfileRoleButtons& previous) {
    const std::optional<QZ::Clubs::QZMemberRoleActions> actions = QZ::Clubs::QZClubExtensions::MemberRoleActions(own, selected);
    // No actions for this pair of roles means no change, so the caller gets back the buttons it
    // passed in. Refresh relies on this for a member whose role is None.
    if (!actions) return previous;
    return ProfileRoleButtons{actions->kick, actions->promote, actions->demote, actions->isAdmin};
}

ProfileRoleChange KickConfirmation() { return {kClubPopupKickMember, "KICK_MESSAGE"}; }

// Takes the member's present role, while the text key names the role being moved to: Member gives
// PROMOTE_VICECAPTAIN and ViceCaptain gives PROMOTE_CAPTAIN. Promoting a Captain makes a new
// president, which has its own popup.
ProfileRoleChange PromoteConfirmation(QZClubRole selected) {
    if (selected == QZClubRole::Captain) return {kClubPopupNewPresident, "NEW_PRESIDENT_BODY"};
    if (selected == QZClubRole::Member) return {kClubPopupPromoteMember, "PROMOTE_VICECAPTAIN"};
    if (selected == QZClubRole::ViceCaptain) return {kClubPopupPromoteMember, "PROMOTE_CAPTAIN"};
    return {kClubPopupPromoteMember, "None"};
}

// The text key names the role one step down, so Captain gives DEMOTE_VICECAPTAIN. A Member has no
// lower step here and falls through to the "None" text.
ProfileRoleChange DemoteConfirmation(QZClubRole selected) {
    if (selected == QZClubRole::ViceCaptain) return {kClubPopupDemoteMember, "DEMOTE_MEMBER"};
    if (selected == QZClubRole::Captain) return {kClubPopupDemoteMember, "DEMOTE_VICECAPTAIN"};
    return {kClubPopupDemoteMember, "None"};
}

std::string ProfileStatValueText(PlayerStatField field, const std::optional<PlayerStatValue>& value,
                                 const std::function<void(const std::string&)>& logError) {
    using namespace profile_popup_detail;
    // A missing value is logged and shown as "0", so the row keeps its place and the dereferences
    // below always have a value.
    if (!value) {
        if (logError) logError("Can't convert " + std::to_string(static_cast<int32_t>(field)) + " to string. Reason: no value provided.");
        return "0";
    }
    // Soft currency and the two reputation fields get a sprite and a shortened amount, the win
    // ratio has its own format, and the rest are whole numbers with separators, such as 12,500.
    switch (field) {
        case PlayerStatField::CollectedSoftCurrency: return SpriteAmount(0, *value);
        case PlayerStatField::WinRatio: return WinRatioText(AsDouble(*value));
        case PlayerStatField::CurrentExhibitionReputation:
        case PlayerStatField::LastExhibitionReputation: return SpriteAmount(7, *value);
        default: return WithThousands(AsInteger(*value));
    }
}

// An empty result means there is no row to show for this index, which can happen in the middle of
// the range. Callers should go on to the next index and not take it as the end of the list.
std::optional<ProfileStatRow> ProfileStatRowAt(const PlayerStatsDTO* stats, int32_t index,
                                               const std::function<std::string(std::string_view key)>& localise,
                                               const std::function<void(const std::string&)>& logError) {
    if (stats == nullptr || index < 0 || index >= kProfileStatFieldCount) return std::nullopt;
    const auto field = static_cast<PlayerStatField>(index);
    const std::string_view key = GetLocalisationKey(field, logError);
    // "None" is the key of a field that has no label. It is tested before localisation so that the
    // word itself is not looked up or shown.
    if (key == "None") return std::nullopt;
    // Without a localiser the key serves as the name; a localiser that returns an empty text
    // removes the row.
    std::string name = localise ? localise(key) : std::string(key);
    if (name.empty()) return std::nullopt;
    return ProfileStatRow{std::move(name), ProfileStatValueText(field, GetStatValueForField(*stats, field, logError), logError)};
}

void PlayerProfilePopup::OnDataReceived(int32_t startingPlayerIndex, std::vector<PlayerProfileData> profiles,
                                        PlayerProfilePopupState state) {
    // The index is stored unchecked; Refresh sets it to 0 if it lies outside the list. Nothing in
    // the view changes until a refresh runs.
    m_selectedPlayerIndex = startingPlayerIndex;
    m_playerProfiles = std::move(profiles);
    m_profilePopupState = state;
}

void PlayerProfilePopup::OnWillTransitionIn() {
    m_view.clubLog = false;
    Refresh();
}

void PlayerProfilePopup::OnWillTransitionOut() {
    StopSnapping();
    if (m_invite) m_invite->OnPopupClosed();
    // Emptying the cache makes the next opening fetch again, and lets its first statistics bring
    // the count to 1, which is what triggers the scroll to the top.
    m_playerStatsCache.ClearCache();
}

// Returns null for an empty list or an index out of range. The pointer leads into
// m_playerProfiles, so it must not be kept across anything that replaces that list.
const PlayerProfileData* PlayerProfilePopup::Selected() const {
    if (m_selectedPlayerIndex < 0 || m_selectedPlayerIndex >= static_cast<int32_t>(m_playerProfiles.size())) return nullptr;
    return &m_playerProfiles[static_cast<size_t>(m_selectedPlayerIndex)];
}

void PlayerProfilePopup::Step(int32_t step, const char* trigger) {
    const auto count = static_cast<int32_t>(m_playerProfiles.size());
    // With a single profile there is nowhere to step, so neither the animation nor the index
    // changes, but the refresh still runs.
    if (count > 1) {
        if (m_services.FireMemberAnimator) m_services.FireMemberAnimator(trigger);
        m_selectedPlayerIndex = StepProfileIndex(m_selectedPlayerIndex, count, step);
    }
    Refresh();
}

void PlayerProfilePopup::Refresh() {
    // A new member list may be shorter than the one the index was chosen in. With an empty list
    // the index becomes 0 and Selected still returns null.
    if (m_selectedPlayerIndex >= static_cast<int32_t>(m_playerProfiles.size()) || m_selectedPlayerIndex < 0) m_selectedPlayerIndex = 0;
    // The buttons and blocks of the selected profile start hidden; the statistics on show stay
    // until new ones arrive.
    ++m_view.refreshes;
    // Must be read before the flags are cleared below, because OwnClubMemberButtons may hand these
    // values back as the result.
    const ProfileRoleButtons shown{m_view.kick, m_view.promote, m_view.demote, m_view.isAdmin};
    m_view.editName = m_view.playerInfo = m_view.clubMemberInfo = false;
    m_view.kick = m_view.promote = m_view.demote = m_view.invite = m_view.isAdmin = false;
    m_view.tab = m_currentPlayerStatsTab;
    m_view.previousNext = m_playerProfiles.size() > 1;
    m_view.title = m_profilePopupState == PlayerProfilePopupState::PlayersProfile ? "PROFILE_SCREEN_TITLE" : "CLUB_MEMBER_PROFILE_TITLE";
    const PlayerProfileData* profile = Selected();
    // Leaving here after the clearing keeps every button and block hidden when there is no
    // profile.
    if (!profile) return;

    QZClubRole ownRole = QZClubRole::None;  // None outside a club
    if (m_services.OwnClubRole) {
        if (const std::optional<QZClubRole> role = m_services.OwnClubRole()) ownRole = *role;
    }
    switch (m_profilePopupState) {
        case PlayerProfilePopupState::PlayersProfile:
            m_view.playerInfo = true;
            m_view.editName = true;
            break;
        case PlayerProfilePopupState::PlayersClubMembers: {
            m_view.clubMemberInfo = true;
            const QZClubRole selected = profile->m_clubData ? profile->m_clubData->m_role : QZClubRole::None;
            // A member without a role keeps the buttons on show, as the club screens' profile does.
            if (selected == QZClubRole::None) {
                Error("Club Role for selected member was None when setting for player in our own club - this should not happen.");
            }
            const ProfileRoleButtons b = OwnClubMemberButtons(ownRole, selected, shown);
            m_view.kick = b.kick;
            m_view.promote = b.promote;
            m_view.demote = b.demote;
            m_view.isAdmin = b.isAdmin;
            break;
        }
        case PlayerProfilePopupState::OtherClubMembers:
        case PlayerProfilePopupState::OtherProfile:
            m_view.playerInfo = true;
            m_view.invite = QZ::Clubs::QZClubExtensions::CanSendInvites(ownRole);
            break;
    }

    // The statistics: once per player for the race weekend the cache was filled under.
    const auto raceWeekend = m_services.CurrentRaceWeekend ? m_services.CurrentRaceWeekend() : nullptr;
    // Copied because the fetch callback can run after the profile list has been replaced, when the
    // profile pointer would no longer be valid.
    const base::Guid id = profile->m_quarnId;
    // A cache hit is shown at once, with no loading popup and no request.
    if (auto cached = m_playerStatsCache.CachedFor(id, raceWeekend)) {
        RefreshPlayerStatsUi(std::move(cached), raceWeekend);
        return;
    }
    const std::string idText = id.IsEmpty() ? std::string() : id.ToString();
    // The request needs both the id and the region. If either is missing, the problem is logged
    // and the statistics already on show remain.
    if (idText.empty() || profile->m_region.empty()) {
        Error("Can't fetch stats - problems with parameters. QuarnId: " + (idText.empty() ? std::string("Empty") : idText) +
              ", Region: " + (profile->m_region.empty() ? std::string("Empty") : profile->m_region));
        return;
    }
    if (!m_services.FetchPlayerStats) return;
    if (m_services.OpenLoadingPopup) m_services.OpenLoadingPopup();
    // The answer may come after the popup is gone, so both callbacks test this before they touch
    // any member.
    std::weak_ptr<bool> alive = m_alive;
    // The race weekend is captured with the request, so the answer is cached and shown under the
    // weekend it was asked for, even if another has begun since.
    m_services.FetchPlayerStats(
        idText, profile->m_region,
        [this, alive, id, raceWeekend](const std::shared_ptr<PlayerStatsDTO>& stats) {
            if (alive.expired()) return;
            // Comes before the null test so that an empty reply also takes the loading popup down.
            if (m_services.CloseLoadingPopup) m_services.CloseLoadingPopup();
            if (!stats) return;
            m_playerStatsCache.UpdateCache(id, stats, raceWeekend);
            RefreshPlayerStatsUi(stats, raceWeekend);
        },
        [this, alive](int32_t, const std::string&) {
            if (alive.expired()) return;
            if (m_services.CloseLoadingPopup) m_services.CloseLoadingPopup();
        });
}

void PlayerProfilePopup::RefreshPlayerStatsUi(std::shared_ptr<const PlayerStatsDTO> stats,
                                              const std::shared_ptr<const RaceWeekendData>& raceWeekend) {
    m_playerStats = std::move(stats);
    m_shownRaceWeekend = raceWeekend;
    // The scores tab needs both a non-empty score list and a race weekend; if either is absent the
    // popup has two tabs.
    const bool threeTabs = m_playerStats && m_playerStats->gpScores && !m_playerStats->gpScores->empty() && raceWeekend != nullptr;
    m_view.tabCount = threeTabs ? 3 : 2;
    if (threeTabs) {
        std::vector<RaceWeekendHistoricalScoreDataDTO> scores;
        scores.reserve(m_playerStats->gpScores->size());
        for (const auto& score : *m_playerStats->gpScores) {
            // Null entries are skipped, so the scoreboard may receive fewer scores than were
            // reserved.
            if (score) scores.push_back(*score);
        }
        if (m_services.SetUpScoreboard) m_services.SetUpScoreboard(scores, m_playerStats->entry.get(), raceWeekend);
    } else {
        // Two tabs: the toggle follows a medals tab; any other tab (scores left from a previous
        // profile included) becomes the statistics tab.
        m_twoTabsToggleOn = m_currentPlayerStatsTab == PlayerStatsTab::Medals;
        m_currentPlayerStatsTab = m_twoTabsToggleOn ? PlayerStatsTab::Medals : PlayerStatsTab::Stats;
    }
    m_view.medals.clear();
    // This is the number of fields, not of visible rows: ProfileStatRowAt may return nothing for
    // some of these indices.
    if (m_services.SpawnStatRows) m_services.SpawnStatRows(kProfileStatFieldCount);
    if (m_playerStats) {
        m_view.currentFlags = std::to_string(m_playerStats->flags.currentFlags);
        m_view.highestFlags = std::to_string(m_playerStats->flags.highestFlags);
        if (m_playerStats->medals) {
            for (const auto& medal : *m_playerStats->medals) {
                if (medal) m_view.medals.push_back(ProfileMedal{medal->season, medal->difficulty, medal->tier, medal->icon.value_or("")});
            }
        }
        if (m_playerStats->livery && m_services.SetUpLivery) {
            if (const std::optional<ProfileLiveryLook> look = m_services.SetUpLivery(*m_playerStats->livery)) {
                m_car = ProfileCarPictureOf(*look);
            }
        }
    }
    // The widget count does not shrink here. After a profile with 5 medals and then one with 2, it
    // stays at 5 while m_view.medals holds 2.
    m_medalWidgets = std::max(m_medalWidgets, static_cast<int32_t>(m_view.medals.size()));
    m_view.medalWidgets = m_medalWidgets;
    m_view.car = m_car;
    // Runs after the tab has been settled above, so the block flags and the toggle in the view
    // match the number of tabs.
    SwitchToTab(m_currentPlayerStatsTab);

    // The first statistics of an opening start the list at its top, one frame later.
    if (m_playerStatsCache.Count() == 1 && !m_stopSnapping && m_services.RunNextFrame) {
        std::weak_ptr<bool> alive = m_alive;
        m_stopSnapping = m_services.RunNextFrame([this, alive] {
            if (alive.expired()) return;
            // Cleared first, so StopSnapping does not cancel a callback that has already run, and
            // a later opening can queue a new one.
            m_stopSnapping = nullptr;
            if (m_services.SnapStatsToTop) m_services.SnapStatsToTop();
        });
    }
}

void PlayerProfilePopup::StopSnapping() {
    if (!m_stopSnapping) return;
    // The callback is moved out and the member emptied before the call, so a nested StopSnapping
    // finds nothing to cancel.
    const std::function<void()> stop = std::move(m_stopSnapping);
    m_stopSnapping = nullptr;
    stop();
}

void PlayerProfilePopup::SwitchToTab(PlayerStatsTab tab) {
    m_currentPlayerStatsTab = tab;
    m_view.tab = tab;
    m_view.statsBlock = tab == PlayerStatsTab::Stats;
    m_view.medalsBlock = tab == PlayerStatsTab::Medals;
    m_view.scoresBlock = tab == PlayerStatsTab::GpScores;
    m_view.twoTabsToggleOn = m_twoTabsToggleOn;
    // Reset before the early return, so a round chosen for the scores tab does not linger when
    // another tab is shown.
    m_view.scoreboardRound.reset();
    if (tab != PlayerStatsTab::GpScores || !m_services.ScoreboardRoundToShow || !m_services.CurrentRaceWeekend) return;
    if (const auto current = m_services.CurrentRaceWeekend()) m_view.scoreboardRound = m_services.ScoreboardRoundToShow(current);
}

// In the two-tab layout, on stands for medals and off for statistics. The state is stored before
// the switch because SwitchToTab copies it into the view.
void PlayerProfilePopup::OnTwoTabsToggleStateChanged(bool isOn) {
    m_twoTabsToggleOn = isOn;
    SwitchToTab(isOn ? PlayerStatsTab::Medals : PlayerStatsTab::Stats);
}

void PlayerProfilePopup::OnThreeTabsToggleStateChanged(int32_t index) {
    if (index < 0 || index > 2) return;
    // The toggle index is used directly as the enum value, so the order of the three toggles must
    // match the numbering of PlayerStatsTab.
    SwitchToTab(static_cast<PlayerStatsTab>(index));
}

void PlayerProfilePopup::OpenClubLogTab() { m_view.clubLog = true; }

void PlayerProfilePopup::OpenPlayerStatsTab() { m_view.clubLog = false; }

void PlayerProfilePopup::OpenHallOfFame() {
    const PlayerProfileData* p = Selected();
    if (p == nullptr || !m_services.OpenHallOfFame) return;
    // A copy: the program's opening closes this popup, which may drop the profiles it holds.
    const PlayerProfileData profile = *p;
    m_services.OpenHallOfFame(profile);
}

void PlayerProfilePopup::KickMember() {
    const PlayerProfileData* p = Selected();
    // Membership is checked when the button is pressed, since the held list may be older than the
    // club. Without the membership service the member counts as not belonging and no popup opens.
    if (!p || !m_services.IsOwnClubMember || !m_services.IsOwnClubMember(p->m_quarnId)) return;
    if (m_services.OpenRoleChangePopup) m_services.OpenRoleChangePopup(KickConfirmation(), p->m_quarnId);
}

void PlayerProfilePopup::PromoteMember() {
    const PlayerProfileData* p = Selected();
    if (!p || !m_services.IsOwnClubMember || !m_services.IsOwnClubMember(p->m_quarnId)) return;
    // A profile without club data counts as role None, for which PromoteConfirmation returns the
    // "None" text.
    const QZClubRole role = p->m_clubData ? p->m_clubData->m_role : QZClubRole::None;
    if (m_services.OpenRoleChangePopup) m_services.OpenRoleChangePopup(PromoteConfirmation(role), p->m_quarnId);
}

void PlayerProfilePopup::DemoteMember() {
    const PlayerProfileData* p = Selected();
    if (!p || !m_services.IsOwnClubMember || !m_services.IsOwnClubMember(p->m_quarnId)) return;
    const QZClubRole role = p->m_clubData ? p->m_clubData->m_role : QZClubRole::None;
    // This only asks for the confirmation popup. The role held here stays as it is until
    // OnMemberRoleChanged reports the new one.
    if (m_services.OpenRoleChangePopup) m_services.OpenRoleChangePopup(DemoteConfirmation(role), p->m_quarnId);
}

void PlayerProfilePopup::InviteMember() {
    const PlayerProfileData* p = Selected();
    if (!p || !m_invite) return;
    // Pressing again while an invitation is waiting has no effect, because the flow ignores calls
    // until the first one has ended.
    m_invite->InviteMember(p->m_quarnId.ToString(), m_playerStats ? m_playerStats->flags.currentFlags : 0);
}

void PlayerProfilePopup::OnMembersReceived(std::vector<PlayerProfileData> sortedMembers) {
    // A club answer can arrive while another kind of profile is on show, and without this test it
    // would replace those profiles.
    if (m_profilePopupState != PlayerProfilePopupState::PlayersClubMembers) return;
    m_playerProfiles = std::move(sortedMembers);
    Refresh();
}

void PlayerProfilePopup::OnMemberStatusReceived(const std::map<base::Guid, ClubMemberOnlineStateObject>& states) {
    if (m_profilePopupState != PlayerProfilePopupState::PlayersClubMembers) return;
    for (auto& p : m_playerProfiles) {
        const auto it = states.find(p.m_quarnId);
        // Members missing from the map keep their last known online state.
        if (it != states.end() && p.m_clubData) p.m_clubData->m_onlineState = it->second;
    }
    Refresh();
}

void PlayerProfilePopup::OnMemberRoleChanged(const base::Guid& member, QZClubRole role) {
    if (m_profilePopupState != PlayerProfilePopupState::PlayersClubMembers) return;
    for (auto& p : m_playerProfiles) {
        if (p.m_quarnId != member) continue;
        if (p.m_clubData) p.m_clubData->m_role = role;
        // Ids are taken as unique, so the search ends at the first match even if that profile has
        // no club data to update.
        break;
    }
    // The buttons depend on the selected member's role, so they have to be worked out again.
    Refresh();
}

void PlayerProfilePopup::OnOwnPlayerProfileChanged(const std::string& userName) {
    if (m_profilePopupState != PlayerProfilePopupState::PlayersProfile) return;
    // Selected is const for its readers. Casting that away is valid here because the profile lives
    // in this object's own non-const vector and this method is itself non-const.
    if (PlayerProfileData* p = const_cast<PlayerProfileData*>(Selected())) p->UpdatePlayerName(userName);
    Refresh();
}

}  // namespace pitlune
