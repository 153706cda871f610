// The feature race world screen over the game's feature races, its globe and pins, and its template.

#include "features/race_events/module/FeatureRaceWorldScreen.h"
#include "base/AsciiCase.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "engine/ui/Camera.h"
#include "features/race_events/module/FeatureRaceAnalyticsCollector.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacePalette.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/race_events/ui/FeatureRaceScreens.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/SimDataManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "engine/Material.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace pitlune {

namespace {

constexpr float kFeatureRaceWorldPi = 3.14159265358979f;
constexpr const char* kFeatureRacePinEndsIn = "CLUB_EXHIBITION_ENDS_IN";

// Bridges engine vectors to the plain GlobeVec3 that the globe calculations (CountryAngles,
// CountryUnwrappedX, PinFacing) take as arguments.
GlobeVec3 FeatureRaceWorldVec(const kiln::Vector3& v) { return {v.x, v.y, v.z}; }

// The cast gives null when the game has no such manager or one of another type, so callers test
// the result before using it.
FeatureRacesDataManager* FeatureRaceWorldRaces() {
    return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
}

// The country of a race's track, empty when the simulation data does not know it.
std::string FeatureRaceWorldCountry(const FeatureRace& race) {
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    std::shared_ptr<QZSimulation::ClientTrackData> track;
    // A successful lookup is not enough: the track and its Palette are also tested before
    // CountryCode is asked. A race that fails here gets an empty code, which then matches no
    // marker and so gets no pin.
    if (simData == nullptr || !simData->TryGetTrackData(race.TrackId, track) || track == nullptr || track->Palette == nullptr) return {};
    return track->CountryCode();
}

}  // namespace

// Longitudes are in degrees, keyed by the two-letter code that CollectMarkers reads back from the
// marker names. A worked case: LO lies at 40, so the sphere turns to 40 + 90 = 130 to bring it to
// the front. A country needs an entry here to get a marker, and through it a pin, from the
// template below.
const std::map<std::string, float>& FeatureRaceGlobeLongitudes() {
    // The sphere turns a country at longitude L to L + 90 (the rotate target stands behind the
    // sphere, on +z): VS to 350°, HO to 10°.
    static const std::map<std::string, float> longitudes{{"VS", 260.0f}, {"HO", 280.0f}, {"CP", 340.0f},
                                                         {"LO", 40.0f},  {"PL", 100.0f}, {"RW", 160.0f}};
    return longitudes;
}

// --- the country markers ------------------------------------------------------------------------

UIFeatureRaceGlobeCountryMarker::UIFeatureRaceGlobeCountryMarker() : m_renderer("CountryMarker") {
    // The material has to be in place before SetAlpha, because SetAlpha writes the opacity into
    // the material's colour.
    m_renderer.SetMaterial(std::make_shared<kiln::Material>("Globe/CountryMarker"));
    SetAlpha(0.0f);
}

// Opacity lives in the material, so each copy gets a material of its own. If copies shared one,
// fading one country's marker would fade the others too. A fade under way in the source is not
// carried over; the copy starts at rest with the source's opacity.
UIFeatureRaceGlobeCountryMarker::UIFeatureRaceGlobeCountryMarker(const UIFeatureRaceGlobeCountryMarker& other)
    : kiln::Component(other), Zoom(other.Zoom), m_renderer(other.m_renderer), m_alpha(other.m_alpha) {
    m_renderer.SetMaterial(other.m_renderer.GetMaterial() != nullptr ? std::make_shared<kiln::Material>(*other.m_renderer.GetMaterial())
                                                                     : std::make_shared<kiln::Material>("Globe/CountryMarker"));
    SetAlpha(m_alpha);
}

// Changes the alpha part alone, so the material's tint survives; white stands in when the material
// lacks the colour property. The value is stored first, even with no material, because Fade takes
// its starting point from it.
void UIFeatureRaceGlobeCountryMarker::SetAlpha(float alpha) {
    m_alpha = alpha;
    const std::shared_ptr<kiln::Material>& material = m_renderer.GetMaterial();
    if (material == nullptr) return;
    kiln::Color colour = material->HasProperty(k_colourProperty) ? material->GetColor(k_colourProperty) : kiln::Color::White();
    colour.a = alpha;
    material->SetColor(k_colourProperty, colour);
}

// Starts from the present opacity, so a fade that interrupts another goes on without a jump. The
// interrupted fade's callback is replaced and is not called. RotateToCountry relies on that when
// the marker it wants has just been told to fade out and switch itself off.
void UIFeatureRaceGlobeCountryMarker::Fade(float toValue, float duration, std::function<void()> callback) {
    m_from = m_alpha;
    m_to = toValue;
    m_elapsed = 0.0f;
    m_duration = duration;
    m_done = std::move(callback);
    m_fading = true;
    // A duration of zero or less finishes inside this call, callback included, so the caller must
    // expect its callback to run before Fade returns.
    if (duration <= 0.0f) Update();
}

void UIFeatureRaceGlobeCountryMarker::Update() {
    if (!m_fading) return;
    m_elapsed += GetEngine().GetTime().GetDeltaTime();
    const float t = m_duration <= 0.0f ? 1.0f : std::clamp(m_elapsed / m_duration, 0.0f, 1.0f);
    // Rises quickly and then settles: halfway through, t = 0.5 gives sqrt(1 - 0.25), about 0.87,
    // so a fade from 0 to 1 already stands at 87 percent.
    const float eased = std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));  // out-circular
    SetAlpha(m_from + (m_to - m_from) * eased);
    if (t < 1.0f) return;
    // The flag is cleared and the callback moved into a local before it runs. A callback may
    // therefore start a new fade on this marker without having its state overwritten or destroying
    // the function being executed.
    m_fading = false;
    if (auto done = std::move(m_done)) done();
}

// --- the globe ----------------------------------------------------------------------------------

UIFeatureRaceGlobe::UIFeatureRaceGlobe(const UIFeatureRaceGlobe& other)
    : kiln::Component(other),
      m_globeParent(other.m_globeParent),
      m_globe(other.m_globe),
      m_countriesParent(other.m_countriesParent),
      m_countryRotateTarget(other.m_countryRotateTarget),
      m_countryMarkersFadeDuration(other.m_countryMarkersFadeDuration),
      m_animationDuration(other.m_animationDuration) {}

// The copy constructor takes the source's pointers as they are, and this passes each of them to
// the remap. A new object reference needs a line in both places. The marker map is left out of
// both, since Awake collects it again from the countries' parent.
void UIFeatureRaceGlobe::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_globeParent);
    remap(m_globe);
    remap(m_countriesParent);
    remap(m_countryRotateTarget);
}

