#pragma once
// The club league's screens outside the clubs screen's league tab, in the game, on code-built
// templates the clubs module registers.
//
// - "ClubsActivityUpdateScreen" over clubs_ui::ClubsActivityUpdateScreen (the clubs navigation
//   opens it during a running exhibition with the members' reputation gains since the last
//   visit): the club's division, the five visible places around the player's club, the gains
//   revealed a row at a time with their total, and continue (to the clubs screen);
// - "ClubsExhibitionResultsScreen" (the navigation opens it when a finished exhibition's result
//   waits): the exhibition, the club's division, name and rank, the bucket's final table, and
//   continue (to the division change screen);
// - "ClubsExhibitionDivisionChangeScreen": promoted, demoted or stayed, the ladder of divisions
//   with the club's old and new rows marked, and continue, which claims the result and goes to
//   the clubs screen;
// - "ClubLeagueDivisionsPopup" (the league tab's divisions button): the ladder with each
//   division's perks and lock state, and close.
// The ladders show the top division first.
//
// Main thread only.

#include "features/clubs/ui/LeagueScreens.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenBase.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace pitlune {

struct ClubLeagueScreensLook {
    static constexpr int32_t k_gainRowsShown = 6;
    static constexpr int32_t k_tableRowsShown = 8;
    static constexpr int32_t k_ladderRows = 13;
};

// The clubs navigation's league questions (the home's main screens row asks them): a finished
// exhibition's result waits; an exhibition runs; its leaderboard is loaded; the members'
// reputation gains since the last visit (as the activity screen's content); the club leaderboard
// changed since the last visit.
struct ClubLeagueNavigation {
    static bool ExhibitionResultsReady();
    static bool ExhibitionRunning();
    static bool LeaderboardReady();
    static bool AnyRepDiff(std::vector<std::any>& changed);
    static bool LeaderboardDataChanged();
};

class UIGameClubsActivityUpdateScreen final : public QuarnScreenBase {
public:
    UIGameClubsActivityUpdateScreen() = default;
    UIGameClubsActivityUpdateScreen(const UIGameClubsActivityUpdateScreen& other) : QuarnScreenBase(other) {}
    void Start() override;
    void Update() override;
    void RefreshContent(const EventParameter& payload) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    const clubs_ui::ClubsActivityUpdateScreen* Logic() const { return m_logic.get(); }

private:
    struct Pending {
        double at = 0;
        std::function<void()> action;
        std::shared_ptr<bool> cancelled;
    };
    void Show();
    std::unique_ptr<clubs_ui::ClubsActivityUpdateScreen> m_logic;
    std::any m_content;
    std::vector<Pending> m_pending;
    double m_clock = 0;
};

class UIGameClubsExhibitionResultsScreen final : public QuarnScreenBase {
public:
    UIGameClubsExhibitionResultsScreen() = default;
    UIGameClubsExhibitionResultsScreen(const UIGameClubsExhibitionResultsScreen& other) : QuarnScreenBase(other) {}
    void Start() override;
    void OnWillTransitionIn() override;
};

class UIGameClubsExhibitionDivisionChangeScreen final : public QuarnScreenBase {
public:
    UIGameClubsExhibitionDivisionChangeScreen() = default;
    UIGameClubsExhibitionDivisionChangeScreen(const UIGameClubsExhibitionDivisionChangeScreen& other) : QuarnScreenBase(other) {}
    void Start() override;
    void OnWillTransitionIn() override;
};

class UIGameClubLeagueDivisionsPopup final : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameClubLeagueDivisionsPopup() = default;
    UIGameClubLeagueDivisionsPopup(const UIGameClubLeagueDivisionsPopup& other) : QuarnPopupBase(other) {}
    void Start() override;
    void OnWillTransitionIn() override;
};

// The templates, for every later scene build (UseGameClubScreens calls it).
void UseGameClubLeagueScreens();

}  // namespace pitlune
