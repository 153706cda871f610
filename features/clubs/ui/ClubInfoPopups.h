#pragma once
// Two small popups of the clubs: the club rules popup, whose accept records the rules version
// the player accepted (the chat tab opens once it is), and the league's divisions popup, the
// ladder of every division with its perks and lock state. Main thread only.

#include "features/clubs/ui/LeagueScreens.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

class ClubsRulesPopup {
public:
    static constexpr int32_t k_currentRulesVersion = QZClubManager::k_currentClubsRulesVersion;
    // Stores the accepted version in the save and saves it.
    using StoreAcceptedVersion = std::function<void(int32_t version)>;

    ClubsRulesPopup(ClubUiServices services, StoreAcceptedVersion store, std::string ownName)
        : m_services(std::move(services)), m_store(std::move(store)), m_ownName(std::move(ownName)) {}

    // The accept button: the version, the save, the analytics event "ChatRulesAccept", closed.
    void OnAcceptRules();

private:
    ClubUiServices m_services;
    StoreAcceptedVersion m_store;
    std::string m_ownName;
};

class ClubLeagueDivisionsPopup {
public:
    ClubLeagueDivisionsPopup(ClubUiServices services, QZClubManager* manager, ClubLeaderboardManager* league,
                             std::function<int32_t()> cachedExhibitionIndex)
        : m_services(std::move(services)), m_manager(manager), m_league(league),
          m_cachedExhibitionIndex(std::move(cachedExhibitionIndex)), m_entries(static_cast<std::size_t>(LadderTop() + 1)) {}

    // Without division data the entries stay as they were.
    void TransitionIn();
    // One entry per division, the top division first; none where the league lacks it.
    const std::vector<std::optional<DivisionRowView>>& Entries() const { return m_entries; }
    // The entry snapped to the centre: the player's club division's.
    std::optional<int32_t> SnappedEntry() const { return m_snapped; }
    // A row's info button: the drop-rate popup with the division's bonus crate bucks.
    void OnInfoButtonPressed(int32_t entry) const;

private:
    ClubUiServices m_services;
    QZClubManager* m_manager;
    ClubLeaderboardManager* m_league;
    std::function<int32_t()> m_cachedExhibitionIndex;
    std::vector<std::optional<DivisionRowView>> m_entries;
    std::optional<int32_t> m_snapped;
};

// What the drop-rate popup is opened with.
struct DropRateInfoData {
    float Percentage = 0;
};

}  // namespace pitlune::clubs_ui
