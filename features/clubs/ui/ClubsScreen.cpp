/*
 * Runs the clubs screen and its members and league overlays. Each TransitionIn subscribes to club
 * events and refreshes once; later events call Refresh again, which copies the manager's or
 * league's current state into view fields. The screen also picks a starting tab and switches to it
 * on the next frame through a handle that TransitionOut cancels. Subscriptions capture the owning
 * object and are not cleared on entry, so transitions in and out have to alternate.
 */
#include "features/clubs/ui/ClubsScreen.h"

#include "app/QZEventCode.h"
#include "features/club_chat/chat/ChatEventCode.h"

#include <algorithm>

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
using Chat = Quarn::Clubs::Chat::ChatEventCode;
}  // namespace

int64_t ClubPoints(const QZClubManager* manager, const QZClubModel* club) {
    if (!club) return 0;
    // The player's own club shows TotalPoints from the membership data, while other clubs show
    // ClubReputation. IsUserInClub is tested before UserClub is dereferenced.
    if (manager && manager->IsUserInClub() && manager->UserClub()->Club->ClubId == club->ClubId)
        return manager->UserClub()->TotalPoints;
    return club->ClubReputation;
}

void ScopedSubscriptions::Add(const std::vector<pitlune::EventValue>& values,
                              std::function<void(const pitlune::EventParameter&)> handler) {
    // One entry serves all the listed events. The wrapper drops the event value, so a handler that
    // must tell events apart needs its own Add.
    m_list.emplace_back(pitlune::EventRouter::Global(),
                        pitlune::EventRouter::Handler2([handler = std::move(handler)](
                                                           pitlune::EventValue, const pitlune::EventParameter& p) { handler(p); }),
                        values);
}

// --- the clubs screen -----------------------------------------------------------------------

void ClubsScreen::TransitionIn() {
    auto refresh = [this](const pitlune::EventParameter&) { Refresh(); };
    auto badge = [this](const pitlune::EventParameter&) { UpdateChatNotificationBadge(); };
    m_subscriptions.Add({E::Club_UserClubLeft}, [this](const pitlune::EventParameter&) {
        m_services.GoToScreen(names::ClubJoinCreateScreen);
    });
    m_subscriptions.Add({E::Network_ReceivedUserClub, E::Club_MembersReceived, E::Club_UserClubPointsUpdated}, refresh);
    m_subscriptions.Add({Chat::Chat_ChatMessageReceived, Chat::Chat_ModeratedChatMessageReceived,
                         pitlune::QZEventCode::ViewedClubChatMessages},
                        badge);
    if (m_services.ClubsEnabled() && m_manager && m_manager->CanTrySocketConnection()) m_manager->OpenSocketConnection();
    Refresh();
    // A switch is still pending from an earlier entry, so a second one is not queued.
    if (m_startingTabRoutine) return;
    const Tab tab = StartingTab();
    m_startingTabRoutine = m_services.NextFrame([this, tab] {
        // Cleared before the switch runs, so a later TransitionOut does not cancel an action that
        // has already happened.
        m_startingTabRoutine = nullptr;
        SwitchTab(static_cast<int32_t>(tab));
    });
    // A scheduler that gives no handle still runs the switch; nothing is pending then.
}

void ClubsScreen::TransitionOut() {
    m_subscriptions.Clear();
    if (m_startingTabRoutine) {
        // The handle is moved out and the member emptied before the call, so a cancel that comes
        // back into this screen finds nothing pending. A moved-from std::function is not
        // guaranteed to be empty, hence the explicit reset.
        auto cancel = std::move(m_startingTabRoutine);
        m_startingTabRoutine = nullptr;
        cancel();
    }
}

ClubsScreen::Tab ClubsScreen::StartingTab() const {
    // A service that was not supplied counts as a no, so chat opens first when both answers are
    // present and true; otherwise the members tab does.
    const bool rules = m_services.chatRulesAccepted && m_services.chatRulesAccepted();
    const bool consent = m_services.canAccessClubChat && m_services.canAccessClubChat();
    return rules && consent ? Tab::Chat : Tab::Members;
}

