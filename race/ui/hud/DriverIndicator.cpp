/*
 * Places the HUD's driver labels over their cars and runs the small panels beside them. Each frame
 * UIDriverIndicator::LateUpdate picks the car, fades it, decides whether it shows, refreshes its
 * texts, projects the car's point through CameraView, shifts the target clear of the labels in the
 * shared IndicatorPositions list and eases the label there in MoveLabel. Much of this is skipped
 * by comparing stored inputs, versions and revisions, so whatever changes a result must also
 * change one of them or clear the stored key. Some duel results wait in a queue before they play.
 */
#include "race/ui/hud/DriverIndicator.h"

#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/ClientRace.h"
#include "race/live/Commentary.h"
#include "race/live/scene/ClientCar.h"
#include "sim/race/BoostRaceData.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace pitlune::hud {

using QZSimulation::ClientCar;
using Feedback = QZSimulation::DuelFeedbackEventData::Feedback;

namespace {

constexpr std::string_view kDriverIndicatorDuelSection = "UIDriverDuelFeedbackSystem";
constexpr std::string_view kDriverIndicatorDuelIndicatorSection = "UIDriverDuelFeedbackIndicator";

std::string DriverIndicatorFeedbackError(std::string_view section, Feedback feedback) {
    return std::string(section) + ": Missing parsing behaviour for type " + QZSimulation::ToString(feedback);
}

// The same bits: a value kept for an input is good again only for that very input (-0 is not 0).
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(kiln::Vector3 a, kiln::Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

[[gnu::noinline]] kiln::Vector3 DriverIndicatorScenePosition(const ClientCar& car, const IndicatorScene& scene) {
    return scene.carPosition(car);
}

// Inline: a label reads its car's point every frame, and a point handed back through memory
// costs more than the read.
[[gnu::always_inline]] inline kiln::Vector3 DriverIndicatorCarPosition(const ClientCar& car, const IndicatorScene* scene) {
    if (scene && scene->carPosition) [[unlikely]]
        return DriverIndicatorScenePosition(car, *scene);
    // The server position is flat: its y is the world's z, and the height is 0. The callers add
    // one unit upwards to aim above the ground.
    const auto p = car.ServerPosition();
    return {p.x, 0.0f, p.y};
}

}  // namespace

// ---- cameras ----

CameraView CameraView::Of(const kiln::Camera* camera) {
    CameraView view;
    view.Refresh(camera);
    return view;
}

// The revision is what callers may cache against. It is 0 for no camera and for custom matrices,
// stays the same while nothing relevant changed, and is drawn anew when the view is taken again.
void CameraView::Refresh(const kiln::Camera* camera) {
    CameraView& view = *this;
    if (!camera) {
        view.valid = false;
        view.custom = nullptr;
        view.axes = false;
        view.source = nullptr;
        view.revision = 0;
        return;
    }
    const float width = static_cast<float>(camera->GetPixelWidth());
    const float height = static_cast<float>(camera->GetPixelHeight());
    if (camera->HasCustomMatrices()) {
        view.valid = true;
        view.width = width;
        view.height = height;
        view.custom = camera;
        view.axes = false;
        view.source = nullptr;
        view.revision = 0;  // its matrices may change without a version to tell
        return;
    }
    const kiln::Transform& transform = camera->GetTransform();
    const bool orthographic = camera->IsOrthographic();
    // Size and angle share this one field, so orthographic is compared beside it; otherwise a size
    // of 60 and a 60 degree angle would pass for the same lens.
    const float lens = orthographic ? camera->GetOrthographicSize() : camera->GetFieldOfView();
    const bool sameLens = view.valid && view.axes && !view.custom && view.orthographic == orthographic && view.lens == lens &&
                          view.width == width && view.height == height;
    // The same camera, its transform not moved on since, with the same lens and pixels: the view
    // stays without reading the placement (the rotation is a walk up the transform's parents).
    const uint64_t version = transform.GetVersion();
    if (sameLens && view.source == camera && view.sourceVersion == version) [[likely]]
        return;
    const kiln::Vector3 position = transform.GetPosition();
    const kiln::Quaternion rotation = transform.GetRotation();
    view.source = camera;
    view.sourceVersion = version;
    // The same placement, lens and pixels as the view was taken for (bit for bit): every field
    // would come out as it is, so the view stays.
    if (sameLens && position.x == view.position.x && position.y == view.position.y && position.z == view.position.z &&
        rotation.x == view.rotation.x && rotation.y == view.rotation.y && rotation.z == view.rotation.z &&
        rotation.w == view.rotation.w)
        return;
    view.valid = true;
    view.custom = nullptr;
    view.width = width;
    view.height = height;
    view.lens = lens;
    view.position = position;
    view.rotation = rotation;
    view.inverse = view.rotation.Inverse();
    view.orthographic = orthographic;
    const float aspect = view.width / view.height;
    float half = 0.0f;
    if (view.orthographic) {
        half = camera->GetOrthographicSize();
    } else {
        const float fov = camera->GetFieldOfView();
        // The tangent is taken again only when the angle changes. The formula halves the angle and
        // turns it into radians at once: 60 degrees gives tan(30 degrees), about 0.577.
        if (fov != view.fieldOfView) {
            view.tangent = std::tan(fov * std::numbers::pi_v<float> / 360.0f);
            view.fieldOfView = fov;
        }
        half = view.tangent;
    }
    // Half extents of the view: at depth 1 for a perspective camera, at any depth for an
    // orthographic one. At 1920 by 1080 and 60 degrees that is about 1.026 by 0.577.
    view.half = {half * aspect, half};
    view.TakeAxes();
    view.revision = NewRevision();
}

CameraView CameraView::Perspective(kiln::Vector3 position, kiln::Quaternion rotation, float fieldOfView, float width,
                                   float height) {
    CameraView view;
    view.valid = true;
    view.width = width;
    view.height = height;
    view.position = position;
    view.rotation = rotation;
    view.inverse = rotation.Inverse();
    view.orthographic = false;
    view.fieldOfView = fieldOfView;
    view.tangent = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    view.half = {view.tangent * width / height, view.tangent};
    view.TakeAxes();
    view.revision = NewRevision();
    return view;
}

// Counts from 1, which leaves 0 free to mean that a view cannot be cached against. One counter
// serves all views, so two views taken separately do not share a number.
uint64_t CameraView::NewRevision() {
    static uint64_t revisions = 0;  // main thread only, as the HUD
    return ++revisions;
}

// Looks straight down from above the middle of the track's bounds, high enough to hold them on
// ground at height 0. For a span of 1000 the camera stands at 1250, and at 60 degrees the view
// reaches about 721 from the centre towards the top and bottom, against the 500 needed. Sideways
// it does so while the width is at least about 0.7 of the height.
CameraView OverheadTrackView(const QZSimulation::TrackLayout& layout, float width, float height) {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int32_t p = 0; p < layout.NumPoints(); ++p) {
        const auto at = layout.GetPoint(p).Position();
        minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
        minZ = std::min(minZ, at.z), maxZ = std::max(maxZ, at.z);
    }
    // Without points the bounds are still the inverted starting values, so they are set to the
    // origin and the camera stands 50 above it.
    if (layout.NumPoints() == 0) minX = maxX = minZ = maxZ = 0.0f;
    const float span = std::max(maxX - minX, maxZ - minZ);
    return CameraView::Perspective({(minX + maxX) * 0.5f, span * 1.2f + 50.0f, (minZ + maxZ) * 0.5f},
                                   kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f), 60.0f, width, height);
}

