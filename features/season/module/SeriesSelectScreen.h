#pragma once
// The series select screen ("SeriesScreen") as the program shows it, over the game's series list
// and the save: one panel per listed series in a horizontal scroller, in career order, each with
// its number, entry fee, prize, flags and flag progress, locked above the highest series the
// player may race. Showing it snaps to the highest series reached; when a new series has been
// reached since the last visit it snaps to the start, scrolls to the new series, and after one
// second of real time routes the unlock (the panel unlocks), then after 1.5 s of game time marks
// the series seen in the save. Choosing an unlocked series checks, in order, that matchmaking
// may start, that a crate slot is free (else the crate-slots-full notice, whose yes continues)
// and that the entry fee is affordable (else the coins mini store), then selects the series and
// opens matchmaking with a duel search. The scroller's cells are `SeriesItemEnsemble`s over the
// screen's cell records (SeriesSelectCells.h), each showing a series panel or the announced
// series' panel; the panels' cars stay at the screen's centre while the panels scroll.
//
//     UseSeriesSelectScreen();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen);

#include "base/DateTime.h"
#include "engine/Math.h"
#include "features/season/module/SeriesSelectCells.h"
#include "features/season/ui/GrandSlamPanel.h"
#include "features/season/ui/SeriesSelectFlow.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/AnimatorInfo.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/scroll/QZScrollRect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class Canvas;
class Material;
class Slider;
class GameObject;
class RectTransform;
}  // namespace kiln
namespace QZSimulation { class ClientTrackData; }

