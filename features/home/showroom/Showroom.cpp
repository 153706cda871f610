/*
 * Decides which showroom stage is visible and drives its animators through the scene interface.
 * Screen transitions arrive in two phases and go through ToggleShowroomByScreen, while the Enable
 * methods enter a stage directly. Both ways call ToggleGroups, which swaps the objects and records
 * the stage, and then Activate. While m_popupActive is set, screens cannot change the stage;
 * HandBackToScreens gives control back by replaying both phases for the current screen. The home
 * timeline's position is kept in m_homeScreenAnimTime, so home can resume where it stopped.
 */
#include "features/home/showroom/Showroom.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace pitlune {

Showroom* Showroom::s_instance = nullptr;

namespace {

// The object of each stage's group or background, and of its cameras.
struct StageObjects {
    ShowroomState state;
    ShowroomObject group;
    std::optional<ShowroomObject> cameras;
};

// ToggleGroups walks this table and shows only the row that matches. A state without a row, such
// as Other, therefore hides every stage.
constexpr std::array<StageObjects, 9> k_stageObjects{{
    {ShowroomState::Home, ShowroomObject::HomeBackground, ShowroomObject::HomeCameras},
    {ShowroomState::Liveries, ShowroomObject::LiveriesBackground, ShowroomObject::LiveriesCameras},
    {ShowroomState::CrateOpen, ShowroomObject::CrateOpenGroup, ShowroomObject::CrateOpenCameras},
    {ShowroomState::TradeMaxAssets, ShowroomObject::TradeGroup, ShowroomObject::TradeCameras},
    {ShowroomState::Results, ShowroomObject::ResultsGroup, ShowroomObject::ResultsCameras},
    {ShowroomState::RaceResults, ShowroomObject::RaceResultsGroup, ShowroomObject::RaceResultsCameras},
    {ShowroomState::Spinner, ShowroomObject::SpinnerGroup, ShowroomObject::SpinnerCameras},
    {ShowroomState::LiveryPreview, ShowroomObject::LiveryPreviewGroup, ShowroomObject::LiveryPreviewCameras},
    {ShowroomState::SeasonRefresh, ShowroomObject::SeasonRefreshBackground, std::nullopt},
}};

// The fractional part of a position, negative for a negative position (as the engine's
// remainder gives it); the callers clamp.
float Fraction(float value) { return std::fmod(value, 1.0f); }

}  // namespace

Showroom::Showroom(IShowroomScene& scene, Services services, bool enableLensEffects)
    : m_scene(scene), m_services(std::move(services)), m_enableLensEffects(enableLensEffects) {
    s_instance = this;
    // The first entry into home starts from the timeline's initial time unless another stage is
    // entered before it.
    m_homeScreenAnimTime = m_scene.TimelineInitialTime();
    m_scene.SetAnimatorEnabled(ShowroomAnimator::CrateOpenGrid, false);
    m_scene.SetShown(ShowroomObject::HomeLensEffects, false);
    // The showroom stays inactive until a stage is entered.
    if (m_scene.IsActive()) {
        // Calls the scene directly rather than Deactivate, so the livery listener is not touched
        // before any activation has set it.
        m_scene.SetActive(false);
    }
}

Showroom::~Showroom() {
    // If another showroom was constructed in the meantime, s_instance already points to that one
    // and must stay.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void Showroom::Log(std::string_view line) const {
    if (m_services.log) m_services.log(line);
}

// Whole turns drop out: position 2.25 has the fraction 0.25 and lands a quarter of the way through
// the segments. A negative position such as -0.25 floors below zero and is clamped to segment 0.
int32_t Showroom::SpinnerSegmentAt(float spinnerPosition) {
    const float fraction = Fraction(spinnerPosition);
    const auto segment = static_cast<int32_t>(std::floor(fraction * static_cast<float>(k_spinnerSegments)));
    return std::clamp(segment, 0, k_spinnerSegments - 1);
}

// One pass of the animation covers k_spinnerRotationsPerAnimation turns. Half that many turns
// gives 0.5, the full number wraps to 0, and negative positions clamp to 0.
float Showroom::SpinnerAnimTimeAt(float spinnerPosition) {
    return std::clamp(Fraction(spinnerPosition / k_spinnerRotationsPerAnimation), 0.0f, 1.0f);
}

