#pragma once
// The feature race details panel, the bottom panel of the feature race world screen: for one
// race its track (country, grand prix name, laps, the track's two strong car stats), the time
// left, one tab per tier, and for the chosen tier its title, its race challenges (completed ones
// last, with the completed count over the total) and whether it is locked (the series it needs:
// 4, 7 or 10). Its start button opens the feature race card screen, whose race button starts the
// race: matchmaking for the race and tier, the track loaded through the game's track loader, the
// player ready for qualifying and the qualifying screen. A race whose time runs out while the
// panel shows it hides the panel and is reported to the world screen.
//
//     panel.Setup(race);          // rebuilt for another race, the highest open tab reselected for the same one
//     panel.ToggleVisible(true);

#include "features/race_events/feature_races/FeatureRaceTiers.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/core/Tweens.h"
#include "wire/core/messages/RewardData.h"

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
class Sprite;
}  // namespace kiln

namespace pitlune {

class ClientRaceChallenge;
class CountdownTimer;
class FeatureRace;
class FeatureRaceDifficulty;
class QuarnAnimatedUI;
class QuarnGradient;
class QuarnImage;
struct FeatureRaceThemeEntry;
class QuarnText;
class UIMiniRewardItem;
class UITrackStrongStatsDisplay;

// A challenge's text at a progress, as the screens outside the race show it (the localised
// description of its type with the target, progress or amount it needs).
std::string FeatureRaceChallengeText(const ClientRaceChallenge& challenge, int32_t progress);
// The localisation key of a tier's name.
std::string FeatureRaceTierNameKey(FeatureRaceDifficultyType type);
// A tier's icon: the game palette's division group icon of its level (Junior, Challenger,
// Contender, Champion; the beginners' for Open). None without a palette, and none with the error
// logged for a value outside the five.
std::shared_ptr<kiln::Sprite> FeatureRaceTierSprite(FeatureRaceDifficultyType type);
// The player's highest series reached (0 without a save).
int32_t FeatureRacePlayerSeries();

// The reward widget of a challenge row: the reward's compact tile (one line, its quantity on a
// label of its own) and an info button for the reward types that have an info view, which opens
// it: a boost's offer popup, a card's stats popup, a crate's info popup, the livery preview, the
// legacy points popup or a power-up's info popup. The program installs what opens them.
class UIFeatureRaceRewardItem : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIFeatureRaceRewardItem";

    UIFeatureRaceRewardItem() = default;
    UIFeatureRaceRewardItem(const UIFeatureRaceRewardItem& other);

    // Editor values.
    UIMiniRewardItem* m_miniRewardItem = nullptr;
    kiln::Button* m_rewardInfoButton = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    // A null reward logs "Can't set reward item, rewardData is null" and changes nothing.
    void SetRewardItem(const std::shared_ptr<const RewardData>& reward) { SetRewardItem(reward, true); }
    void SetRewardItem(const std::shared_ptr<const RewardData>& reward, bool showInfoButton);
    void SetRewardItemWithoutInfoButton(const std::shared_ptr<const RewardData>& reward) { SetRewardItem(reward, false); }
    // The info button: the shown reward's info view (nothing without a reward or an opener).
    void ShowInfoPopup();

    static bool HasInfoView(RewardData::Type type);
    // What opens a reward's info view by its type; the program sets it once.
    static void SetInfoOpener(std::function<void(const RewardData& reward)> opener);

    const std::shared_ptr<const RewardData>& Reward() const { return _rewardData; }
    bool ShowsInfoButton() const { return m_showsInfoButton; }

private:
    std::shared_ptr<const RewardData> _rewardData;
    bool m_showsInfoButton = false;
};

