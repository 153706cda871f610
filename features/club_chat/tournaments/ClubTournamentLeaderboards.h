#pragma once
// The leaderboards screen of a club tournament without its view: the rows of the clubs,
// members and global tabs (the divider found once per spawn of a tab, not once per row), the
// seen reputations marked per tab and saved on closing, and the sync schedule while the
// screen is open. Main thread only.

#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QZ::ClubTournaments {

// The rows one tab shows, built once when the tab spawns its rows.
template <class Row>
struct LeaderboardTabRows {
    int32_t DividerIndex = ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    std::vector<ClubTournamentLeaderboardEntryItemInfo<Row>> Items;
};
// The rows of one board around its divider (none: -1). The divider is found once for the tab;
// every row's data index is then read against it.
template <class Row>
LeaderboardTabRows<Row> SpawnTabRows(const std::vector<std::shared_ptr<Row>>& rows, int32_t divider) {
    LeaderboardTabRows<Row> tab;
    tab.DividerIndex = divider;
    const auto count = static_cast<int32_t>(rows.size()) + (divider >= 0 ? 1 : 0);
    for (int32_t position = 0; position < count; ++position) {
        if (position == divider) {
            tab.Items.emplace_back(position, ClubTournamentLeaderboardEntryItemState::Divider, nullptr);
            continue;
        }
        const int32_t index = divider >= 0 && position >= divider ? position - 1 : position;
        tab.Items.emplace_back(index, ClubTournamentLeaderboardEntryItemState::Normal, rows[static_cast<size_t>(index)]);
    }
    return tab;
}
LeaderboardTabRows<ClubTournamentClubLeaderboardEntryModel> SpawnClubRows(const ClubTournamentInfoModel& model);
LeaderboardTabRows<ClubTournamentMemberLeaderboardEntryModel> SpawnMemberRows(const ClubTournamentInfoModel& model);
LeaderboardTabRows<ClubTournamentGlobalLeaderboardEntryModel> SpawnGlobalRows(const ClubTournamentInfoModel& model);

struct LeaderboardsScreenServices {
    IClubTournamentManager* manager = nullptr;
    std::shared_ptr<const ICurrentTimeProvider> time;
    std::shared_ptr<ICoroutineScheduler> scheduler;
    std::function<std::optional<base::Guid>()> playerClubId;
    std::function<base::Guid()> playerId;
};

class ClubTournamentLeaderboardsScreen {
public:
    static constexpr int32_t k_defaultSyncInitialDelay = 2;
    static constexpr int32_t k_defaultSyncIntervalSeconds = 30;

    ClubTournamentLeaderboardsScreen(LeaderboardsScreenServices services, std::shared_ptr<ClubTournamentInfoModel> model);
    ~ClubTournamentLeaderboardsScreen();

    // Designers' values; 0 or less takes the defaults above.
    int32_t _syncInitialDelay = k_defaultSyncInitialDelay;
    int32_t _syncIntervalSeconds = k_defaultSyncIntervalSeconds;

    void Open(ClubTournamentLeaderboardType firstTab = ClubTournamentLeaderboardType::Clubs);
    void OnTabPressed(ClubTournamentLeaderboardType tab);
    void OnModelChanged(std::shared_ptr<ClubTournamentInfoModel> model);
    void Close();

    ClubTournamentLeaderboardType ActiveTab() const { return m_activeTab; }
    int32_t ActiveDividerIndex() const { return m_activeDivider; }
    bool IsSyncScheduled() const { return m_syncRoutine.has_value(); }

private:
    int32_t InitialDelay() const { return _syncInitialDelay > 0 ? _syncInitialDelay : k_defaultSyncInitialDelay; }
    int32_t Interval() const { return _syncIntervalSeconds > 0 ? _syncIntervalSeconds : k_defaultSyncIntervalSeconds; }
    void MakeTabActive(ClubTournamentLeaderboardType tab);
    void MarkSeen(ClubTournamentLeaderboardType tab);
    void RestartScreenRefreshRoutine();
    void StartDelayedSyncCoroutine();
    void Cancel(std::optional<kiln::Coroutine>& handle);

    LeaderboardsScreenServices m_services;
    std::shared_ptr<ClubTournamentLeaderboardsScreen*> m_alive;
    std::shared_ptr<ClubTournamentInfoModel> m_model;
    ClubTournamentLeaderboardType m_activeTab = ClubTournamentLeaderboardType::Clubs;
    int32_t m_activeDivider = ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    bool m_open = false;
    bool m_dirty = false;
    std::optional<kiln::Coroutine> m_startUpRoutine, m_syncRoutine;
    base::DateTime m_lastSyncTimestamp = base::DateTime::MinValue;
};

}  // namespace QZ::ClubTournaments
