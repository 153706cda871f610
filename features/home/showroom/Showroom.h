#pragma once
// The 3D scene behind the main screens, as stages: the player's car on the home screen's camera
// timeline, the liveries and livery preview stages, crate opening, the maximum-asset trade, the
// race weekend results podium, the race results stage (winner's and loser's car), the spinner
// and the season refresh. Exactly one stage is active at a time (`State()`). The showroom follows
// the screens' entrances by itself (`OnWillTransitionIn`, `OnHasTransitionedIn`, which the screen
// base routes) and is driven directly by the screens and popups that own a stage.
//
// This class decides what is shown, which camera and which animations run; the scene content
// itself (objects, cameras, animators, the camera timeline, particles, trails) sits behind
// `IShowroomScene`, which the engine's scene component implements and tests record.

#include "ui/core/UIEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune {

enum class ShowroomState : int32_t {
    Home = 0,
    Cards = 1,  // never entered
    Liveries = 2,
    CrateOpen = 3,
    Results = 4,
    RaceResults = 5,
    Spinner = 6,
    TradeMaxAssets = 7,
    SeasonRefresh = 8,
    LiveryPreview = 9,
    Other = 10,
};

// Scene objects shown and hidden by the stages.
enum class ShowroomObject : int32_t {
    HomeBackground,
    LiveriesBackground,
    CrateOpenGroup,
    TradeGroup,
    ResultsGroup,
    RaceResultsGroup,
    SpinnerGroup,
    LiveryPreviewGroup,
    SeasonRefreshBackground,
    HomeCameras,
    LiveriesCameras,
    CrateOpenCameras,
    TradeCameras,
    ResultsCameras,
    RaceResultsCameras,
    LiveryPreviewCameras,
    SpinnerCameras,
    HomeLensEffects,
    FadeToBlack,
    Car,
    FreeCrate,
    StandardCrate,
    FestiveCrateRenderers,
    ResultsWorldSpaceText,
    RaceResultsLoserGroup,
    Count
};

// Animation controllers the stages enable and drive.
enum class ShowroomAnimator : int32_t {
    CrateOpen,
    CrateOpenGrid,
    Trade,
    TradeGrid,
    Results,
    ResultsGrid,
    RaceResults,
    RaceResultsBackground,
    SpinnerBackground,
    SpinnerRing,
    SpinnerCar,
    SpinnerCameras,
    SeasonRefresh,
    Count
};

// The stages' virtual cameras whose lens follows tall screens.
enum class ShowroomLens : int32_t { CrateOpen, Trade };

// Whose livery material a race results car wears.
enum class ShowroomLivery : int32_t { None, Player, Rival };

class IShowroomScene {
public:
    virtual ~IShowroomScene() = default;
    // The showroom's root object.
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetShown(ShowroomObject object, bool shown) = 0;
    virtual bool IsShown(ShowroomObject object) const = 0;

    virtual void SetAnimatorEnabled(ShowroomAnimator animator, bool enabled) = 0;
    // Active in the hierarchy and enabled.
    virtual bool IsAnimatorPlaying(ShowroomAnimator animator) const = 0;
    virtual void SetTrigger(ShowroomAnimator animator, std::string_view name) = 0;
    virtual void ResetTrigger(ShowroomAnimator animator, std::string_view name) = 0;
    virtual void SetInt(ShowroomAnimator animator, std::string_view name, int32_t value) = 0;
    virtual void SetFloat(ShowroomAnimator animator, std::string_view name, float value) = 0;
    virtual void SetBool(ShowroomAnimator animator, std::string_view name, bool value) = 0;
    virtual void UpdateAnimator(ShowroomAnimator animator, float deltaSeconds) = 0;
    // The twelve spinner segments' animations.
    virtual void SetSegmentTrigger(int32_t segment, std::string_view name) = 0;

    // The home stage's camera timeline.
    virtual double TimelineInitialTime() const = 0;
    virtual double TimelineTime() const = 0;
    virtual void SetTimelineTime(double time) = 0;
    virtual void PlayTimeline() = 0;

    // The showroom camera's size in pixels and a stage camera's vertical field of view.
    virtual int32_t CameraPixelWidth() const = 0;
    virtual int32_t CameraPixelHeight() const = 0;
    virtual void SetLensFieldOfView(ShowroomLens lens, float degrees) = 0;

    // Renders the car into the car picture's texture.
    virtual void RenderCarToTexture() = 0;
    // The crate models' material (the free list for free and race crates, else the standard
    // list); the race weekend decorations matching a crate type.
    virtual void SetCrateMaterial(bool freeList, const std::string& material) = 0;
    virtual void ShowRaceWeekendDecorations(int32_t crateType) = 0;
    virtual void SetResultsPositionTexts(const std::string& text) = 0;
    virtual void SetConfettiTheme(const std::string& gpThemeName) = 0;
    // The race results cars: their materials and floating decals (None clears the material).
    virtual void SetRaceResultsCars(ShowroomLivery winner, ShowroomLivery loser) = 0;
    virtual void SetSpinnerCarMaterial(const std::optional<std::string>& material) = 0;
    // Every ring transform's local rotation about the vertical axis.
    virtual void SetRingRotation(float yDegrees) = 0;
    virtual void SetTyreSmoke(bool playing) = 0;
    virtual void SetSkidmarks(bool emit, bool clear) = 0;
    // The player livery's change listeners (screenshot and floating decals).
    virtual void ListenToLivery(bool listen) = 0;
};