// Expects a unit quaternion; with another length the transpose would no longer be the inverse. cx,
// cy and cz are where the local x, y and z axes point in the world: a quarter turn about y gives
// cx = (0, 0, -1) and cz = (1, 0, 0), so the camera looks along +x.
void CameraView::TakeAxes() {
    CameraView& view = *this;
    // The rotation as a matrix straight from the unit quaternion; its inverse is its transpose.
    const kiln::Quaternion& q = view.rotation;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const kiln::Vector3 cx{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)};
    const kiln::Vector3 cy{2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)};
    const kiln::Vector3 cz{2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)};
    view.toWorld = {cx, cy, cz};
    view.toLocal = {cx, cy, cz};  // rows of the inverse: the rotation's columns
    view.axes = true;
}

// Returns x and y as 0 to 1 across the screen and the depth in z. In perspective a point behind
// the camera has a negative depth and comes out mirrored, so x and y mean little without z. With a
// half height of 0.577, a point 2.885 up at depth 10 gives (2.885 / 5.77 + 1) / 2 = 0.75.
kiln::Vector3 CameraView::WorldToViewportSlow(kiln::Vector3 world) const {
    if (custom) {
        const kiln::Vector3 s = custom->WorldToScreenPoint(world);
        return {s.x / width, s.y / height, s.z};
    }
    const kiln::Vector3 local = inverse * (world - position);
    const float scale = orthographic ? 1.0f : (local.z != 0.0f ? local.z : 1e-6f);
    return {(local.x / (half.x * scale) + 1.0f) * 0.5f, (local.y / (half.y * scale) + 1.0f) * 0.5f, local.z};
}

kiln::Vector3 CameraView::ViewportToWorld(kiln::Vector3 viewport) const {
    if (custom) return custom->ScreenToWorldPoint({viewport.x * width, viewport.y * height, viewport.z});
    const float scale = orthographic ? 1.0f : viewport.z;
    const kiln::Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x * scale, (viewport.y * 2.0f - 1.0f) * half.y * scale, viewport.z};
    if (axes) return position + toWorld[0] * local.x + toWorld[1] * local.y + toWorld[2] * local.z;
    return position + rotation * local;
}

// ---- the shared list ----

bool IndicatorPositions::Contains(const UIDriverIndicator* indicator) const {
    return std::find(m_items.begin(), m_items.end(), indicator) != m_items.end();
}

void IndicatorPositions::Add(UIDriverIndicator* indicator) {
    // A label is listed once at most, and the revision moves only with a real change, so adding a
    // listed label again does not make the others repeat their overlap passes. The order of
    // joining is the order in which the passes read the labels.
    if (!Contains(indicator)) m_items.push_back(indicator), ++m_revision;
}

void IndicatorPositions::Remove(const UIDriverIndicator* indicator) {
    const auto it = std::find(m_items.begin(), m_items.end(), indicator);
    if (it != m_items.end()) m_items.erase(it), ++m_revision;
}

