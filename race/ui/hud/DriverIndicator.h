#pragma once
// The labels of the race HUD that sit next to cars in the race view, and its short feedback
// pop-ups:
//   UIDriverIndicator   a label above one car (name, position, tyre, power unit, boost, DRS state,
//                       highlight) joined to the car by a line, kept from overlapping the other
//                       labels shown (the shared `IndicatorPositions`), faded out and in when it
//                       switches cars, and for the adjacent cars faded and shrunk by their lap gap
//                       to the selected car;
//   UICarFollower       a simpler label that follows one car on screen and shows attack style;
//   UIDriverDuelFeedbackSystem with its UIDriverDuelFeedbackIndicator's: a driver's overtake and
//                       defence results, a held position shown only when no position changed
//                       hands just before;
//   UIDriverFeedback    a driver's advice panel with its confirm and cancel buttons.
// What each shows is kept as state (texts, animator bools, positions) for the captures and the
// tests, as the rest of the HUD keeps it. A label's frame allocates nothing: texts are written
// only when they change, number texts come from a shared cache, and the cameras are read once a
// frame by the labels' owner (`IndicatorFrame`). Each step of a label's frame keeps what it gave
// while what it reads stays: the texts and icons while the car's label version
// (ClientCar::LabelVersion), its boost and the selected driver stay, the projection while the
// car's point and the views stay, the target while the anchor and the shared list's revision
// stay, the line while the label has not moved. A label at rest is a few compares a frame.

#include "engine/Math.h"
#include "race/live/RaceEventData.h"
#include "race/live/scene/ClientCarPlace.h"
#include "race/ui/hud/HudFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Camera;
}

namespace QZSimulation {
struct DriverFeedback;
class TrackLayout;
}

namespace pitlune {
class BoostRaceData;
}

namespace pitlune::hud {

// A camera's placement and lens read once, to take many points through it without asking the
// camera again: viewport points are 0..1 across the camera's pixels from the lower left, with the
// distance in front of the camera as z (negative: behind it).
struct CameraView {
    bool valid = false;
    kiln::Vector3 position{};
    kiln::Quaternion rotation{};
    kiln::Quaternion inverse{};
    kiln::Vector2 half{1.0f, 1.0f};
    bool orthographic = true;
    float width = 1.0f;
    float height = 1.0f;
    // A camera with matrices of its own is asked each time.
    const kiln::Camera* custom = nullptr;
    // The rotation's inverse by rows and the rotation by columns, taken from the two quaternions
    // (set by Of; a view set by hand uses the quaternions).
    bool axes = false;
    std::array<kiln::Vector3, 3> toLocal{};
    std::array<kiln::Vector3, 3> toWorld{};
    // The lens the view was taken for (the field of view, or the orthographic size), and the
    // field of view the tangent was taken for.
    float lens = -1.0f;
    float fieldOfView = -1.0f;
    float tangent = 0.0f;
    // The camera object and its transform's version the view was last taken from: Refresh reads
    // the camera's placement again only when the version has moved on.
    const kiln::Camera* source = nullptr;
    uint64_t sourceVersion = 0;
    // Which placement and lens the view holds: a number no other view's placement has had, taken
    // anew whenever Of, Refresh or Perspective set a different one (a copy keeps it). Labels keep
    // their car's projection while their car's point and the views' revisions stay. 0: not known
    // (a view set by hand, or one with matrices of its own), so every point is projected again.
    uint64_t revision = 0;