// Collecting comes first because hiding walks the collected map. The globe then stays off until
// Show.
void UIFeatureRaceGlobe::Awake() {
    CollectMarkers();
    HideAllCountryMarkers(true);
    EnableGlobe(false);
}

// Builds the map from country code to marker that the other lookups use. A child without the
// marker component is reported and left as it is, neither listed nor switched off.
void UIFeatureRaceGlobe::CollectMarkers() {
    m_markers.clear();
    if (m_countriesParent == nullptr) return;
    for (size_t i = 0; i < m_countriesParent->GetChildCount(); ++i) {
        kiln::GameObject& child = m_countriesParent->GetChild(i);
        auto* marker = child.GetComponent<UIFeatureRaceGlobeCountryMarker>();
        if (marker == nullptr) {
            QZLogUtil::LogError(k_logSectionName, "Game Object " + child.GetName() + " has no UIFeatureRaceGlobeCountryMarker component!");
            continue;
        }
        // The first two letters of the object's name are the key, in upper case: "VSMarker"
        // becomes "VS". Renaming a marker object therefore changes the country it answers for.
        const std::string key = base::AsciiUppered(child.GetName().substr(0, 2));
        // The first marker found for a code is kept. A second one is not stored but is still
        // switched off below, so it does not stand on the globe beside the first.
        if (!m_markers.emplace(key, marker).second) {
            QZLogUtil::LogWarning(k_logSectionName, "Found the same country marker more than once (" + key + ") - ignoring!");
        }
        child.SetActive(false);
    }
}

kiln::Transform* UIFeatureRaceGlobe::Pivot() const { return m_globeParent != nullptr ? &m_globeParent->GetTransform() : nullptr; }

float UIFeatureRaceGlobe::SphereYaw() const { return m_globe != nullptr ? m_globe->GetTransform().GetLocalEulerAngles().y : 0.0f; }

// Puts the scale back to 1 on the way in and on the way out, so the zoom of the last country does
// not carry over into the next visit. The sphere's rotation is left alone, and the screen reads
// the races' order from it when it opens again.
void UIFeatureRaceGlobe::EnableGlobe(bool enable) {
    if (m_globe == nullptr) return;
    m_globe->SetActive(enable);
    m_globe->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

// Levels the pivot's tilt but keeps the sphere's spin, so the first RotateToCountry after this
// begins at the yaw of the last visit.
void UIFeatureRaceGlobe::Show() {
    HideAllCountryMarkers(true);
    EnableGlobe(true);
    if (m_globeParent != nullptr) m_globeParent->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

// Stops the turn where it stands, without completing it. Otherwise LateUpdate would go on scaling
// and rotating the sphere after the reset.
void UIFeatureRaceGlobe::Hide() {
    m_isAnimating = false;
    EnableGlobe(false);
}

void UIFeatureRaceGlobe::HideAllCountryMarkers(bool isImmediate) {
    for (auto& [code, marker] : m_markers) {
        kiln::GameObject& object = marker->GetGameObject();
        if (isImmediate) {
            marker->SetAlpha(0.0f);
            object.SetActive(false);
        } else if (object.IsActiveSelf()) {
            // The object is switched off when its fade ends, not now, so the marker is seen
            // fading. The callback may hold the object by reference because the marker that stores
            // it is a component of that same object.
            marker->Fade(0.0f, m_countryMarkersFadeDuration, [&object] { object.SetActive(false); });
        }
    }
}

// Hides the other markers, shows the wanted one, and records the start and end poses of a turn
// that LateUpdate then plays. An unknown code leaves the globe's pose as it is, but the markers
// have already been told to hide.
void UIFeatureRaceGlobe::RotateToCountry(const std::string& countryCode, bool isImmediate) {
    HideAllCountryMarkers(isImmediate);
    const auto found = m_markers.find(countryCode);
    if (found == m_markers.end() || m_globe == nullptr || m_globeParent == nullptr || m_countryRotateTarget == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "Country marker not found: " + countryCode + " - ignoring rotation");
        return;
    }
    UIFeatureRaceGlobeCountryMarker* marker = found->second;
    // This follows the hiding above, which may already have switched this very marker off, either
    // immediately or through a fade of zero duration.
    if (!marker->GetGameObject().IsActiveSelf()) marker->GetGameObject().SetActive(true);
    // The marker fades in even when the turn itself is immediate. The empty callback also drops
    // the switch-off that a fade-out begun a moment ago would have run at its end.
    marker->Fade(1.0f, m_countryMarkersFadeDuration, {});
    const kiln::Transform& sphere = m_globe->GetTransform();
    m_turn.toZoom = marker->Zoom;
    // The start pose is read from the objects as they are now, so a turn begun in the middle of
    // another continues from there. The scale is uniform, so its x value speaks for all three
    // axes.
    m_turn.fromZoom = sphere.GetLocalScale().x;
    m_turn.fromY = sphere.GetLocalEulerAngles().y;
    m_turn.fromX = m_globeParent->GetTransform().GetLocalEulerAngles().x;
    // Local positions are used throughout, so the angles do not depend on how far the sphere has
    // already been turned. The sphere and the target share the pivot as parent, and the marker's
    // position is relative to the sphere.
    const GlobeCountryAngles angles = CountryAngles(FeatureRaceWorldVec(sphere.GetLocalPosition()),
                                                    FeatureRaceWorldVec(m_countryRotateTarget->GetTransform().GetLocalPosition()),
                                                    FeatureRaceWorldVec(marker->GetTransform().GetLocalPosition()));
    m_turn.toY = angles.rotationY;
    m_turn.toX = angles.rotationX;
    m_turnedTo = countryCode;
    if (isImmediate) {
        // Applies the end pose now. Clearing the flag after it also cancels an earlier turn that
        // was still playing, which would otherwise overwrite this pose on the next LateUpdate.
        UpdateRotateAnimation(1.0f);
        m_isAnimating = false;
    } else {
        m_isAnimating = true;
        m_animationStart = GetEngine().GetTime().GetTimeAsDouble();
    }
}

// The tilt goes on the pivot and the spin on the sphere beneath it, so the spin stays about the
// sphere's own axis and the tilt stays the same whichever way the country faces. GlobeTurn works
// out the pose for t from 0 to 1.
void UIFeatureRaceGlobe::UpdateRotateAnimation(float t) {
    if (m_globe == nullptr || m_globeParent == nullptr) return;
    const GlobeTurn::Pose pose = m_turn.At(t);
    m_globeParent->GetTransform().SetLocalEulerAngles({pose.pivotX, 0.0f, 0.0f});
    m_globe->GetTransform().SetLocalEulerAngles({0.0f, pose.sphereY, 0.0f});
    m_globe->GetTransform().SetLocalScale({pose.scale, pose.scale, pose.scale});
}

void UIFeatureRaceGlobe::LateUpdate() {
    if (!m_isAnimating) return;
    const double elapsed = GetEngine().GetTime().GetTimeAsDouble() - m_animationStart;
    // Progress comes from the absolute start time, so frame length adds no error: 0.6 seconds into
    // a 0.8 second turn gives t = 0.75. The clamp makes the last step land exactly on the end
    // pose, and a duration of zero or less goes there at once.
    const float t = m_animationDuration <= 0.0f ? 1.0f : std::clamp(static_cast<float>(elapsed / m_animationDuration), 0.0f, 1.0f);
    UpdateRotateAnimation(t);
    if (t >= 1.0f) m_isAnimating = false;
}

kiln::Transform* UIFeatureRaceGlobe::CountryPoint(const std::string& countryCode) const {
    const auto found = m_markers.find(countryCode);
    if (found == m_markers.end()) {
        QZLogUtil::LogError(k_logSectionName, "Country marker not found: " + countryCode + " - can't get target transform");
        return nullptr;
    }
    return &found->second->GetTransform();
}

// Uses world positions, so the answer changes with the sphere's current rotation and must be read
// before the globe is turned again. An unknown country, or a globe with no sphere, counts as 0.
float UIFeatureRaceGlobe::GetCountryUnwrappedX(const std::string& countryCode) const {
    const auto found = m_markers.find(countryCode);
    if (found == m_markers.end() || m_globe == nullptr) return 0.0f;
    return CountryUnwrappedX(FeatureRaceWorldVec(found->second->GetTransform().GetPosition()),
                             FeatureRaceWorldVec(m_globe->GetTransform().GetPosition()));
}

// --- the pins -----------------------------------------------------------------------------------

bool TryGetHighestDifficultyAvailableForPlayer(const FeatureRace& race, std::optional<FeatureRaceDifficultyType>& tier) {
    return FeatureRaceTierOrder(race.DifficultyTiers()).TryGetHighestDifficultyAvailableAtSeries(FeatureRacePlayerSeries(), tier);
}

UIFeatureRaceGlobePin::UIFeatureRaceGlobePin(const UIFeatureRaceGlobePin& other)
    : kiln::Component(other),
      m_animator(other.m_animator),
      m_canvasGroup(other.m_canvasGroup),
      m_title(other.m_title),
      m_countdownTimer(other.m_countdownTimer),
      m_rewardItem(other.m_rewardItem),
      m_characterImage(other.m_characterImage),
      m_lockedObject(other.m_lockedObject),
      m_focusFrame(other.m_focusFrame),
      m_eventTypeIcon(other.m_eventTypeIcon),
      m_bottomGradientImage(other.m_bottomGradientImage),
      m_backgroundGlowColourImage(other.m_backgroundGlowColourImage),
      m_backgroundGlowWhiteImage(other.m_backgroundGlowWhiteImage),
      m_bottomTextBackgroundImage(other.m_bottomTextBackgroundImage),
      m_durationLabel(other.m_durationLabel),
      m_focusedAlphaThreshold(other.m_focusedAlphaThreshold),
      m_alphaCurve(other.m_alphaCurve),
      m_uiCamera(other.m_uiCamera) {}

void UIFeatureRaceGlobePin::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_animator);
    remap(m_canvasGroup);
    remap(m_title);
    remap(m_countdownTimer);
    remap(m_rewardItem);
    remap(m_characterImage);
    remap(m_lockedObject);
    remap(m_focusFrame);
    remap(m_eventTypeIcon);
    remap(m_bottomGradientImage);
    remap(m_backgroundGlowColourImage);
    remap(m_backgroundGlowWhiteImage);
    remap(m_bottomTextBackgroundImage);
    remap(m_durationLabel);
    remap(m_uiCamera);
}

