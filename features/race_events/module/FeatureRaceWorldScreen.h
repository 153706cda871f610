#pragma once
// The feature race world screen ("FeatureRaceWorldScreen") as the program shows it: a globe of
// plain transforms (a tilted pivot, a spinning sphere, one marker per country of the shipped
// tracks placed by longitude) that turns the shorter way to the selected race's country over
// 1.5 s of game time, one pin per country with a race (focused on the selected one, its opacity
// by how it faces the camera, the most opaque drawn last), and next, previous and select buttons
// stepping through the active feature races in longitude order with wrap-around. A race whose
// pin or in the details panel runs out is announced by the expired notice, whose button removes
// it (the next one is focused; with fewer than two races left the screen goes back); a race that
// runs out while another is selected leaves the list at once. Select opens the details panel
// (FeatureRaceDetailsPanel.h) of the selected race; the screen's data can name a race whose
// panel opens with the screen (the card screen's back does). Pins follow their country's point
// on screen through the globe's camera.
//
//     UseFeatureRaceWorldScreen();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWorldScreen);

#include "features/race_events/ui/FeatureRaceGlobe.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneEffects.h"
#include "ui/core/QuarnScreenBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class Camera;
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace kiln

namespace pitlune {

class CountdownTimer;
class FeatureRace;
struct FeatureRaceThemeEntry;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;
class QuarnTextPro;
class UIFeatureRaceCharacterImage;
class UIFeatureRaceDetailsPanel;
class UIFeatureRaceRewardItem;
enum class FeatureRaceDifficultyType : int32_t;

// The race's highest tier open to the player's series (false without one: then the Junior tier
// when the race has one, else none).
bool TryGetHighestDifficultyAvailableForPlayer(const FeatureRace& race, std::optional<FeatureRaceDifficultyType>& tier);

// Each shipped country's longitude on the program's globe, degrees.
const std::map<std::string, float>& FeatureRaceGlobeLongitudes();

// A country's marker on the sphere: its point, the zoom the globe takes for it and its opacity,
// which its renderer's own material carries as the alpha of its colour ("_Color").
class UIFeatureRaceGlobeCountryMarker : public kiln::Component {
public:
    static constexpr const char* k_colourProperty = "_Color";

    UIFeatureRaceGlobeCountryMarker();
    // A copy draws with a material of its own (a copy of the other's), so each marker fades alone.
    UIFeatureRaceGlobeCountryMarker(const UIFeatureRaceGlobeCountryMarker& other);

    float Zoom = 1.0f;
    float Alpha() const { return m_alpha; }
    const kiln::MeshRenderer& Renderer() const { return m_renderer; }
    // An out-circular fade of the opacity over game time; the callback when it completes. A
    // fade still running is dropped (its callback never runs).
    void Fade(float toValue, float duration, std::function<void()> callback);
    void SetAlpha(float alpha);
    void Update() override;

private:
    kiln::MeshRenderer m_renderer;
    float m_alpha = 0.0f, m_from = 0.0f, m_to = 0.0f, m_elapsed = 0.0f, m_duration = 0.0f;
    bool m_fading = false;
    std::function<void()> m_done;
};

class UIFeatureRaceGlobe : public kiln::Component {
public:
    static constexpr const char* k_logSectionName = "UIFeatureRaceGlobe";

    UIFeatureRaceGlobe() = default;
    UIFeatureRaceGlobe(const UIFeatureRaceGlobe& other);

    // Editor values.
    kiln::GameObject* m_globeParent = nullptr;
    kiln::GameObject* m_globe = nullptr;
    kiln::GameObject* m_countriesParent = nullptr;
    kiln::GameObject* m_countryRotateTarget = nullptr;
    float m_countryMarkersFadeDuration = 0.8f;
    float m_animationDuration = 1.5f;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void LateUpdate() override;

