#pragma once
// The race weekend's screens as the program shows them, over the game's race weekend manager
// (row 12): the difficulty screen (the tier it recommends for the player's coins and division,
// the join button that opens the join popup for it) and the race weekend screen (its
// exits to the game-mode screen; the race button, which opens the entry-fee popup, after the
// crate-slots-full notice when the round's crate would find no slot; the waiting round results;
// and the bucket board with the pass-line row before the all-out round, asked of the server at
// most once per 10 s of server time).
//
//     UseRaceWeekendScreens();   // once, before the game's scene is built (the race weekend's
//                                // popups and results screen with them)

#include "features/race_weekends/ui/RaceWeekendBoardRows.h"
#include "features/race_weekends/ui/RaceWeekendDifficultyRules.h"
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"
#include "base/Event.h"
#include "engine/Math.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/widgets/Palette.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class CanvasGroup;
class GameObject;
}

namespace pitlune {

class UIRaceWeekendPlayerScrollerItem;

class CountdownTimer;
class PaletteTinter;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnToggle;
class UIThreeTabToggle;
class UILoadoutChallengeInfoList;
class UIRaceWeekendQualifyingRounds;
class UIRaceWeekendRaceInfo;
class QuarnText;
class QuarnTextPro;
class RaceWeekendDifficultyTier;
class RaceWeekendManager;
class RaceWeekendPrizeDef;
class UIRaceWeekendPrizeItem;
class UIRaceWeekendRoundPrizeList;
class UIRaceWeekendTitleGenerator;

// One tier's tab button: the tier's difficulty name and its division group's icon, the tap that
// shows the tier, and its look: the animator's "On" while the tier is the one shown, and the
// program's marker object shown with it.
class RaceWeekendDifficultyTab : public kiln::Component {
public:
    static constexpr const char* k_onBool = "On";

    RaceWeekendDifficultyTab() = default;
    RaceWeekendDifficultyTab(const RaceWeekendDifficultyTab& other)
        : kiln::Component(other),
          m_difficultyLabel(other.m_difficultyLabel),
          m_difficultyIcon(other.m_difficultyIcon),
          m_tabButton(other.m_tabButton),
          m_animator(other.m_animator),
          m_selectedMarker(other.m_selectedMarker) {}

    QuarnText* m_difficultyLabel = nullptr;
    // Optional: the group icon of the tier's division as the league table knows it (kept as it
    // is without a palette or an icon for the group).
    QuarnImage* m_difficultyIcon = nullptr;
    kiln::Button* m_tabButton = nullptr;
    // Optional: the tab's look, "On" while its tier is the shown one.
    QuarnAnimatedUI* m_animator = nullptr;
    // Optional: shown while its tier is the shown one.
    kiln::GameObject* m_selectedMarker = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetDifficultyLabel(const RaceWeekendDifficultyTier& tier) const;
    // The tap's only listener from now on.
    void AddButtonListener(std::function<void()> action) const;
    // The animator's "On" (set only when it changes) and the marker follow `selected`.
    void SetSelected(bool selected) const;
    // Whether the marker shows.
    bool Selected() const;
};

// The difficulty screen's tier tabs: the three-tab layout for an event of three tiers, else the
// four-tab layout with a tab for each of the first four tiers (its other tabs hidden); none for
// an event without tiers.
struct DifficultyTabLayoutChoice {
    int32_t layout = 0;        // 3 or 4: the layout shown; 0: neither
    std::size_t tabsUsed = 0;  // the layout's first tabs that show a tier
    bool operator==(const DifficultyTabLayoutChoice&) const = default;
};
DifficultyTabLayoutChoice ChooseDifficultyTabLayout(std::size_t tiers);

// "RaceWeekendDifficultyScreen": shows the recommended tier on its first showing, and the tier
// shown before on later ones while the event still has it; the join button opens the join popup
// for the shown tier. Its sub-tabs: the summary (the round prizes), the rewards (the top prize,
// the round prizes and one row per prize bracket, asked of the server while the tier has none,
// a spinner until they arrive) and, for a tier with loadout challenges, the challenges.
class UIGameRaceWeekendDifficultyScreen : public QuarnScreenBase {
public:
    enum class Tab : int32_t { Summary = 0, Rewards = 1, LoadoutChallenge = 2 };

