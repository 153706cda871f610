#pragma once
// The club list rows' rules: the club card's activity pips, member count and reputation, the
// search result tap, the join panel's states, and the league rows' dividers, highlight and tap
// (which looks the club up by id once per answer). Main thread only.

#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <array>
#include <string>

namespace pitlune::clubs_ui {

// Pip i lights at activity 1, 34 and 68: 100 lights three, 67 two, 33 one, 0 none.
std::array<bool, 3> ActivityPips(int32_t activity);

struct ClubCard {
    std::string name, memberCount, reputation;
    std::array<bool, 3> pips{};
    int32_t division = 0;
};
ClubCard ClubCardFor(const QZClubModel& club, int64_t reputation, int32_t maxMembers, const base::DateTime& now);

// A search result row tapped: the profile popup with the player's own user club for the
// player's club, else the result wrapped. A row without a club or with the empty id logs the
// error and opens nothing (the tap never throws into the click handler).
void OnSearchResultTapped(const ClubUiServices& services, const QZClubManager* manager,
                          const std::shared_ptr<QZClubModel>& club);

struct JoinPanelView {
    bool enabledObjects = false, spinner = false, noResults = false;
    int32_t rows = 0;
};
JoinPanelView JoinPanelFor(const QZClubManager& manager);

// A league list row's kind and animator booleans.
struct LeagueRowView {
    enum class Kind : int32_t { Club, PromotionDivider, RelegationDivider };
    Kind kind = Kind::Club;
    bool promotion = false, demotion = false, divider = false, highlight = false;
    std::optional<LocText> promotionText;
};
LeagueRowView LeagueRowFor(const LeaderboardUIEntryInfo& info, const QZExhibitionLeaderboardEntry* entry,
                           std::optional<int32_t> playerClubDivision, const std::string& playerClubId);

// The league row's tap: the own club at once, a club known to be gone at once, else one search
// by id whose answer opens the profile (or the not-found popup).
class LeagueRowTap {
public:
    LeagueRowTap(ClubUiServices services, QZClubManager* manager, std::function<void()> showClubNotFound)
        : m_services(std::move(services)), m_manager(manager), m_notFound(std::move(showClubNotFound)) {}
    void OnClick(const base::Guid& clubId);
    bool Waiting() const { return !m_answer.Empty(); }

private:
    void Received(const base::Guid& clubId);
    void Failed(const base::Guid& clubId);

    ClubUiServices m_services;
    QZClubManager* m_manager;
    std::function<void()> m_notFound;
    ScopedSubscriptions m_answer;
};

}  // namespace pitlune::clubs_ui
