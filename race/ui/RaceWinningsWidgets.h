#pragma once
// The widgets of the race-finished and winnings screens, each a plain object over a small hooks
// or facts struct that its screen (or the rankings popup) fills, so the screens compose them:
//   UITeamScrollerItem              one team's row of the standings: rank, team colour, name,
//                                   picture and race points (finished screen, rankings popup),
//                                   and UITeamScrollerList, the rows of all the race's teams;
//   UIRaceFinishedContinueWidget    the finished screen's countdown, its ambience fade and the
//                                   continue button shown at its end;
//   UIClubBonusFlagsWidget          the club badge beside the club division's bonus flags;
//   PlanClubBonus                   which side's bonus shows, and where the flag counters stop
//                                   before and after the bonus is added;
//   UIRaceWinningsLoadoutChallenge  the two sides' loadout-challenge bonus panels;
//   UIRaceWinningsPitPassMarks      the best-lap trophy label, the sides' team principal support
//                                   marks and the pit pass purchase reminder banner.
// What a widget shows is kept as state (texts, colours, shown flags, animator bools) for the
// captures and the tests; the scene objects and rooms it drives are reached through its hooks
// (an empty hook is an object left out).

#include "engine/Math.h"
#include "race/ui/RaceResultPayloads.h"
#include "sim/race/RaceEnums.h"
#include "ui/core/UIEnums.h"
#include "wire/core/messages/RewardDataDTO.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// The colour styles of a player name widget.
enum class PlayerNameTextColour : int32_t { Black = 0, White = 1, Golden = 2 };

// ---- the standings' team row ----

// One team of the race's ranking, as the row reads it from the race.
struct TeamScrollerTeam {
    Team team = Team::Player;
    // The team's index among the race's teams (the finish message's scores are by this index).
    int32_t teamIndex = 0;
    bool isPlayer = false;
    bool isRival = false;
    // The team's live score (`TeamInfo.Score`).
    int32_t liveScore = 0;
};

struct TeamScrollerServices {
    // Whether there is a current race (`Game.Race`).
    std::function<bool()> raceExists;
    // The race's team count (the car manager's `NumTeams`).
    std::function<int32_t()> numTeams;
    // The team at a zero-based rank (`GetTeamAtRank`); none when the car manager has none.
    std::function<std::optional<TeamScrollerTeam>(int32_t position)> teamAtRank;
    // The finish message's score of the team at an index; none while the race holds no finish
    // message or when the message has no score at that index.
    std::function<std::optional<int32_t>(int32_t teamIndex)> finishTeamScore;
    // The profiles' formatted race names and whether each holds the current premium pit pass.
    std::function<std::string()> playerRaceName;
    std::function<std::string()> rivalRaceName;
    std::function<bool()> playerHasPremiumPass;
    std::function<bool()> rivalHasPremiumPass;
    // The palette's team colour and team name (empty: white, and the team's number).
    std::function<kiln::Color(Team)> teamColour;
    std::function<std::string(Team)> teamName;
    std::function<void(std::string_view)> logError;
};

class UITeamScrollerItem {
public:
    static constexpr std::string_view k_emptyText = "-";
    static constexpr std::string_view PlayerHighlight = "PlayerHighlight";
    static constexpr std::string_view RivalHighlight = "RivalHighlight";

    // What the row's picture shows: nothing, a profile's picture, or the AI team's icon.
    enum class Picture : int32_t { Hidden = 0, PlayerProfile = 1, RivalProfile = 2, TeamIcon = 3 };

    // A row without an animator or a points label leaves those untouched.
    explicit UITeamScrollerItem(TeamScrollerServices services, bool hasAnimator = true, bool hasPointsLabel = true)
        : m_services(std::move(services)), m_hasAnimator(hasAnimator), m_hasPointsLabel(hasPointsLabel) {}

    // Shows the team at the zero-based position of the race's team ranking.
    void Refresh(int32_t position);
    // Bound to the row's highlight animation: the player's name turns black from now on.
    void OnTextShouldChangeColour();

    int32_t Position() const { return m_position; }
    const std::string& RankText() const { return m_rank; }
    const std::string& NameText() const { return m_teamName; }
    PlayerNameTextColour NameColour() const { return m_teamNameColour; }
    kiln::Color IconTint() const { return m_iconTint; }
    bool IconShown() const { return m_iconShown; }
    Picture ShownPicture() const { return m_picture; }
    // The team whose icon the picture shows (for `Picture::TeamIcon`).
    Team PictureTeam() const { return m_pictureTeam; }
    const std::string& PointsText() const { return m_points; }
    bool PlayerHighlighted() const { return m_playerHighlight; }
    bool RivalHighlighted() const { return m_rivalHighlight; }
    bool ShouldChangeTextColourForHighlight() const { return m_shouldChangeTextColourForHighlight; }

private:
    static bool Ask(const std::function<bool()>& hook) { return hook && hook(); }
    void SetHighlights(bool player, bool rival);