namespace pitlune {

class CountdownTimer;
class ISeriesList;
class LiverySettings;
struct LiveryColourSettingsData;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;
class QuarnTextPro;
class ScreenEventCollector;
class UITracker;
struct CGSTopPlayerData;
class Series;
class SeriesList;
class UISeriesSelectScreen;
class UIUpcomingSeriesItem;

// The series list the program ships (data/client/series_list.json), as the game's designers'
// asset: the game wakes with a copy of it and content sets the values in force. None (logged by
// the caller) when the file cannot be read.
std::shared_ptr<const ISeriesList> ReadProgramSeriesList(const std::string& path, std::string& error);

// The game's series list, none when the game has none.
SeriesList* GameSeriesList();

// What a series panel shows, for the program's tests.
struct SeriesPanelShown {
    int32_t series = -1;  // full-list index
    bool interactable = false;
    std::string number, entryFee, prize, winFlags, loseFlags, flagProgress, flagRequirement;
    std::string trackCount;
    std::string difficulty;  // the localised series title
    bool recommendedTeamScoreShown = false;
    std::string recommendedTeamScore;  // "{min} - {max}"
    bool reputationShown = false;
    std::string reputation;
    bool pitPassBanner = false, sprintBanner = false;
    std::string bannerWin, bannerLoss;  // the pit pass banner's trophies
    int32_t unlockTriggers = 0;  // "SeriesUnlock" fired on its unlock animator
    bool onboardingTag = false;     // the track-profile onboarding's tag shown
    int32_t onboardingOpened = 0;   // the track-profile onboarding opened by the panel's set-up
    float flagsProgress = 0.0f;     // the flags bar: flags won in the series over its maximum
    // The series' look: its image (the sprite's name; empty: none shown), the number's colour
    // and the two tinted parts' colours (none: the layout's own).
    std::string seriesImage;
    std::optional<kiln::Color> numberColour, tint, secondaryTint;
    // The car picture: the livery design shown (its id; empty: none applied) and whether the
    // picture is tinted through the panel's material (false: the design's icon alone).
    std::string carLivery;
    bool carTinted = false;
};

// A series panel's car livery: the series' design and the colours it sets, by channel
// (primary, secondary, tertiary; none: the design's own paint there).
struct SeriesCarLivery {
    std::shared_ptr<LiverySettings> decals;
    std::array<std::optional<uint32_t>, 3> uiColours;  // 0xRRGGBBAA
};

// What the announced series' panel shows, for the program's tests.
struct UpcomingSeriesShown {
    int32_t index = -1;
    GrandSlamPanel::View view;
    std::optional<base::DateTime> countdownTarget;  // the running countdown's target
    int32_t refreshes = 0;
    int32_t fetches = 0;  // remote configuration fetches asked for by the results poll
    bool polling = false;
    std::string qualification;  // "waiting", "qualified" or "not qualified" while the status shows
    std::vector<std::string> requirementProgress;  // rows 0 to 4: "{count}/{required}" (row 4 empty)
    std::vector<bool> requirementMet;
    std::vector<std::string> leaderboard;  // the final top players' names, in order
    int32_t websiteOpened = 0;             // OpenWebsite calls that opened an address
};

// The unlock's follow-ups, for the program's tests.
struct SeriesUnlockFollowUps {
    int32_t ratingArmed = 0;               // the rate-the-game popup armed with NewSeriesUnlock and tried
    std::vector<std::string> offerPopups;  // NewSpecialOfferPopup opened with these offers
    int32_t tutorialTriggers = 0;          // OnSeriesItemUnlock routed
    int32_t progressReports = 0;           // the data platform's series update
    int32_t onboardingPopups = 0;          // the track-profile onboarding opened after the seen mark
    int32_t strongStatsChanged = 0;        // TrackStrongStatsDisplayStateChanged routed at its close
};

// What the screen did, for the program's tests.
struct SeriesSelectShown {
    std::vector<SeriesItemData> cells;
    bool gameMode = false;               // the screen animator's "GameMode"
    std::optional<int32_t> snappedItem;  // the item the showing snapped to, a frame after it
    std::vector<int32_t> scrolledToItems;  // animated scrolls, in order
    std::vector<int32_t> unlocksRouted;    // SeriesUnlocked routed with these series
    int32_t seenMarked = 0;                // the save's new series marked seen
    int32_t tooQuick = 0, crateSlotsFullNotices = 0, miniStores = 0, matchmakings = 0;
    int32_t lastSelectedSeries = -1;
    int32_t loadoutSlotResets = 0;  // the active loadout switched to slot 0 on showing
    SeriesUnlockFollowUps followUps;
    bool displayingTrackProfileFtue = false;  // the back button held while the onboarding shows
    int32_t backIgnored = 0;                  // back presses dropped while it showed
    bool focusingOnSeries2 = false;           // the first run's step that points at the second series runs
};

// The flat colours of the screen's template, which captures read back.
struct SeriesSelectColours {
    static constexpr kiln::Color Backdrop{0.10f, 0.12f, 0.20f, 1.0f};
    static constexpr kiln::Color Panel{0.85f, 0.55f, 0.15f, 1.0f};
    static constexpr kiln::Color Announced{0.35f, 0.35f, 0.45f, 1.0f};
    static constexpr kiln::Color Button{1.0f, 1.0f, 1.0f, 1.0f};
};

// One requirement row of the grand slam's qualifying: its text and progress ("3/5", empty for
// the top-division row), the tick shown only when met, and both texts and the checkbox in the
// completed colour when met, else the incomplete colour.
class UIChampionsGrandSlamRequirementItem : public kiln::Component {
public:
    UIChampionsGrandSlamRequirementItem() = default;
    UIChampionsGrandSlamRequirementItem(const UIChampionsGrandSlamRequirementItem& other) = default;

    // Editor values.
    QuarnText* _requirementText = nullptr;
    QuarnText* _progressText = nullptr;
    kiln::GameObject* _progressTick = nullptr;
    QuarnImage* _progressCheckbox = nullptr;
    kiln::Color _completedColor{0.3f, 0.85f, 0.4f, 1.0f};
    kiln::Color _incompleteColor = kiln::Color::White();

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Setup(const std::string& requirementText, const std::string& progressText, bool isRequirementMet);
    bool IsMet() const { return m_met; }

private:
    bool m_met = false;
};

// One row of the grand slam's final top players: the rank within the shown list (banned players
// left out leave no gap), the name, the score ("#.#" shortened, no K). The player's own row is
// highlighted and shows the player's own name, golden while the player holds the current premium
// pit pass; another player's name is golden when their premium pass is the current pit pass.
class UIChampionsGrandSlamLeaderboardItem : public QZScrollRectItem {
public:
    UIChampionsGrandSlamLeaderboardItem() = default;
    UIChampionsGrandSlamLeaderboardItem(const UIChampionsGrandSlamLeaderboardItem& other) = default;