// The ratio is height over width, so 1080 by 2400 gives about 2.22. Above the threshold the field
// of view grows in proportion to the ratio; at or below it the empty result tells the caller to
// leave the lens alone. A width of zero must return before the division.
std::optional<float> Showroom::TallScreenFieldOfView(int32_t pixelWidth, int32_t pixelHeight) {
    if (pixelWidth <= 0) return std::nullopt;
    const float ratio = static_cast<float>(pixelHeight) / static_cast<float>(pixelWidth);
    if (ratio > k_tallScreenRatio) return ratio * k_tallScreenFovPerRatio;
    return std::nullopt;
}

// First phase, at the start of a screen's entrance. Without a current screen neither the stage nor
// the camera volumes are touched.
void Showroom::OnWillTransitionIn() {
    const auto screen = m_services.currentScreen ? m_services.currentScreen() : std::nullopt;
    if (!screen) return;
    ToggleShowroomByScreen(*screen, false);
    if (m_services.refreshCameraVolumes) m_services.refreshCameraVolumes();
}

// Second phase, at the end of the entrance, when most stages are entered. The volumes are
// refreshed after the toggle so that they follow the stage now shown.
void Showroom::OnHasTransitionedIn() {
    const auto screen = m_services.currentScreen ? m_services.currentScreen() : std::nullopt;
    if (!screen) return;
    ToggleShowroomByScreen(*screen, true);
    if (m_services.refreshCameraVolumes) m_services.refreshCameraVolumes();
}

// Both phases are needed because screens react to different ones. With home current, a crate stage
// is replaced in the first call and the second finds home already up; a liveries stage waits
// through the first call and is replaced in the second. Callers that set m_popupActive must clear
// it before this, or both calls return at once.
void Showroom::HandBackToScreens() {
    const auto screen = m_services.currentScreen ? m_services.currentScreen() : std::nullopt;
    if (!screen) return;
    ToggleShowroomByScreen(*screen, false);
    ToggleShowroomByScreen(*screen, true);
}

void Showroom::ToggleShowroomByScreen(ScreenNames screen, bool hasTransitioned) {
    if (!m_isEnabled || m_popupActive) return;
    const ShowroomState state = m_screenState;
    switch (screen) {
        case ScreenNames::HomeScreen:
            // Entering again would set the timeline back to the saved time, so a home stage
            // already up is left running.
            if (state == ShowroomState::Home) return;
            // From the stages that hand over at the end of the entrance, the home stage waits.
            if (!hasTransitioned && (state == ShowroomState::Liveries || state == ShowroomState::Results ||
                                     state == ShowroomState::RaceResults || state == ShowroomState::Spinner)) {
                return;
            }
            EnterHome();
            return;
        case ScreenNames::RaceWinningsScreen:
        case ScreenNames::FeatureRaceWinningsScreen:
            // The state check keeps a replayed phase from restarting the results animation.
            if (hasTransitioned && state != ShowroomState::RaceResults) EnableRaceResultsShowroom();
            return;
        // These screens keep whatever stage is up, in both phases.
        case ScreenNames::LeaderboardPositionUpdatedScreen:
        case ScreenNames::WeeklyEventRoundResults:
        case ScreenNames::DebriefScreen:
        case ScreenNames::LiveryPreviewScreen:
            return;
        case ScreenNames::CarCustomisationScreen:
            if (hasTransitioned && state != ShowroomState::Liveries) {
                ToggleGroups(ShowroomState::Liveries);
                Activate();
            }
            return;
        case ScreenNames::SpinnerScreen:
            if (!hasTransitioned) {
                // Coming from a crate, the background's animator is switched on at the start of
                // the entrance; the stage itself follows at the end.
                if (state == ShowroomState::CrateOpen) m_scene.SetAnimatorEnabled(ShowroomAnimator::SpinnerBackground, true);
            } else if (state != ShowroomState::Spinner) {
                EnterSpinner();
            }
            return;
        case ScreenNames::SeasonRefreshCompleteScreen:
            if (hasTransitioned) {
                ToggleGroups(ShowroomState::SeasonRefresh);
                Activate();
            }
            return;
        case ScreenNames::RaceScreen:
            if (hasTransitioned) LeaveForScreenWithoutStage();
            // Must follow the call above, which saves the current timeline position. Rewinding
            // afterwards makes home start from the beginning after a race.
            RewindHomeTimeline();
            return;
        default:
            if (hasTransitioned) LeaveForScreenWithoutStage();
            return;
    }
}