    static CameraView Of(const kiln::Camera* camera);
    // A perspective view set by hand, with no camera object: at `position`, turned by `rotation`,
    // a vertical field of view in degrees, over width x height pixels.
    static CameraView Perspective(kiln::Vector3 position, kiln::Quaternion rotation, float fieldOfView, float width,
                                  float height);
    // Of, again for the same camera: the lens's tangent is kept while the field of view stays.
    void Refresh(const kiln::Camera* camera);
    [[gnu::always_inline]] kiln::Vector3 WorldToViewport(kiln::Vector3 world) const {
        if (!axes) [[unlikely]]
            return WorldToViewportSlow(world);
        const kiln::Vector3 p{world.x - position.x, world.y - position.y, world.z - position.z};
        const float lx = toLocal[0].x * p.x + toLocal[0].y * p.y + toLocal[0].z * p.z;
        const float ly = toLocal[1].x * p.x + toLocal[1].y * p.y + toLocal[1].z * p.z;
        const float lz = toLocal[2].x * p.x + toLocal[2].y * p.y + toLocal[2].z * p.z;
        const float scale = orthographic ? 1.0f : (lz != 0.0f ? lz : 1e-6f);
        return {(lx / (half.x * scale) + 1.0f) * 0.5f, (ly / (half.y * scale) + 1.0f) * 0.5f, lz};
    }
    kiln::Vector3 WorldToViewportSlow(kiln::Vector3 world) const;
    // The rotation's matrices (toLocal, toWorld) from the rotation.
    void TakeAxes();
    // A revision no view has had before.
    static uint64_t NewRevision();
    // The world point at viewport (x, y) and distance z.
    kiln::Vector3 ViewportToWorld(kiln::Vector3 viewport) const;
};

// The race view of a program with no race camera object: high over the middle of the layout's
// points, looking straight down through a 60 degree lens, so every car is in front of it and on
// screen (the HUD bench's race camera).
CameraView OverheadTrackView(const QZSimulation::TrackLayout& layout, float width, float height);

// The scene the labels read, besides the race: whether the race scene's camera controller
// exists, whether its camera draws, and where each car is. Empty hooks: every car active and
// visible unless removed from the track, at its latest tick's position on the ground.
struct IndicatorScene {
    // The car's world position (x, height, y), its scene object's state and its visibility.
    std::function<kiln::Vector3(const QZSimulation::ClientCar&)> carPosition;
    std::function<bool(const QZSimulation::ClientCar&)> carActive;
    std::function<bool(const QZSimulation::ClientCar&)> carVisible;
    // The profile photo of the local player (true) or of the rival (false).
    std::function<std::string(bool localPlayer)> profilePhoto;
    // Whether the car's driver card is buffed.
    std::function<bool(const QZSimulation::ClientCar&)> isBuffed;
    // The boost card's image for a boost GUID (the card manager's card, the palette's image).
    std::function<std::string(std::string_view guid)> boostImage;
    // The duel feedback feature flag, and whether the first-run practice race runs.
    std::function<bool()> duelFeedbackEnabled;
    std::function<bool()> inPracticeRace;
};

// What the labels read in one frame, taken once by their owner after the HUD's frame.
struct IndicatorFrame {
    const HudFrame* hud = nullptr;
    const IndicatorScene* scene = nullptr;
    float frameTime = 0.0f;
    // The race scene's camera controller exists, its camera draws, it shows the whole track.
    bool cameraController = false;
    bool cameraEnabled = false;
    bool entireTrackCamera = false;
    // The main (race) camera and the UI camera; an invalid UI camera puts labels in screen pixels
    // (`screenWidth` x `screenHeight`).
    CameraView mainCamera;
    CameraView uiCamera;
    float screenWidth = 1280.0f;
    float screenHeight = 720.0f;
};

class UIDriverIndicator;

// The labels now shown, shared by every label: each keeps clear of the others' targets.
class IndicatorPositions {
public:
    IndicatorPositions() { m_items.reserve(16); }
    bool Contains(const UIDriverIndicator* indicator) const;
    void Add(UIDriverIndicator* indicator);
    void Remove(const UIDriverIndicator* indicator);
    const std::vector<UIDriverIndicator*>& Items() const { return m_items; }
    // Goes up whenever a label joins or leaves the list or a listed label's target moves: while
    // it stays, every label's overlap passes would give what they gave.
    uint64_t Revision() const { return m_revision; }
    void CountMove() { ++m_revision; }
    // The list every label joins unless given another.
    static IndicatorPositions& Shared();

private:
    std::vector<UIDriverIndicator*> m_items;
    uint64_t m_revision = 1;
};

// The race-position texts "1" to "99", built once and shared.
const std::string& RankText(int32_t rank);

// One driver's overtake and defence result pop-up.
class UIDriverDuelFeedbackIndicator {
public:
    using Feedback = QZSimulation::DuelFeedbackEventData::Feedback;
    // The localised attack and defence texts, looked up on creation.
    UIDriverDuelFeedbackIndicator(std::string attackText, std::string defenseText,
                                  std::function<void(std::string_view)> logError = {});
    void Play(Feedback feedback);
    const std::string& Label() const { return m_label; }
    // The last trigger fired ("Success", "Fail"; empty: none) and how many plays fired one.
    const std::string& LastTrigger() const { return m_lastTrigger; }
    int32_t Plays() const { return m_plays; }

private:
    std::string m_attackText;
    std::string m_defenseText;
    std::function<void(std::string_view)> m_logError;
    std::string m_label;
    std::string m_lastTrigger;
    int32_t m_plays = 0;
};

// A driver's duel results, each on the next of its indicators in turn. A held position waits
// 1 s of game time and plays only when no position changed hands in the 2 s before it plays.
class UIDriverDuelFeedbackSystem {
public:
    using Feedback = QZSimulation::DuelFeedbackEventData::Feedback;
    static constexpr double k_secondsDelayToShowDuelFeedback = 1.0;
    static constexpr double k_secondsToIgnoreDuelResultAfterOvertake = 2.0;
    UIDriverDuelFeedbackSystem(std::vector<UIDriverDuelFeedbackIndicator> indicators, std::function<double()> gameTime,
                               std::function<void(std::string_view)> logError = {});
    void PlayFeedback(Feedback feedback);
    // Each frame: plays the held-position results whose wait ran out.
    void Update();
    // The system's scene object: inactive, results are ignored; disabling drops the waiting ones.
    void SetActive(bool active);
    bool Active() const { return m_active; }
    const std::vector<UIDriverDuelFeedbackIndicator>& Indicators() const { return m_duelIndicators; }
    // The indicator in front of its siblings (the last one played; -1: none).
    int32_t FrontIndicator() const { return m_front; }
    int32_t Pending() const { return m_pendingCount; }

private:
    void Play(Feedback feedback);
    std::vector<UIDriverDuelFeedbackIndicator> m_duelIndicators;
    std::function<double()> m_gameTime;
    std::function<void(std::string_view)> m_logError;
    int32_t m_duelIndicatorIndex = 0;
    double m_lastOvertakeAnimTimeStamp = -1e9;
    bool m_active = true;
    int32_t m_front = -1;
    struct PendingResult {
        double due = 0.0;
        Feedback feedback = Feedback::OvertakeFail;
    };
    std::array<PendingResult, 8> m_pending{};
    int32_t m_pendingCount = 0;
};

// Which optional parts a driver label has (the designers' template); the name and the label's
// rectangle are always there.
struct IndicatorParts {
    bool positionLabel = true;
    bool tyreIcon = true;
    bool powerUnitIcon = true;
    bool boostIcon = true;
    bool lineImage = true;
    bool profilePhoto = false;
    bool buffIndicator = false;
    bool offScreenMarker = true;
    bool drsAnimator = true;
    bool canvasGroup = true;
};

// The label above one car.
class UIDriverIndicator {
public:
    static constexpr float kIndicatorHeight = 5.0f;
    static constexpr float kIndicatorMinOffset = 2.0f;
    static constexpr float kCollisionPassSmoothingSpeed = 1.5f;
    static constexpr kiln::Vector3 kInfoOffsetFromCar{0.0f, 7.0f, 0.0f};
    static constexpr float kOverlapWindowX = 20.0f;
    struct DrsAnimatorState {
        bool s_inactive = false;
        bool s_cooldown = false;
        bool s_ready = false;
        bool s_active = false;
        bool operator==(const DrsAnimatorState&) const = default;
    };
    using Parts = IndicatorParts;