void ClubsScreen::Refresh() {
    if (!m_services.ClubsEnabled() || !m_manager) return;
    const auto& userClub = m_manager->UserClub();
    // Without a club the header keeps its last values; the unlock mark and the chat badge below
    // are still updated.
    if (userClub && userClub->Club) {
        m_header.clubName = userClub->Club->Name.value_or("");
        m_header.points = ClubPoints(m_manager, userClub->Club.get());
        m_header.badge = userClub->Club->ClubBadge;
        m_header.gradientAlpha = m_cachedGradientAlphaValue;
    }
    if (m_services.markClubsUnlockAnimSeen) m_services.markClubsUnlockAnimSeen();
    UpdateChatNotificationBadge();
}

void ClubsScreen::UpdateChatNotificationBadge() {
    m_chatBadge = m_services.unseenChatMessages ? m_services.unseenChatMessages() : 0;
}

void ClubsScreen::OpenClubProfilePopup() {
    if (!m_manager) return;
    // std::any stores a copy under its exact type, so the popup has to cast to the type UserClub
    // returns, without the reference.
    m_services.OpenPopup(names::ClubProfilePopup, std::any(m_manager->UserClub()));
}

void ClubsScreen::SwitchTab(int32_t tabIndex) {
    for (int32_t i = 0; i < 4; ++i) {
        const char* overlay = k_tabOverlays[static_cast<std::size_t>(i)];
        // Overlays are handled in tab order: for tab 2, overlays 0 and 1 close, 2 opens, then 3
        // closes. An index outside 0 to 3 closes all four and leaves no tab on.
        if (i == tabIndex) {
            if (m_services.openOverlay) m_services.openOverlay(overlay);
        } else if (m_services.closeOverlay) {
            m_services.closeOverlay(overlay);
        }
    }
    for (int32_t i = 0; i < 4; ++i) m_tabOn[static_cast<std::size_t>(i)] = i == tabIndex;
}

// --- the members overlay --------------------------------------------------------------------

void ClubMembersOverlay::TransitionIn() {
    m_subscriptions.Add(
        {E::Club_MembersReceived, E::Club_MembersStatusReceived, E::Club_UserClubPointsUpdated, E::Club_MemberRoleChanged},
        [this](const pitlune::EventParameter&) { Refresh(); });
    Refresh();
}

void ClubMembersOverlay::Refresh() {
    if (!m_services.ClubsEnabled() || !m_manager) return;
    const auto& userClub = m_manager->UserClub();
    if (!userClub || !userClub->Club) return;
    ++m_refreshes;
    m_sorted = QZClubManager::GetSortedMembersArray(userClub->ClubMembersList());
    if (m_hasSpinner) m_spinner = m_sorted.empty();
    // With no members yet, the row count, the snapped row and the row view keep what they had.
    if (m_sorted.empty()) return;
    m_rows = userClub->Club->NumMembers;
    int32_t row = 0;
    const auto self = m_manager->UserClubMemberData();
    const auto it = std::find(m_sorted.begin(), m_sorted.end(), self);
    // The null test matters on its own, because a search for null could match a null entry. When
    // the player is not found, the list is still shown, snapped to row 0.
    if (!self || it == m_sorted.end()) {
        m_services.Error("ClubScreenMembersOverlay", "Could not find user in Club members list. Snapping to index 0 instead.");
    } else {
        row = static_cast<int32_t>(it - m_sorted.begin());
    }
    m_snapped = row;
    if (m_rowsView) m_rowsView->Show(m_sorted, m_rows, self ? self->QuarnId : base::Guid());
    m_manager->SaveCurrentPlayerRepToCache();
}

void ClubMembersOverlay::OpenMemberProfile(int32_t index) {
    // The index refers to the order of the last Refresh. The club is checked again below because
    // it may have gone since then.
    if (index < 0 || static_cast<std::size_t>(index) >= m_sorted.size() || !m_manager) return;
    const auto& userClub = m_manager->UserClub();
    if (!userClub || !userClub->Club) return;
    // Declared as the base pointer type on purpose: std::any remembers this exact type, and the
    // receiver must cast to it.
    std::shared_ptr<pitlune::QuarnPopupData> data = ClubMembersProfilePopupData(
        m_sorted, index, userClub->Club->ClubBadge, userClub->Club->Name.value_or(""), pitlune::PlayerProfilePopupState::PlayersClubMembers);
    m_services.OpenPopup(names::PlayerProfilePopup, std::any(std::move(data)));
}