    void Show();
    void Hide();
    void EnableGlobe(bool enable);
    void RotateToCountry(const std::string& countryCode, bool isImmediate);
    void HideAllCountryMarkers(bool isImmediate);
    kiln::Transform* CountryPoint(const std::string& countryCode) const;
    float GetCountryUnwrappedX(const std::string& countryCode) const;
    void UpdateRotateAnimation(float t);

    kiln::Transform* Pivot() const;
    bool IsAnimating() const { return m_isAnimating; }
    float CurrentZoom() const { return m_turn.toZoom; }
    // The sphere's yaw and the pivot's tilt now, degrees in [0, 360).
    float SphereYaw() const;
    const std::string& TurnedTo() const { return m_turnedTo; }

private:
    void CollectMarkers();

    std::map<std::string, UIFeatureRaceGlobeCountryMarker*> m_markers;
    GlobeTurn m_turn;
    bool m_isAnimating = false;
    double m_animationStart = 0.0;
    std::string m_turnedTo;
};

// A country's pin: the race shown there, focus, opacity by facing and the countdown to its end.
class UIFeatureRaceGlobePin : public kiln::Component {
public:
    UIFeatureRaceGlobePin() = default;
    UIFeatureRaceGlobePin(const UIFeatureRaceGlobePin& other);

    // Editor values.
    QuarnAnimatedUI* m_animator = nullptr;
    kiln::CanvasGroup* m_canvasGroup = nullptr;
    QuarnText* m_title = nullptr;
    CountdownTimer* m_countdownTimer = nullptr;
    UIFeatureRaceRewardItem* m_rewardItem = nullptr;         // the shown tier's first challenge reward
    UIFeatureRaceCharacterImage* m_characterImage = nullptr;  // the shown tier's speaker
    kiln::GameObject* m_lockedObject = nullptr;               // no tier open to the player
    kiln::GameObject* m_focusFrame = nullptr;                 // the frame of the race the globe turned to
    QuarnImage* m_eventTypeIcon = nullptr;                    // fully transparent on every race
    // The theme's pin colours: the bottom gradient, the background glow's colour and white
    // images, the bottom text's background, and the duration (countdown) label.
    QuarnImage* m_bottomGradientImage = nullptr;
    QuarnImage* m_backgroundGlowColourImage = nullptr;
    QuarnImage* m_backgroundGlowWhiteImage = nullptr;
    QuarnImage* m_bottomTextBackgroundImage = nullptr;
    QuarnTextPro* m_durationLabel = nullptr;
    float m_focusedAlphaThreshold = 0.8f;
    // The opacity by facing (-1 away .. 1 towards the camera), clamped to 0..1; empty: linear.
    std::function<float(float facing)> m_alphaCurve;
    // The camera that shows the globe: the pin stands at its country's point on screen.
    kiln::Camera* m_uiCamera = nullptr;

    // The countdown reads "ends in" (`CLUB_EXHIBITION_ENDS_IN`, the countdown its parameter), as
    // the details panel's does; the animator keeps its state while the pin is off.
    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Update() override;

    void Setup(kiln::Transform* target, kiln::Transform* globe);
    void DisplayFeatureRace(const FeatureRace& race);
    // The race's highest tier open to the player (none open: its lowest, locked): its title, its
    // first challenge's reward without the info button, its speaker's picture, the lock, and the
    // countdown to the race's end when its window has one; the tier's theme (the palette's default
    // for a name it does not know, or when the race has no tier).
    void UpdateVisuals(const FeatureRace& race);
    void SetTheme(const FeatureRaceThemeEntry& theme);
    // The name of the theme last applied.
    const std::string& ThemeName() const { return m_themeName; }
    void ToggleIsFocused(bool focused);
    void Dispose();
    float CurrentAlpha() const { return m_alpha; }
    bool IsFocused() const { return m_isFocused; }
    const std::string& RaceId() const { return m_raceId; }