    UIGameRaceWeekendDifficultyScreen() = default;
    UIGameRaceWeekendDifficultyScreen(const UIGameRaceWeekendDifficultyScreen& other)
        : QuarnScreenBase(other),
          m_entryButton(other.m_entryButton),
          m_entryInfo(other.m_entryInfo),
          m_backButton(other.m_backButton),
          m_assetLimitHelpButton(other.m_assetLimitHelpButton),
          m_loadoutChallengeInfoList(other.m_loadoutChallengeInfoList),
          m_summaryPrizeList(other.m_summaryPrizeList),
          m_summaryTab(other.m_summaryTab),
          m_prizesTab(other.m_prizesTab),
          m_loadoutChallengeTab(other.m_loadoutChallengeTab),
          m_tabButtons(other.m_tabButtons),
          m_threeTabsToggle(other.m_threeTabsToggle),
          m_threeTabsToggleCanvasGroup(other.m_threeTabsToggleCanvasGroup),
          m_twoTabsToggle(other.m_twoTabsToggle),
          m_twoTabsToggleCanvasGroup(other.m_twoTabsToggleCanvasGroup),
          m_rewardsPrizeList(other.m_rewardsPrizeList),
          m_topPrize(other.m_topPrize),
          m_prizeTemplate(other.m_prizeTemplate),
          m_prizesParent(other.m_prizesParent),
          m_retrievingPrizesSpinner(other.m_retrievingPrizesSpinner),
          m_threeTabLayoutCanvasGroup(other.m_threeTabLayoutCanvasGroup),
          m_threeTabLayoutTabs(other.m_threeTabLayoutTabs),
          m_fourTabLayoutCanvasGroup(other.m_fourTabLayoutCanvasGroup),
          m_fourTabLayoutTabs(other.m_fourTabLayoutTabs),
          m_titleGenerator(other.m_titleGenerator),
          m_raceweekendInfoPanel(other.m_raceweekendInfoPanel),
          m_startsInButton(other.m_startsInButton),
          m_startTimer(other.m_startTimer),
          m_lockedButton(other.m_lockedButton),
          m_lockedInfo(other.m_lockedInfo),
          m_lockedText(other.m_lockedText),
          m_lockedIcon(other.m_lockedIcon),
          m_teamScoreBanner(other.m_teamScoreBanner),
          m_assetLimitSeriesRow(other.m_assetLimitSeriesRow),
          m_legendaryDriverLimitationLabel(other.m_legendaryDriverLimitationLabel),
          m_entryFee(other.m_entryFee),
          m_feePerRace(other.m_feePerRace),
          m_winningPerRace(other.m_winningPerRace),
          m_crateContentMessage(other.m_crateContentMessage),
          m_infoAssetPrizesSeriesLabel(other.m_infoAssetPrizesSeriesLabel),
          m_currentTab(other.m_currentTab) {}

    static constexpr int32_t k_noDifficultySelectedIndex = k_NoDifficultySelectedIndex;