IndicatorPositions& IndicatorPositions::Shared() {
    // Never destroyed: labels held by the game's parts (the race flow's overlay) leave the list as
    // they are destroyed, and at the program's exit that may come after every static is gone.
    static IndicatorPositions* positions = new IndicatorPositions;
    return *positions;
}

// The references stay good while the program runs, which lets a label keep a pointer to the text.
// Ranks outside 0 to 99 give "-", which the label's constructor asks for with -1.
const std::string& RankText(int32_t rank) {
    static const std::array<std::string, 100> texts = [] {
        std::array<std::string, 100> t;
        for (int32_t i = 0; i < 100; ++i) t[static_cast<std::size_t>(i)] = ExtensionMethods::Extensions::ToStringNonAlloc(i);
        return t;
    }();
    static const std::string outside = "-";
    return rank >= 0 && rank < 100 ? texts[static_cast<std::size_t>(rank)] : outside;
}

// ---- duel feedback ----

UIDriverDuelFeedbackIndicator::UIDriverDuelFeedbackIndicator(std::string attackText, std::string defenseText,
                                                             std::function<void(std::string_view)> logError)
    : m_attackText(std::move(attackText)), m_defenseText(std::move(defenseText)), m_logError(std::move(logError)) {}

void UIDriverDuelFeedbackIndicator::Play(Feedback feedback) {
    const char* trigger = nullptr;
    switch (feedback) {
    case Feedback::OvertakeSuccess: m_label = m_attackText, trigger = "Success"; break;
    case Feedback::OvertakeFail: m_label = m_attackText, trigger = "Fail"; break;
    case Feedback::DefenseSuccess: m_label = m_defenseText, trigger = "Success"; break;
    case Feedback::DefenseFail: m_label = m_defenseText, trigger = "Fail"; break;
    default:
        if (m_logError) m_logError(DriverIndicatorFeedbackError(kDriverIndicatorDuelIndicatorSection, feedback));
        return;
    }
    m_lastTrigger = trigger;
    ++m_plays;
}

UIDriverDuelFeedbackSystem::UIDriverDuelFeedbackSystem(std::vector<UIDriverDuelFeedbackIndicator> indicators,
                                                       std::function<double()> gameTime,
                                                       std::function<void(std::string_view)> logError)
    : m_duelIndicators(std::move(indicators)), m_gameTime(std::move(gameTime)), m_logError(std::move(logError)) {}

void UIDriverDuelFeedbackSystem::SetActive(bool active) {
    if (!active) m_pendingCount = 0;  // disabling stops the waiting results
    m_active = active;
}

// Overtakes that succeed, on either side, play at once and stamp the time; failed ones wait, so
// that Update can drop them when a successful one plays in the meantime.
void UIDriverDuelFeedbackSystem::PlayFeedback(Feedback feedback) {
    if (!m_active) return;
    const double now = m_gameTime ? m_gameTime() : 0.0;
    switch (feedback) {
    case Feedback::OvertakeSuccess:
    case Feedback::DefenseFail:
        Play(feedback);
        m_lastOvertakeAnimTimeStamp = now;
        return;
    case Feedback::OvertakeFail:
    case Feedback::DefenseSuccess:
        if (m_pendingCount < static_cast<int32_t>(m_pending.size()))
            m_pending[static_cast<std::size_t>(m_pendingCount++)] = {now + k_secondsDelayToShowDuelFeedback, feedback};
        return;
    default:
        if (m_logError) m_logError(DriverIndicatorFeedbackError(kDriverIndicatorDuelSection, feedback));
        return;
    }
}

// Compacts the queue in place: kept is never ahead of i, so no unread entry is overwritten. With
// three waiting and only the middle one due, entry 0 stays, entry 2 moves to 1 and the count
// becomes 2.
void UIDriverDuelFeedbackSystem::Update() {
    if (m_pendingCount == 0 || !m_active) return;
    const double now = m_gameTime ? m_gameTime() : 0.0;
    int32_t kept = 0;
    for (int32_t i = 0; i < m_pendingCount; ++i) {
        const PendingResult pending = m_pending[static_cast<std::size_t>(i)];
        if (now < pending.due) {
            m_pending[static_cast<std::size_t>(kept++)] = pending;
            continue;
        }
        // A due result leaves the queue either way; one that falls too close after an overtake is
        // dropped, not put off.
        if (now - m_lastOvertakeAnimTimeStamp > k_secondsToIgnoreDuelResultAfterOvertake) Play(pending.feedback);
    }
    m_pendingCount = kept;
}

// Takes the indicators in turn, so with several of them a result does not replace the one just
// before it. With three, an index of 4 picks slot 1; the early return keeps the modulo from
// dividing by zero.
void UIDriverDuelFeedbackSystem::Play(Feedback feedback) {
    if (m_duelIndicators.empty()) return;
    ++m_duelIndicatorIndex;
    const auto index = static_cast<std::size_t>(m_duelIndicatorIndex) % m_duelIndicators.size();
    m_front = static_cast<int32_t>(index);
    m_duelIndicators[index].Play(feedback);
}

// ---- the label ----