    // Editor values.
    UIUpcomingSeriesItem* m_upcomingSeriesItem = nullptr;
    QuarnText* m_rank = nullptr;
    QuarnText* m_playerName = nullptr;
    QuarnText* m_points = nullptr;
    kiln::GameObject* m_backgroundImage = nullptr;  // the highlight of the player's own row

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // False, changing nothing, without an entry at the index.
    bool SetIndex(int index) override;

    bool IsPlayer() const { return m_isPlayer; }
    bool IsGolden() const { return m_golden; }

    static constexpr kiln::Color k_goldenColour{0.95f, 0.78f, 0.25f, 1.0f};

private:
    bool m_isPlayer = false;
    bool m_golden = false;
};

// The two rows' templates under `parent` at `anchors` (row: the row's number in its list).
UIChampionsGrandSlamRequirementItem& BuildChampionsGrandSlamRequirementItem(kiln::GameObject& parent, int32_t row, kiln::Rect anchors);
UIChampionsGrandSlamLeaderboardItem& BuildChampionsGrandSlamLeaderboardItem(kiln::GameObject& parent, int32_t row, kiln::Rect anchors);

// The panel of an announced series: the champions grand slam through its states (coming soon,
// qualifying with the player's requirements, qualifying complete and active with the player's
// qualification, completed with the final top players or a wait for them). Each state boundary
// refreshes it through its countdowns (coming soon: a check every second of real time); while
// the results are not set it asks for the remote configuration every polling interval of real
// time, and a fetch that brings them refreshes it. Disabled, or the series screen left, it stops.
class UIUpcomingSeriesItem : public kiln::Component, public ISeriesPanel {
public:
    UIUpcomingSeriesItem();
    UIUpcomingSeriesItem(const UIUpcomingSeriesItem& other);
    ~UIUpcomingSeriesItem() override;

    // Editor values.
    kiln::GameObject* m_mainStatesContainer = nullptr;
    kiln::GameObject* m_comingSoonStateRoot = nullptr;
    kiln::GameObject* m_qualifyingStateRoot = nullptr;
    kiln::GameObject* m_qualifyingCompleteStateRoot = nullptr;
    kiln::GameObject* m_activeStateRoot = nullptr;
    kiln::GameObject* m_completeStateRoot = nullptr;
    kiln::GameObject* m_comingSoonButtonRoot = nullptr;
    kiln::GameObject* m_qualifyingButtonRoot = nullptr;
    kiln::GameObject* m_qualifyingCompleteButtonRoot = nullptr;
    kiln::GameObject* m_activeButtonRoot = nullptr;
    kiln::GameObject* m_completeButtonRoot = nullptr;
    kiln::GameObject* m_eventLeaderboardRoot = nullptr;
    kiln::GameObject* m_waitingForResultsRoot = nullptr;
    // On child objects, which a closing screen may destroy before this item: held by references
    // that know whether the timer still lives.
    kiln::Ref<CountdownTimer> m_qualifyingEndsTimer;
    kiln::Ref<CountdownTimer> m_eventBeginsTimer;
    kiln::Ref<CountdownTimer> m_eventEndsTimer;
    kiln::GameObject* m_qualifyingStatusRoot = nullptr;
    kiln::GameObject* m_waitingForQualificationResultText = nullptr;
    kiln::GameObject* m_qualifiedText = nullptr;
    kiln::GameObject* m_didNotQualifyText = nullptr;
    std::vector<UIChampionsGrandSlamRequirementItem*> m_requirements;   // five rows
    // The final top players' list: one UIChampionsGrandSlamLeaderboardItem spawned per player.
    QZScrollRect* m_leaderboardScrollRect = nullptr;
    std::vector<kiln::Button*> m_websiteButtons;    // each calls OpenWebsite
    QuarnAnimatedUI* m_animator = nullptr;  // the panel's transitions
    UITracker* m_uiTracker = nullptr;       // optional; shown within the scroller's rect