void UIFeatureRaceGlobePin::Awake() {
    if (m_countdownTimer != nullptr) m_countdownTimer->SetLocalisationKey(kFeatureRacePinEndsIn);
    // Pins are pooled and switched off between uses, so the animator is told to hold its state
    // while the object is disabled.
    if (m_animator != nullptr) m_animator->SetKeepAnimatorControllerStateOnDisable(true);
}

// Both pointers are borrowed, and Update does nothing until both are set. The second one supplies
// the globe's centre; the screen passes the pivot for it. A pin taken from the pool is moved to a
// new country by calling this again.
void UIFeatureRaceGlobePin::Setup(kiln::Transform* target, kiln::Transform* globe) {
    m_target = target;
    m_globeTransform = globe;
}

void UIFeatureRaceGlobePin::Update() {
    if (m_target == nullptr || m_globeTransform == nullptr) return;
    // The pin stands at its country's point on screen.
    if (m_uiCamera != nullptr && m_uiCamera->GetPixelWidth() > 0 && m_uiCamera->GetPixelHeight() > 0) {
        // Turns a pixel position into a fraction of the screen: on a 1920 by 1080 camera the point
        // (960, 540) becomes (0.5, 0.5). The size test above keeps the division away from zero
        // before the camera has an area.
        const kiln::Vector3 screen = m_uiCamera->WorldToScreenPoint(m_target->GetPosition());
        const kiln::Vector2 viewport{screen.x / static_cast<float>(m_uiCamera->GetPixelWidth()),
                                     screen.y / static_cast<float>(m_uiCamera->GetPixelHeight())};
        // Both anchors get the same point, so the pin moves with its country and keeps its own
        // size.
        if (auto* rect = GetGameObject().GetComponent<kiln::RectTransform>()) rect->SetAnchors(viewport, viewport);
    }
    // Facing is worked out from the globe's centre and the country's point in world space, so
    // opacity follows the turn frame by frame. It is computed even without a camera, when the pin
    // cannot be placed.
    const float facing = PinFacing(FeatureRaceWorldVec(m_globeTransform->GetPosition()), FeatureRaceWorldVec(m_target->GetPosition()));
    m_alpha = PinOpacity(facing, m_isFocused, m_focusedAlphaThreshold, m_alphaCurve);
    if (m_canvasGroup != nullptr) m_canvasGroup->SetAlpha(m_alpha);
}

void UIFeatureRaceGlobePin::ToggleIsFocused(bool focused) {
    m_isFocused = focused;
    if (m_animator != nullptr) m_animator->SetBool("IsFocused", focused);
    if (m_focusFrame != nullptr) m_focusFrame->SetActive(focused);
}