    TeamScrollerServices m_services;
    bool m_hasAnimator = true;
    bool m_hasPointsLabel = true;
    bool m_shouldChangeTextColourForHighlight = false;
    int32_t m_position = 0;
    std::string m_rank;
    std::string m_teamName;
    PlayerNameTextColour m_teamNameColour = PlayerNameTextColour::White;
    kiln::Color m_iconTint{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_iconShown = true;
    Picture m_picture = Picture::Hidden;
    Team m_pictureTeam = Team::Player;
    std::string m_points;
    bool m_playerHighlight = false;
    bool m_rivalHighlight = false;
};

// The standings' rows: one per team of the current race, made at the screen's (or tab's) opening
// and each refreshed at its position, all dropped when it closes.
class UITeamScrollerList {
public:
    explicit UITeamScrollerList(TeamScrollerServices services, bool hasAnimator = true, bool hasPointsLabel = true)
        : m_services(std::move(services)), m_hasAnimator(hasAnimator), m_hasPointsLabel(hasPointsLabel) {}

    // The old rows go at once; then a row for each position 0 .. the race's team count - 1.
    void Build();
    // The rows made to match the race's team count without dropping the ones kept (the rankings
    // popup keeps its rows between openings): surplus rows go from the end, missing ones are
    // added; then every row is refreshed.
    void Match();
    // Row i refreshed at position i (the rankings popup's teams tab while it shows); a row whose
    // position the race no longer has shows empty.
    void RefreshAll();
    void Clear() { m_rows.clear(); }

    const std::vector<UITeamScrollerItem>& Rows() const { return m_rows; }
    std::vector<UITeamScrollerItem>& Rows() { return m_rows; }

private:
    TeamScrollerServices m_services;
    bool m_hasAnimator = true;
    bool m_hasPointsLabel = true;
    std::vector<UITeamScrollerItem> m_rows;
};

// ---- the finished screen's countdown and continue button ----

struct RaceFinishedContinueServices {
    // Routed as `SetAmbientVolume` and `StopAmbient`.
    std::function<void(float volume)> setAmbientVolume;
    std::function<void()> stopAmbient;
    std::function<void(ScreenNames)> goToScreen;
};

class UIRaceFinishedContinueWidget {
public:
    explicit UIRaceFinishedContinueWidget(RaceFinishedContinueServices services) : m_services(std::move(services)) {}

    // The screen's opening: the countdown starts over and the continue button hides.
    void Begin();
    // One rendered frame of `deltaTime` seconds: the ambience fades while more than 0.4 s
    // remain; at 0 the ambience stops and the continue button shows.
    void Step(float deltaTime);
    // Bound to the continue button: on to the transition screen. The button is hidden until the
    // countdown ends, and a press before that is ignored.
    void ContinueToNextScreen();

    float m_ambientAudioPlayDuration = 2.5f;

    float Timer() const { return m_timer; }
    float AmbientVolume() const { return m_ambientVolume; }
    const std::string& CountdownText() const { return m_countdownText; }
    bool ContinueShown() const { return m_continueShown; }

private:
    RaceFinishedContinueServices m_services;
    float m_timer = 0.0f;
    float m_ambientVolume = 1.0f;
    std::string m_countdownText;
    bool m_continueShown = false;
};

// ---- the club bonus flags ----

// A resource change's colour: the palette's `GainResourceColor` or `LoseResourceColor`.
enum class ResourceDeltaColour : int32_t { Gain = 0, Lose = 1 };

// A flag change as the winnings write it: "+{0}" from 0 up, the number with its sign below.
std::string FormatFlagDelta(int32_t value);
inline ResourceDeltaColour FlagDeltaColour(int32_t value) {
    return value >= 0 ? ResourceDeltaColour::Gain : ResourceDeltaColour::Lose;
}

// The club badge (the club room's record, `Badge`) on each of the widget's badge widgets, and the
// division bonus flags.
template <typename Badge>
class UIClubBonusFlagsWidget {
public:
    std::vector<std::function<void(const Badge&)>> m_clubBadgeWidgets;

    void SetClubBadge(const Badge& badge) {
        for (const auto& widget : m_clubBadgeWidgets) {
            if (widget) widget(badge);
        }
    }
    void SetFlagDelta(int32_t value) {
        m_flagDelta = FormatFlagDelta(value);
        m_flagDeltaColour = FlagDeltaColour(value);
    }
    void SetActive(bool active) { m_active = active; }