    explicit UIDriverIndicator(Parts parts = {}, IndicatorPositions& positions = IndicatorPositions::Shared());
    ~UIDriverIndicator();
    UIDriverIndicator(const UIDriverIndicator&) = delete;
    UIDriverIndicator& operator=(const UIDriverIndicator&) = delete;

    // Designer-set values.
    bool m_isQualifing = false;
    bool m_adjacentIndicator = false;
    int32_t m_collisionPreventionPasses = 3;
    kiln::Vector2 m_paddingX{0.0f, 0.0f};
    kiln::Vector2 m_paddingY{0.0f, 0.0f};
    float m_distanceFadeStart = 20.0f;
    float m_distanceFadeEnd = 30.0f;
    float m_distanceFadeEndScale = 0.5f;
    float m_swapFadeDuration = 0.2f;
    bool m_isDuelFeedbackEnabled = false;
    UIDriverDuelFeedbackSystem* m_duelFeedbackSystem = nullptr;

    // On creation: the duel feedback is off during the first-run practice race.
    void OnCreate(const IndicatorScene& scene);
    void SetCarToFollow(QZSimulation::ClientCar* car, bool fade, QZSimulation::ClientCar* selectedCar,
                        const IndicatorScene* scene = nullptr);
    void SetDriverName(std::string_view name);
    void SetCamera(const kiln::Camera* camera) { m_worldCamera = camera; }
    // The camera of the off-screen marker.
    void SetMarkerCamera(const kiln::Camera* camera) { m_camera = camera; }
    void ToggleIndicatorVisible(bool isVisible);
    void ToggleHighlight(bool isOn);
    void PlayDriverFeedbackAnimation(QZSimulation::DuelFeedbackEventData::Feedback feedback, const IndicatorScene& scene);
    // The off-screen marker for the followed car at `carPosition` through the marker camera: false
    // (nothing changed) while the car is on screen.
    bool ShowDirectionalIndicator(kiln::Vector3 carPosition);
    // After all frame updates, while the indicator's object is active.
    void LateUpdate(const IndicatorFrame& frame);
    // Its screen closes: hidden and out of the shared list, so no other label keeps clear of a
    // label nobody sees.
    void OnDisable() { Hide(nullptr); }
    // Its race is over (the overlay closes with the race screen, and the race it followed is
    // destroyed after): every car it keeps of that race, and what it cached from them, dropped, so
    // the next race's frames never read a car of a race that has gone.
    void ForgetCars() {
        m_car = nullptr;
        m_carPrevious = nullptr;
        m_selectedPlayerCar = nullptr;
        m_fadeTime = 1.0f;
        m_gapKnown = false;
        m_gapCar = nullptr;
        m_gapSelected = nullptr;
        m_infoCar = nullptr;
        m_infoBoost = nullptr;
    }