    QuarnAnimatedUI* Animator() const override { return m_animator; }
    kiln::GameObject* Car() const override { return nullptr; }
    UITracker* UiTracker() const override { return m_uiTracker; }

    void OnDisable() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void Awake() override;
    bool SetIndex(int32_t index);
    void Refresh();
    // The grand slam's website in the system browser (nothing without an address).
    void OpenWebsite();
    // Every task, the poll, the remote configuration callback and the subscription end.
    void Stop();

    const UpcomingSeriesShown& Shown() const { return m_shown; }
    // The final top players the leaderboard rows show, in rank order, without the banned players
    // when the grand slam hides them (filled with the leaderboard).
    const std::vector<CGSTopPlayerData>& SortedTopPlayerData() const;
    void SetSortedTopPlayerData(std::vector<CGSTopPlayerData> players);
    // The final top players in order, the banned ones left out when hidden: one row spawned per
    // player and the list snapped to its top.
    void ShowTopPlayers(const std::vector<CGSTopPlayerData>& topPlayers, bool hideBannedPlayers);
    // The leaderboard's rows as spawned, in rank order (only the shown ones).
    std::vector<UIChampionsGrandSlamLeaderboardItem*> LeaderboardItems() const;

private:
    void ShowView();
    void FillRequirements();
    void FillLeaderboard();

    GrandSlamPanel m_panel;
    std::unique_ptr<RouterSubscription> m_transitionInSubscription;
    int m_remoteConfigCallback = -1;
    UpcomingSeriesShown m_shown;
    std::shared_ptr<std::vector<CGSTopPlayerData>> m_sortedTopPlayerData;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One track card of a series panel's preview: country, grand prix name (the coming-soon text for
// an announced track), laps, temperature range, chance of rain and the track's two strong stats.
struct TrackPreviewCardShown {
    std::string trackId, countryName, trackName, laps, temperature, rainChance, strongStatA, strongStatB;
    std::string flagSprite, trackSprite;  // the palette's sprite names for the flag and the track map
    bool comingSoon = false;
    bool isPreview = false;  // the card's "isPreview" animator bool
    bool strongStatsVisible = false;
};

// A track's two strong stats (name and stat icon each), on the preview's cards and wherever a
// track is shown. A stat text that names no car stat leaves that half as it was.
class UITrackStrongStatsDisplay : public kiln::Component {
public:
    // Editor values.
    QuarnText* m_strongStatA = nullptr;
    QuarnImage* m_strongStatIconA = nullptr;
    QuarnText* m_strongStatB = nullptr;
    QuarnImage* m_strongStatIconB = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetUp(const QZSimulation::ClientTrackData& trackData);
    // The stats shown, by name; empty until one was set.
    const std::string& StatA() const { return m_statA; }
    const std::string& StatB() const { return m_statB; }

private:
    std::string m_statA, m_statB;
};

// One flag of the preview's row (one per track of the series): the track's country flag, its
// "IsFlagActive" bool on while it marks the track shown or coming in.
class UITrackCountryFlag : public kiln::Component {
public:
    // The flag's animator state, made once per process.
    static const StateWithAnimator& s_isFlagActive();

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    QuarnImage* m_flag = nullptr;
    QuarnText* m_countryCode = nullptr;  // the template's stand-in for the flag picture

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The palette's flag sprite name and the country's code (the stand-in's text).
    void SetFlag(const std::string& flagSprite, const std::string& countryCode);
    void SetSelected(bool isSelected);
    const std::string& Flag() const { return m_flagSprite; }
    bool IsSelected() const { return m_selected; }

private:
    std::string m_flagSprite;
    bool m_selected = false;
};

// The card's animator bool "isPreview" is on for a track announced as coming soon; it is written
// only when it changes. Every part but the country name, track name and laps texts and the strong
// stats display may be absent.
class UISeriesItemTrackPreviewElement : public kiln::Component {
public:
    static constexpr const char* k_previewAnimatorFlagName = "isPreview";