// One row of the race challenge list: its description, progress, goal and fill.
class UIRaceChallengePanelv2Item : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIRaceChallengePanelv2Item";
    using ChallengeGetter = std::function<const ClientRaceChallenge*(int32_t index)>;

    UIRaceChallengePanelv2Item() = default;
    UIRaceChallengePanelv2Item(const UIRaceChallengePanelv2Item& other);

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    kiln::CanvasGroup* m_canvasGroup = nullptr;
    QuarnText* m_descriptionLabel = nullptr;
    QuarnText* m_currentProgressLabel = nullptr;
    QuarnText* m_goalProgressLabel = nullptr;
    kiln::GameObject* m_progressFill = nullptr;
    UIFeatureRaceRewardItem* m_rewardUI = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Where the row finds its challenge by index (the list's GetRaceChallenge).
    void Init(ChallengeGetter getter) { m_getter = std::move(getter); }
    // Draws challenge `index`: false without a getter; false, logged and hidden when the list
    // has no such challenge.
    bool SetIndex(int32_t index);
    void Setup(const ClientRaceChallenge& challenge);
    void ToggleVisible(bool visible);
    // The canvas group's alpha from 0 to 1 (to visible) or 1 to 0 over `duration` seconds after
    // `delay`, in-out cubic, on the list's tweens; then ToggleVisible and the callback.
    void Fade(tweens::TweenRunner& tweens, bool toVisible, float duration, float delay, std::function<void()> callback);

    const std::string& Description() const { return m_description; }
    bool IsCompleted() const { return m_completed; }
    float Fill() const { return m_fill; }

private:
    ChallengeGetter m_getter;
    std::string m_description;
    bool m_completed = false;
    float m_fill = 0.0f;
};

// The race challenge list of a tier: one row per challenge, surplus rows of an earlier use
// deactivated, the completed count over the total.
class UIRaceChallengesPanelv2 : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIRaceChallengesPanelv2";

    UIRaceChallengesPanelv2() = default;
    UIRaceChallengesPanelv2(const UIRaceChallengesPanelv2& other);

    // Editor values.
    kiln::GameObject* m_rowsParent = nullptr;
    kiln::GameObject* m_rowTemplate = nullptr;
    QuarnImage* m_challengeDifficultyIcon = nullptr;  // the tier's icon (FeatureRaceTierSprite), when set
    QuarnText* m_challengeDifficultyLabel = nullptr;
    QuarnText* m_challengeCountLabel = nullptr;
    std::string m_challengeCountLabelFormat = "{0}<color=#B9BBD4>/{1}";
    float m_animationDurationPerChallenge = 0.6f;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;
    void Init(std::vector<ClientRaceChallenge> challenges, FeatureRaceDifficultyType type, bool isVisible);
    // Row i fades in 0.4 s x i from now: at once for a completed challenge, else over
    // m_animationDurationPerChallenge; then "TriggerRewardAnim" (completed) or "SetVisible".
    // The callback runs after the last row's (at once without challenges).
    void PlayRewardsAnimation(std::function<void()> callback);

    const std::vector<ClientRaceChallenge>& Challenges() const { return m_challenges; }
    // Challenge i of the list; none, logged, outside it.
    const ClientRaceChallenge* GetRaceChallenge(int32_t index) const;
    // The rows in use, in order.
    std::vector<UIRaceChallengePanelv2Item*> ActiveRows() const;
    const std::string& CountText() const { return m_countText; }

private:
    std::vector<ClientRaceChallenge> m_challenges;
    std::vector<UIRaceChallengePanelv2Item*> m_rows;
    std::string m_countText;
    tweens::TweenRunner m_tweens;
};

// The speaker's picture beside a tier's line: the sponsor image for a team principal, the
// default character image for a driver or the narrator (one of the two shows).
class UIFeatureRaceCharacterImage : public kiln::Component {
public:
    UIFeatureRaceCharacterImage() = default;
    UIFeatureRaceCharacterImage(const UIFeatureRaceCharacterImage& other);

    kiln::GameObject* m_defaultCharacterImage = nullptr;
    kiln::GameObject* m_sponsorImage = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Setup(int32_t characterType);
    // The tier's speaker: the image its kind shows (the sponsor image for a team principal, else
    // the default one) takes the speaker's icon from the feature race palette.
    void Setup(const FeatureRaceDifficulty& tier);
    bool ShowsSponsor() const { return m_showsSponsor; }

private:
    bool m_showsSponsor = false;
};

