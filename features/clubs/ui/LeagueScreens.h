#pragma once
// The club league outside the clubs screen: the activity update screen (the five visible
// places around the player's club and the members' gains revealed 0.1 s apart), the results
// screen's final table, the division change screen's header and its ladder rows with their
// animations, and the division row's lock state. Main thread only.

#include "features/clubs/game/ClubLeaguesManager.h"
#include "features/clubs/ui/ClubsScreen.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

// The visible five places: the animator trigger and the offsets from the player's entry of the
// four other rows; none (logged) for a position outside the table.
struct FivePlaces {
    std::string trigger;
    std::array<int32_t, 4> offsets{};
    bool operator==(const FivePlaces&) const = default;
};
// position is 1-based; entries is raised to 5 when smaller.
std::optional<FivePlaces> FivePlacesFor(int32_t position, int32_t entries);

class ClubsActivityUpdateScreen {
public:
    static constexpr double k_revealInterval = 0.1;
    struct Rows {
        std::optional<FivePlaces> places;
        int32_t playerEntry = -1;
        int64_t playerPreviousTotal = 0;
        std::array<int32_t, 4> otherEntries{-1, -1, -1, -1};
    };
    // Schedules an action after a delay in seconds on the screen's clock; answers its cancel.
    using After = std::function<std::function<void()>(double seconds, std::function<void()>)>;

    ClubsActivityUpdateScreen(ClubUiServices services, QZClubManager* manager, ClubLeaderboardManager* league, After after)
        : m_services(std::move(services)), m_manager(manager), m_league(league), m_after(std::move(after)) {}
    ~ClubsActivityUpdateScreen() { StopReveal(); }

    // The screen's content: the list of gains, or anything else (no list).
    void SetContent(const std::any& payload);
    void TransitionIn();
    void TransitionOut() { StopReveal(); }
    void ClickContinue();

    const Rows& RowsView() const { return m_rows; }
    int64_t TotalRepGained() const { return m_totalRepGained; }
    const std::vector<QZClubManager::MemberPtr>& Gains() const { return m_sorted; }
    // Per gain row: shown, and skipped (the continue's StopAnimating).
    const std::vector<bool>& RowsShown() const { return m_shown; }
    bool Skipped() const { return m_skipped; }

private:
    void RevealFrom(std::size_t index);
    void StopReveal();

    ClubUiServices m_services;
    QZClubManager* m_manager;
    ClubLeaderboardManager* m_league;
    After m_after;
    std::vector<QZClubManager::MemberPtr> m_sorted;
    int64_t m_totalRepGained = 0;
    Rows m_rows;
    std::vector<bool> m_shown;
    bool m_skipped = false;
    std::function<void()> m_reveal;
};

// The final table: entries without club properties dropped; higher score first, on equal
// scores the player's club first, then the received order.
std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>> ResultsTable(const QZExhibitionUserResult& result,
                                                                        const std::string& playerClubId);

// The results screen's continue leads to the division change screen; it claims nothing.
class ClubsExhibitionResultsScreen {
public:
    explicit ClubsExhibitionResultsScreen(ClubUiServices services) : m_services(std::move(services)) {}
    void ClickContinue() const;

private:
    ClubUiServices m_services;
};

// Leaving the division change screen by its continue claims the exhibition result on the server
// (the league marks it claimed and syncs again once the claim is answered) and goes back to the
// clubs screen at once, whatever the claim's answer.
class ClubsExhibitionDivisionChangeScreen {
public:
    ClubsExhibitionDivisionChangeScreen(ClubUiServices services, ClubLeaderboardManager* league)
        : m_services(std::move(services)), m_league(league) {}
    void ClickContinue() const;

private:
    ClubUiServices m_services;
    ClubLeaderboardManager* m_league;
};

// The division change header's key for a result.
std::string DivisionChangeHeader(const QZExhibitionUserResult& result);

// The ladder's top division (the ladder has top + 1 rows, the top division first).
int32_t LadderTop();
inline int32_t LadderRowOf(int32_t division) { return LadderTop() - division; }

// One row of a ladder: its lock state and the animation it plays.
struct DivisionRowView {
    enum class State : int32_t { Locked = 0, Unlocked = 1, UnlockingSoon = 2 };
    int32_t division = 0;
    State state = State::Unlocked;
    std::vector<std::string> triggers;
    bool downArrow = false;
    std::string bonusBucks, bonusFlags, loadouts;
    std::optional<base::DateTime> unlockingUntil;
};

// The row content and lock state of division data d; `cachedExhibitionIndex` stands in for the
// exhibition when none is known.
DivisionRowView DivisionRow(const ClubDivisionData& d, const QZExhibition* exhibition, int32_t cachedExhibitionIndex,
                            const base::DateTime& now);
// The animation of a ladder row of `division` for a result (change screen), appended to `row`.
void AddResultAnimation(DivisionRowView& row, const QZExhibitionUserResult& result);

// A row of the division change screen's ladder; none when the league lacks that division. A
// missing result logs its error and gives a plain row.
std::optional<DivisionRowView> DivisionChangeRow(int32_t row, const ClubLeaderboardManager& league, int32_t cachedExhibitionIndex,
                                                 const base::DateTime& now, const ClubUiServices& services);

}  // namespace pitlune::clubs_ui