// The scene's timeline is moved along with the saved time because ToggleGroups reads the position
// back from the scene on the next non-home stage.
void Showroom::RewindHomeTimeline() {
    m_homeScreenAnimTime = m_scene.TimelineInitialTime();
    m_scene.SetTimelineTime(m_homeScreenAnimTime);
}

// Switching to Other hides all stages and also records that none is up, so the state checks in
// ToggleShowroomByScreen let the next stage in.
void Showroom::LeaveForScreenWithoutStage() {
    m_homeScreenAnimTime = m_scene.TimelineTime();
    Deactivate();
    ToggleGroups(ShowroomState::Other);
}

// Only swaps what is shown; it does not activate the scene. Callers that want a different car or
// text setting must make it afterwards, since this call sets the car for each state.
void Showroom::ToggleGroups(ShowroomState state) {
    for (const StageObjects& stage : k_stageObjects) {
        m_scene.SetShown(stage.group, stage.state == state);
        if (stage.cameras) m_scene.SetShown(*stage.cameras, stage.state == state);
    }
    m_scene.SetAnimatorEnabled(ShowroomAnimator::CrateOpenGrid, state == ShowroomState::CrateOpen);
    m_scene.SetAnimatorEnabled(ShowroomAnimator::TradeGrid, state == ShowroomState::TradeMaxAssets);
    m_scene.SetAnimatorEnabled(ShowroomAnimator::ResultsGrid, state == ShowroomState::Results);
    m_scene.SetAnimatorEnabled(ShowroomAnimator::RaceResultsBackground, state == ShowroomState::RaceResults);

    const bool home = state == ShowroomState::Home;
    const int32_t quality = m_services.qualityLevel ? m_services.qualityLevel() : 0;
    // A missing quality callback counts as level 0, which keeps the lens effects off.
    m_scene.SetShown(ShowroomObject::HomeLensEffects, home && m_enableLensEffects && quality > 0);
    m_scene.SetShown(ShowroomObject::FadeToBlack, home);

    if (home) {
        m_scene.SetShown(ShowroomObject::Car, true);
    } else {
        m_scene.SetShown(ShowroomObject::Car, state == ShowroomState::Liveries || state == ShowroomState::SeasonRefresh);
        // Saves the home position on the way out. Home itself skips this, so EnterHome still finds
        // the time saved earlier.
        m_homeScreenAnimTime = m_scene.TimelineTime();
    }
    if (state != ShowroomState::RaceResults) {
        // Takes the liveries off both race result cars on every other stage;
        // EnableRaceResultsShowroom sets them again.
        m_scene.SetRaceResultsCars(ShowroomLivery::None, ShowroomLivery::None);
    }
    m_screenState = state;
}

void Showroom::Activate() {
    // A scene that is already active gets neither a second livery subscription nor another
    // picture, so moving between stages stays cheap.
    if (m_scene.IsActive()) return;
    m_scene.SetActive(true);
    m_scene.ListenToLivery(true);
    // Nothing clears the flag: every activation takes a picture of the car.
    if (m_screenshotDirty) TakeCarScreenshot();
}

void Showroom::Deactivate() {
    if (!m_scene.IsActive()) return;
    m_scene.SetActive(false);
    m_scene.ListenToLivery(false);
}

void Showroom::TakeCarScreenshot() {
    if (m_scene.IsShown(ShowroomObject::Car)) {
        m_scene.RenderCarToTexture();
        return;
    }
    // A hidden car is shown just for the render and hidden again, which keeps the choice
    // ToggleGroups made for the stage.
    m_scene.SetShown(ShowroomObject::Car, true);
    m_scene.RenderCarToTexture();
    m_scene.SetShown(ShowroomObject::Car, false);
}

void Showroom::EnterHome() {
    ToggleGroups(ShowroomState::Home);
    Activate();
    // The saved time is restored after activation and before playing, so home continues from where
    // it was left.
    m_scene.SetTimelineTime(m_homeScreenAnimTime);
    m_scene.PlayTimeline();
}