    // The entry button (object "JoinButton"): the join popup for the shown tier. The entry info
    // beside it (the tier's entry fee) shows with it and with the starts-in button.
    kiln::Button* m_entryButton = nullptr;
    kiln::GameObject* m_entryInfo = nullptr;
    // Back to the game-mode screen.
    kiln::Button* m_backButton = nullptr;
    // The series limit's help button: the limitations popup for the shown tier.
    kiln::Button* m_assetLimitHelpButton = nullptr;
    // The shown tier's loadout challenges, every stage, the loadout not tested (shown while the
    // tier has any).
    UILoadoutChallengeInfoList* m_loadoutChallengeInfoList = nullptr;
    // The shown tier's prizes per round stage: crate, coins per race, pit pass trophies.
    UIRaceWeekendRoundPrizeList* m_summaryPrizeList = nullptr;
    // The sub-tabs' contents and their toggles: the three-tab toggle (summary, rewards, loadout
    // challenge; its buttons press it) for a tier with challenges, else the two-tab toggle (on:
    // summary, off: rewards), the other one's canvas group faded out and letting taps through.
    // Without a three-tab toggle the screen adds one on its group's object when it wakes.
    kiln::GameObject* m_summaryTab = nullptr;
    kiln::GameObject* m_prizesTab = nullptr;
    kiln::GameObject* m_loadoutChallengeTab = nullptr;
    std::vector<kiln::Button*> m_tabButtons;
    UIThreeTabToggle* m_threeTabsToggle = nullptr;
    kiln::CanvasGroup* m_threeTabsToggleCanvasGroup = nullptr;
    QuarnToggle* m_twoTabsToggle = nullptr;
    kiln::CanvasGroup* m_twoTabsToggleCanvasGroup = nullptr;
    // The rewards sub-tab: its round prizes, the top prize, the bracket rows made from the
    // template under their parent, and the spinner while the brackets are asked for.
    UIRaceWeekendRoundPrizeList* m_rewardsPrizeList = nullptr;
    UIRaceWeekendPrizeItem* m_topPrize = nullptr;
    UIRaceWeekendPrizeItem* m_prizeTemplate = nullptr;
    kiln::GameObject* m_prizesParent = nullptr;
    kiln::GameObject* m_retrievingPrizesSpinner = nullptr;
    // The tiers' tabs in two layouts (ChooseDifficultyTabLayout), each under its canvas group; a
    // tab's tap shows its tier.
    kiln::CanvasGroup* m_threeTabLayoutCanvasGroup = nullptr;
    std::vector<RaceWeekendDifficultyTab*> m_threeTabLayoutTabs;
    kiln::CanvasGroup* m_fourTabLayoutCanvasGroup = nullptr;
    std::vector<RaceWeekendDifficultyTab*> m_fourTabLayoutTabs;
    // The event's title and race info, set up at each showing.
    UIRaceWeekendTitleGenerator* m_titleGenerator = nullptr;
    UIRaceWeekendRaceInfo* m_raceweekendInfoPanel = nullptr;
    // The action area beside the join button: the starts-in button with its countdown to the
    // event's start (before it starts), the locked button (a tier above the player's division,
    // with the division's name in the locked info, or qualifying closed).
    kiln::GameObject* m_startsInButton = nullptr;
    CountdownTimer* m_startTimer = nullptr;
    kiln::GameObject* m_lockedButton = nullptr;
    kiln::GameObject* m_lockedInfo = nullptr;
    QuarnText* m_lockedText = nullptr;
    QuarnImage* m_lockedIcon = nullptr;  // the division's icon

    // The recommended team score of the tier (shown with the join button while the tier has one),
    // its background in the colour of whether the player's best team reaches it.
    struct TeamScoreBanner {
        kiln::GameObject* m_root = nullptr;
        QuarnImage* m_background = nullptr;
        QuarnText* m_messageLabel = nullptr;
        std::string m_messageKey;  // {0}: the score
        kiln::Color m_allowedToParticipateColor{};
        kiln::Color m_notAllowedToParticipateColor{};
        void SetTeamScore(int32_t score, ParticipationState state) const;
    } m_teamScoreBanner;
    // The series limit of the tier: series 1 to the tier's cap, in the colour of whether the
    // active loadout keeps to it.
    struct AssetLimitSeriesLabel {
        QuarnText* m_label = nullptr;
        std::string m_notAvailableLocKey, m_availableLocKey;  // {0}: the lowest series, {1}: the cap
        kiln::Color m_notAvailableColor{}, m_availableColor{};
        void SetSeriesSpan(int32_t min, int32_t max, ParticipationState state) const;
    };
    struct AssetLimitSeriesRow {
        kiln::GameObject* m_root = nullptr;
        AssetLimitSeriesLabel m_label;
    } m_assetLimitSeriesRow;
    // Whether the event takes legendary drivers (shown while the season has any).
    struct LegendaryDriverLimitationLabel {
        kiln::GameObject* m_root = nullptr;
        QuarnText* m_label = nullptr;
        std::string m_notAvailableLocKey, m_notAvailableRestrictedLocKey, m_availableLocKey;
        kiln::Color m_restrictedColor{}, m_unrestrictedColor{};
        void SetLimitation(bool allowed, bool legendaryDriverEquipped) const;
    } m_legendaryDriverLimitationLabel;
    // The shown tier's fees and winnings (coins, the soft-currency icon before a fee), and what its
    // crates hold (the prize series, in the summary and beside the prizes).
    // "<sprite=0> {fee}": rich-text labels.
    QuarnTextPro* m_entryFee = nullptr;
    QuarnTextPro* m_feePerRace = nullptr;
    QuarnText* m_winningPerRace = nullptr;
    QuarnText* m_crateContentMessage = nullptr;
    QuarnText* m_infoAssetPrizesSeriesLabel = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    // Shows the tier at the index (an index the event lacks changes nothing).
    void SelectDifficulty(int32_t index);
    // The join popup for the shown tier; the first tap for a tier with a loadout challenge in the
    // displayed round opens the loadout challenge redirect popup and the challenges' sub-tab
    // instead (seeing them is kept, so the next tap joins).
    void ClickJoin();
    void OnAssetLimitHelpButtonClicked();
    void GoBackToGameModeScreen();
    // Shows the sub-tab; the first look at the loadout challenges is kept in the save.
    void SwitchToTab(Tab tab);
    // The toggles' answers: the three-tab toggle's button index (a tab), the two-tab toggle's
    // state (on: the summary, off: the rewards).
    void OnThreeTabsToggleStateChanged(int32_t index);
    void OnTwoTabsToggleStateChanged(bool isOn);
    // The brackets of the shown tier once the server's list has arrived.
    void RefreshPrizes();
    // The event's change: the shown tier is drawn again while the event has a current round and
    // the player's data is fresh and names a tier; otherwise back to the game-mode screen.
    void OnRaceWeekendChanged();
    // A loadout change or a closed popup, while this is the current screen: a player who is
    // registered by now leaves for the game-mode screen, the popups closed; else the shown tier is
    // drawn again.
    void Refresh();
    // Refresh, except for a registered player when the closed popup is one of the join road's
    // (join, loading, join confirmation): the road leads on to the race weekend screen itself.
    void OnPopupClosed(PopupNames closed);