    // Editor values.
    QuarnText* m_countryName = nullptr;
    QuarnImage* m_countryFlag = nullptr;
    QuarnText* m_trackName = nullptr;
    QuarnImage* m_track = nullptr;  // the track map
    QuarnAnimatedUI* m_animator = nullptr;
    QuarnText* m_numberOfLaps = nullptr;
    QuarnText* m_temperature = nullptr;
    QuarnText* m_rainChance = nullptr;
    UITrackStrongStatsDisplay* m_strongStatsDisplay = nullptr;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetTrackData(const std::string& trackId, bool comingSoon, bool isPreviewTrack);
    void ClearTrackData();
    void UpdateTrackStrongStatsDisplayState(int32_t seriesIndex);
    const TrackPreviewCardShown& Shown() const { return m_shown; }

private:
    void SetPreview(bool isPreview);

    TrackPreviewCardShown m_shown;
};

// The series panel's track preview: it cycles through the series' tracks while its panel is the
// focused one, a flag per track marking the one coming in.
class UISeriesItemTrackPreview : public kiln::Component {
public:
    // A track of the preview and whether it is announced as coming soon.
    struct PreviewTrack {
        std::string trackId;
        bool isComingSoon = false;
    };

    // The preview's animator states, made once per process: the trigger "NextTrack" and the bool
    // "CanAnimate".
    static const StateWithAnimator& s_nextTrackAnimation();
    static const StateWithAnimator& s_canAnimate();

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    std::vector<UITrackCountryFlag*> m_countryFlags;
    UISeriesItemTrackPreviewElement* m_trackPreviewElement = nullptr;
    UISeriesItemTrackPreviewElement* m_transitioningTrackPreviewElement = nullptr;
    // The template's stand-in for the designers' cycling clip: seconds of game time per track.
    float m_cycleSeconds = 3.0f;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Update() override;

    void Setup(int32_t seriesIndex);
    // The preview over these tracks of the series at seriesIndex, from the first: each flag shows
    // its track's country (flags past the tracks hidden), flag 0 selected, both cards refreshed.
    void ShowTracks(int32_t seriesIndex, std::vector<PreviewTrack> tracks);
    void Refresh();
    void SetCanAnimate(bool canAnimate);
    void SelectTrack(int32_t index);
    void NextTrackTransitionStarted();
    void NextTrackTransitionFinished();
    void UpdateTrackStrongStatsDisplayStates();

    bool CanAnimate() const { return m_canAnimate; }
    int32_t CurrentTrackIndex() const { return m_currentTrackIndex; }
    int32_t NextTrackIndex() const { return m_nextTrackIndex; }
    int32_t SelectedFlag() const { return m_selectedFlag; }
    size_t TrackCount() const { return m_fullTrackList.size(); }

private:
    // Deselects every flag and selects the one at index (none for -1).
    void SelectFlag(int32_t index);

    std::vector<PreviewTrack> m_fullTrackList;
    // The track shown and the one coming in (the track after it, wrapping; itself with one track).
    int32_t m_currentTrackIndex = 0;
    int32_t m_nextTrackIndex = 0;
    int32_t m_seriesIndex = -1;
    int32_t m_selectedFlag = -1;
    bool m_canAnimate = false;
    float m_cycleClock = 0.0f;
};

// The templates of the strong stats display and of one country flag under `parent` at `anchors`.
UITrackStrongStatsDisplay& BuildTrackStrongStatsDisplay(kiln::GameObject& parent, kiln::Rect anchors);
UITrackCountryFlag& BuildTrackCountryFlag(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);
// A series panel's track preview under `seriesRoot`: its two cards and a row of eight flags.
UISeriesItemTrackPreview& BuildSeriesTrackPreview(kiln::GameObject& seriesRoot);

// A series panel: its number, title, prize, entry fee, flags and flag progress, the recommended
// team score and reputation with their flags, the pit pass and sprint banners, the track preview,
// locked above the highest series the player may race. Its button chooses the series through
// the screen's event collector the cell gives it.
class UISeriesItem : public QZScrollRectItem, public ISeriesPanel {
public:
    UISeriesItem() = default;
    UISeriesItem(const UISeriesItem& other);
    ~UISeriesItem() override;