    std::function<void(const std::string& raceId)> CountdownTimerEnded;

private:
    kiln::Transform* m_target = nullptr;
    kiln::Transform* m_globeTransform = nullptr;
    bool m_isFocused = false;
    float m_alpha = 1.0f;
    std::string m_raceId;
    std::string m_themeName;
};

// A pin as the program's template makes it, under `parent`: title, countdown, the reward on its
// right, the speaker on its left, the lock over it and the (transparent) event type icon.
UIFeatureRaceGlobePin& BuildFeatureRaceGlobePin(kiln::GameObject& parent);

// What the screen did, for the program's tests.
struct FeatureRaceWorldShown {
    std::vector<std::string> raceIds;  // the listed races, in longitude order
    std::vector<std::string> countries;
    std::vector<float> unwrappedX;  // each race's place around the globe at the opening, as listed
    int32_t selected = -1;
    std::vector<std::string> focusedCountries;  // each focus, in order
    int32_t expiredNotices = 0;                 // expired notices shown (the selected race ran out)
    int32_t leftOnExpiry = 0;
    std::string panelRace;  // the race the select button showed
};

// The screen's data: the race whose details panel opens with the screen, or none.
class UIFeatureRaceWorldScreenData : public QuarnScreenData {
public:
    std::shared_ptr<pitlune::FeatureRace> FeatureRace;
};

class UIFeatureRaceWorldScreen : public QuarnScreenBaseOf<UIFeatureRaceWorldScreenData> {
public:
    static constexpr const char* k_logSectionName = "UIFeatureRaceWorldScreen";

    UIFeatureRaceWorldScreen() = default;
    UIFeatureRaceWorldScreen(const UIFeatureRaceWorldScreen& other);
    ~UIFeatureRaceWorldScreen() override;

    // Editor values.
    UIFeatureRaceGlobe* m_globe = nullptr;
    kiln::GameObject* m_pinTemplate = nullptr;
    kiln::GameObject* m_pinsParent = nullptr;
    kiln::Button* m_nextButton = nullptr;
    kiln::Button* m_previousButton = nullptr;
    kiln::Button* m_selectButton = nullptr;
    kiln::Button* m_backButton = nullptr;
    kiln::Camera* m_uiCamera = nullptr;
    UIFeatureRaceDetailsPanel* m_detailsPanel = nullptr;
    kiln::Vector3 m_bottomPanelHiddenGlobePos{0.0f, 0.0f, 0.0f};

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void OnHasTransitionedOut() override;
    void Update() override;
    // Hides the details panel when it shows; otherwise the screen's back.
    void OnBackButton() override;

    void OnNextRaceClicked();
    void OnPreviousRaceClicked();
    void OnSelectRaceButtonPressed();
    void FocusOnRace(int32_t index, bool isImmediate);
    void OnFeatureRaceUICountdownEnded(const std::string& endedRaceId);
    void ShowRacePanel(const std::shared_ptr<FeatureRace>& race);

    std::vector<UIFeatureRaceGlobePin*> Pins() const;
    UIFeatureRaceGlobePin* PinOf(const std::string& countryCode) const;
    const FeatureRaceWorldShown& Shown() const { return m_shown; }

private:
    void SetupGlobePins();
    void UpdatePinsOrdering();
    void RefreshShown();
    UIFeatureRaceGlobePin* TakePin();
    void RemoveFeatureRace(const std::string& raceId);
    // The expired notice's button: the selected race leaves and the next is focused.
    void OnExpiredNoticeClosed(const std::string& raceId);

    FeatureRaceWorldList m_list;
    std::map<std::string, UIFeatureRaceGlobePin*> m_pinsByCountryCode;
    std::vector<UIFeatureRaceGlobePin*> m_pool;
    FeatureRaceWorldShown m_shown;
    std::string m_expiredNoticeRace;  // the race whose expired notice is showing
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Installs the screen's template in the program's scene.
void UseFeatureRaceWorldScreen();

}  // namespace pitlune