    int32_t SelectedTier() const { return m_selectedDifficulty; }
    // The tier tab layout shown (3 or 4; 0: none) and its tabs that show a tier.
    int32_t TabLayout() const { return m_tabLayout.layout; }
    std::vector<RaceWeekendDifficultyTab*> DifficultyTabs() const;
    Tab CurrentTab() const { return m_currentTab; }
    const std::vector<UIRaceWeekendPrizeItem*>& PrizeRows() const { return m_prizeItems; }

private:
    void ShowDifficulty();
    // The chosen tier kept while the event has it (else the recommended one), the title, the
    // race info and the tier tabs, on each showing and redraw.
    void SetupEvent(const RaceWeekendManager& weekends, const std::shared_ptr<RaceWeekendData>& event);
    // The tier tabs of the event's tier count: the layout, each used tab's tier and tap.
    void SetupDifficultyTabs(const RaceWeekendData& event);
    // Presses the three-tab toggle's button for the tab (switching to it directly without one).
    void PressSubTab(Tab tab);
    // A registered player does not pick a tier again: closes the popups and leaves for the
    // game-mode screen (true when it left).
    bool LeaveWhenRegistered();
    // The top prize and one row per bracket, each at the last position of its bracket.
    void ShowPrizes(const std::vector<std::shared_ptr<RaceWeekendPrizeDef>>& prizes, int32_t division);

    int32_t m_selectedDifficulty = k_noDifficultySelectedIndex;  // kept while the screen lives
    DifficultyTabLayoutChoice m_tabLayout;
    base::ScopedEventHandle m_threeTabsToggled, m_twoTabsToggled;
    Tab m_currentTab = Tab::Summary;
    std::vector<UIRaceWeekendPrizeItem*> m_prizeItems;
};

// One row of the race weekend board as it shows.
struct RaceWeekendBoardRowShown {
    bool passLine = false;
    int32_t entryIndex = -1;
    BoardRowTexts texts;
    bool isPlayer = false;
};

// The race weekend screen's current round header: the tint of the event's stage, the banner of
// the round's type while the player's tier has a loadout challenge for it (else of the stage), the
// round's name, the text the race button's case gives and whether the round's countdown shows
// (while the round has races to offer the player, or it waits for the opening round).
struct CurrentRoundHeader {
    Palette::EItemType tint = Palette::EItemType::RaceWeekendRoundQualifying;
    std::optional<ERaceWeekendRoundType> spriteRound;  // the round type's banner; none: the stage's
    ERaceWeekendState spriteState = ERaceWeekendState::NoneRunning;
    std::string roundNameKey;
    std::string textKey;
    bool countdownShown = false;
    bool operator==(const CurrentRoundHeader&) const = default;
};
CurrentRoundHeader CurrentRoundHeaderFor(const RaceWeekendData& event, bool hasChallenge, const RaceButtonState& button, base::DateTime now);

// "RaceWeekendScreen": leaves for the game-mode screen when there is nothing to show (no event,
// no entry, out of the event); otherwise the race button and the board of the player's bucket.
class UIGameRaceWeekendScreen : public QuarnScreenBase {
public:
    UIGameRaceWeekendScreen() = default;
    // The screen's tabs as far as the program shows them: the summary (the board) and the loadout
    // challenge.
    enum class Tab : int32_t { None = 0, Summary = 1, Prizes = 2, Rounds = 3, LoadoutChallenge = 4 };