    // Editor values.
    UITracker* m_uiTracker = nullptr;  // optional; shown within the scroller's rect
    kiln::Button* m_button = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;  // the panel's transitions
    QuarnAnimatedUI* m_anim = nullptr;      // the unlock
    kiln::GameObject* m_car = nullptr;
    // The car's picture (under m_car); a panel without one shows no livery.
    QuarnImage* m_carImage = nullptr;
    QuarnText* m_seriesNumber = nullptr;
    // The number's colour: the series' colour this far towards its second colour.
    float m_seriesNumberColourBlendValue = 0.3f;
    QuarnText* m_seriesDifficulty = nullptr;
    // The series' large image (hidden without one) and the parts tinted with its two colours.
    QuarnImage* m_seriesImage = nullptr;
    QuarnImage* m_tintWithSeriesColour = nullptr;
    QuarnImage* m_tintWithSeriesSecondaryColour = nullptr;
    // The flags won in the series out of its maximum.
    kiln::Slider* m_flagsProgress = nullptr;
    QuarnText* m_entryFee = nullptr;
    QuarnText* m_prizeLabel = nullptr;
    QuarnText* m_winFlagsLabel = nullptr;
    QuarnText* m_loseFlagsLabel = nullptr;
    QuarnTextPro* m_maxFlags = nullptr;  // "<b>{won}</b>/{maximum}": a rich-text label
    QuarnText* m_flagRequirementLabel = nullptr;
    QuarnText* m_trackCountLabel = nullptr;
    kiln::GameObject* m_recommendedTeamScoreRoot = nullptr;
    QuarnText* m_recommendedTeamScoreLabel = nullptr;
    QuarnText* m_prizeReputationLabel = nullptr;
    QuarnAnimatedUI* m_bannerAnimator = nullptr;  // "PitPass" and "SprintRace"
    QuarnText* m_winTrophiesLabel = nullptr;
    QuarnText* m_loseTrophiesLabel = nullptr;
    UISeriesItemTrackPreview* m_trackPreview = nullptr;
    // Tagged "TrackStrongStats": the track-profile onboarding's highlight finds the shown card's
    // strong stats by it while it is shown.
    kiln::GameObject* m_trackProfilesOnboardingFTUETag = nullptr;

    QuarnAnimatedUI* Animator() const override { return m_animator; }
    kiln::GameObject* Car() const override { return m_car; }
    UITracker* UiTracker() const override { return m_uiTracker; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Fills the panel for a full-list series index; false, doing nothing more, without the game's
    // series list, the save or that series.
    bool SetIndex(int index) override;
    // Where the button's choice goes (the screen's event collector); none drops it.
    void SetButtonParentScreen(ScreenEventCollector* collector) { m_parentScreen = collector; }

    const SeriesPanelShown& Shown() const { return m_shown; }
    void ShowOnboardingTag(bool shown);

private:
    void SetBanners(int32_t highest, bool pitPassAgainstHighest);
    // The image and colours of the series; parts the series gives no colour for take the
    // layout's colours again (a panel is filled for one series after another).
    void ShowLook(const Series& series);
    // The series' livery on the panel's car, from the game's liveries database (none: nothing
    // applied), then the picture.
    void ApplyCarLivery(const Series& series);
    void RefreshPlayerCar(const SeriesCarLivery& livery);
    void OnSeriesUnlocked(int32_t series);
    void SetText(QuarnText* label, std::string text, std::string& shown);
    void SetText(QuarnTextPro* label, std::string text, std::string& shown);

    ScreenEventCollector* m_parentScreen = nullptr;
    std::unique_ptr<RouterSubscription> m_unlockSubscription;
    SeriesPanelShown m_shown;
    // The layout's colours of the number and the tinted parts, read at the first fill.
    struct LayoutColours {
        kiln::Color number, tint, secondaryTint;
    };
    std::optional<LayoutColours> m_layoutColours;
    SeriesCarLivery m_carLivery;
    // The panel's own copy of the car image's material (every panel starts from the template's:
    // tinting that one would tint them all).
    bool m_initialisedMaterial = false;
    std::shared_ptr<kiln::Material> m_spriteMaterial;
};

class UISeriesSelectScreen : public QuarnScreenBase, public ISeriesItemDataSource {
public:
    static constexpr const char* k_logSectionName = "UISeriesSelectScreen";
    // The screen's frame hooks run after the other components': the scroll view moves its content
    // in its late update, and the cars are centred once it has.
    static constexpr int kExecutionOrder = 100;

