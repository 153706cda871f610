#pragma once
// The race debug overlay's logic, refreshed once per frame while it is open: the session text
// (the UDP session's statistics and round trip, or which kind of phone-hosted race runs, then
// the predictor's read-out), and for a race whose simulation runs in the phone, a paged text
// panel with the selected car's internals, the track and racing lines, segments to the cars it
// duels with or slows down for, hit boxes, and ATTACKING/DEFENDING labels over those cars. The
// speed, tick, restart and car-cycling controls act on the in-process host's race.

#include "debug/meta/panel/DebugGui.h"
#include "debug/race/DebugRaceServices.h"
#include "engine/ui/UILineRenderer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::Core::UDP {
class SessionInfo;
}

namespace pitlune {

enum class DebugInfoCategoryType : int32_t {
    CarInfo = 0, SpeedInfo = 1, CorneringInfo = 2, SlowdownForCarInfo = 3, PathfindingInfo = 4,
    DuelInfo = 5, StatsInfo = 6, RaceInfo = 7, DRS = 8,
};
inline constexpr int32_t k_debugInfoCategoryCount = 9;

enum class CarDebugFlag : int32_t { Attacking = 0, Defending = 1, Slowing = 2 };

struct RaceDebugOverlayServices {
    DebugRaceServices race;
    // The UDP session of the current match, null without one.
    std::function<Quarn::Core::UDP::SessionInfo*()> sessionInfo;
    std::function<int64_t()> utcMilliseconds;
    std::function<bool()> inFtuePracticeRace;
    std::function<bool()> onEasyRace;
    // RaceManager.GetSelectedCar: the player's car of the selected driver, null without a race.
    std::function<QZSimulation::ClientCar*()> selectedCar;
    // A world point to the overlay's screen space (the main camera's viewport, then the UI
    // camera's world point at depth 100); empty: the point's x and z as they stand.
    std::function<kiln::Vector2(kiln::Vector3)> project;
};

// The overlay's line renderers (any may be absent).
struct RaceDebugOverlayRenderers {
    kiln::UILineRenderer* track = nullptr;
    kiln::UILineRenderer* racingLine = nullptr;
    kiln::UILineRenderer* blocked = nullptr;
    kiln::UILineRenderer* blocking = nullptr;
    kiln::UILineRenderer* slow = nullptr;
    kiln::UILineRenderer* carsColliding = nullptr;
    kiln::UILineRenderer* carsNotColliding = nullptr;
};

// A marker of the overlay: where it stands in the world and whether it shows.
struct RaceDebugMarker {
    bool shown = false;
    kiln::Vector3 position;
};

// "<color=#rrggbbaa>text</color>" with each channel clamped to [0, 1], scaled and rounded.
std::string ColouredText(const std::string& text, float r, float g, float b, float a);
void AppendColoured(std::string& out, std::string_view text, float r, float g, float b, float a);

class UIRaceDebugOverlay {
public:
    UIRaceDebugOverlay(RaceDebugOverlayServices services, RaceDebugOverlayRenderers renderers = {});

    // The per-frame refresh.
    void Refresh();
    // The labels over the cars the selected car duels with (the GUI pass).
    void DrawLabels(DebugGui& gui) const;

    // ---- the controls ----
    void Pause() { SetSpeed(0.0f); }
    void SlowMo() { SetSpeed(0.25f); }
    void Play() { SetSpeed(1.0f); }
    void FastFwd() { SetSpeed(2.0f); }
    // One tick at normal speed, then paused.
    void AdvanceOneTick();
    void Restart();
    void NextCar();
    void PrevCar();
    void ToggleCarBoxes() { m_showCarHitboxes = !m_showCarHitboxes; }
    void ShowHideInfo() { m_isInfoVisible = !m_isInfoVisible; }
    void NextPage() { SetDebugCategoryIndex(m_currDebugCategoryIndex + 1); }
    void PrevPage() { SetDebugCategoryIndex(m_currDebugCategoryIndex - 1); }
    // The router's SwitchDriver: the selection goes back to the race's selected car.
    void OnSwitchDriver();

    // Stored modulo the page count, wrapped into 0..8.
    void SetDebugCategoryIndex(int32_t index);
    DebugInfoCategoryType DebugCategoryIndex() const { return static_cast<DebugInfoCategoryType>(m_currDebugCategoryIndex); }

    const std::string& SessionText() const { return m_sessionInfo; }
    const std::string& CategoryTitle() const { return m_categoryTitle; }
    const std::string& CategoryContent() const { return m_categoryContent; }
    bool SpeedControlsShown() const { return m_speedControlsShown; }
    bool LineRenderersEnabled() const { return m_linesEnabled; }
    bool HitBoxesShown() const { return m_showCarHitboxes; }
    bool InfoVisible() const { return m_isInfoVisible; }
    QZSimulation::ClientCar* SelectedCar() const { return m_car; }
    // The selected car's steering target, the car it slows down for and the car it wants to
    // overtake.
    const RaceDebugMarker& LookAheadMarker() const { return m_lookAhead; }
    const RaceDebugMarker& SlowDownMarker() const { return m_slowDown; }
    const RaceDebugMarker& OvertakeMarker() const { return m_overtake; }
    const std::vector<std::pair<int32_t, CarDebugFlag>>& OtherCars() const { return m_otherCars; }

private:
    void SetSpeed(float speed) const;
    void RefreshSessionText();
    void KeepSelectionInRace();
    void SelectAtRank(int32_t rank);
    void BuildPage();
    void DrawRacingLine();
    void DrawOtherCars();
    void DrawHitBoxes();
    void DrawTrackLine();
    void PlaceMarkers();
    kiln::Vector2 ToRenderer(float x, float z) const;

    // Page text helpers: append one line to the buffer.
    void Open(std::string_view title);
    void Colour(std::string_view text, float r, float g, float b, float a);
    void Titled(std::string_view title, std::string_view content);
    void FloatLine(std::string_view title, float value);
    void IntLine(std::string_view title, int32_t value);
    void BoolLine(std::string_view title, bool value);
    void SpeedLine(std::string_view title, int32_t kph);
    void MaxSpeedGroup();
    void SpeedGroup();
    void PedalsGroup();
    void CongestionGroup();
    void BoostGroup();
    void RaceStartGroup();
    void AppendStatString(ECarStat stat);

    RaceDebugOverlayServices m_services;
    RaceDebugOverlayRenderers m_renderers;
    QZSimulation::ClientCar* m_car = nullptr;
    QZSimulation::ServerCar* m_servercar = nullptr;
    bool m_showCarHitboxes = false;
    bool m_isInfoVisible = true;
    int32_t m_currDebugCategoryIndex = 0;
    bool m_speedControlsShown = false;
    bool m_linesEnabled = false;
    std::string m_sessionInfo;
    std::string m_categoryTitle;
    std::string m_categoryContent;
    std::string m_infoContentStrBuilder;
    std::vector<kiln::Vector2> m_points;
    std::vector<kiln::Vector2> m_carsCollidingBoundsPoints;
    std::vector<kiln::Vector2> m_carsNotCollidingBoundsPoints;
    std::vector<kiln::Vector2> m_blocking, m_blocked, m_slow;
    std::vector<std::pair<int32_t, CarDebugFlag>> m_otherCars;
    kiln::Vector2 m_carScreen;
    RaceDebugMarker m_lookAhead, m_slowDown, m_overtake;
};

}  // namespace pitlune