    bool Active() const { return m_active; }
    const std::string& FlagDeltaText() const { return m_flagDelta; }
    ResourceDeltaColour FlagDeltaColourShown() const { return m_flagDeltaColour; }

private:
    bool m_active = true;
    std::string m_flagDelta;
    ResourceDeltaColour m_flagDeltaColour = ResourceDeltaColour::Gain;
};

// The winnings' club bonus: which bonus-flags widget shows it, the animator bools, and where each
// side's flag counter stops at the reveal and then counts on to when the bonus is added
// (`UpdateFlagsWithClubFlagsDelta`).
struct ClubBonusPlan {
    enum class Side : int32_t { None = 0, Player = 1, Rival = 2 };
    // The animator bools "Club" (the winner has a club) and "NoBonus" (no bonus for the player).
    bool club = false;
    bool noBonus = true;
    // The side whose bonus-flags widget shows `bonus` (none in race weekends).
    Side bonusSide = Side::None;
    int32_t bonus = 0;
    bool playerClubWin = false;
    bool rivalClubWin = false;
    // The counters' first stops, with the bonus taken off the side that shows it.
    int32_t playerEnd = 0;
    int32_t rivalEnd = 0;
    // `UpdateFlagsWithClubFlagsDelta`: the side that counts on (the player first), and to where.
    Side countOnSide = Side::None;
    int32_t countOnTo = 0;
};

// `playerTotal` is the player's clamped total flags, `rivalTotal` the rival's unclamped total.
ClubBonusPlan PlanClubBonus(const RaceWinningsScreenPayload& payload, int32_t playerTotal, int32_t rivalTotal);

// ---- the loadout-challenge bonus panels ----

// One side's `UILoadoutChallengeRaceWinningsPanel` (the race weekend room's).
struct LoadoutChallengePanelHooks {
    std::function<void(bool active)> setActive;
    std::function<void(const RewardDataDTO& bonusReward)> setUp;
    std::function<void()> playAnimation;
};

class UIRaceWinningsLoadoutChallenge {
public:
    UIRaceWinningsLoadoutChallenge(LoadoutChallengePanelHooks player, LoadoutChallengePanelHooks rival)
        : m_player(std::move(player)), m_rival(std::move(rival)) {}

    // Both panels hide; with at least one reward, the first is the bonus, shown (set up and
    // played) on each side that earned it.
    void Show(const std::vector<RewardDataDTO>& rewards, bool playerEarned, bool rivalEarned);

    bool PlayerShown() const { return m_playerShown; }
    bool RivalShown() const { return m_rivalShown; }

private:
    static void Hide(const LoadoutChallengePanelHooks& panel);
    static void ShowOn(const LoadoutChallengePanelHooks& panel, const RewardDataDTO& reward);

    LoadoutChallengePanelHooks m_player;
    LoadoutChallengePanelHooks m_rival;
    bool m_playerShown = false;
    bool m_rivalShown = false;
};

// ---- the pit pass marks: best-lap trophy label, team principal support, reminder banner ----

// What the winnings read of the pit pass and the race for them.
struct WinningsPitPassFacts {
    // Whether there is a pit pass at all.
    bool hasPitPass = false;
    bool playerHasPremium = false;
    bool rivalHasPremium = false;
    bool hasRival = false;
    // The pass's theme and club reputation percentage increase, which the support marks show.
    std::string theme;
    float clubReputationPercentageIncrease = 0.0f;
    bool showPurchaseReminder = false;
    int32_t passIndex = 0;
    // The best-lap trophy: the player set the race's best lap in the highest series.
    bool hasBestLap = false;
    bool hasSeries = false;
    bool isHighestSeries = false;
    // The trophy label's text parameter (`BestLapLocalisationParams`).
    std::string bestLapParameter;
};

// One side's `UITeamPrincipalSupportWidget` (the pit pass room's).
struct TeamPrincipalMarkHooks {
    std::function<void(bool active)> setActive;
    std::function<void(const std::string& theme, float percentage)> configure;
};

struct WinningsPitPassHooks {
    TeamPrincipalMarkHooks playerMark;
    TeamPrincipalMarkHooks rivalMark;
    std::function<void(bool active)> setBestLapLabelActive;
    std::function<void(const std::string& parameter)> setBestLapLabelParameter;
    std::function<void(bool active)> setReminderBannerActive;
    // Analytics `PitPassShown(source, pass index)`.
    std::function<void(std::string_view source, int32_t passIndex)> pitPassShown;
};

class UIRaceWinningsPitPassMarks {
public:
    static constexpr std::string_view k_analyticsSource = "RaceResultsScreen";
    explicit UIRaceWinningsPitPassMarks(WinningsPitPassHooks hooks) : m_hooks(std::move(hooks)) {}

    void Show(const WinningsPitPassFacts& facts);

    bool BestLapLabelShown() const { return m_bestLapLabel; }
    bool PlayerMarkShown() const { return m_playerMark; }
    bool RivalMarkShown() const { return m_rivalMark; }
    bool ReminderBannerShown() const { return m_banner; }

private:
    static void SetMark(const TeamPrincipalMarkHooks& mark, bool shown, const WinningsPitPassFacts& facts);

    WinningsPitPassHooks m_hooks;
    bool m_bestLapLabel = false;
    bool m_playerMark = false;
    bool m_rivalMark = false;
    bool m_banner = false;
};

}  // namespace pitlune