UIDriverIndicator::UIDriverIndicator(Parts parts, IndicatorPositions& positions)
    : m_parts(parts), m_positionText(&RankText(-1)), m_positions(positions) {}

UIDriverIndicator::~UIDriverIndicator() { LeavePositions(); }

void UIDriverIndicator::OnCreate(const IndicatorScene& scene) {
    if (scene.inPracticeRace && scene.inPracticeRace()) m_isDuelFeedbackEnabled = false;
}

void UIDriverIndicator::SetName(std::string_view name) {
    if (m_name == name) return;
    m_name.assign(name.data(), name.size());
    ++m_nameWrites;
}

// m_lastDriverName is what UpdateInfo compares with the car's name, so a name set through SetName
// alone is not taken back while the car's name stays the same. Clearing m_infoCar makes the next
// shown frame run UpdateInfo.
void UIDriverIndicator::SetDriverName(std::string_view name) {
    SetName(name);
    m_lastDriverName.assign(name.data(), name.size());
    m_infoCar = nullptr;
}

// m_fadeTime runs from -1 to 1: below 0 the old car is shown, from 0 on the new one, and its
// absolute value is the swap's alpha. A fully shown label goes from 1 to -1 and plays both halves;
// one at 0.4 starts at -0.4, and a hidden label starts at 0 with the new car only.
void UIDriverIndicator::SetCarToFollow(ClientCar* car, bool fade, ClientCar* selectedCar, const IndicatorScene* scene) {
    m_selectedPlayerCar = selectedCar;
    m_infoCar = nullptr;
    if (fade && car != m_car) {
        // A shown label fades the old car out from its present alpha.
        m_fadeTime = m_inPositions ? -m_fadeTime : 0.0f;
        m_carPrevious = m_car;
    }
    m_car = car;
    if (!car) return;
    if (car->IsPlayerOrRival()) {
        if (m_parts.profilePhoto && scene && scene->profilePhoto) m_profilePhoto = scene->profilePhoto(car->IsLocalPlayer());
        if (m_parts.buffIndicator) m_buffActive = scene && scene->isBuffed && scene->isBuffed(*car);
    }
    // During a fade the old name must stay up, so the new one is left to UpdateInfo once the new
    // car is the one shown.
    if (!fade) SetDriverName(car->DriverName3LetterRef());
    // UpdateInfo skips the rank of a safety car, so its sign is set here. The text is static
    // because m_positionText only points at it.
    if (car->IsSafetyCar() && m_parts.positionLabel && *m_positionText != "!") {
        static const std::string safetyCarPosition = "!";
        m_positionText = &safetyCarPosition;
        ++m_positionWrites;
    }
}

void UIDriverIndicator::ToggleIndicatorVisible(bool isVisible) { m_objectActive = isVisible; }

// Clearing m_infoCar means that a highlight set here lasts only until the next shown frame, where
// UpdateInfo sets it from the selected driver.
void UIDriverIndicator::ToggleHighlight(bool isOn) {
    m_infoCar = nullptr;
    SetHighlight(isOn);
}

void UIDriverIndicator::SetHighlight(bool isOn) {
    if (m_highlight == isOn) return;
    m_highlight = isOn;
    ++m_highlightWrites;
}

void UIDriverIndicator::PlayDriverFeedbackAnimation(Feedback feedback, const IndicatorScene& scene) {
    if (m_isDuelFeedbackEnabled && m_duelFeedbackSystem && scene.duelFeedbackEnabled && scene.duelFeedbackEnabled())
        m_duelFeedbackSystem->PlayFeedback(feedback);
}

// Answers false and changes nothing when the view is invalid or the point is on screen. A point
// off to the right at (1.5, 0.5) gives an angle of atan2(0, -1) = 180 degrees and an arrow of 90,
// and its x of 2880 on a 1920 wide screen is held at 1920 less m_paddingX.y.
bool UIDriverIndicator::ShowDirectionalIndicator(kiln::Vector3 carPosition) {
    const CameraView view = CameraView::Of(m_camera);
    if (!view.valid) return false;
    const kiln::Vector3 v = view.WorldToViewport(carPosition + kiln::Vector3{0.0f, 1.0f, 0.0f});
    if (v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f) return false;
    const float angle = std::atan2(0.5f - v.y, 0.5f - v.x);
    // A padding wider than the screen leaves the marker at the padding's own edge.
    const float x = std::clamp(v.x * view.width, m_paddingX.x, std::max(m_paddingX.x, view.width - m_paddingX.y));
    // Here the components swap roles: m_paddingY.y bounds the low end and m_paddingY.x the high
    // one. The inner max keeps the upper bound from falling below the lower, which std::clamp does
    // not allow.
    const float y = std::clamp(v.y * view.height, m_paddingY.y, std::max(m_paddingY.y, view.height - m_paddingY.x));
    m_lineEnabled = false;
    m_labelActive = false;
    if (m_parts.offScreenMarker) {
        m_markerActive = true;
        m_markerPosition = {x, y, 0.0f};
        m_markerArrowAngle = angle * 180.0f / 3.1415927f - 90.0f;
    }
    return true;
}