void Showroom::ApplyTallScreenLens(ShowroomLens lens) {
    if (const auto fov = TallScreenFieldOfView(m_scene.CameraPixelWidth(), m_scene.CameraPixelHeight())) {
        m_scene.SetLensFieldOfView(lens, *fov);
    }
}

void Showroom::EnableCrateOpenShowroom(const CrateVisual& crate) {
    // From here until DisableCrateOpenShowroom, screen transitions leave the stage alone.
    m_popupActive = true;
    ToggleGroups(ShowroomState::CrateOpen);
    ApplyTallScreenLens(ShowroomLens::CrateOpen);
    Activate();
    // Free and race crates share one model and every other type uses the standard one. The
    // material goes to whichever model is shown.
    const bool freeModel = crate.crateType == k_crateFree || crate.crateType == k_crateRace;
    m_scene.SetShown(ShowroomObject::FreeCrate, freeModel);
    m_scene.SetShown(ShowroomObject::StandardCrate, !freeModel);
    if (crate.material) m_scene.SetCrateMaterial(freeModel, *crate.material);
    m_scene.SetShown(ShowroomObject::FestiveCrateRenderers, crate.crateType == k_crateFestive);
    m_scene.ShowRaceWeekendDecorations(crate.crateType);
    // Clears triggers left over from an earlier opening, so that they cannot push the new sequence
    // on once it enters.
    m_scene.ResetTrigger(ShowroomAnimator::CrateOpen, "Advance");
    m_scene.ResetTrigger(ShowroomAnimator::CrateOpen, "TransitionOut");
    m_scene.SetTrigger(ShowroomAnimator::CrateOpen, "TransitionIn");
}

void Showroom::DisableCrateOpenShowroom() {
    // Has to come first: ToggleShowroomByScreen returns at once while the flag is set.
    m_popupActive = false;
    HandBackToScreens();
}

void Showroom::SetCrateOpenAnimatorTrigger(std::string_view trigger) {
    m_scene.SetTrigger(ShowroomAnimator::CrateOpen, trigger);
}

// Works like the crate pair in one method: the flag blocks screens while the trade stage is up and
// is cleared before control goes back.
void Showroom::EnableMaxTradeInShowroom(bool enable) {
    if (!enable) {
        m_popupActive = false;
        HandBackToScreens();
        return;
    }
    m_popupActive = true;
    ToggleGroups(ShowroomState::TradeMaxAssets);
    ApplyTallScreenLens(ShowroomLens::Trade);
    Activate();
    m_scene.ResetTrigger(ShowroomAnimator::Trade, "Advance");
    m_scene.ResetTrigger(ShowroomAnimator::Trade, "TransitionOut");
    m_scene.SetTrigger(ShowroomAnimator::Trade, "TransitionIn");
}

void Showroom::OpenBriefcaseAnim() { m_scene.SetTrigger(ShowroomAnimator::Trade, "Advance"); }

void Showroom::EnableResultsShowroom(Round round, int32_t position, int32_t leaderboardEntriesCount,
                                     const std::string& gpThemeName) {
    Log(fmt::format("EnableResultsShowroom called. Round: '{}', Position: '{}', LeaderboardEntriesCount: '{}'",
                    static_cast<int32_t>(round), position, leaderboardEntriesCount));
    // Enters the stage before filling it in, using the round's number as the animator's state.
    EnterResultsScreen(static_cast<int32_t>(round));
    if (static_cast<int32_t>(round) >= 0) {
        // Position 3 of 20 becomes "<b>3/</b>20", with the position and slash in bold. A negative
        // round leaves the texts unchanged.
        m_scene.SetResultsPositionTexts(fmt::format("<b>{}/</b>{}", position, leaderboardEntriesCount));
    }
    if (round == Round::QualifyingRound3 || round == Round::OpeningRound) {
        m_scene.SetConfettiTheme(gpThemeName);
    }
}

void Showroom::EnableResultsShowroom() {
    Log("EnableResultsShowroom called.");
    // Without a round the state is -1, and the position texts and confetti theme stay as they
    // were.
    EnterResultsScreen(-1);
}

