/*
 * Turns a tap on a leaderboard row into the own club's profile, the not-found popup or a lookup by
 * id. OnClubPressed filters the row and Press picks the outcome. A lookup parks two router
 * subscriptions in m_subscriptions; whichever event comes first runs Received or Failed, which
 * cancels both and settles the popups. The non-empty vector is the only mark that a lookup is
 * pending.
 */
#include "features/club_chat/tournaments/ClubTournamentClubTap.h"

#include "app/QZEventCode.h"
#include "features/clubs/IClubServices.h"

namespace QZ::ClubTournaments {

namespace {
// Skips an empty service, so a partly filled ClubTapServices works; being void, it can also stand
// in a return statement.
template <class F>
void Call(const F& f) {
    if (f) f();
}
}  // namespace

void ClubTournamentClubTap::Warn(const std::string& line) const {
    if (m_services.warning) m_services.warning(line);
}
void ClubTournamentClubTap::Error(const std::string& line) const {
    if (m_services.error) m_services.error(line);
}

void ClubTournamentClubTap::OnClubPressed(const ClubTournamentClubLeaderboardEntryModel* row) {
    if (row == nullptr) return Error("Can't show club details, leaderboard entry is null");
    if (row->IsFake) return Warn("Can't show club details, club is fake");
    Press(row->ClubProperties.ClubId);
}

void ClubTournamentClubTap::OnClubPressed(const ClubTournamentGlobalLeaderboardEntryModel* row) {
    if (row == nullptr) return Error("Can't show club details, leaderboard entry is null");
    if (row->IsFake) return Warn("Can't show club details, club is fake");
    Press(row->ClubProperties.ClubId);
}

void ClubTournamentClubTap::Press(const base::Guid& clubId) {
    // The own club is compared before the deleted list, so it opens its profile even if that list
    // names it.
    const std::optional<base::Guid> own = m_services.playerClubId ? m_services.playerClubId() : std::nullopt;
    if (own && *own == clubId) return Call(m_services.openOwnClubProfile);
    if (m_services.isRecentlyDeleted && m_services.isRecentlyDeleted(clubId)) {
        Warn("Can't show club details, club is recently deleted");
        return Call(m_services.showClubNotFound);
    }
    // A second press before the answer adds no second pair of handlers, so one answer is handled
    // once; the pair already there keeps the club id it captured.
    if (m_subscriptions.empty()) {
        pitlune::EventRouter& router = m_services.router ? *m_services.router : pitlune::EventRouter::Global();
        using pitlune::EventRouter;
        using pitlune::EventValue;
        m_subscriptions.emplace_back(router, EventRouter::Handler0([this, clubId] { Received(clubId); }),
                                     std::vector<EventValue>{pitlune::ClubEventCode::Club_SearchReceived});
        m_subscriptions.emplace_back(router, EventRouter::Handler0([this, clubId] { Failed(clubId); }),
                                     std::vector<EventValue>{pitlune::QZEventCode::ReceiveClubSearchListingsFailed});
    }
    Call(m_services.openLoadingPopup);
    if (m_services.searchClubById) m_services.searchClubById(clubId);
}

void ClubTournamentClubTap::Dispose() {
    for (auto& subscription : m_subscriptions) subscription.Cancel();
    m_subscriptions.clear();
}

// Both answers take the club id by value: disposing the subscriptions drops the handler that holds it.
void ClubTournamentClubTap::Received(base::Guid clubId) {
    Call(m_services.closeLoadingPopup);
    // Cancelling first means Waiting() is already false when the services below run.
    Dispose();
    // A missing counter counts as zero results and takes the same path as a club that is gone.
    const int32_t results = m_services.searchResultCount ? m_services.searchResultCount() : 0;
    if (results <= 0) {
        Error("Can't show club details, club search results are empty");
        Call(m_services.showClubNotFound);
        if (m_services.addToRecentlyDeleted) m_services.addToRecentlyDeleted(clubId);
    } else {
        Call(m_services.openFirstSearchResultProfile);
    }
    // The reset comes last because openFirstSearchResultProfile works on the stored results.
    Call(m_services.resetSearchResults);
}

void ClubTournamentClubTap::Failed(base::Guid clubId) {
    Call(m_services.closeLoadingPopup);
    Dispose();
    Call(m_services.showClubNotFound);
    if (m_services.addToRecentlyDeleted) m_services.addToRecentlyDeleted(clubId);
    Call(m_services.resetSearchResults);
}

}  // namespace QZ::ClubTournaments