    UIGameRaceWeekendScreen(const UIGameRaceWeekendScreen& other)
        : QuarnScreenBase(other),
          m_raceButton(other.m_raceButton),
          m_trackListButton(other.m_trackListButton),
          m_summaryTabButton(other.m_summaryTabButton),
          m_loadoutChallengeTabButton(other.m_loadoutChallengeTabButton),
          m_tabLoadoutChallengeParent(other.m_tabLoadoutChallengeParent),
          m_loadoutChallengeInfoList(other.m_loadoutChallengeInfoList),
          m_prizeList(other.m_prizeList),
          m_currentRoundTinter(other.m_currentRoundTinter),
          m_currentRoundSprite(other.m_currentRoundSprite),
          m_currentRoundName(other.m_currentRoundName),
          m_currentRoundText(other.m_currentRoundText),
          m_currentRoundCountdownTimer(other.m_currentRoundCountdownTimer),
          m_titleGenerator(other.m_titleGenerator),
          m_qualifyingRounds(other.m_qualifyingRounds),
          m_raceweekendInfoPanel(other.m_raceweekendInfoPanel),
          m_prizesTabButton(other.m_prizesTabButton),
          m_tabPrizesParent(other.m_tabPrizesParent),
          m_prizesParent(other.m_prizesParent),
          m_prizeTemplate(other.m_prizeTemplate),
          m_retrievingPrizesSpinner(other.m_retrievingPrizesSpinner),
          m_rounds(other.m_rounds),
          m_raceButtonLabel(other.m_raceButtonLabel),
          m_comeBackParent(other.m_comeBackParent),
          m_comeBackText(other.m_comeBackText),
          m_comeBackTimer(other.m_comeBackTimer),
          m_mainQualifiedStatusParent(other.m_mainQualifiedStatusParent),
          m_mainQualifiedStatusText(other.m_mainQualifiedStatusText),
          m_difficultyName(other.m_difficultyName),
          m_tabDifficulty(other.m_tabDifficulty),
          m_leaderboardList(other.m_leaderboardList),
          m_retrievingLeaderboardSpinner(other.m_retrievingLeaderboardSpinner),
          m_prizesTabAnimator(other.m_prizesTabAnimator),
          m_tabButtons(other.m_tabButtons) {}

    // A tab's button look, "On" while its tab shows (set only when it changes), and its content's
    // canvas group: opaque, interactable and blocking taps while its tab shows, else clear and
    // letting taps through.
    struct TabButton {
        static constexpr const char* k_onBool = "On";
        Tab m_tab = Tab::None;
        QuarnAnimatedUI* m_buttonAnimator = nullptr;
        kiln::CanvasGroup* m_canvasGroup = nullptr;
        void OnTabSwitchedTo(Tab tab) const;
        bool IsContentVisible() const;
    };