    // What it shows.
    QZSimulation::ClientCar* Car() const { return m_car; }
    QZSimulation::ClientCar* CarPrevious() const { return m_carPrevious; }
    QZSimulation::ClientCar* SelectedCar() const { return m_selectedPlayerCar; }
    bool ObjectActive() const { return m_objectActive; }
    bool LabelActive() const { return m_labelActive; }
    bool LineEnabled() const { return m_lineEnabled; }
    bool MarkerActive() const { return m_markerActive; }
    kiln::Vector3 MarkerPosition() const { return m_markerPosition; }
    float MarkerArrowAngle() const { return m_markerArrowAngle; }
    kiln::Vector3 TargetPosition() const { return m_targetPosition; }
    kiln::Vector3 Position() const { return m_position; }
    kiln::Vector3 LabelPosition() const { return m_labelPosition; }
    float LineWidth() const { return m_lineWidth; }
    float Scale() const { return m_scale; }
    float Alpha() const { return m_alpha; }
    float FadeTime() const { return m_fadeTime; }
    float FadeAlpha() const { return m_fadeAlpha; }
    const std::string& Name() const { return m_name; }
    const std::string& PositionText() const { return *m_positionText; }
    pitlune::ETyreType TyreType() const { return m_tyreType; }
    float TyreWear() const { return m_tyreWear; }
    float PowerUnitLevel() const { return m_powerUnitLevel; }
    bool BoostIconEnabled() const { return m_boostEnabled; }
    const std::string& BoostImage() const { return m_boostImage; }
    const std::string& ProfilePhoto() const { return m_profilePhoto; }
    bool BuffActive() const { return m_buffActive; }
    bool Highlight() const { return m_highlight; }
    const DrsAnimatorState& Drs() const { return m_drs; }
    // How many times each was written (a write happens only on change).
    int32_t NameWrites() const { return m_nameWrites; }
    int32_t PositionWrites() const { return m_positionWrites; }
    int32_t HighlightWrites() const { return m_highlightWrites; }
    int32_t LineWidthWrites() const { return m_lineWidthWrites; }
    int32_t BoostImageLookups() const { return m_boostLookups; }
    // How many frames projected the car through the cameras (the rest kept the last projection).
    int32_t Projections() const { return m_projections; }
    // How many shown frames wrote the texts and icons again (the rest found nothing they show
    // changed), and how many ran the overlap passes (the rest kept the target).
    int32_t InfoWrites() const { return m_infoWrites; }
    int32_t OverlapPassRuns() const { return m_overlapPassRuns; }

private:
    void Hide(const QZSimulation::ClientCar* car);
    float OverlapPassesOverAll(kiln::Vector3 target, kiln::Vector3 anchor) const;
    void JoinPositions() {
        if (!m_inPositions) m_positions.Add(this), m_inPositions = true;
    }
    void LeavePositions() {
        if (m_inPositions) m_positions.Remove(this), m_inPositions = false;
    }
    void UpdateInfo(const QZSimulation::ClientCar& car, const IndicatorFrame& frame);
    void SetName(std::string_view name);
    void SetHighlight(bool isOn);
    // Steps 7 on of the frame: the label's motion towards its target and the line's width.
    void MoveLabel(bool fadeCrossed, const IndicatorFrame& frame);