void Showroom::EnterResultsScreen(int32_t state) {
    Log(fmt::format("EnableResultsScreenShowroom called. State: '{}'", state));
    ToggleGroups(ShowroomState::Results);
    Activate();
    // The text stays hidden until PlayRaceWeekendResultsAnimation shows it.
    m_scene.SetShown(ShowroomObject::ResultsWorldSpaceText, false);
    // ToggleGroups has just hidden the car for this stage, so this line must come after it.
    m_scene.SetShown(ShowroomObject::Car, state == static_cast<int32_t>(Round::AllOutRound));
    m_scene.SetInt(ShowroomAnimator::Results, "State", state);
    // Reset and Play are opposites: each method clears the other's trigger before setting its own,
    // so the two are not pending together.
    m_scene.ResetTrigger(ShowroomAnimator::Results, "Play");
    m_scene.SetTrigger(ShowroomAnimator::Results, "Reset");
}

void Showroom::PlayRaceWeekendResultsAnimation() {
    Log("PlayRaceWeekendResultsAnimation called.");
    m_scene.SetShown(ShowroomObject::ResultsWorldSpaceText, true);
    m_scene.ResetTrigger(ShowroomAnimator::Results, "Reset");
    m_scene.SetTrigger(ShowroomAnimator::Results, "Play");
}

void Showroom::DisableResultsShowroom() { HandBackToScreens(); }

void Showroom::EnableRaceResultsShowroom() {
    const auto won = m_services.playerWonRace ? m_services.playerWonRace() : std::nullopt;
    if (!won && m_services.logError) {
        m_services.logError("[Showroom] Unable to determine race winner as Game.Race was null");
    }
    // An unknown result is logged and then treated as a win for the player.
    const bool playerWon = won.value_or(true);
    ToggleGroups(ShowroomState::RaceResults);
    const bool firstRun = m_services.firstRunInProgress && m_services.firstRunInProgress();
    // During the first run only the player's car appears and the loser's group is hidden, whatever
    // the result was.
    if (firstRun) {
        m_scene.SetShown(ShowroomObject::RaceResultsLoserGroup, false);
        m_scene.SetRaceResultsCars(ShowroomLivery::Player, ShowroomLivery::None);
    } else {
        m_scene.SetShown(ShowroomObject::RaceResultsLoserGroup, true);
        // The winner's livery goes first. If the player lost, the call is Rival, Player.
        m_scene.SetRaceResultsCars(playerWon ? ShowroomLivery::Player : ShowroomLivery::Rival,
                                   playerWon ? ShowroomLivery::Rival : ShowroomLivery::Player);
    }
    Activate();
    m_scene.SetTrigger(ShowroomAnimator::RaceResults, "Reset");
    m_scene.SetTrigger(ShowroomAnimator::RaceResults, "Advance");
    // A zero-length update steps the animator right after its triggers without moving time
    // forward; the background gets the same below, before the camera volumes are refreshed.
    m_scene.UpdateAnimator(ShowroomAnimator::RaceResults, 0.0f);
    m_scene.SetTrigger(ShowroomAnimator::RaceResultsBackground, "Play");
    m_scene.UpdateAnimator(ShowroomAnimator::RaceResultsBackground, 0.0f);
    if (m_services.refreshCameraVolumes) m_services.refreshCameraVolumes();
}

// Entering the stage already raises Advance once; this raises it for the following step.
void Showroom::AdvanceRaceResultsAnimation() { m_scene.SetTrigger(ShowroomAnimator::RaceResults, "Advance"); }

// Unlike the crate and trade stages this sets no popup flag, so a later screen transition can
// still replace the stage. Handing back while the customisation screen is current keeps the
// liveries stage, because its state already matches.
void Showroom::EnableLiveriesShowroom(bool enable) {
    if (!enable) {
        HandBackToScreens();
        return;
    }
    ToggleGroups(ShowroomState::Liveries);
    Activate();
}

void Showroom::EnableLiveryPreviewShowroom(bool enable) {
    if (!enable) {
        HandBackToScreens();
        return;
    }
    ToggleGroups(ShowroomState::LiveryPreview);
    Activate();
}

void Showroom::EnableSeasonRefreshShowroom(bool enable) {
    if (!enable) {
        HandBackToScreens();
        return;
    }
    ToggleGroups(ShowroomState::SeasonRefresh);
    Activate();
}

void Showroom::AdvanceSeasonRefreshAnimation() { m_scene.SetTrigger(ShowroomAnimator::SeasonRefresh, "Advance"); }