// The passes over every shown label, for more labels within the window than the passes keep.
float UIDriverIndicator::OverlapPassesOverAll(kiln::Vector3 target, kiln::Vector3 anchor) const {
    float y = target.y;
    for (int32_t pass = 0; pass < m_collisionPreventionPasses; ++pass) {
        for (const UIDriverIndicator* other : m_positions.Items()) {
            if (other == this) continue;
            const kiln::Vector3 o = other->m_targetPosition;
            if (std::fabs(std::fabs(o.x) - std::fabs(target.x)) < kOverlapWindowX &&
                std::fabs(std::fabs(o.y) - std::fabs(y)) < kIndicatorHeight) {
                y = std::fabs(o.y) < std::fabs(y) ? o.y + kIndicatorHeight : o.y - kIndicatorHeight;
                y = std::max(y, anchor.y + kIndicatorMinOffset);
            }
        }
    }
    return y;
}

// Leaving the list lets the other labels use the space. An adjacent label whose car has a negative
// track distance also starts its fade from 0, so it fades in when it shows again.
void UIDriverIndicator::Hide(const ClientCar* car) {
    m_lineEnabled = false;
    m_labelActive = false;
    m_markerActive = false;
    LeavePositions();
    ToggleHighlight(false);  // the next shown frame writes the texts again
    if (m_adjacentIndicator && car && car->TrackDistance() < 0.0f) m_fadeTime = 0.0f;
}

// Runs only when LateUpdate finds its stored facts out of date, so anything shown here must be
// covered by the car's label version or by the boost and selection compared there.
void UIDriverIndicator::UpdateInfo(const ClientCar& car, const IndicatorFrame& frame) {
    if (!car.IsSafetyCar() && car.RaceRank() != m_lastRaceRank) {
        if (m_parts.positionLabel) {
            m_positionText = &RankText(car.RaceRank());
            ++m_positionWrites;
        }
        m_lastRaceRank = car.RaceRank();
    }
    if (m_parts.tyreIcon) {
        m_tyreType = car.CurrentTyres;
        m_tyreWear = car.TyreCondition;
    }
    if (m_parts.powerUnitIcon) m_powerUnitLevel = car.PowerUnitBattery;
    if (m_parts.boostIcon) {
        const auto& boost = car.Boost;
        if (boost && boost->IsActive()) {
            if (boost->Guid != m_cachedBoostGUID) {
                if (pitlune::BoostRaceData::IsGUIDBotStatBuff(boost->Guid)) {
                    m_boostEnabled = false;
                } else {
                    m_boostEnabled = true;
                    ++m_boostLookups;
                    m_boostImage = frame.scene && frame.scene->boostImage ? frame.scene->boostImage(boost->Guid) : std::string();
                }
                m_cachedBoostGUID = boost->Guid;
            }
        } else {
            m_boostEnabled = false;
        }
    }
    const int32_t selectedDriver = frame.hud ? frame.hud->selectedDriver : 0;
    SetHighlight(car.Team() == pitlune::Team::Player && car.DriverIndex() == selectedDriver);
    if (!car.IsSafetyCar() && !car.IsPlayerOrRival()) {
        const std::string& name = car.DriverName3LetterRef();
        if (name != m_lastDriverName) [[unlikely]]
            SetDriverName(name);
    }
}

