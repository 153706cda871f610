#pragma once
// A tap on a club row of the tournament boards (the clubs tab and the global tab alike): the
// player's own club opens its profile at once, a club the club manager knows to be gone shows
// the club-not-found popup at once, and any other club is looked up by id once, behind the
// loading popup, whose answer (routed by the club manager) opens the club's profile or, when the
// club is gone or the lookup failed, the not-found popup and marks the club as gone so that the
// next tap needs no request. One per row; main thread only.

#include "base/Guid.h"
#include "features/club_chat/tournaments/ClubTournamentModels.h"
#include "foundation/RouterSubscription.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QZ::ClubTournaments {

// The club side a row's tap reaches; the composition fills it from the club manager and the
// game's popups. Members may stay empty (nothing happens there).
struct ClubTapServices {
    // The player's club, none outside a club.
    std::function<std::optional<base::Guid>()> playerClubId;
    std::function<void()> openOwnClubProfile;
    // The club manager's list of clubs found to be gone.
    std::function<bool(const base::Guid&)> isRecentlyDeleted;
    std::function<void(const base::Guid&)> addToRecentlyDeleted;
    std::function<void()> showClubNotFound;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    // Asks the club manager to look the club up; it routes Club_SearchReceived or
    // ReceiveClubSearchListingsFailed when the answer comes.
    std::function<void(const base::Guid&)> searchClubById;
    // The club manager's stored search results: their count, the profile of the first, and
    // forgetting them.
    std::function<int32_t()> searchResultCount;
    std::function<void()> openFirstSearchResultProfile;
    std::function<void()> resetSearchResults;
    // Where the answers are routed; null: the process-wide router.
    pitlune::EventRouter* router = nullptr;
    ClubTournamentLogger warning;
    ClubTournamentLogger error;
};

class ClubTournamentClubTap {
public:
    explicit ClubTournamentClubTap(ClubTapServices services) : m_services(std::move(services)) {}
    ClubTournamentClubTap(const ClubTournamentClubTap&) = delete;
    ClubTournamentClubTap& operator=(const ClubTournamentClubTap&) = delete;
    ~ClubTournamentClubTap() { Dispose(); }

    // The row's `OnClubPressed`; a null row is logged and does nothing.
    void OnClubPressed(const ClubTournamentClubLeaderboardEntryModel* row);
    void OnClubPressed(const ClubTournamentGlobalLeaderboardEntryModel* row);
    // A lookup under way (from the tap to its answer).
    bool Waiting() const { return !m_subscriptions.empty(); }
    // The row is disabled or destroyed: a lookup's answer no longer reaches it.
    void Dispose();

private:
    void Press(const base::Guid& clubId);
    void Received(base::Guid clubId);
    void Failed(base::Guid clubId);
    void Warn(const std::string& line) const;
    void Error(const std::string& line) const;

    ClubTapServices m_services;
    std::vector<pitlune::RouterSubscription> m_subscriptions;
};

}  // namespace QZ::ClubTournaments