// Enabling always enters the stage afresh, even if it is already up, while the screen path skips
// an entry that is already in place.
void Showroom::EnableSpinnerShowroom(bool enable) {
    if (!enable) {
        HandBackToScreens();
        return;
    }
    EnterSpinner();
}

void Showroom::EnterSpinner() {
    ToggleGroups(ShowroomState::Spinner);
    Activate();
    SetSpinnerRingRotation(0);
    // ResetSpinner may have left this trigger set, and it must not fire during the entrance.
    m_scene.ResetTrigger(ShowroomAnimator::SpinnerRing, "Reset");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerRing, "ResetToIdle");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerRing, "TransitionIn");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerCameras, "TransitionIn");
    m_scene.SetSkidmarks(false, true);
}

// Ring and background each hold their own "GoldSpin" bool and have to be given the same value.
void Showroom::SetSpinnerGoldState(bool isGoldSpin) {
    m_scene.SetBool(ShowroomAnimator::SpinnerBackground, "GoldSpin", isGoldSpin);
    m_scene.SetBool(ShowroomAnimator::SpinnerRing, "GoldSpin", isGoldSpin);
    if (m_services.showSpinnerPrizes) m_services.showSpinnerPrizes(isGoldSpin);
}

void Showroom::SetSpinnerCarLiveryMaterial(const std::optional<std::string>& material) {
    m_scene.SetSpinnerCarMaterial(material);
}

void Showroom::UpdateSpinner(float spinnerPosition, bool playTyreSmoke, bool spinning, bool emitSkidmarks) {
    // While the car's animator is not playing, the remembered segment and the smoke state stay as
    // they are.
    if (!m_scene.IsAnimatorPlaying(ShowroomAnimator::SpinnerCar)) return;
    const int32_t segment = SpinnerSegmentAt(spinnerPosition);
    // A segment of -1 means none has been seen yet, so the first update gives no pulse. Only the
    // segment reached is pulsed: a jump from 2 to 5 between updates pulses 5 alone.
    if (m_spinnerCurrentSegment != -1 && m_spinnerCurrentSegment != segment && spinning) {
        m_scene.SetSegmentTrigger(segment, "Pulse");
    }
    // Updated even when not spinning, so that the next spin compares with where the spinner really
    // stands.
    m_spinnerCurrentSegment = segment;
    m_spinnerPositionAnimTime = SpinnerAnimTimeAt(spinnerPosition);
    m_scene.SetFloat(ShowroomAnimator::SpinnerCar, "NormalisedTime", m_spinnerPositionAnimTime);
    // The smoke is switched only when the request changes, not on every update.
    if (playTyreSmoke && !m_spinnerPlayingTyreSmoke) {
        m_scene.SetTyreSmoke(true);
        m_spinnerPlayingTyreSmoke = true;
    } else if (!playTyreSmoke && m_spinnerPlayingTyreSmoke) {
        m_scene.SetTyreSmoke(false);
        m_spinnerPlayingTyreSmoke = false;
    }
    m_scene.SetSkidmarks(emitSkidmarks, false);
}

void Showroom::SetSpinnerRingRotation(int32_t segment) {
    // Segment 0 gives 0 degrees and half the segment count gives 180. Both numbers are converted
    // to float first, as integer division would give 0 for every segment below the count.
    m_scene.SetRingRotation(static_cast<float>(segment) / static_cast<float>(k_spinnerSegments) * 360.0f);
}

void Showroom::PlaySpinnerStartEffects(int32_t segment) {
    // The ring is turned to the segment before its trigger is set, so the effect starts in the
    // right place; the finish does the same.
    SetSpinnerRingRotation(segment);
    m_scene.SetTrigger(ShowroomAnimator::SpinnerRing, "Start");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerCameras, "Spinning");
}

void Showroom::PlaySpinnerFinishEffects(int32_t segment) {
    SetSpinnerRingRotation(segment);
    m_scene.SetTrigger(ShowroomAnimator::SpinnerRing, "Finish");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerCameras, "Finish");
}

// Returns the animators and skid marks to rest but leaves the stage itself up.
void Showroom::ResetSpinner() {
    m_scene.SetTrigger(ShowroomAnimator::SpinnerRing, "Reset");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerBackground, "Reset");
    m_scene.SetTrigger(ShowroomAnimator::SpinnerCameras, "ResetToIdle");
    m_scene.SetSkidmarks(false, true);
}

}  // namespace pitlune