// A country's tile of feature race progress: its flag and the objectives done over the total
// ("2/5"). Selected, the background is white and the text black; otherwise the reverse (both
// opaque). Setup leaves the tile deselected.
class UIFeatureRaceCountryProgressItem : public kiln::Component {
public:
    UIFeatureRaceCountryProgressItem() = default;
    UIFeatureRaceCountryProgressItem(const UIFeatureRaceCountryProgressItem& other);

    // Editor values.
    QuarnImage* m_background = nullptr;
    QuarnImage* m_flag = nullptr;
    QuarnText* m_progressLabel = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Setup(std::shared_ptr<kiln::Sprite> flagSprite, int32_t totalObjectives, int32_t numCompletedObjectives);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

private:
    bool m_selected = false;
};
// The tile's template under `parent` at `anchors`: background, flag and progress label.
UIFeatureRaceCountryProgressItem& BuildFeatureRaceCountryProgressItem(kiln::GameObject& parent, kiln::Rect anchors);

// The job title's text key of a tier's speaker: DRIVER_JOB_TITLE, NADIRA_JOB_TITLE (the
// narrator) and TEAM_PRINCIPAL_JOB_TITLE; empty, with the error logged, for another kind.
std::string FeatureRaceCharacterJobTitleKey(int32_t characterType);

// What the panel shows, for the program's tests.
struct FeatureRaceDetailsShown {
    std::string raceId;
    std::vector<std::string> tabTexts;  // the shown tabs' names
    std::vector<bool> tabsOn;           // each tab's "On", the hidden ones included
    int32_t shownTabs = 0;
    int32_t selectedTab = -1;
    std::string title;
    std::string narrative;       // the tier's line, its speaker and their job title
    std::string characterName;
    std::string characterTitle;
    bool sponsorImage = false;   // the speaker's picture is the sponsor's
    std::string themeName;       // the theme last applied (the palette's default for an unknown name)
    std::string trackName;
    std::string flagSprite;  // the track palette's flag sprite name
    std::string laps;
    std::string strongStats;
    bool locked = false;
    bool startInteractable = false;
    std::string lockedSeries;  // the locked label's parameter
    int32_t rebuilds = 0;      // SetRace calls
    int32_t refreshes = 0;     // tier contents shown (a tab selected anew or forced)
    int32_t starts = 0;        // races asked of matchmaking
    std::optional<bool> lastSearchFound;
    int32_t tracksLoaded = 0;
};