// frame.hud has to be set, as it is read without a test. The order of the steps matters: the gap d
// found for the fade also decides whether an adjacent label shows.
[[gnu::hot]] void UIDriverIndicator::LateUpdate(const IndicatorFrame& frame) {
    if (!m_objectActive) return;
    const HudFrame& hud = *frame.hud;
    // 1. The car shown: the old one while it fades out.
    ClientCar* car = m_fadeTime < 0.0f ? m_carPrevious : m_car;
    float d = 0.0f;
    bool fadeCrossed = false;
    // 2. Adjacent labels fade with the swap and by their lap gap to the selected car.
    if (m_adjacentIndicator) {
        // With no swap fading, the same two cars at the same distances, the same lap and fade
        // settings: the gap, alpha and scale of the last frame again.
        const float lap = hud.lapLength;
        // m_fadeTime is clamped to exactly 1 when a swap ends, so the equality test holds from
        // then on.
        const bool gapKept = m_fadeTime == 1.0f && m_gapKnown && car == m_gapCar && m_selectedPlayerCar == m_gapSelected && car &&
                             m_selectedPlayerCar && SameBits(car->TrackDistance(), m_gapCarDistance) &&
                             SameBits(m_selectedPlayerCar->TrackDistance(), m_gapSelectedDistance) && SameBits(lap, m_gapLap) &&
                             SameBits(m_distanceFadeStart, m_gapFadeStart) && SameBits(m_distanceFadeEnd, m_gapFadeEnd) &&
                             SameBits(m_distanceFadeEndScale, m_gapFadeEndScale);
        if (gapKept) [[likely]] {
            d = m_gapDistance;
        } else {
            m_gapKnown = false;
            m_fadeAlpha = std::fabs(m_fadeTime);
            if (m_selectedPlayerCar && car) {
                if (lap > 0.0f) {
                    if (lap != m_lapDividerLength) [[unlikely]] {
                        m_lapDivider = QZSimulation::LapDivider(lap);
                        m_lapDividerLength = lap;
                    }
                    // Both distances are taken within the lap and the shorter way round is used:
                    // on a lap of 5000, cars at 4900 and 100 are 4800 apart one way, so d is 200.
                    const float g = std::fabs(m_lapDivider.Remainder(m_selectedPlayerCar->TrackDistance()) -
                                              m_lapDivider.Remainder(car->TrackDistance()));
                    d = std::min(g, lap - g);
                } else {
                    d = std::fabs(m_selectedPlayerCar->TrackDistance() - car->TrackDistance());
                }
                const float span = m_distanceFadeEnd - m_distanceFadeStart;
                // With equal start and end the fade is a step at that distance. Otherwise, with 50
                // and 150, a gap of 100 gives t = 0.5 and f = 0.5, which halves the alpha; an end
                // scale of 0.6 then gives a scale of 0.8.
                const float t = span != 0.0f ? (d - m_distanceFadeStart) / span : (d > m_distanceFadeEnd ? 1.0f : 0.0f);
                const float f = 1.0f - std::clamp(t, 0.0f, 1.0f);
                m_fadeAlpha *= f;
                m_scale = m_distanceFadeEndScale + f * (1.0f - m_distanceFadeEndScale);
                // Mid-swap the alpha changes each frame, so the result is kept only once the fade
                // stands at 1.
                if (m_fadeTime == 1.0f) {
                    m_gapKnown = true;
                    m_gapCar = car;
                    m_gapSelected = m_selectedPlayerCar;
                    m_gapCarDistance = car->TrackDistance();
                    m_gapSelectedDistance = m_selectedPlayerCar->TrackDistance();
                    m_gapLap = lap;
                    m_gapFadeStart = m_distanceFadeStart;
                    m_gapFadeEnd = m_distanceFadeEnd;
                    m_gapFadeEndScale = m_distanceFadeEndScale;
                    m_gapDistance = d;
                }
            } else {
                m_scale = 1.0f;
                d = 0.0f;
            }
        }
        if (m_parts.canvasGroup) m_alpha = m_fadeAlpha;
        if (m_fadeTime < 1.0f) {
            const float before = m_fadeTime;
            // Each half of a swap takes m_swapFadeDuration; without a duration the step of 2
            // covers the whole way from -1 to 1 in one frame. With a duration of 0.25 and a frame
            // of 0.05 the step is 0.2, so -0.1 becomes 0.1 and counts as the crossing.
            m_fadeTime += m_swapFadeDuration > 0.0f ? frame.frameTime / m_swapFadeDuration : 2.0f;
            if (m_fadeTime > 1.0f) m_fadeTime = 1.0f;
            fadeCrossed = before < 0.0f && m_fadeTime >= 0.0f;
        } else {
            m_fadeTime = 1.0f;
        }
        // The frame the fade crosses to the new car shows the new car: the label jumps to it.
        if (fadeCrossed) car = m_car;
    }
    // 3. Whether it shows.
    const IndicatorScene* scene = frame.scene;
    bool show = car && frame.cameraController && (!scene || !scene->carActive || scene->carActive(*car));
    if (show && m_adjacentIndicator)
        show = !car->IsPlayerOrRival() && !car->IsSafetyCar() && car->TrackDistance() >= 0.0f && !frame.entireTrackCamera &&
               d <= m_distanceFadeEnd;
    if (show) show = frame.cameraEnabled || m_isQualifing;
    if (show && hud.mode == RaceMode::None) show = !car->IsSafetyCar();
    if (show && (hud.mode == RaceMode::RaceCountdown || hud.mode == RaceMode::Race || hud.mode == RaceMode::FeatureRace))
        show = scene && scene->carVisible ? scene->carVisible(*car) : !car->RemovedFromTrack();
    if (!show) {
        Hide(car);
        return;
    }
    // 4. Shown. The texts and icons are written again only when the car, its label facts (the
    // car's label version), the boost it shows or the selected driver changed since they were.
    const int32_t selectedDriver = hud.selectedDriver;
    // The address alone is not enough, as a boost can start or run out without being replaced; its
    // active state is compared too.
    const pitlune::BoostRaceData* boost = car->Boost.get();
    const bool infoKept = car == m_infoCar && car->LabelVersion() == m_infoVersion && selectedDriver == m_infoSelected &&
                          boost == m_infoBoost && (boost && boost->IsActive()) == m_infoBoostActive;
    if (!infoKept) [[unlikely]] {
        UpdateInfo(*car, frame);
        if (m_parts.drsAnimator) {
            const auto state = car->Drs;
            m_drs = {state == ClientCar::DrsState::Inactive, state == ClientCar::DrsState::OnCooldown,
                     state == ClientCar::DrsState::Ready, state == ClientCar::DrsState::Active};
        }
        // Set after UpdateInfo, because SetDriverName clears m_infoCar on the way; set earlier, a
        // changed name would cause a second refresh.
        m_infoCar = car;
        m_infoVersion = car->LabelVersion();
        m_infoSelected = selectedDriver;
        m_infoBoost = boost;
        m_infoBoostActive = boost && boost->IsActive();
        ++m_infoWrites;
    }
    JoinPositions();
    m_lineEnabled = m_parts.lineImage;
    m_labelActive = true;
    m_markerActive = false;
    // 5. Through the race camera (its own when set) to the UI camera; the last projection again
    // while the car's point and the views are those it was taken for.
    const kiln::Vector3 carPoint = DriverIndicatorCarPosition(*car, scene) + kiln::Vector3{0.0f, 1.0f, 0.0f};
    const uint64_t uiRevision = frame.uiCamera.valid ? frame.uiCamera.revision : 0;
    // A label with its own camera is projected each time, since only the main and UI revisions are
    // stored. A valid UI camera with revision 0 rules out keeping the result as well.
    const bool viewsKnown = !m_worldCamera && frame.mainCamera.valid && frame.mainCamera.revision != 0 &&
                            (!frame.uiCamera.valid || uiRevision != 0);
    kiln::Vector3 anchor;
    if (viewsKnown && m_projectedMain == frame.mainCamera.revision && m_projectedUi == uiRevision &&
        SameBits(m_projectedWidth, frame.screenWidth) && SameBits(m_projectedHeight, frame.screenHeight) &&
        SameBits(m_projectedPoint, carPoint)) [[likely]] {
        // The stored result may also be that the car was behind the camera, in which case
        // m_position was not written for it and must not be used.
        if (m_projectedBehind) {
            m_lineEnabled = false;
            m_labelActive = false;
            return;
        }
        anchor = m_position;
    } else {
        kiln::Vector3 v;
        if (m_worldCamera) [[unlikely]] {
            v = CameraView::Of(m_worldCamera).WorldToViewport(carPoint);
        } else if (frame.mainCamera.valid) [[likely]] {
            v = frame.mainCamera.WorldToViewport(carPoint);
        } else {
            m_lineEnabled = false;
            m_labelActive = false;
            return;
        }
        ++m_projections;
        // A stored 0 can never match, because viewsKnown requires a revision other than 0.
        m_projectedMain = viewsKnown ? frame.mainCamera.revision : 0;
        m_projectedUi = uiRevision;
        m_projectedWidth = frame.screenWidth;
        m_projectedHeight = frame.screenHeight;
        m_projectedPoint = carPoint;
        m_projectedBehind = v.z < 0.0f;
        if (m_projectedBehind) {
            m_lineEnabled = false;
            m_labelActive = false;
            return;  // behind the camera: it keeps its entry in the list
        }
        // Without a UI camera the anchor is in pixels: 0.25 across a 1920 wide screen is 480. This
        // is why the screen size is part of the stored key.
        anchor = frame.uiCamera.valid ? frame.uiCamera.ViewportToWorld({v.x, v.y, 100.0f})
                                      : kiln::Vector3{v.x * frame.screenWidth, v.y * frame.screenHeight, 100.0f};
        m_position = anchor;
    }
    // 6. Clear of the other labels' targets, pass by pass. The target is a function of the anchor,
    // the passes and the other shown labels' targets: while none of them changed (the shared
    // list's revision and the anchor are those the target was taken for) it stays.
    if (SameBits(anchor, m_overlapAnchor) && m_positions.Revision() == m_overlapRevision &&
        m_collisionPreventionPasses == m_overlapPasses) [[likely]] {
        MoveLabel(fadeCrossed, frame);
        return;
    }
    const kiln::Vector3 target = anchor + kInfoOffsetFromCar;
    float y = target.y;
    // The horizontal test does not change between passes: the others within the window are
    // found once, in list order, and the passes read only them.
    std::array<float, 16> nearY;
    std::size_t near = 0;
    const float targetAbsX = std::fabs(target.x);
    const std::vector<UIDriverIndicator*>& items = m_positions.Items();
    // The limit matters for the unconditional write below: near is at most the number of labels
    // already read, so with up to 16 labels the index stays within the array.
    if (items.size() <= nearY.size()) [[likely]] {
        // Every other label's height is written and kept only when it is within the window: no
        // branch on where the labels stand.
        for (const UIDriverIndicator* other : items) {
            const kiln::Vector3 o = other->m_targetPosition;
            nearY[near] = o.y;
            // Adds 1 only for another label within the window; otherwise the next write replaces
            // this one, or it stays beyond near and is not read.
            near += static_cast<std::size_t>(other != this) &
                    static_cast<std::size_t>(std::fabs(std::fabs(o.x) - targetAbsX) < kOverlapWindowX);
        }
    } else {
        for (const UIDriverIndicator* other : items) {
            if (other == this) continue;
            const kiln::Vector3 o = other->m_targetPosition;
            if (std::fabs(std::fabs(o.x) - targetAbsX) < kOverlapWindowX) {
                // A seventeenth label within the window does not fit: the full passes give y, and
                // near = 0 keeps the loop below from moving it again.
                if (near == nearY.size()) [[unlikely]] {
                    y = OverlapPassesOverAll(target, anchor);
                    near = 0;
                    break;
                }
                nearY[near++] = o.y;
            }
        }
    }
    const float floorY = anchor.y + kIndicatorMinOffset;
    for (int32_t pass = 0; pass < m_collisionPreventionPasses && near > 0; ++pass) {
        // A pass is a function of the height it starts from (the others' targets stay as they
        // are during the passes): one that ends where it began leaves every later one the same.
        const float passFrom = y;
        for (std::size_t i = 0; i < near; ++i) {
            const float oy = nearY[i];
            if (std::fabs(std::fabs(oy) - std::fabs(y)) < kIndicatorHeight) {
                // For heights above 0, it goes above a lower label and below a higher or level
                // one, then up to the floor if that is too near the car. From 105, a label at 100
                // sends it to 100 + kIndicatorHeight and one at 110 to 110 - kIndicatorHeight.
                y = std::fabs(oy) < std::fabs(y) ? oy + kIndicatorHeight : oy - kIndicatorHeight;
                y = std::max(y, floorY);
            }
        }
        if (y == passFrom) break;
    }
    const kiln::Vector3 newTarget{target.x, y, target.z};
    // A target that comes out the same is not counted as a move, so a group of labels can settle
    // instead of sending one another through the passes each frame.
    if (!SameBits(newTarget, m_targetPosition)) {
        m_targetPosition = newTarget;
        m_positions.CountMove();
    }
    m_overlapAnchor = anchor;
    m_overlapPasses = m_collisionPreventionPasses;
    // Read after CountMove, so that this label's own move is not taken for another label's on its
    // next frame.
    m_overlapRevision = m_positions.Revision();
    ++m_overlapPassRuns;
    MoveLabel(fadeCrossed, frame);
}