// --- the league overlay ---------------------------------------------------------------------

int32_t LeagueSnapRow(int32_t p, int32_t t2, int32_t t3, int32_t total) {
    // Converts the 1-based position p to a list row. The result is the 0-based index i plus 0 to 3
    // rows, depending on which promotion slots come before it. The first t3 places map straight to
    // i: with t3 = 2, p = 2 gives row 1.
    const int32_t i = p - 1;
    if (i < t3) return i;
    if (t3 >= 1) {
        // With t3 = 2, t2 = 3 and total = 5, p = 3 to 6 give rows 3 to 6, p = 7 gives 8, and from
        // p = 8 the shift is two, giving 10.
        if (i < t2 + t3 + 1) return p;
        if (t2 < 1) return p + 2;
        if (i >= total + 2) return p + 2;
        return p + 1;
    }
    // With no tier 3 slots: t2 = 0 puts p = 1 at row 3, while t2 = 3 and total = 3 keep p = 4 at
    // row 4 and move p = 5 to row 7.
    if (t2 < 1) return p + 2;
    if (i < total + 1) return p;
    return p + 2;
}

void ClubLeagueOverlay::TransitionIn() {
    // Requested before the subscription exists; data that is available at once is picked up by the
    // Refresh at the end, later data by the event.
    if (m_league) m_league->GetExhibitionLeaderboardData();
    m_subscriptions.Add({pitlune::QZEventCode::ExhibitionLeaderboardDataChanged},
                        [this](const pitlune::EventParameter&) { Refresh(); });
    Refresh();
}

void ClubLeagueOverlay::Refresh() {
    if (!m_league || !m_manager) return;
    const bool running = m_league->IsExhibitionRunning();
    m_view.leaderboardShown = m_view.endsInTimerShown = running;
    m_view.notRunningShown = m_view.startingSoonShown = !running;
    const auto& userClub = m_manager->UserClub();
    if (userClub && userClub->Club) m_view.clubDivision = userClub->Club->ClubDivision;
    // Without division data the three perk texts keep their previous values.
    if (const ClubDivisionData* d = m_manager->GetUserClubDivisionData()) {
        m_view.bonusBucks = {"INFO_CLUB_PERKS_BUCKS_DETAIL", {std::to_string(d->BonusCrateBucksMultiplier())}};
        m_view.bonusFlags = {"CLUB_DIVISION_PERKS_FLAGS", {std::to_string(d->BonusWinFlags())}};
        m_view.loadouts = {"CLUB_DIVISION_PERKS_LOADOUTS", {std::to_string(d->ClientLoadouts())}};
    }
    // Leaves before the exhibition is dereferenced, and drops the end time so the timer does not
    // keep an old one.
    if (!running) {
        m_view.exhibitionNumber = {"EXHIBITION", {}};
        m_view.endsAt.reset();
        return;
    }
    // The index is zero-based, so index 0 is shown as number 1.
    m_view.exhibitionNumber = {"EXHIBITION_NUMBER", {std::to_string(m_league->Exhibition->index + 1)}};
    m_view.endsAt = m_league->Exhibition->endDate;
    // Until the leaderboard is ready, its rows and snapped row stay unchanged; the data-changed
    // event runs Refresh again.
    if (m_league->GetIsLeaderboardReady()) ShowLeaderboard();
}

void ClubLeagueOverlay::ShowLeaderboard() {
    m_view.rows = m_league->GetNumLeaderboardUIEntries();
    const ClubDivisionData* d = m_manager->GetUserClubDivisionData();
    const int32_t p = m_league->GetUserClubPosition();
    // Without division data there are no slot counts to shift by, so the plain index is used, and
    // a position of 0 gives row 0. Refresh has already checked that the league and the manager
    // exist.
    m_view.snappedRow = d ? LeagueSnapRow(p, d->PromotionSlotsTier2(), d->PromotionSlotsTier3(), d->TotalPromotionSlots())
                          : std::max(0, p - 1);
    m_manager->SaveCurrentClubLeaderboardDataToCache();
}

}  // namespace pitlune::clubs_ui