// The id is kept because the countdown callback reports it later. An empty id marks a pin that
// shows no race.
void UIFeatureRaceGlobePin::DisplayFeatureRace(const FeatureRace& race) {
    m_raceId = race.Id;
    UpdateVisuals(race);
}

// Fills the pin from one difficulty tier of the race, the one DetailsPanelTab picks. With nothing
// available to the player it is asked with no preferred tier, so a locked race can still show a
// tier's title and reward beneath its lock.
void UIFeatureRaceGlobePin::UpdateVisuals(const FeatureRace& race) {
    std::optional<FeatureRaceDifficultyType> highest;
    const FeatureRaceTierOrder order(race.DifficultyTiers());
    const bool available = TryGetHighestDifficultyAvailableForPlayer(race, highest);
    const int32_t index = DetailsPanelTab(order, available ? highest : std::nullopt);
    if (m_eventTypeIcon != nullptr) {
        // The icon is hidden through its alpha, which keeps its colour and leaves the object
        // active.
        kiln::Color clear = m_eventTypeIcon->GetColor();
        clear.a = 0.0f;
        m_eventTypeIcon->SetColor(clear);
    }
    // A negative index means there is no tier to show. The title then falls back to the race's
    // internal name and the reward is switched off.
    const std::shared_ptr<FeatureRaceDifficulty> tier =
        index >= 0 ? race.TryGetDifficulty(order.DifficultyTiers()[static_cast<size_t>(index)]) : nullptr;
    if (m_title != nullptr) m_title->SetText(tier != nullptr ? tier->RaceTitleKey : race.InternalName);
    if (m_rewardItem != nullptr) {
        // The pin has room for one reward, so the first challenge's stands for the tier. Missing
        // or empty challenges give null, which hides the item.
        const std::shared_ptr<RewardDataDTO> reward =
            tier != nullptr && tier->RaceChallenges != nullptr && !tier->RaceChallenges->empty() ? tier->RaceChallenges->front().Reward : nullptr;
        m_rewardItem->GetGameObject().SetActive(reward != nullptr);
        if (reward != nullptr) m_rewardItem->SetRewardItemWithoutInfoButton(std::make_shared<const RewardData>(*reward));
    }
    if (m_characterImage != nullptr && tier != nullptr) m_characterImage->Setup(*tier);
    if (m_lockedObject != nullptr) m_lockedObject->SetActive(!available);
    // The tier's theme as it was made; a tier without one (or no tier) looks its name up now.
    FeatureRacePalette::Theme theme = tier != nullptr ? tier->Theme : nullptr;
    if (theme == nullptr)
        FeatureRacePalette::Current()->TryGetTheme(tier != nullptr ? std::string_view(tier->ThemeName) : std::string_view(), theme);
    if (theme != nullptr) SetTheme(*theme);
    if (m_countdownTimer == nullptr) return;
    base::DateTime end;
    // A race without a window, or whose window has no end, shows no countdown. Server time is used
    // for the question, as it is for resetting the timer in Dispose.
    const bool ends = race.AvailabilityWindow != nullptr && race.AvailabilityWindow->TryGetEndTime(Game::ServerTime(), end);
    m_countdownTimer->GetGameObject().SetActive(ends);
    if (!ends) return;
    m_countdownTimer->SetTargetDate(end, [this] {
        // Three things must hold when time runs out: the pin is on show, it still has a race, and
        // someone is listening. Dispose and the screen's way out take these away to silence a pin.
        if (GetGameObject().IsActiveInHierarchy() && !m_raceId.empty() && CountdownTimerEnded) CountdownTimerEnded(m_raceId);
    });
}

// The duration label is the countdown's own text in the template, so BodyColor colours the
// remaining time.
void UIFeatureRaceGlobePin::SetTheme(const FeatureRaceThemeEntry& theme) {
    const MapPinColors& colors = theme.FeatureRaceMapPinColors;
    m_themeName = theme.ThemeName;
    if (m_bottomGradientImage != nullptr) m_bottomGradientImage->SetColor(colors.BottomGradientColor);
    if (m_backgroundGlowColourImage != nullptr) m_backgroundGlowColourImage->SetColor(colors.BackgroundGlowMainColor);
    if (m_backgroundGlowWhiteImage != nullptr) m_backgroundGlowWhiteImage->SetColor(colors.BackgroundGlowSecondaryColor);
    if (m_bottomTextBackgroundImage != nullptr) m_bottomTextBackgroundImage->SetColor(colors.BottomTextBackgroundColor);
    if (m_title != nullptr) m_title->SetColor(colors.TitleColor);
    if (m_durationLabel != nullptr) m_durationLabel->SetColor(colors.BodyColor);
}

// Prepares a pin for reuse by another race. The id is cleared first, so an end reported while the
// timer is being reset finds no race and is dropped. The caller must also switch the object off,
// because TakePin recognises a free pin by that.
void UIFeatureRaceGlobePin::Dispose() {
    m_raceId.clear();
    if (m_countdownTimer != nullptr) m_countdownTimer->SetTargetDate(Game::ServerTime(), nullptr);
    CountdownTimerEnded = nullptr;
    ToggleIsFocused(false);
}

// --- the screen ---------------------------------------------------------------------------------

UIFeatureRaceWorldScreen::UIFeatureRaceWorldScreen(const UIFeatureRaceWorldScreen& other)
    : QuarnScreenBaseOf(other),
      m_globe(other.m_globe),
      m_pinTemplate(other.m_pinTemplate),
      m_pinsParent(other.m_pinsParent),
      m_nextButton(other.m_nextButton),
      m_previousButton(other.m_previousButton),
      m_selectButton(other.m_selectButton),
      m_backButton(other.m_backButton),
      m_uiCamera(other.m_uiCamera),
      m_detailsPanel(other.m_detailsPanel),
      m_bottomPanelHiddenGlobePos(other.m_bottomPanelHiddenGlobePos) {}

// Callbacks handed to pins, the details panel and popups hold a shared copy of this flag, which
// outlives the screen. They test it before touching the screen. The copy constructor leaves it
// out, so destroying one screen does not silence another.
UIFeatureRaceWorldScreen::~UIFeatureRaceWorldScreen() { *m_alive = false; }

void UIFeatureRaceWorldScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_globe);
    remap(m_pinTemplate);
    remap(m_pinsParent);
    remap(m_nextButton);
    remap(m_previousButton);
    remap(m_selectButton);
    remap(m_backButton);
    remap(m_uiCamera);
    remap(m_detailsPanel);
}