[[gnu::hot]] void UIDriverIndicator::MoveLabel(bool fadeCrossed, const IndicatorFrame& frame) {
    // 7. The label moves towards its target (x at once); it jumps there when the swap fade
    // crosses to the new car or the whole-track camera comes or goes.
    bool jump = fadeCrossed;
    if (frame.entireTrackCamera != m_isTrackCamera) {
        m_isTrackCamera = frame.entireTrackCamera;
        jump = true;
    }
    if (jump) {
        m_labelPosition = m_targetPosition;
    } else {
        // Clamped to 1 so that a long frame lands on the target instead of passing it. With k =
        // 0.25 a label 40 away has 30 left after this frame.
        const float k = std::clamp(frame.frameTime * kCollisionPassSmoothingSpeed, 0.0f, 1.0f);
        m_labelPosition.x = m_targetPosition.x;
        m_labelPosition.y += (m_targetPosition.y - m_labelPosition.y) * k;
        m_labelPosition.z += (m_targetPosition.z - m_labelPosition.z) * k;
    }
    if (m_parts.lineImage) {
        const kiln::Vector3 span = m_labelPosition - m_position;
        if (!SameBits(span, m_lineSpan)) {
            m_lineSpan = span;
            const float width = kiln::Magnitude(span);
            if (width != m_lineWidth) {
                m_lineWidth = width;
                ++m_lineWidthWrites;
            }
        }
    }
}