    // What a frame's step reads and writes, together and first (after a race step the labels
    // are out of the caches, and the step then touches fewer lines); the rest after.
    QZSimulation::ClientCar* m_car = nullptr;
    QZSimulation::ClientCar* m_carPrevious = nullptr;
    QZSimulation::ClientCar* m_selectedPlayerCar = nullptr;
    float m_fadeAlpha = 1.0f;
    float m_fadeTime = 1.0f;
    float m_scale = 1.0f;
    float m_alpha = 1.0f;
    // The lap length's divider (fmod's remainder, bit for bit), kept while the length stays.
    float m_lapDividerLength = 0.0f;
    QZSimulation::LapDivider m_lapDivider{1.0f};
    // An adjacent label's lap gap to the selected car and what it was taken from, with no swap
    // fading: while the two cars, their distances, the lap and the fade settings stay, the gap,
    // the alpha and the scale stay too.
    bool m_gapKnown = false;
    const QZSimulation::ClientCar* m_gapCar = nullptr;
    const QZSimulation::ClientCar* m_gapSelected = nullptr;
    float m_gapCarDistance = 0.0f;
    float m_gapSelectedDistance = 0.0f;
    float m_gapLap = 0.0f;
    float m_gapFadeStart = 0.0f;
    float m_gapFadeEnd = 0.0f;
    float m_gapFadeEndScale = 0.0f;
    float m_gapDistance = 0.0f;
    Parts m_parts;
    bool m_objectActive = true;
    bool m_labelActive = true;
    bool m_lineEnabled = true;
    bool m_markerActive = false;
    bool m_inPositions = false;
    bool m_isTrackCamera = false;
    bool m_highlight = false;
    bool m_boostEnabled = false;
    DrsAnimatorState m_drs{};
    int32_t m_lastRaceRank = -1;
    const std::string* m_positionText;
    pitlune::ETyreType m_tyreType = pitlune::ETyreType::None;
    float m_tyreWear = 1.0f;
    float m_powerUnitLevel = 1.0f;
    kiln::Vector3 m_position{};
    kiln::Vector3 m_targetPosition{};
    kiln::Vector3 m_labelPosition{};
    float m_lineWidth = 0.0f;
    int32_t m_lineWidthWrites = 0;
    // The line's span (label less anchor) its width was last taken from (m_lineWidth is its
    // length): the same span keeps it.
    kiln::Vector3 m_lineSpan{};
    // The car point and the views' revisions (race camera, UI camera: 0 without one) and screen
    // size of the label's last projection, and whether the car was behind the camera then. The
    // projection is a function of those alone: while they stay, the label keeps its anchor
    // (m_position) instead of projecting again. m_projectedMain 0: none kept.
    kiln::Vector3 m_projectedPoint{};
    uint64_t m_projectedMain = 0;
    uint64_t m_projectedUi = 0;
    float m_projectedWidth = 0.0f;
    float m_projectedHeight = 0.0f;
    bool m_projectedBehind = false;
    const kiln::Camera* m_worldCamera = nullptr;
    IndicatorPositions& m_positions;
    // What the texts and icons were last written from (m_infoCar null: write them next time).
    const QZSimulation::ClientCar* m_infoCar = nullptr;
    uint64_t m_infoVersion = 0;
    const pitlune::BoostRaceData* m_infoBoost = nullptr;
    int32_t m_infoSelected = 0;
    bool m_infoBoostActive = false;
    // What the target was last taken for: the anchor, the shared list's revision after it was
    // written, and the passes (revision 0: never taken).
    kiln::Vector3 m_overlapAnchor{};
    uint64_t m_overlapRevision = 0;
    int32_t m_overlapPasses = -1;
    std::string m_lastDriverName;
    // The rest.
    const kiln::Camera* m_camera = nullptr;
    std::string m_cachedBoostGUID;
    kiln::Vector3 m_markerPosition{};
    float m_markerArrowAngle = 0.0f;
    std::string m_name;
    std::string m_boostImage;
    std::string m_profilePhoto;
    bool m_buffActive = false;
    int32_t m_nameWrites = 0;
    int32_t m_positionWrites = 0;
    int32_t m_highlightWrites = 0;
    int32_t m_boostLookups = 0;
    int32_t m_projections = 0;
    int32_t m_infoWrites = 0;
    int32_t m_overlapPassRuns = 0;
};

// A simple label that follows one car on screen and shows its attack style.
class UICarFollower {
public:
    int32_t carIndex = 0;
    kiln::Vector2 offset{0.0f, 0.0f};
    // When enabled: the car with `carIndex` of the frame's race.
    void OnEnable(const HudFrame& frame);
    // Each fixed step.
    void FixedUpdate(const IndicatorFrame& frame);
    const QZSimulation::ClientCar* CarToFollow() const { return m_carToFollow; }
    bool RectActive() const { return m_rectActive; }
    kiln::Vector3 RectPosition() const { return m_rectPosition; }
    bool AnimatorActive() const { return m_active; }

private:
    const QZSimulation::ClientCar* m_carToFollow = nullptr;
    bool m_rectActive = true;
    kiln::Vector3 m_rectPosition{};
    bool m_active = false;
};

// One driver's advice panel: the line shown, its buttons, and the answer routed to the race.
class UIDriverFeedback {
public:
    struct Services {
        std::function<std::string(std::string_view key)> localise;
        // The local player's car's three-letter name for a driver index.
        std::function<std::string(int32_t driverIndex)> driverName;
        // Routes AcceptDriverFeedback (true) or IgnoreDriverFeedback (false) with its payload.
        std::function<void(bool accept, const QZSimulation::DriverFeedbackEventData&)> route;
        std::function<void(std::string_view)> logError;
    };
    UIDriverFeedback(int32_t driverIndex, Services services) : DriverIndex(driverIndex), m_services(std::move(services)) {}
    const int32_t DriverIndex;
    bool IsVisible() const { return m_visible; }
    bool HasLine() const { return m_line != nullptr; }
    void DisplayFeedback(std::shared_ptr<const QZSimulation::DriverFeedback> line);
    void Confirm();
    void Cancel();
    void EndFeedback();
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    const std::string& Text() const { return m_text; }
    const std::string& DriverName() const { return m_driverName; }
    const std::string& CancelText() const { return m_cancelText; }
    const std::string& ActionText() const { return m_actionText; }
    bool CancelButtonShown() const { return m_cancelShown; }

private:
    void Answer(bool accept);
    Services m_services;
    std::shared_ptr<const QZSimulation::DriverFeedback> m_line;
    bool m_visible = false;
    std::string m_text;
    std::string m_driverName;
    std::string m_cancelText;
    std::string m_actionText;
    bool m_cancelShown = false;
};

}  // namespace pitlune::hud