    kiln::Button* m_raceButton = nullptr;
    // The race info's control: the event's track list screen.
    kiln::Button* m_trackListButton = nullptr;
    // The tab buttons; the loadout challenge tab's button shows only while the player's tier has
    // a challenge for the current round's stage or a later one.
    kiln::Button* m_summaryTabButton = nullptr;
    kiln::Button* m_loadoutChallengeTabButton = nullptr;
    // The loadout challenge tab's content and its list (the rounds from the current one on, the
    // loadout tested).
    kiln::GameObject* m_tabLoadoutChallengeParent = nullptr;
    UILoadoutChallengeInfoList* m_loadoutChallengeInfoList = nullptr;
    // The tier's prizes per round stage.
    UIRaceWeekendRoundPrizeList* m_prizeList = nullptr;
    // The current round header: its tint and banner, the round's name, its text (the race button's
    // round text, with the time left while the countdown on the same label runs) and the countdown
    // to the round's end, whose end redraws the screen.
    PaletteTinter* m_currentRoundTinter = nullptr;
    QuarnImage* m_currentRoundSprite = nullptr;
    QuarnText* m_currentRoundName = nullptr;
    QuarnTextPro* m_currentRoundText = nullptr;
    CountdownTimer* m_currentRoundCountdownTimer = nullptr;
    // The event's themed title and the qualifying rounds' markers.
    UIRaceWeekendTitleGenerator* m_titleGenerator = nullptr;
    UIRaceWeekendQualifyingRounds* m_qualifyingRounds = nullptr;
    // The event's race info: the current round, the next race's track and the race count.
    UIRaceWeekendRaceInfo* m_raceweekendInfoPanel = nullptr;
    // The prizes tab: its button and content, one row per finishing position of the player's tier's
    // prize brackets (each showing its bracket) made from the template under its parent, and the
    // spinner while the brackets are asked for.
    kiln::Button* m_prizesTabButton = nullptr;
    kiln::GameObject* m_tabPrizesParent = nullptr;
    kiln::GameObject* m_prizesParent = nullptr;
    UIRaceWeekendPrizeItem* m_prizeTemplate = nullptr;
    kiln::GameObject* m_retrievingPrizesSpinner = nullptr;
    // The rounds tab: the current round's stage (qualifying, opening, all-out), its countdown or
    // its ended mark (the one shown on a background in the stage's colour), whether the player
    // qualified, and the next rounds with their countdown on a background in the next stage's
    // colour. The backgrounds are coloured only with the game's palette.
    struct RoundsTab {
        kiln::Button* m_tabButton = nullptr;
        kiln::GameObject* m_content = nullptr;
        kiln::GameObject* m_currentRoundQualifyingObject = nullptr;
        kiln::GameObject* m_currentRoundOpeningObject = nullptr;
        kiln::GameObject* m_currentRoundAllOutObject = nullptr;
        kiln::GameObject* m_currentRoundEnded = nullptr;
        QuarnImage* m_currentRoundEndedBG = nullptr;
        kiln::GameObject* m_currentRoundTimer = nullptr;
        QuarnImage* m_currentRoundTimerBG = nullptr;
        CountdownTimer* m_currentRoundTimerText = nullptr;
        kiln::GameObject* m_qualifiedObject = nullptr;
        QuarnText* m_qualifiedStatus = nullptr;
        kiln::GameObject* m_nextRoundParent = nullptr;
        CountdownTimer* m_nextRoundTimer = nullptr;
        kiln::GameObject* m_nextRoundOpening = nullptr;
        QuarnText* m_nextRoundOpeningText = nullptr;
        kiln::GameObject* m_nextRoundAllOut = nullptr;
        QuarnText* m_nextRoundAllOutText = nullptr;
        QuarnImage* m_nextRoundTimerBackground = nullptr;
    } m_rounds;
    // The race button's label (the next race of the round, or none left), and the come-back
    // panel beside it while there is no race to play: why, and the countdown to when there is.
    QuarnText* m_raceButtonLabel = nullptr;
    kiln::GameObject* m_comeBackParent = nullptr;
    QuarnText* m_comeBackText = nullptr;
    CountdownTimer* m_comeBackTimer = nullptr;
    // The banner of a player through the qualifying rounds early, waiting for the opening round.
    kiln::GameObject* m_mainQualifiedStatusParent = nullptr;
    QuarnText* m_mainQualifiedStatusText = nullptr;
    // The player's tier: its name and its tab.
    QuarnText* m_difficultyName = nullptr;
    RaceWeekendDifficultyTab* m_tabDifficulty = nullptr;
    // The summary tab's board: one row object per board row is spawned under it.
    kiln::GameObject* m_leaderboardList = nullptr;
    // Shown while the board's request is out (and while no board is known); hidden on its reply
    // or its failure.
    kiln::GameObject* m_retrievingLeaderboardSpinner = nullptr;
    // Optional: the prizes tab's look, "IsLoading" while the tier's brackets are asked for.
    QuarnAnimatedUI* m_prizesTabAnimator = nullptr;
    static constexpr const char* k_prizesLoadingBool = "IsLoading";
    // The tab buttons' looks.
    std::vector<TabButton> m_tabButtons;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void Update() override;
    void Show_Rounds();
    // The race button: the entry-fee popup for the next race of the round, when there is one
    // (after the crate-slots-full notice when the round's crate would find no slot).
    void ClickRace();
    void ShowEntryFeePopup();
    // The cards screen's back to this screen: the race button runs again once the screen shows
    // (its first frame shown; nothing when the screen leaves at once).
    static void ClickRaceOnReturn();
    // A round result waiting in the save: every popup closes and its results screen opens.
    void RewardWaiting();
    // A board row's control: the scoreboard popup of that row's entry, for the current round's
    // type (else the player's last entered round's). The pass line has no entry (logged).
    void OpenScoreboardPopup(size_t row);
    void Show_Main();
    // The prizes tab with the tier's prize rows (the brackets asked of the server while the tier has none).
    void Show_Prizes();
    void Show_LoadoutChallenge();
    void ShowTab(Tab tab);
    Tab CurrentTab() const { return m_tab; }
    const std::vector<UIRaceWeekendPrizeItem*>& PrizeRows() const { return m_prizeItems; }