// ---- the car follower ----

void UICarFollower::OnEnable(const HudFrame& frame) {
    // Looked up once here; a race or carIndex that changes later is seen only at the next
    // OnEnable.
    m_carToFollow = frame.race ? frame.race->Cars.TryGetCar(carIndex) : nullptr;
}

void UICarFollower::FixedUpdate(const IndicatorFrame& frame) {
    if (!m_carToFollow) {
        m_rectActive = false;
        return;
    }
    m_active = m_carToFollow->DrivingStyle == pitlune::EDrivingStyle::Attack;
    if (frame.cameraEnabled && frame.mainCamera.valid) {
        const kiln::Vector3 v =
            frame.mainCamera.WorldToViewport(DriverIndicatorCarPosition(*m_carToFollow, frame.scene) + kiln::Vector3{0.0f, 1.0f, 0.0f});
        m_rectPosition = {v.x * frame.mainCamera.width + offset.x, v.y * frame.mainCamera.height + offset.y, 0.0f};
    }
}

// ---- the advice panel ----

void UIDriverFeedback::DisplayFeedback(std::shared_ptr<const QZSimulation::DriverFeedback> line) {
    // An empty line clears the panel's line but leaves the texts as they were.
    m_line = std::move(line);
    if (!m_line) return;
    auto localise = [&](const std::string& key) { return m_services.localise ? m_services.localise(key) : key; };
    m_text = localise(m_line->Message);
    m_driverName = m_services.driverName ? m_services.driverName(DriverIndex) : std::string();
    m_cancelText = localise(m_line->CancelButtonText);
    m_actionText = localise(m_line->ConfirmButtonText);
    m_cancelShown = m_line->FeedbackAction != pitlune::EFeedbackActionId::None;
}

// data holds its own share of the line, so the line outlives the reset in EndFeedback for as long
// as data is held. That reset also means that a second press finds no line and only logs.
void UIDriverFeedback::Answer(bool accept) {
    if (!m_line) {
        if (m_services.logError)
            m_services.logError(std::string("Trying to ") + (accept ? "Confirm" : "Cancel") +
                                " driver feedback when there's no line visible (Driver " + std::to_string(DriverIndex));
        return;
    }
    QZSimulation::DriverFeedbackEventData data;
    data.Feedback = m_line;
    data.DriverIndex = DriverIndex;
    if (m_services.route) m_services.route(accept, data);
    EndFeedback();
}

void UIDriverFeedback::Confirm() { Answer(true); }
void UIDriverFeedback::Cancel() { Answer(false); }

void UIDriverFeedback::EndFeedback() {
    m_line.reset();
    Hide();
}

}  // namespace pitlune::hud