class UIFeatureRaceDetailsPanel : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIFeatureRaceDetailsPanel";

    struct TabButton {
        kiln::GameObject* Container = nullptr;
        QuarnText* Text = nullptr;
        QuarnAnimatedUI* Animations = nullptr;
        kiln::Button* Button = nullptr;
    };

    UIFeatureRaceDetailsPanel() = default;
    UIFeatureRaceDetailsPanel(const UIFeatureRaceDetailsPanel& other);
    ~UIFeatureRaceDetailsPanel() override;

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    kiln::CanvasGroup* m_canvasGroup = nullptr;
    QuarnText* m_trackNameLabel = nullptr;
    QuarnImage* m_countryFlagImage = nullptr;  // the track's country flag (its palette's sprite)
    QuarnText* m_countryLabel = nullptr;
    CountdownTimer* m_timeRemaining = nullptr;
    QuarnText* m_raceTitleLabel = nullptr;
    QuarnText* m_descriptionLabel = nullptr;
    QuarnText* m_characterNameLabel = nullptr;
    QuarnText* m_characterTitleLabel = nullptr;
    // The theme's three gradients (over the panel's backdrop, its lower band and the challenge
    // list's glow) and the line between the speaker and the text.
    QuarnGradient* m_mainColor = nullptr;
    QuarnGradient* m_backgroundColor = nullptr;
    QuarnGradient* m_listGlow = nullptr;
    QuarnImage* m_separatorImage = nullptr;
    UIFeatureRaceCharacterImage* m_characterImage = nullptr;
    std::vector<TabButton> m_difficultyTabs;
    UIRaceChallengesPanelv2* m_challengesPanel = nullptr;
    QuarnText* m_lapCountLabel = nullptr;
    UITrackStrongStatsDisplay* m_trackTraitsDisplay = nullptr;
    kiln::Button* m_closeButton = nullptr;
    kiln::Button* m_startRaceButton = nullptr;
    kiln::GameObject* m_lockedObject = nullptr;
    QuarnText* m_lockedInfoLabel = nullptr;
    kiln::GameObject* m_lockedOverlay = nullptr;
    kiln::GameObject* m_regularButtonText = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;

    void Setup(const std::shared_ptr<FeatureRace>& race);
    void ToggleVisible(bool visible);
    bool IsVisible() const { return m_isVisible; }
    void SelectTab(int32_t index, bool forceUpdate);
    // The theme's panel colours: its three gradients onto the gradient widgets of the same names,
    // the speaker's name, title and line colours and the separator's.
    void SetTheme(const FeatureRaceThemeEntry& theme);
    void OnClickStartRace();
    void OnClickClose() { ToggleVisible(false); }
    // The card screen's race button: matchmaking for the race and the selected tier.
    void StartRace();

    const std::shared_ptr<FeatureRace>& Race() const { return m_race; }
    const FeatureRaceDetailsShown& Shown() const { return m_shown; }

    // Raised with the race's id when its time runs out while the panel shows it.
    std::function<void(const std::string& raceId)> CountdownTimerEnded;

private:
    void SetRace(const std::shared_ptr<FeatureRace>& race);
    void SetupDifficultyTabs(const std::vector<FeatureRaceDifficultyType>& types);
    // Selects the highest tier open to the player (a race with none: its lowest, locked) and
    // applies that tier's theme.
    void SelectHighestAvailableDifficultyTab();

    bool m_isVisible = false;
    std::shared_ptr<FeatureRace> m_race;
    int32_t m_selectedDifficultyIndex = -1;
    FeatureRaceDetailsShown m_shown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A reward widget's template under `parent` at `anchors`: the reward's compact tile (a content
// part per reward kind, the label, the quantity) and the info button.
UIFeatureRaceRewardItem& BuildFeatureRaceRewardItem(kiln::GameObject& parent, kiln::Rect anchors);
// A race challenge list's template under `parent` at `anchors`: its difficulty and count labels and
// the row template (description, reward widget, progress over goal, fill).
UIRaceChallengesPanelv2& BuildFeatureRaceChallengesList(kiln::GameObject& parent, kiln::Rect anchors);
// The panel's template under `parent` (the world screen's canvas), hidden.
UIFeatureRaceDetailsPanel& BuildFeatureRaceDetailsPanel(kiln::GameObject& parent);
// The track layouts the started races load (the design data folder, ending in "/"); none: the
// race's track is loaded without a layout.
void SetFeatureRaceTrackLayouts(std::string designFolder);

// What a caller of StartFeatureRaceMatch is told: the search going out, its answer, the track in.
struct FeatureRaceStartHooks {
    std::function<void()> searching;
    std::function<void(bool found)> searchAnswered;
    std::function<void()> trackLoaded;
};
// Starts a feature race at a tier as the details panel's race button does, and the race debug
// tools do for the designers' debug races: the loading popup up; matchmaking in Local mode for a
// debug race (the local race host plays it) and Remote otherwise; once found, the race is the
// data manager's previously played one, its track is loaded, the player is ready for qualifying
// and the qualifying screen opens. A failed search is logged and shows the matchmaking-failed popup.
void StartFeatureRaceMatch(const std::shared_ptr<FeatureRace>& race, FeatureRaceDifficultyType type, FeatureRaceStartHooks hooks = {});

}  // namespace pitlune