    // Why the screen left on its last showing (none: it stayed).
    const std::optional<std::string>& ExitReason() const { return m_exitReason; }
    const RaceButtonState& RaceButton() const { return m_button; }
    const std::vector<RaceWeekendBoardRowShown>& BoardRows() const { return m_rows; }
    // The board's row objects, spawned once and reused; those past the board's rows are hidden.
    const std::vector<UIRaceWeekendPlayerScrollerItem*>& BoardRowItems() const { return m_rowItems; }
    // The board row the board last opened on (the player's), -1 when it opened at its top.
    int32_t SnappedBoardRow() const { return m_snappedRow; }
    int32_t BoardRequests() const { return m_boardRequests; }
    // The race the last race-button tap offered (none: every race of the round is played).
    const std::optional<int32_t>& OfferedRace() const { return m_offeredRace; }
    // Race-button taps that met full crate slots first.
    int32_t CrateSlotsFullNotices() const { return m_crateSlotsFullNotices; }

private:
    void Refresh();
    void MakeRows();
    // The current round header for the round (none between rounds), the player's tier's
    // challenges and the race button's case; drawn again only when one of them changes.
    void SetupCurrentRound(const RaceWeekendData& event, const RaceWeekendRound* round, base::DateTime now);
    bool m_hasChallenge = false;
    std::optional<CurrentRoundHeader> m_drawnHeader;
    std::optional<base::DateTime> m_drawnHeaderRoundEnd;
    // The loadout challenge tab and the round prizes for the player's tier (each showing, each
    // change of the event and each closed popup).
    void SetupChallengesAndPrizes();

    std::optional<std::string> m_exitReason;
    RaceButtonState m_button;
    std::vector<RaceWeekendBoardRowShown> m_rows;
    int32_t m_snappedRow = -1;
    std::vector<UIRaceWeekendPlayerScrollerItem*> m_rowItems;
    BoardRefreshGate m_gate;
    int32_t m_boardRequests = 0;
    bool m_boardRequestOut = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The board's spinner: while its request is out and the summary tab shows.
    void ShowBoardSpinner();
    // A board request for the player's bucket when the 10 s gate allows one; its answer redraws
    // the rows.
    void RefreshLeaderboard();
    // The last step of each set-up on the event's changes: while the summary's content is the
    // visible one, the summary is shown again and the board refreshed.
    void ShowSummaryIfVisible();
    std::optional<int32_t> m_offeredRace;
    int32_t m_crateSlotsFullNotices = 0;
    Tab m_tab = Tab::Summary;
    std::vector<UIRaceWeekendPrizeItem*> m_prizeItems;

    // The tier's prize rows and round prizes once the server's list has arrived.
    void RefreshPrizes();
    void CreatePrizes(const std::vector<std::shared_ptr<RaceWeekendPrizeDef>>& prizes, int32_t division);
    // The rounds tab for the event's state and the player's.
    void SetupRounds();
    // The player's tier's name and tab.
    void SetupDifficulty();
    // The race button and the come-back panel as the last race button state says.
    void DrawRaceButton();
    std::optional<RaceButtonState> m_drawnButton;
    std::optional<bool> m_drawnQualifiedWaiting;
};

namespace race_weekend_screens {
// The bracket rows of a prizes list: the top prize (none: no top row), the row template, the
// rows' parent and the rows made so far.
struct PrizeBracketRows {
    UIRaceWeekendPrizeItem* top = nullptr;
    UIRaceWeekendPrizeItem* rowTemplate = nullptr;
    kiln::GameObject* parent = nullptr;
    std::vector<UIRaceWeekendPrizeItem*>* items = nullptr;
};
}  // namespace race_weekend_screens

// Installs the two screens' templates in the program's scene.
void UseRaceWeekendScreens();

}  // namespace pitlune