void UIFeatureRaceWorldScreen::Awake() {
    QuarnScreenBaseOf::Awake();
    if (m_detailsPanel != nullptr) m_detailsPanel->GetGameObject().SetActive(true);
    if (m_nextButton != nullptr) m_nextButton->onClick.AddListener([this] { OnNextRaceClicked(); });
    if (m_previousButton != nullptr) m_previousButton->onClick.AddListener([this] { OnPreviousRaceClicked(); });
    if (m_selectButton != nullptr) m_selectButton->onClick.AddListener([this] { OnSelectRaceButtonPressed(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { OnBackButton(); });
    // The template serves as the source of clones and must not appear as a pin itself; TakePin
    // switches each clone on.
    if (m_pinTemplate != nullptr) m_pinTemplate->SetActive(false);
}

// Order matters here: the races' positions are read before Show resets the globe, the list is
// filled before the pins are made from it, and the pins exist before one of them is focused.
void UIFeatureRaceWorldScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    FeatureRaceAnalyticsCollector::FeatureRaceModeViewed();
    // The order by longitude is read with the globe as the last visit left it.
    std::vector<WorldRace> races;
    if (const FeatureRacesDataManager* data = FeatureRaceWorldRaces()) {
        for (const auto& race : data->ActiveFeatureRaces()) {
            if (race == nullptr) continue;
            const std::string country = FeatureRaceWorldCountry(*race);
            // Each race is listed with its country's horizontal position. Two races in one country
            // get the same value, and a race whose country has no marker gets 0.
            races.push_back({race->Id, country, m_globe != nullptr ? m_globe->GetCountryUnwrappedX(country) : 0.0f});
        }
    }
    // The selection is carried over the refill as an index, not as a race. If the active races
    // have changed since the last visit, the same index may mean a different race.
    const int32_t selected = m_list.Selected();
    m_list.SetRaces(std::move(races));
    m_shown.unwrappedX.clear();
    // Read back from the list, not from the local vector: that one has been moved from, and the
    // values must follow the order the list holds.
    for (const WorldRace& race : m_list.Races()) m_shown.unwrappedX.push_back(race.unwrappedX);
    m_list.Select(selected);
    if (m_globe != nullptr) {
        m_globe->Show();
        if (kiln::Transform* pivot = m_globe->Pivot()) pivot->SetLocalPosition(m_bottomPanelHiddenGlobePos);
    }
    QuarnScreenManager::CloseOverlay(OverlayNames::PlayerBar);
    // A race passed in with the screen's data opens its panel straight away. Otherwise the panel
    // is closed, as it may still be open from an earlier visit.
    if (m_data != nullptr && m_data->FeatureRace != nullptr) {
        ShowRacePanel(m_data->FeatureRace);
    } else if (m_detailsPanel != nullptr) {
        m_detailsPanel->ToggleVisible(false);
    }
    SetupGlobePins();
    // The first focus jumps without a turn. With no active races the index is out of range, and
    // FocusOnRace logs that and returns.
    FocusOnRace(m_list.Selected(), true);
    if (m_detailsPanel != nullptr) {
        m_detailsPanel->CountdownTimerEnded = [this, alive = m_alive](const std::string& id) {
            if (*alive) OnFeatureRaceUICountdownEnded(id);
        };
    }
    UpdatePinsOrdering();
    RefreshShown();
}

void UIFeatureRaceWorldScreen::OnHasTransitionedOut() {
    QuarnScreenBaseOf::OnHasTransitionedOut();
    if (m_globe != nullptr) m_globe->Hide();
    // Goes through the whole pool, not just the pins in use. A countdown that ends while the
    // screen is away then reports to nobody, so no expiry notice appears over another screen.
    for (UIFeatureRaceGlobePin* pin : m_pool) pin->CountdownTimerEnded = nullptr;
    if (m_detailsPanel != nullptr) m_detailsPanel->CountdownTimerEnded = nullptr;
}

// With the panel open, back closes the panel and stays on the globe; the next press leaves the
// screen.
void UIFeatureRaceWorldScreen::OnBackButton() {
    if (m_detailsPanel != nullptr && m_detailsPanel->IsVisible()) {
        m_detailsPanel->ToggleVisible(false);
        return;
    }
    QuarnScreenBaseOf::OnBackButton();
}

// Opacities shift as countries turn towards or away from the viewer, so the pins are sorted again
// while the turn lasts and left alone when it rests.
void UIFeatureRaceWorldScreen::Update() {
    if (m_globe != nullptr && m_globe->IsAnimating()) UpdatePinsOrdering();
}

// Reuses the first pin that is switched off and makes a new one when all are busy. The pool keeps
// its pins for later visits, so it grows to the largest number of countries shown at once.
UIFeatureRaceGlobePin* UIFeatureRaceWorldScreen::TakePin() {
    for (UIFeatureRaceGlobePin* pin : m_pool) {
        if (!pin->GetGameObject().IsActiveSelf()) {
            pin->GetGameObject().SetActive(true);
            return pin;
        }
    }
    if (m_pinTemplate == nullptr || m_pinsParent == nullptr) return nullptr;
    kiln::GameObject& object = GetEngine().Instantiate(*m_pinTemplate, m_pinsParent);
    object.SetActive(true);
    auto* pin = object.GetComponent<UIFeatureRaceGlobePin>();
    if (pin != nullptr) {
        // The template's builder leaves the camera unset, so a new pin gets the screen's here.
        // Without it, Update would not place the pin on screen.
        pin->m_uiCamera = m_uiCamera;
        m_pool.push_back(pin);
    }
    return pin;
}

// Gives back the pins of the last visit before handing out new ones, so that TakePin finds them
// free. The result is one pin per country, not per race.
void UIFeatureRaceWorldScreen::SetupGlobePins() {
    for (auto& [code, pin] : m_pinsByCountryCode) {
        pin->Dispose();
        pin->GetGameObject().SetActive(false);
    }
    m_pinsByCountryCode.clear();
    const FeatureRacesDataManager* data = FeatureRaceWorldRaces();
    if (data == nullptr || m_globe == nullptr) return;
    for (const WorldRace& listed : m_list.Races()) {
        const std::shared_ptr<FeatureRace> race = data->TryGetFeatureRace(listed.id);
        if (race == nullptr) continue;
        // Races in the same country share a pin. With two races in VS, the first takes the pin and
        // the second writes over what it shows; FocusOnRace later puts the selected race back on
        // it.
        UIFeatureRaceGlobePin* pin = PinOf(listed.countryCode);
        if (pin == nullptr) {
            kiln::Transform* point = m_globe->CountryPoint(listed.countryCode);
            if (point == nullptr) continue;  // a country without a marker gets no pin
            pin = TakePin();
            if (pin == nullptr) continue;
            pin->Setup(point, m_globe->Pivot());
            pin->GetGameObject().SetName("Pin" + listed.countryCode);
            m_pinsByCountryCode[listed.countryCode] = pin;
        }
        pin->DisplayFeatureRace(*race);
        pin->CountdownTimerEnded = [this, alive = m_alive](const std::string& id) {
            if (*alive) OnFeatureRaceUICountdownEnded(id);
        };
    }
}

UIFeatureRaceGlobePin* UIFeatureRaceWorldScreen::PinOf(const std::string& countryCode) const {
    const auto found = m_pinsByCountryCode.find(countryCode);
    return found != m_pinsByCountryCode.end() ? found->second : nullptr;
}

std::vector<UIFeatureRaceGlobePin*> UIFeatureRaceWorldScreen::Pins() const {
    std::vector<UIFeatureRaceGlobePin*> pins;
    for (const auto& [code, pin] : m_pinsByCountryCode) pins.push_back(pin);
    return pins;
}

// Turns the globe to the race at this index and moves the focus to its country's pin. It does not
// change the selection, so callers pass the index the list already holds. The range test also
// covers an empty list.
void UIFeatureRaceWorldScreen::FocusOnRace(int32_t index, bool isImmediate) {
    const auto& races = m_list.Races();
    if (index < 0 || index >= static_cast<int32_t>(races.size())) {
        QZLogUtil::LogError(k_logSectionName, "Couldn't get Feature Race Setup at index " + std::to_string(index) + "! Cancelling globe focus");
        return;
    }
    const WorldRace& listed = races[static_cast<size_t>(index)];
    if (m_globe != nullptr) m_globe->RotateToCountry(listed.countryCode, isImmediate);
    for (auto& [code, pin] : m_pinsByCountryCode) pin->ToggleIsFocused(false);
    m_shown.focusedCountries.push_back(listed.countryCode);
    UIFeatureRaceGlobePin* pin = PinOf(listed.countryCode);
    const FeatureRacesDataManager* data = FeatureRaceWorldRaces();
    const std::shared_ptr<FeatureRace> race = data != nullptr ? data->TryGetFeatureRace(listed.id) : nullptr;
    if (pin != nullptr && race != nullptr) {
        // The race is displayed again because the country's pin may be showing another race of the
        // same country. This also restarts its countdown with this race's end.
        pin->DisplayFeatureRace(*race);
        pin->ToggleIsFocused(true);
    }
}

void UIFeatureRaceWorldScreen::UpdatePinsOrdering() {
    std::vector<UIFeatureRaceGlobePin*> pins = Pins();
    std::vector<float> opacities;
    for (UIFeatureRaceGlobePin* pin : pins) opacities.push_back(pin->CurrentAlpha());
    const std::vector<size_t> order = PinDrawOrder(opacities);
    for (size_t position = 0; position < order.size(); ++position) {
        // The order holds indices into pins, and the place in the order becomes the sibling index.
        // For the order {2, 0, 1}, pins[2] gets sibling index 0, pins[0] gets 1 and pins[1] gets
        // 2.
        pins[order[position]]->GetGameObject().SetSiblingIndex(static_cast<int>(position));
    }
}

void UIFeatureRaceWorldScreen::OnNextRaceClicked() {
    if (m_list.Races().empty()) return;
    // Next moves the selection and returns the new index, so RefreshShown has to come afterwards
    // to record it.
    FocusOnRace(m_list.Next(), false);
    RefreshShown();
}

void UIFeatureRaceWorldScreen::OnPreviousRaceClicked() {
    if (m_list.Races().empty()) return;
    FocusOnRace(m_list.Previous(), false);
    RefreshShown();
}

void UIFeatureRaceWorldScreen::OnSelectRaceButtonPressed() {
    if (!m_list.HasSelection()) {
        QZLogUtil::LogError(k_logSectionName, "Couldn't get Feature Race Setup at index " + std::to_string(m_list.Selected()) +
                                                  "! Cancelling globe focus");
        return;
    }
    m_shown.panelRace = m_list.Races()[static_cast<size_t>(m_list.Selected())].id;
    const FeatureRacesDataManager* data = FeatureRaceWorldRaces();
    ShowRacePanel(data != nullptr ? data->TryGetFeatureRace(m_shown.panelRace) : nullptr);
}

void UIFeatureRaceWorldScreen::ShowRacePanel(const std::shared_ptr<FeatureRace>& race) {
    if (m_detailsPanel == nullptr) return;
    // The race is set before the panel becomes visible, so it does not open on the race it showed
    // last.
    m_detailsPanel->Setup(race);
    m_detailsPanel->ToggleVisible(true);
}

// Called by the pins and by the details panel when a race's time is up. The selected race leaves
// after a notice, any other race leaves at once. A race no longer known to the data manager or the
// list is ignored, so late reports do no harm.
void UIFeatureRaceWorldScreen::OnFeatureRaceUICountdownEnded(const std::string& endedRaceId) {
    // A copy: the pin that reports the end forgets its race when it is disposed below.
    const std::string featureRaceId = endedRaceId;
    const FeatureRacesDataManager* data = FeatureRaceWorldRaces();
    const std::shared_ptr<FeatureRace> race = data != nullptr ? data->TryGetFeatureRace(featureRaceId) : nullptr;
    if (race == nullptr) return;
    const auto& races = m_list.Races();
    const auto it = std::find_if(races.begin(), races.end(), [&](const WorldRace& r) { return r.id == featureRaceId; });
    if (it == races.end()) return;
    if (static_cast<int32_t>(it - races.begin()) == m_list.Selected()) {
        // The pin and the details panel both count down to the race's end: one notice.
        if (m_expiredNoticeRace == featureRaceId) return;
        m_expiredNoticeRace = featureRaceId;
        ++m_shown.expiredNotices;
        // The expired notice: its button takes the race off the screen (at once without popups).
        const bool shown = FeatureRacePopupFactory::ShowFeatureRaceExpiredNotificationPopup(race->InternalName, [this, alive = m_alive, featureRaceId] {
            if (*alive) OnExpiredNoticeClosed(featureRaceId);
        });
        // A false result means no popup was shown and no button will call back, so the closing
        // step is run here instead.
        if (!shown) OnExpiredNoticeClosed(featureRaceId);
        return;
    }
    // Another race is selected: the expired one leaves and the selection stays on its race.
    if (!m_list.HasSelection()) return;
    // Removal comes first because it may shift the selected index. With races A, B, C and C
    // selected at index 2, losing A leaves C at index 1, and the focus must use that new index.
    RemoveFeatureRace(featureRaceId);
    FocusOnRace(m_list.Selected(), false);
    RefreshShown();
}

void UIFeatureRaceWorldScreen::OnExpiredNoticeClosed(const std::string& raceId) {
    // Ends the one-notice guard for this race, so the same id can give notice again if it returns
    // to the list.
    if (m_expiredNoticeRace == raceId) m_expiredNoticeRace.clear();
    const auto& races = m_list.Races();
    // The list may have changed while the notice was open; a race that has already left needs
    // nothing more.
    if (std::none_of(races.begin(), races.end(), [&](const WorldRace& r) { return r.id == raceId; })) return;
    if (races.size() < 2) {
        ++m_shown.leftOnExpiry;
        // The last race leaves nothing to show, so the screen closes. The base method is called
        // directly because this class's own OnBackButton would merely close the panel if that were
        // open.
        QuarnScreenBaseOf::OnBackButton();
        return;
    }
    // A panel still on the race (its own countdown did not end it) goes with it.
    if (m_detailsPanel != nullptr && m_detailsPanel->IsVisible() && m_detailsPanel->Race() != nullptr && m_detailsPanel->Race()->Id == raceId) {
        m_detailsPanel->ToggleVisible(false);
    }
    RemoveFeatureRace(raceId);
    FocusOnRace(m_list.Selected(), false);
    RefreshShown();
}

void UIFeatureRaceWorldScreen::RemoveFeatureRace(const std::string& raceId) {
    const auto& races = m_list.Races();
    const auto it = std::find_if(races.begin(), races.end(), [&](const WorldRace& r) { return r.id == raceId; });
    if (it == races.end()) return;
    const WorldRace expired = *it;
    // The count is taken while the expired race is still listed, so 1 means it is the country's
    // last. With two races in VS the count is 2 and the pin stays for the other one.
    if (m_list.RacesIn(expired.countryCode) <= 1) {
        if (UIFeatureRaceGlobePin* pin = PinOf(expired.countryCode)) {
            pin->Dispose();
            pin->GetGameObject().SetActive(false);
        }
        // Erasing drops the country's entry but not the pin, which remains in the pool, switched
        // off, for TakePin to hand out again.
        m_pinsByCountryCode.erase(expired.countryCode);
    }
    // The selection follows: the next race at the same index when the selected one left, else
    // the same race at its new index.
    m_list.OnRaceExpired(raceId);
}

// Copies the list's present state into m_shown, so it has to follow each change of races or
// selection. The unwrapped positions are not refreshed here; they stay as read when the screen
// opened.
void UIFeatureRaceWorldScreen::RefreshShown() {
    m_shown.raceIds.clear();
    m_shown.countries.clear();
    for (const WorldRace& race : m_list.Races()) {
        m_shown.raceIds.push_back(race.id);
        m_shown.countries.push_back(race.countryCode);
    }
    m_shown.selected = m_list.Selected();
}

// --- the template -------------------------------------------------------------------------------

namespace {

std::shared_ptr<kiln::AnimatorController> FeatureRaceWorldPinController() {
    auto controller = std::make_shared<kiln::AnimatorController>("UIFeatureRaceGlobePin");
    controller->AddParameter("IsFocused", kiln::AnimatorControllerParameterType::Bool);
    // A single looping state is enough. The IsFocused parameter exists so that ToggleIsFocused has
    // something to set, while the visible sign of focus is the separate frame object.
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

}  // namespace

// Builds the pin that TakePin clones, and wires its parts to the component. Areas are fractions of
// the pin's box, so values below 0 or above 1 place a part outside it. The camera is the one
// reference left for later.
UIFeatureRaceGlobePin& BuildFeatureRaceGlobePin(kiln::GameObject& parent) {
    kiln::GameObject& pinObject = template_boxes::Panel(parent, "PinTemplate", {0.4f, 0.45f, 0.2f, 0.1f}, {0.9f, 0.7f, 0.2f, 1.0f});
    pinObject.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(FeatureRaceWorldPinController());
    auto& pin = pinObject.AddComponent<UIFeatureRaceGlobePin>();
    pin.m_animator = &pinObject.AddComponent<QuarnAnimatedUI>();
    pin.m_canvasGroup = &pinObject.AddComponent<kiln::CanvasGroup>();
    // The theme's images, under the texts: the glow's two layers over the whole pin, the bottom
    // gradient over its lower half and the bottom text's background under the countdown.
    const auto image = [&](const char* name, kiln::Rect area, kiln::Color colour) {
        return template_boxes::Panel(pinObject, name, area, colour).GetComponent<QuarnImage>();
    };
    pin.m_backgroundGlowColourImage = image("BackgroundGlowColour", {0.0f, 0.0f, 1.0f, 1.0f}, {0.9f, 0.7f, 0.2f, 0.35f});
    pin.m_backgroundGlowWhiteImage = image("BackgroundGlowWhite", {0.05f, 0.05f, 0.9f, 0.9f}, {1.0f, 1.0f, 1.0f, 0.2f});
    pin.m_bottomGradientImage = image("BottomGradient", {0.0f, 0.0f, 1.0f, 0.5f}, {0.9f, 0.7f, 0.2f, 1.0f});
    pin.m_bottomTextBackgroundImage = image("BottomTextBackground", {0.05f, 0.02f, 0.9f, 0.44f}, {0.0f, 0.0f, 0.0f, 0.5f});
    pin.m_title = &template_boxes::LiteralWhiteLabel(pinObject, "Title", {0.0f, 0.5f, 1.0f, 0.5f});
    pin.m_countdownTimer = &template_boxes::CountdownLabel(pinObject, "Countdown", {0.0f, 0.0f, 1.0f, 0.5f});
    // The countdown and the duration label are one object: the timer writes the text, and SetTheme
    // colours it through this pointer.
    pin.m_durationLabel = pin.m_countdownTimer->GetGameObject().GetComponent<QuarnTextPro>();
    // Beside the pin's box: the reward on its right, the speaker on its left, the lock over it,
    // the event type icon at its top left corner.
    pin.m_rewardItem = &BuildFeatureRaceRewardItem(pinObject, {1.02f, 0.1f, 0.8f, 0.8f});
    // Starts at -0.32 and is 0.3 wide, so it ends at -0.02, just clear of the pin's left edge. The
    // reward starts at 1.02 and leaves the same gap on the right.
    kiln::GameObject& character = template_boxes::Box(pinObject, "Character", {-0.32f, 0.1f, 0.3f, 0.8f});
    auto& characterImage = character.AddComponent<UIFeatureRaceCharacterImage>();
    characterImage.m_defaultCharacterImage = &template_boxes::Panel(character, "DefaultCharacterImage", {0.0f, 0.0f, 1.0f, 1.0f}, {0.7f, 0.7f, 0.75f, 1.0f});
    characterImage.m_sponsorImage = &template_boxes::Panel(character, "SponsorImage", {0.0f, 0.0f, 1.0f, 1.0f}, {0.85f, 0.65f, 0.2f, 1.0f});
    pin.m_characterImage = &characterImage;
    pin.m_lockedObject = &template_boxes::Panel(pinObject, "Locked", {0.85f, 0.55f, 0.12f, 0.4f}, {0.15f, 0.15f, 0.2f, 1.0f});
    pin.m_lockedObject->SetActive(false);
    // The focused race's frame under the pin (the next and previous buttons move it).
    pin.m_focusFrame = &template_boxes::Panel(pinObject, "FocusFrame", {0.0f, -0.08f, 1.0f, 0.06f}, {1.0f, 1.0f, 1.0f, 1.0f});
    pin.m_focusFrame->SetActive(false);
    // The pin needs a fixed size, 180 by 72, because Update sets both anchors to one point and the
    // anchors then span no area that could give it one.
    kiln::EnsureRectTransform(pinObject).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 72.0f}, {0.5f, 0.0f});
    // Starts fully transparent, which matches UpdateVisuals, where the alpha is set to 0 again for
    // each race.
    auto& eventType = template_boxes::Panel(pinObject, "EventTypeIcon", {0.0f, 0.8f, 0.15f, 0.2f}, {1.0f, 1.0f, 1.0f, 0.0f});
    pin.m_eventTypeIcon = eventType.GetComponent<QuarnImage>();
    return pin;
}