    UISeriesSelectScreen();
    UISeriesSelectScreen(const UISeriesSelectScreen& other);
    ~UISeriesSelectScreen() override;

    // Editor values.
    ScreenEventCollector* m_screenEventCollector = nullptr;  // the series panels' buttons go through it
    QZScrollRect* m_scrollRect = nullptr;
    kiln::RectTransform* m_scrollerRectTransform = nullptr;  // the panels' trackers show within it
    QuarnAnimatedUI* m_parallaxAnimator = nullptr;
    kiln::GameObject* m_parallaxObject = nullptr;
    kiln::Button* m_backButton = nullptr;
    kiln::Button* m_homeButton = nullptr;
    // The designers' announced series, placed after the last series while the grand slam is on.
    std::vector<UpcomingSeries> m_comingSoonSeries;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnHasTransitionedOut() override;
    void OnBackButton() override;
    void Update() override;
    void LateUpdate() override;

    // A series panel's button (through the event collector): the series' gates.
    void Select(int index, kiln::GameObject* source) override;
    // The gates in order, then matchmaking.
    void Select(int32_t series);
    void GoHome();
    const SeriesItemData* GetSeriesItemData(int32_t index) const override;
    // The spawned cells that show, in item order, and the series panels among them.
    std::vector<SeriesItemEnsemble*> Ensembles() const;
    std::vector<UISeriesItem*> Panels() const;
    // What the showing gathered from the panels.
    const std::vector<kiln::Ref<QuarnAnimatedUI>>& PanelAnimators() const { return m_panelAnimators; }
    const std::vector<kiln::Ref<kiln::GameObject>>& PanelCars() const { return m_panelCars; }

    const SeriesSelectShown& Shown() const { return m_shown; }

private:
    void GatherPanels();
    void TriggerPanels(const char* trigger);
    void CentreCars();
    void CheckFee(int32_t series);
    void SetGameMode(bool value);
    void StartUnlock(int32_t newSeries);
    void RunUnlockFollowUps();
    void EndUnlock();
    void ReportSeriesProgress();
    void FocusTrackPreviews();
    void HoldBackDuringOnboarding();
    // The first run's step that points at the second series: the scroller moves to it, and back
    // to the first once the step has moved on (the first-run flow advanced).
    void FocusOnSeries2();
    void FollowFocusOnSeries2();

    std::vector<SeriesItemData> m_itemsToSpawn;
    std::vector<kiln::Ref<QuarnAnimatedUI>> m_panelAnimators;
    std::vector<kiln::Ref<kiln::GameObject>> m_panelCars;
    kiln::Ref<kiln::Canvas> m_rootCanvas;  // the cars stand at its x
    SeriesUnlockSequence m_unlock;
    int32_t m_snapFramesLeft = -1;
    int32_t m_snapTarget = 0;
    bool m_unlockAfterSnap = false;
    bool m_focusAfterSnap = false;
    // The first-run step the focus on the second series came with (its identity only).
    const void* m_focusStep = nullptr;
    bool m_isDisplayingTrackProfileFTUE = false;
    int32_t m_unlockedSeries = -1;
    // The follow-ups wait this long (game time) after the onboarding closes; below 0 none waits.
    float m_followUpsIn = -1.0f;
    std::optional<kiln::Vector2> m_lastScrollPosition;
    SeriesSelectShown m_shown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Installs the screen's template in the program's scene.
void UseSeriesSelectScreen();

// The remote configuration's "RecommendedTeamScoreSettings" object replaces the series panels'
// recommended team score table (a malformed object is logged and the table in force stays).
void UseRecommendedTeamScoreRemoteSettings();

}  // namespace pitlune
