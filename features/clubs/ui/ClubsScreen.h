#pragma once
// The clubs screen of a player in a club: the header, the four tabs with their overlays and the
// starting tab chosen one frame after the transition in; the members overlay (the sorted member
// list, the spinner, the snap to the player's row) and the league overlay (division perks, the
// running exhibition and the snap to the player's club row). Each refresh reads the club manager
// and the league; nothing of the club is kept here. Main thread only.

#include "features/clubs/game/ClubLeaguesManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/ui/ClubMemberRows.h"
#include "features/clubs/ui/ClubUiServices.h"
#include "foundation/RouterSubscription.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

using QZ::Clubs::QZClubManager;

// The club's points as the screens show them: the user club's total for the player's own club,
// else the club's reputation; 0 without a club.
int64_t ClubPoints(const QZClubManager* manager, const QZClubModel* club);

// Screen-scoped router subscriptions: made on transition in, dropped on transition out.
class ScopedSubscriptions {
public:
    void Add(const std::vector<pitlune::EventValue>& values, std::function<void(const pitlune::EventParameter&)> handler);
    void Clear() { m_list.clear(); }
    bool Empty() const { return m_list.empty(); }

private:
    std::vector<pitlune::RouterSubscription> m_list;
};

class ClubsScreen {
public:
    enum class Tab : int32_t { Chat = 0, Members = 1, League = 2, Search = 3 };
    static constexpr std::array<const char*, 4> k_tabOverlays{names::ClubScreenChatOverlay, names::ClubScreenMemberOverlay,
                                                             names::ClubScreenLeagueOverlay, names::ClubScreenSearchOverlay};

    struct Header {
        std::string clubName;
        int64_t points = 0;
        QZ::Clubs::QZClubBadge badge;
        float gradientAlpha = 0;
    };

    ClubsScreen(ClubUiServices services, QZClubManager* manager, float editorGradientAlpha)
        : m_services(std::move(services)), m_manager(manager), m_cachedGradientAlphaValue(editorGradientAlpha) {}
    ~ClubsScreen() { TransitionOut(); }

    void TransitionIn();
    void TransitionOut();
    void Refresh();
    void SwitchTab(int32_t tabIndex);
    void OpenClubProfilePopup();
    void UpdateChatNotificationBadge();

    const Header& HeaderView() const { return m_header; }
    // The animator flag "On" of each tab button.
    const std::array<bool, 4>& TabOn() const { return m_tabOn; }
    int32_t ChatBadgeCount() const { return m_chatBadge; }
    bool ChatBadgeShown() const { return m_chatBadge > 0; }
    bool StartingTabPending() const { return static_cast<bool>(m_startingTabRoutine); }

private:
    Tab StartingTab() const;

    ClubUiServices m_services;
    QZClubManager* m_manager;
    float m_cachedGradientAlphaValue;
    ScopedSubscriptions m_subscriptions;
    std::function<void()> m_startingTabRoutine;  // cancels the pending first switch
    Header m_header;
    std::array<bool, 4> m_tabOn{};
    int32_t m_chatBadge = 0;
};

class ClubMembersOverlay {
public:
    ClubMembersOverlay(ClubUiServices services, QZClubManager* manager, bool hasSpinner = true)
        : m_services(std::move(services)), m_manager(manager), m_hasSpinner(hasSpinner) {}

    void TransitionIn();
    void TransitionOut() { m_subscriptions.Clear(); }
    void Refresh();
    // The list's rows on the engine under `content`, written by every refresh from then on.
    // A tap on a member's row opens that member's profile (OpenMemberProfile).
    void AttachRows(kiln::GameObject& content, ClubMemberRows::Localise localise = {}) {
        m_rowsView = std::make_unique<ClubMemberRows>(content, std::move(localise), [this](int32_t index) { OpenMemberProfile(index); });
    }
    // The player profile popup over all sorted members, starting at `index`, each with the
    // player's club's badge and name, in the own club's state; nothing past the list.
    void OpenMemberProfile(int32_t index);
    const ClubMemberRows* Rows() const { return m_rowsView.get(); }

    const std::vector<QZClubManager::MemberPtr>& SortedClubMembers() const { return m_sorted; }
    // The rows spawned: the club's member count (rows past the sorted list stay empty).
    int32_t RowCount() const { return m_rows; }
    // The row snapped to the centre, none before the first list.
    std::optional<int32_t> SnappedRow() const { return m_snapped; }
    bool SpinnerShown() const { return m_spinner; }
    int32_t Refreshes() const { return m_refreshes; }

private:
    ClubUiServices m_services;
    QZClubManager* m_manager;
    bool m_hasSpinner;
    ScopedSubscriptions m_subscriptions;
    std::vector<QZClubManager::MemberPtr> m_sorted;
    std::unique_ptr<ClubMemberRows> m_rowsView;
    int32_t m_rows = 0;
    std::optional<int32_t> m_snapped;
    bool m_spinner = false;
    int32_t m_refreshes = 0;
};

// The row of the player's club in the league list with divider rows, from its 1-based position
// and the division's promotion slots (tier 2, tier 3, tiers 1 to 3).
int32_t LeagueSnapRow(int32_t position, int32_t tier2, int32_t tier3, int32_t totalPromotion);

class ClubLeagueOverlay {
public:
    struct View {
        bool leaderboardShown = false;
        bool endsInTimerShown = false;
        bool notRunningShown = false;
        bool startingSoonShown = false;
        int32_t clubDivision = 0;
        LocText bonusBucks, bonusFlags, loadouts, exhibitionNumber;
        std::optional<base::DateTime> endsAt;
        int32_t rows = 0;
        std::optional<int32_t> snappedRow;
    };

    ClubLeagueOverlay(ClubUiServices services, QZClubManager* manager, ClubLeaderboardManager* league)
        : m_services(std::move(services)), m_manager(manager), m_league(league) {}

    void TransitionIn();
    void TransitionOut() { m_subscriptions.Clear(); }
    void Refresh();
    void OnClickViewAllDivisions() { m_services.OpenPopup(names::ClubLeagueDivisionsPopup); }
    const View& ViewState() const { return m_view; }

private:
    void ShowLeaderboard();

    ClubUiServices m_services;
    QZClubManager* m_manager;
    ClubLeaderboardManager* m_league;
    ScopedSubscriptions m_subscriptions;
    View m_view;
};

}  // namespace pitlune::clubs_ui
