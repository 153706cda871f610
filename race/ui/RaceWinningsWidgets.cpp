/*
 * Turns race and pit pass data into what the result screens show: each widget keeps the outcome as
 * plain state and passes it to the hooks that are filled in. A standings list holds one row per
 * team, and a row reads everything again through its services at each refresh, so the race can
 * change between calls. The continue widget is driven by time: Begin loads the countdown and Step
 * runs it down until the button is released. The club bonus is a pure calculation, while the
 * loadout panels and pit pass marks set both sides anew on each Show.
 */
#include "race/ui/RaceWinningsWidgets.h"

#include "base/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pitlune {

namespace {

constexpr kiln::Color k_white{1.0f, 1.0f, 1.0f, 1.0f};

// A total less a bonus, held in 32 bits.
int32_t Less(int32_t total, int32_t bonus) {
    // Widened to 64 bits first, because the subtraction could overflow in 32. INT32_MIN less 1
    // stays INT32_MIN, and a negative bonus raises the total up to INT32_MAX at most.
    const int64_t value = static_cast<int64_t>(total) - bonus;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- the standings' team row ----

void UITeamScrollerItem::SetHighlights(bool player, bool rival) {
    if (!m_hasAnimator) return;
    m_playerHighlight = player;
    m_rivalHighlight = rival;
}

// Without a race the row stays exactly as it was, position included. Otherwise the position is
// stored before it is checked, so OnTextShouldChangeColour can repeat the refresh for the same
// place later. An empty numTeams hook counts as no teams, which makes the row show its dashes.
void UITeamScrollerItem::Refresh(int32_t position) {
    if (!Ask(m_services.raceExists)) return;
    m_position = position;
    const int32_t teams = m_services.numTeams ? m_services.numTeams() : 0;
    if (position < 0 || position >= teams) {
        m_iconTint = k_white;
        m_teamName = std::string(k_emptyText);
        m_teamNameColour = PlayerNameTextColour::White;
        m_picture = Picture::Hidden;
        if (m_hasPointsLabel) m_points = std::string(k_emptyText);
        SetHighlights(false, false);
        return;
    }
    const std::optional<TeamScrollerTeam> found =
        m_services.teamAtRank ? m_services.teamAtRank(position) : std::nullopt;
    // A rank inside the team count can still have no team. That is logged, and the row keeps the
    // texts, picture and highlights of its previous refresh.
    if (!found) {
        if (m_services.logError) {
            m_services.logError(base::Format("Trying to show team item for missing team: {0}", position));
        }
        return;
    }
    const TeamScrollerTeam& team = *found;
    m_iconShown = true;
    SetHighlights(team.isPlayer, team.isRival);
    m_iconTint = m_services.teamColour ? m_services.teamColour(team.team) : k_white;

    // The player is tested before the rival, so a team flagged as both takes the player's name and
    // picture. Gold for a premium pass wins over the black of the highlight animation, and black
    // is used for the player's name alone.
    if (team.isPlayer) {
        m_teamName = m_services.playerRaceName ? m_services.playerRaceName() : std::string();
        m_teamNameColour = Ask(m_services.playerHasPremiumPass) ? PlayerNameTextColour::Golden
                           : m_shouldChangeTextColourForHighlight ? PlayerNameTextColour::Black
                                                                  : PlayerNameTextColour::White;
        m_picture = Picture::PlayerProfile;
    } else if (team.isRival) {
        m_teamName = m_services.rivalRaceName ? m_services.rivalRaceName() : std::string();
        m_teamNameColour =
            Ask(m_services.rivalHasPremiumPass) ? PlayerNameTextColour::Golden : PlayerNameTextColour::White;
        m_picture = Picture::RivalProfile;
    } else {
        m_teamName = m_services.teamName ? m_services.teamName(team.team)
                                         : base::Format("{0}", static_cast<int32_t>(team.team));
        m_teamNameColour = PlayerNameTextColour::White;
        m_picture = Picture::TeamIcon;
    }
    m_pictureTeam = team.team;

    // Positions count from 0 and the shown rank from 1, so position 0 reads "1".
    m_rank = base::Format("{0:N0}", position + 1);

    // The finish message's score once the race holds one; a team the message has no score for
    // (or the safety car) shows its live score.
    int32_t points = team.liveScore;
    // Only an absent finish score falls back to the live one. A finish score of 0 is a value, so a
    // team with 0 there and 12 live shows "0 PTS".
    if (team.team != Team::Safety && m_services.finishTeamScore) {
        points = m_services.finishTeamScore(team.teamIndex).value_or(team.liveScore);
    }
    if (m_hasPointsLabel) m_points = base::Format("{0} PTS", points);
}

// The flag stays set for the life of the row, so later refreshes keep the black name too. A row
// newly made by the list starts without it.
void UITeamScrollerItem::OnTextShouldChangeColour() {
    m_shouldChangeTextColourForHighlight = true;
    Refresh(m_position);
}

// Every row is new, so a name colour changed by the animation is lost here, whereas Match keeps it
// on the rows that stay. Each row gets its own copy of the services.
void UITeamScrollerList::Build() {
    m_rows.clear();
    // A negative count is raised to 0, since the cast to size_t below would turn it into a huge
    // one.
    const int32_t teams = m_services.numTeams ? std::max(m_services.numTeams(), 0) : 0;
    m_rows.reserve(static_cast<size_t>(teams));
    for (int32_t position = 0; position < teams; ++position) {
        m_rows.emplace_back(m_services, m_hasAnimator, m_hasPointsLabel);
        m_rows.back().Refresh(position);
    }
}

void UITeamScrollerList::Match() {
    const int32_t teams = m_services.numTeams ? std::max(m_services.numTeams(), 0) : 0;
    // With 5 rows and 3 teams the last two go; with 3 rows and 5 teams two blank ones are added at
    // the end. Blank rows get their content from the RefreshAll that follows.
    const auto wanted = static_cast<size_t>(teams);
    while (m_rows.size() > wanted) m_rows.pop_back();
    while (m_rows.size() < wanted) m_rows.emplace_back(m_services, m_hasAnimator, m_hasPointsLabel);
    RefreshAll();
}

void UITeamScrollerList::RefreshAll() {
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i].Refresh(static_cast<int32_t>(i));
}

// ---- the finished screen's countdown and continue button ----

void UIRaceFinishedContinueWidget::Begin() {
    m_timer = m_ambientAudioPlayDuration;
    m_continueShown = false;
}

// The volume is taken from the time left before this frame is subtracted. With the default 2.5 s
// it starts at 0.4, is 0.2 at 1.25 s left, and stays at its last value below 0.4 s until the
// ambience stops.
void UIRaceFinishedContinueWidget::Step(float deltaTime) {
    if (m_timer > 0.4f) {
        m_ambientVolume = m_timer / m_ambientAudioPlayDuration * 0.4f;
        if (m_services.setAmbientVolume) m_services.setAmbientVolume(m_ambientVolume);
    }
    // Once the countdown has ended, later frames leave here, so stopAmbient is called once per
    // countdown.
    if (m_timer <= 0.0f) return;
    m_timer -= deltaTime;
    // A long frame can overshoot: 0.1 s left less a 1.5 s frame is -1.4, which the text would show
    // as -1 without this reset.
    if (m_timer <= 0.0f) {
        m_timer = 0.0f;
        if (m_services.stopAmbient) m_services.stopAmbient();
        m_continueShown = true;
    }
    // Rounded up, so 2.5 s reads "3", 0.01 s still reads "1", and "0" appears only together with
    // the continue button.
    m_countdownText = base::Format("{0:N0}", static_cast<int64_t>(std::ceil(m_timer)));
}

void UIRaceFinishedContinueWidget::ContinueToNextScreen() {
    if (!m_continueShown) return;
    if (m_services.goToScreen) m_services.goToScreen(ScreenNames::RaceFinishedTransitionScreen);
}

// ---- the club bonus flags ----

std::string FormatFlagDelta(int32_t value) {
    return value < 0 ? base::Format("{0}", value) : base::Format("+{0}", value);
}

// For a player club win with a total of 120 and a bonus of 20, the counter first stops at 100 and
// then counts on to 120. Without a club win both ends are the full totals and no side counts on.
ClubBonusPlan PlanClubBonus(const RaceWinningsScreenPayload& payload, int32_t playerTotal, int32_t rivalTotal) {
    ClubBonusPlan plan;
    plan.playerEnd = playerTotal;
    plan.rivalEnd = rivalTotal;
    plan.playerClubWin = payload.RaceResult == RaceResult::PlayerWon && payload.LocalPlayerData.HasClub;
    plan.rivalClubWin = payload.RaceResult == RaceResult::RivalWon && payload.RivalPlayerData.HasClub;
    plan.club = plan.playerClubWin || plan.rivalClubWin;
    // In a race weekend nothing is taken off, so the winner's first stop already equals countOnTo.
    // A rival's bonus leaves noBonus true, because that flag speaks for the player only.
    if (payload.LastMatchType != LastMatchType::RaceWeekend) {
        if (plan.playerClubWin) {
            plan.bonusSide = ClubBonusPlan::Side::Player;
            plan.bonus = payload.LocalPlayerData.FlagsClubDivisionBonus;
            plan.noBonus = false;
            plan.playerEnd = Less(playerTotal, plan.bonus);
        } else if (plan.rivalClubWin) {
            plan.bonusSide = ClubBonusPlan::Side::Rival;
            plan.bonus = payload.RivalPlayerData.FlagsClubDivisionBonus;
            plan.rivalEnd = Less(rivalTotal, plan.bonus);
        }
    }
    if (plan.playerClubWin) {
        plan.countOnSide = ClubBonusPlan::Side::Player;
        plan.countOnTo = playerTotal;
    } else if (plan.rivalClubWin) {
        plan.countOnSide = ClubBonusPlan::Side::Rival;
        plan.countOnTo = rivalTotal;
    }
    return plan;
}

// ---- the loadout-challenge bonus panels ----

void UIRaceWinningsLoadoutChallenge::Hide(const LoadoutChallengePanelHooks& panel) {
    if (panel.setActive) panel.setActive(false);
}

// Each hook is optional by itself, so a missing one skips just its own step. The panel is active
// and holds its reward before the animation starts.
void UIRaceWinningsLoadoutChallenge::ShowOn(const LoadoutChallengePanelHooks& panel, const RewardDataDTO& reward) {
    if (panel.setActive) panel.setActive(true);
    if (panel.setUp) panel.setUp(reward);
    if (panel.playAnimation) panel.playAnimation();
}

void UIRaceWinningsLoadoutChallenge::Show(const std::vector<RewardDataDTO>& rewards, bool playerEarned,
                                          bool rivalEarned) {
    Hide(m_player);
    Hide(m_rival);
    m_playerShown = false;
    m_rivalShown = false;
    // Must come before front(), which is undefined on an empty vector. The panels are hidden by
    // then, so a repeated call without rewards clears what an earlier one showed.
    if (rewards.empty()) return;
    const RewardDataDTO& bonus = rewards.front();
    if (playerEarned) {
        ShowOn(m_player, bonus);
        m_playerShown = true;
    }
    if (rivalEarned) {
        ShowOn(m_rival, bonus);
        m_rivalShown = true;
    }
}

// ---- the pit pass marks ----

void UIRaceWinningsPitPassMarks::SetMark(const TeamPrincipalMarkHooks& mark, bool shown,
                                          const WinningsPitPassFacts& facts) {
    // The active state is sent for hidden marks too, which switches off a mark left from an
    // earlier Show. Theme and percentage go only to a mark that shows.
    if (mark.setActive) mark.setActive(shown);
    if (shown && mark.configure) mark.configure(facts.theme, facts.clubReputationPercentageIncrease);
}

void UIRaceWinningsPitPassMarks::Show(const WinningsPitPassFacts& facts) {
    // Without a pass the other facts are ignored, even a premium flag or a best lap that is set.
    if (!facts.hasPitPass) {
        m_bestLapLabel = m_playerMark = m_rivalMark = m_banner = false;
    } else {
        m_bestLapLabel = facts.hasBestLap && facts.hasSeries && facts.isHighestSeries;
        m_playerMark = facts.playerHasPremium;
        m_rivalMark = facts.hasRival && facts.rivalHasPremium;
        m_banner = facts.showPurchaseReminder;
    }
    if (m_hooks.setBestLapLabelActive) m_hooks.setBestLapLabelActive(m_bestLapLabel);
    if (m_bestLapLabel && m_hooks.setBestLapLabelParameter) m_hooks.setBestLapLabelParameter(facts.bestLapParameter);
    SetMark(m_hooks.playerMark, m_playerMark, facts);
    SetMark(m_hooks.rivalMark, m_rivalMark, facts);
    if (m_hooks.setReminderBannerActive) m_hooks.setReminderBannerActive(m_banner);
    // Reported on each Show that raises the banner, so calling Show again with the same facts
    // reports it again.
    if (m_banner && m_hooks.pitPassShown) m_hooks.pitPassShown(k_analyticsSource, facts.passIndex);
}

}  // namespace pitlune