namespace {

// Assembles the screen's object tree and connects its references. Children made later lie over
// earlier ones, so the pins' layer comes before the buttons and the details panel.
void BuildFeatureRaceWorldScreen(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::Engine& engine = root.GetEngine();
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    canvas.AddComponent<kiln::GraphicRaycaster>();
    template_boxes::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, {0.02f, 0.04f, 0.12f, 1.0f});
    auto& screen = root.AddComponent<UIFeatureRaceWorldScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::FeatureRaceWorldScreen);

    // The globe: a pivot, the unit sphere under it with a marker per country on its equator, and
    // the rotate target behind it (+z): the turn brings the country to the side away from the
    // target, which faces the camera (−z).
    kiln::GameObject& globeObject = engine.CreateGameObject("Globe", &root);
    auto& globe = globeObject.AddComponent<UIFeatureRaceGlobe>();
    kiln::GameObject& pivot = engine.CreateGameObject("GlobePivot", &globeObject);
    kiln::GameObject& sphere = engine.CreateGameObject("GlobeSphere", &pivot);
    kiln::GameObject& target = engine.CreateGameObject("CountryRotateTarget", &pivot);
    // The target hangs on the pivot, not on the sphere, so it stays behind the globe while the
    // sphere spins.
    target.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    for (const auto& [code, longitude] : FeatureRaceGlobeLongitudes()) {
        // The name must begin with the two-letter code, because CollectMarkers takes its key from
        // there. Being children of the sphere, the markers turn and scale with it.
        kiln::GameObject& marker = engine.CreateGameObject(code + "Marker", &sphere);
        const float radians = longitude * kFeatureRaceWorldPi / 180.0f;
        // A point on the unit circle in the horizontal plane. VS at 260 degrees lands near (-0.17,
        // 0, -0.98), on the camera's side before any turn, while PL at 100 degrees lands near
        // (-0.17, 0, 0.98), on the far side.
        marker.GetTransform().SetLocalPosition({std::cos(radians), 0.0f, std::sin(radians)});
        marker.AddComponent<UIFeatureRaceGlobeCountryMarker>();
    }
    globe.m_globeParent = &pivot;
    globe.m_globe = &sphere;
    // The sphere is also the countries' parent here, so its children should be markers;
    // CollectMarkers reports a child that is not.
    globe.m_countriesParent = &sphere;
    globe.m_countryRotateTarget = &target;
    screen.m_globe = &globe;
    // The globe's camera, 4 units in front of the globe and looking at it; it draws nothing of
    // its own (the pins are the canvas's), it places the pins.
    kiln::GameObject& cameraObject = engine.CreateGameObject("GlobeCamera", &globeObject);
    // The camera is a child of the globe object and not of the pivot, so tilting or moving the
    // pivot changes the view of the globe and does not take the camera along.
    cameraObject.GetTransform().SetLocalPosition({0.0f, 0.0f, -4.0f});
    auto& camera = cameraObject.AddComponent<kiln::Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(40.0f);
    camera.SetCullingMask(0u);
    screen.m_uiCamera = &camera;

    // The pins' layer covers the canvas, so a pin's anchors are its viewport point.
    kiln::GameObject& pins = template_boxes::Box(canvas, "Pins", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_pinsParent = &pins;
    // The template sits directly on the canvas, outside the pins' layer, so it takes no sibling
    // index away from the clones that UpdatePinsOrdering arranges.
    screen.m_pinTemplate = &BuildFeatureRaceGlobePin(canvas).GetGameObject();

    screen.m_previousButton = &template_boxes::ButtonPanel(canvas, "PreviousButton", {0.05f, 0.05f, 0.2f, 0.1f}, kiln::Color::White());
    screen.m_selectButton = &template_boxes::ButtonPanel(canvas, "SelectButton", {0.35f, 0.05f, 0.3f, 0.1f}, kiln::Color::White());
    screen.m_nextButton = &template_boxes::ButtonPanel(canvas, "NextButton", {0.75f, 0.05f, 0.2f, 0.1f}, kiln::Color::White());
    screen.m_backButton = &template_boxes::ButtonPanel(canvas, "BackButton", {0.02f, 0.9f, 0.14f, 0.07f}, kiln::Color::White());
    screen.m_detailsPanel = &BuildFeatureRaceDetailsPanel(canvas);
}

}  // namespace

// Registers the builder under the same name the builder gives the screen. This has to run before
// the screen is first requested by that name.
void UseFeatureRaceWorldScreen() {
    ScreenTemplates::UseScreen(ScreenNames::FeatureRaceWorldScreen, BuildFeatureRaceWorldScreen);
}

}  // namespace pitlune
