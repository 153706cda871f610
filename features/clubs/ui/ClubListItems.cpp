/*
 * Builds the views for club cards, the join panel and league rows, and opens a club's profile when
 * one is tapped. A search result already holds its club, so its profile opens at once. A league
 * row has just an id, so LeagueRowTap searches for it behind a loading screen and finishes in
 * Received or Failed. Ids that were not found are remembered by the manager, and later taps on
 * them skip the search.
 */
#include "features/clubs/ui/ClubListItems.h"

#include "app/QZEventCode.h"

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
}

// An activity of 0 lights no pip, 33 lights one, 50 lights two and 68 or more lights all three.
std::array<bool, 3> ActivityPips(int32_t activity) { return {activity >= 1, activity >= 34, activity >= 68}; }

ClubCard ClubCardFor(const QZClubModel& club, int64_t reputation, int32_t maxMembers, const base::DateTime& now) {
    ClubCard card;
    card.name = club.Name.value_or("");
    card.memberCount = std::to_string(club.NumMembers) + "/" + std::to_string(maxMembers);
    card.reputation = FormatN0(reputation);
    card.pips = ActivityPips(club.Activity(now));
    card.division = club.ClubDivision;
    return card;
}

void OnSearchResultTapped(const ClubUiServices& services, const QZClubManager* manager,
                          const std::shared_ptr<QZClubModel>& club) {
    // The pointer is tested before the id, which is read through it.
    if (!club) {
        services.Error("ClubJoinScrollRectItem", "Club has not been set on this button");
        return;
    }
    if (club->ClubId.IsEmpty()) {
        services.Error("ClubJoinScrollRectItem", "Not a valid club id");
        return;
    }
    // The player's own club opens with the manager's own object; any other club is wrapped in a
    // new one that has just its Club set.
    if (manager && manager->IsUserInClub() && manager->UserClub()->Club->ClubId == club->ClubId) {
        services.OpenPopup(names::ClubProfilePopup, std::any(manager->UserClub()));
        return;
    }
    auto wrapped = std::make_shared<QZUserClub>();
    wrapped->Club = club;
    services.OpenPopup(names::ClubProfilePopup, std::any(wrapped));
}

JoinPanelView JoinPanelFor(const QZClubManager& manager) {
    JoinPanelView v;
    // No results yet and an answer with zero results are different states: the first shows the
    // spinner, the second the empty note.
    const bool present = manager.HasSearchResults();
    const int32_t count = manager.GetNumSearchResults();
    v.enabledObjects = present;
    v.spinner = !present;
    v.noResults = present && count == 0;
    v.rows = count;
    return v;
}

LeagueRowView LeagueRowFor(const LeaderboardUIEntryInfo& info, const QZExhibitionLeaderboardEntry* entry,
                           std::optional<int32_t> playerClubDivision, const std::string& playerClubId) {
    LeagueRowView v;
    if (!info.m_isDividerEntry) {
        v.kind = LeagueRowView::Kind::Club;
        // A row without a leaderboard entry is not highlighted.
        v.highlight = entry && entry->clubId.value_or("") == playerClubId;
        return v;
    }
    // For a player in division 3, a divider of division 4 marks promotion, and one of division 3
    // or below marks relegation. Without a club division every divider is a relegation one.
    if (playerClubDivision && info.m_divisionIndex > *playerClubDivision) {
        v.kind = LeagueRowView::Kind::PromotionDivider;
        v.promotion = true;
        v.promotionText = LocText{"CLUB_LEAGUE_PROMOTION_THRESHOLD",
                                  {ClubDivisionExtensions::LocKey(static_cast<ClubDivision>(info.m_divisionIndex))}};
    } else {
        v.kind = LeagueRowView::Kind::RelegationDivider;
        v.demotion = true;
    }
    return v;
}

void LeagueRowTap::OnClick(const base::Guid& clubId) {
    if (!m_manager) return;
    // The manager already holds the player's own club, so no search is needed.
    if (m_manager->IsUserInClub() && m_manager->ClubId() == clubId) {
        m_services.OpenPopup(names::ClubProfilePopup, std::any(m_manager->UserClub()));
        return;
    }
    // The notice shows at once, with no loading screen and no request.
    if (m_manager->IsClubIdInRecentlyDeletedList(clubId)) {
        if (m_notFound) m_notFound();
        return;
    }
    if (m_answer.Empty()) {
        // Both answers are subscribed before the request goes out, so a quick reply is not missed.
        m_answer.Add({E::Club_SearchReceived}, [this, clubId](const pitlune::EventParameter&) { Received(clubId); });
        m_answer.Add({pitlune::QZEventCode::ReceiveClubSearchListingsFailed},
                     [this, clubId](const pitlune::EventParameter&) { Failed(clubId); });
    }
    m_services.OpenLoading();
    m_manager->NetworkSearchClubById(clubId, nullptr, nullptr);
}

void LeagueRowTap::Received(const base::Guid& clubId) {
    m_services.CloseLoading();
    m_answer.Clear();
    // An answer with no club means the id no longer leads anywhere, so it is recorded for later
    // taps.
    if (m_manager->GetNumSearchResults() == 0) {
        if (m_notFound) m_notFound();
        m_manager->AddClubIdToRecentlyDeletedList(clubId);
    } else {
        auto wrapped = std::make_shared<QZUserClub>();
        wrapped->Club = m_manager->GetSearchResult(0);
        m_services.OpenPopup(names::ClubProfilePopup, std::any(wrapped));
    }
    // The reset comes last, because the count and the first result are read from the same stored
    // results. It also keeps this lookup from staying behind as search results.
    m_manager->ResetClubStoredSearchResults();
}

void LeagueRowTap::Failed(const base::Guid& clubId) {
    m_services.CloseLoading();
    m_answer.Clear();
    // From here a failed search ends like an empty one: the notice, the recorded id and the reset.
    if (m_notFound) m_notFound();
    m_manager->AddClubIdToRecentlyDeletedList(clubId);
    m_manager->ResetClubStoredSearchResults();
}

}  // namespace pitlune::clubs_ui