class Showroom {
public:
    static constexpr int32_t k_spinnerSegments = 12;
    static constexpr float k_spinnerRotationsPerAnimation = 3.0f;
    static constexpr float k_tallScreenRatio = 1.778f;
    static constexpr float k_tallScreenFovPerRatio = 29.556f;

    // The crate types the crate stage tells apart (the crate manager's values).
    static constexpr int32_t k_crateFree = 0;
    static constexpr int32_t k_crateRace = 5;
    static constexpr int32_t k_crateFestive = 30;

    // The race weekend round types.
    enum class Round : int32_t {
        None = -1,
        QualifyingRound1 = 0,
        QualifyingRound2 = 1,
        QualifyingRound3 = 2,
        OpeningRound = 3,
        AllOutRound = 4,
    };

    struct CrateVisual {
        int32_t crateType = k_crateFree;
        // The crates palette's material for the crate, none when it has no entry.
        std::optional<std::string> material;
    };

    struct Services {
        // The screen manager's current screen, none without a manager or a screen.
        std::function<std::optional<ScreenNames>()> currentScreen;
        // The client race's result: true when the player won, false otherwise (a draw too),
        // none without a race.
        std::function<std::optional<bool>()> playerWonRace;
        std::function<bool()> firstRunInProgress;
        std::function<int32_t()> qualityLevel;
        // The game cameras' post-processing refresh (nothing when they do not exist).
        std::function<void()> refreshCameraVolumes;
        // The spinner state's prize display for the player's highest series.
        std::function<void(bool isGoldSpin)> showSpinnerPrizes;
        std::function<void(std::string_view)> log;
        std::function<void(std::string_view)> logError;
    };

    Showroom(IShowroomScene& scene, Services services, bool enableLensEffects);
    Showroom(const Showroom&) = delete;
    Showroom& operator=(const Showroom&) = delete;
    ~Showroom();

    static Showroom* Instance() { return s_instance; }
    static bool HasInstance() { return s_instance != nullptr; }

    bool IsEnabled() const { return m_isEnabled; }
    void SetEnabled(bool enabled) { m_isEnabled = enabled; }
    ShowroomState State() const { return m_screenState; }
    bool PopupActive() const { return m_popupActive; }
    double HomeAnimTime() const { return m_homeScreenAnimTime; }
    int32_t SpinnerSegment() const { return m_spinnerCurrentSegment; }
    float SpinnerAnimTime() const { return m_spinnerPositionAnimTime; }

    // The screen base's entrance events, for the current screen.
    void OnWillTransitionIn();
    void OnHasTransitionedIn();
    void ToggleShowroomByScreen(ScreenNames screen, bool hasTransitioned);

    // After a scene swap.
    void SetScreenshotDirty() { m_screenshotDirty = true; }
    void TakeCarScreenshot();

    void EnableCrateOpenShowroom(const CrateVisual& crate);
    void DisableCrateOpenShowroom();
    void SetCrateOpenAnimatorTrigger(std::string_view trigger);  // "Advance", "TransitionOut", "CameraShake"
    void EnableMaxTradeInShowroom(bool enable);
    void OpenBriefcaseAnim();

    void EnableResultsShowroom(Round round, int32_t position, int32_t leaderboardEntriesCount,
                               const std::string& gpThemeName);
    void EnableResultsShowroom();
    void PlayRaceWeekendResultsAnimation();
    void DisableResultsShowroom();

    void EnableRaceResultsShowroom();
    void AdvanceRaceResultsAnimation();

    void EnableLiveriesShowroom(bool enable);
    void EnableLiveryPreviewShowroom(bool enable);
    void EnableSeasonRefreshShowroom(bool enable);
    void AdvanceSeasonRefreshAnimation();

    void EnableSpinnerShowroom(bool enable);
    void SetSpinnerGoldState(bool isGoldSpin);
    void SetSpinnerCarLiveryMaterial(const std::optional<std::string>& material);
    // Every frame while the wheel turns; position in turns (1.0 is one full turn).
    void UpdateSpinner(float spinnerPosition, bool playTyreSmoke, bool spinning, bool emitSkidmarks);
    void PlaySpinnerStartEffects(int32_t segment);
    void PlaySpinnerFinishEffects(int32_t segment);
    void ResetSpinner();

    // The segment under the pointer and the car animation's normalised time for a position.
    static int32_t SpinnerSegmentAt(float spinnerPosition);
    static float SpinnerAnimTimeAt(float spinnerPosition);
    // The stage cameras' field of view on a screen; none keeps the designer's value.
    static std::optional<float> TallScreenFieldOfView(int32_t pixelWidth, int32_t pixelHeight);

private:
    void ToggleGroups(ShowroomState state);
    void Activate();
    void Deactivate();
    void HandBackToScreens();
    void EnterHome();
    void EnterSpinner();
    void EnterResultsScreen(int32_t state);
    void ApplyTallScreenLens(ShowroomLens lens);
    void RewindHomeTimeline();
    void LeaveForScreenWithoutStage();
    void SetSpinnerRingRotation(int32_t segment);
    void Log(std::string_view line) const;

    static Showroom* s_instance;

    IShowroomScene& m_scene;
    Services m_services;
    bool m_enableLensEffects;
    bool m_isEnabled = true;
    ShowroomState m_screenState = ShowroomState::Other;
    bool m_popupActive = false;
    double m_homeScreenAnimTime = 0.0;
    bool m_screenshotDirty = true;
    int32_t m_spinnerCurrentSegment = -1;
    float m_spinnerPositionAnimTime = 0.0f;
    bool m_spinnerPlayingTyreSmoke = false;
};

}  // namespace pitlune
