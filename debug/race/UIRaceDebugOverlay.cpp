/*
 * Shows what the local race's simulation is doing with one selected car, as a page of rich text,
 * lines and markers. Refresh drives it: it writes the session text, checks the selection, finds
 * the car's simulation counterpart in m_servercar and then runs the page and drawing steps, which
 * use that pointer without testing it. m_carScreen has to be set before the drawings, because
 * their points are offsets from it. DrawOtherCars leaves its list in m_otherCars for DrawLabels,
 * which is called apart from Refresh. Without a local race the line renderers are switched off,
 * while the session text is still written.
 */
#include "debug/race/UIRaceDebugOverlay.h"

#include "base/Format.h"
#include "base/FormatTo.h"
#include "foundation/utilities/Extensions.h"
#include "net/realtime/transport/SessionInfo.h"
#include "race/live/scene/RaceManager.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdio>

namespace pitlune {

using QZSimulation::ClientCar;
using QZSimulation::EDuelOutcome;
using QZSimulation::EDuelRole;
using QZSimulation::ServerCar;
using QZSimulation::SpanDirection;
using pitlune::DrsAutoActivationStrategy;

namespace {

// Channels run from 0 to 1, alpha included; they become bytes when a colour tag is written.
struct Rgba {
    float r, g, b, a;
};
// The yellow's green and blue are 235/255 and 4/255, so its tag reads ffeb04ff.
constexpr Rgba k_grey{0.5f, 0.5f, 0.5f, 1}, k_white{1, 1, 1, 1}, k_red{1, 0, 0, 1}, k_green{0, 1, 0, 1},
    k_cyan{0, 1, 1, 1}, k_yellow{1, 0.92156863f, 0.015686275f, 1};

// Returns a new string, for text that must be joined to other text first; Put appends straight to
// a buffer instead.
std::string Coloured(const std::string& text, Rgba c) { return ColouredText(text, c.r, c.g, c.b, c.a); }
void Put(std::string& out, std::string_view text, Rgba c) { AppendColoured(out, text, c.r, c.g, c.b, c.a); }
// A page line "<b>title</b>: " with its coloured text, written into the page's kept buffer.
void TitledColoured(std::string& out, std::string_view title, std::string_view text, Rgba c) {
    out += "<b>";
    out += title;
    out += "</b>: ";
    Put(out, text, c);
    out += '\n';
}

// from + (to - from) x t, t = (v - a) / (b - a) clamped to [0, 1] (0 when a = b).
Rgba Gradient(float v, float a, float b, Rgba from, Rgba to) {
    // Testing a == b first avoids a division by zero. A congestion of 1 on the range 0 to 3 gives
    // t = 1/3, so white to red yields about (1, 0.67, 0.67). The range may also run downwards,
    // with a greater than b.
    const float t = a == b ? 0.0f : std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t Rounded(float value) { return static_cast<int32_t>(std::nearbyint(value)); }
// One metre per second is 3.6 km/h, so 10 becomes 36.
int32_t Kph(float metresPerSecond) { return Rounded(metresPerSecond * 3.6f); }

// "N2": two decimals with thousands groups; 0 reads "0" (the format "N0").
std::string_view N2(char (&out)[64], float value) {
    // Negative zero also compares equal to 0 and reads "0", whereas a tiny value such as 0.001
    // goes on and reads "0.00". The result here is a literal; otherwise it views the caller's
    // buffer, which must outlive it.
    if (value == 0.0f) return "0";
    // The largest float has 39 digits before the point, so with sign, point and two decimals it
    // needs 43 characters. The 12 commas added later bring that to 55, within the caller's 64.
    char raw[48];
    const auto end = std::to_chars(raw, raw + sizeof raw, value, std::chars_format::fixed, 2).ptr;
    // The sign is set aside so that it is not counted as a digit when grouping.
    const char* digits = raw[0] == '-' ? raw + 1 : raw;
    const char* point = std::find(digits, static_cast<const char*>(end), '.');
    char* o = out;
    if (digits != raw) *o++ = '-';
    for (const char* d = digits; d < point; ++d) {
        *o++ = *d;
        // Counts the whole digits still to come; a comma follows when that is a non-zero multiple
        // of three. For 1234.5 the raw text is "1234.50": after the 1 three digits remain, giving
        // "1,234.50", and after the 4 none remain, so no comma stands before the point.
        const auto left = point - d - 1;
        if (left > 0 && left % 3 == 0) *o++ = ',';
    }
    for (const char* d = point; d < end; ++d) *o++ = *d;
    return {out, static_cast<size_t>(o - out)};
}

// The longest int32_t takes 11 characters, so 16 are enough. The view points into the caller's
// buffer and is valid until that buffer is reused.
std::string_view Int(char (&out)[16], int32_t value) {
    return {out, static_cast<size_t>(std::to_chars(out, out + sizeof out, value).ptr - out)};
}

// Indexed by the number of the ECarStat, so the order must follow that enum and the count must
// cover the ten stats the stats page loops over.
constexpr const char* k_statCodes[] = {"SPD", "COR", "POW", "PIT", "QLF", "OVR", "BLC", "TYR", "RST", "DRS"};
// Indexed by the current page number; the order must match the pages that BuildPage switches on,
// or a page appears under another's title.
constexpr const char* k_pageTitles[] = {"Car General Info", "Speed Info",  "Cornering Info",
                                        "Slow Down 4 Car Info", "Pathfinding Info", "Duel Info",
                                        "Stats Info",       "Race Info",   "DRS"};

const char* DirectionName(SpanDirection direction) {
    switch (direction) {
        case SpanDirection::Left: return "Left";
        case SpanDirection::Right: return "Right";
        default: return "Straight";
    }
}


}  // namespace

// Appends in place, so a caller with a kept buffer builds no temporary string. The text is copied
// as it is, and any tags within it remain tags.
void AppendColoured(std::string& out, std::string_view text, float r, float g, float b, float a) {
    // Clamping first keeps each channel at two hex digits; 0.5 becomes 127.5, rounds to 128 and is
    // written as 80.
    const auto channel = [](float v) { return static_cast<unsigned>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Eight digits and the terminator that snprintf writes; only the eight digits are appended.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", channel(r), channel(g), channel(b), channel(a));
    out += "<color=#";
    out.append(hex, 8);
    out += '>';
    out += text;
    out += "</color>";
}

std::string ColouredText(const std::string& text, float r, float g, float b, float a) {
    std::string out;
    AppendColoured(out, text, r, g, b, a);
    return out;
}

UIRaceDebugOverlay::UIRaceDebugOverlay(RaceDebugOverlayServices services, RaceDebugOverlayRenderers renderers)
    : m_services(std::move(services)), m_renderers(renderers) {}

void UIRaceDebugOverlay::SetDebugCategoryIndex(int32_t index) {
    // In C++ the remainder of a negative number is negative, so the count is added and the
    // remainder taken again. With 9 pages, -1 gives -1 + 9 = 8, the last page, and 9 gives 0.
    m_currDebugCategoryIndex = ((index % k_debugInfoCategoryCount) + k_debugInfoCategoryCount) % k_debugInfoCategoryCount;
}

void UIRaceDebugOverlay::SetSpeed(float speed) const {
    if (auto* local = m_services.race.LocalRace()) local->SetSpeed(speed);
}

// Runs one UpdateTick with the speed at 1 and then leaves the speed at 0, whatever it was before.
// A caller who wants the race to run on must set the speed again.
void UIRaceDebugOverlay::AdvanceOneTick() {
    auto* local = m_services.race.LocalRace();
    if (!local) return;
    local->SetSpeed(1.0f);
    local->UpdateTick();
    local->SetSpeed(0.0f);
}

// Restarts the local simulation before resetting the client race; either one may be absent and is
// then skipped.
void UIRaceDebugOverlay::Restart() {
    if (auto* local = m_services.race.LocalRace()) local->DebugRestartRace();
    if (auto* race = m_services.race.Race()) race->Reset();
}

// Takes the selection from the game's own selected car; without that service the selection becomes
// null.
void UIRaceDebugOverlay::OnSwitchDriver() { m_car = m_services.selectedCar ? m_services.selectedCar() : nullptr; }

void UIRaceDebugOverlay::KeepSelectionInRace() {
    // A car of an earlier race is never read: one the current race does not hold is dropped.
    auto* race = m_services.race.Race();
    if (m_car) {
        // Compares addresses only, so a pointer left from an earlier race is not dereferenced.
        // With no race at all nothing counts as held and the selection is dropped.
        const bool held = race && std::any_of(race->Cars.AllCars().begin(), race->Cars.AllCars().end(),
                                              [this](const auto& car) { return car.get() == m_car; });
        if (!held) m_car = nullptr;
    }
    // Fills an empty selection, whether it was just dropped or never made. It can still be null
    // afterwards, so callers test m_car.
    if (!m_car) OnSwitchDriver();
}

void UIRaceDebugOverlay::SelectAtRank(int32_t rank) {
    auto* race = m_services.race.Race();
    if (!race) return;
    // A rank without a car keeps the previous selection, and the focus call below is then made for
    // that car.
    if (auto* car = race->Cars.GetCarAtRaceRankNonAlloc(rank)) m_car = car;
    if (m_car && m_services.race.focusCar) m_services.race.focusCar(m_car->CarIndex());
}

void UIRaceDebugOverlay::NextCar() {
    KeepSelectionInRace();
    auto* race = m_services.race.Race();
    if (!race || !m_car) return;
    int32_t rank = m_car->RaceRank();
    if (rank < 2) rank = race->Cars.NumCars();
    SelectAtRank(rank - 1);
}

void UIRaceDebugOverlay::PrevCar() {
    KeepSelectionInRace();
    auto* race = m_services.race.Race();
    if (!race || !m_car) return;
    const int32_t rank = m_car->RaceRank() + 1;
    SelectAtRank(rank < race->Cars.NumCars() ? rank : 1);
}

// The first match decides the text: a live session, then the practice race, then the easy race,
// and otherwise a local debug race. The tick smoother's line is added after whichever was chosen.
void UIRaceDebugOverlay::RefreshSessionText() {
    auto* session = m_services.sessionInfo ? m_services.sessionInfo() : nullptr;
    if (session) {
        // Without a clock service the session's text is produced for time 0.
        const int64_t now = m_services.utcMilliseconds ? m_services.utcMilliseconds() : 0;
        m_sessionInfo.clear();
        base::FormatTo(m_sessionInfo, "Player {0} in Session {1}", session->playerId, session->sessionID);
        m_sessionInfo += session->DebugInfoToString(now);
        base::FormatTo(m_sessionInfo, "\nRTT: {0}", session->runningExponentialRTT.load());
    } else if (m_services.inFtuePracticeRace && m_services.inFtuePracticeRace()) {
        m_sessionInfo.assign("FTUE Practice Race");
    } else if (m_services.onEasyRace && m_services.onEasyRace()) {
        m_sessionInfo.assign("Easy Race");
    } else {
        m_sessionInfo.assign("Local Debug Race");
    }
    auto* race = m_services.race.Race();
    if (race && race->GetTickSmoother()) {
        m_sessionInfo += '\n';
        race->GetTickSmoother()->AppendDebugString(m_sessionInfo);
    }
}

// The order matters: the selection is checked before m_car is read, m_servercar and m_carScreen
// are set before the page and drawings use them, and the track line comes last because it needs a
// local race but no selected car.
void UIRaceDebugOverlay::Refresh() {
    RefreshSessionText();
    KeepSelectionInRace();
    auto* local = m_services.race.LocalRace();
    m_linesEnabled = m_speedControlsShown = local != nullptr;
    // The two hit box renderers are not in this list, as DrawHitBoxes switches them by their own
    // setting.
    for (auto* renderer : {m_renderers.track, m_renderers.racingLine, m_renderers.blocked, m_renderers.blocking,
                           m_renderers.slow})
        if (renderer) renderer->SetEnabled(m_linesEnabled);
    // Cleared on each refresh so that no pointer into an earlier simulation remains when the
    // conditions below fail.
    m_servercar = nullptr;
    // The client car and the simulated car are paired by car index, so the index is checked
    // against the simulation's count before it is used.
    if (local && local->Cars && m_car && m_car->CarIndex() < local->Cars->NumCars()) {
        m_servercar = &local->Cars->CarAtIndex(m_car->CarIndex());
        const auto position = m_servercar->Transform.Position();
        m_carScreen = ToRenderer(position.x, position.y);
        BuildPage();
        DrawRacingLine();
        DrawOtherCars();
        DrawHitBoxes();
        PlaceMarkers();
    }
    DrawTrackLine();
}

void UIRaceDebugOverlay::PlaceMarkers() {
    // The simulation's 2D points stand in the world at (x, 0, y); the look-ahead one is raised
    // a metre above the car.
    const auto target = m_servercar->Debug.TargetPos;
    m_lookAhead = {true, {target.x, 1.0f, target.y}};
    const auto at = [](const ServerCar* car) {
        const auto p = car->Transform.Position();
        return kiln::Vector3{p.x, 0.0f, p.y};
    };
    const auto& slow = m_servercar->SlowDownForCar();
    // Needs both the flag and the car. Otherwise a default marker replaces the one from the
    // previous refresh, as with the overtaking marker below.
    m_slowDown = slow.HasTarget && slow.Car ? RaceDebugMarker{true, at(slow.Car)} : RaceDebugMarker{};
    const ServerCar* overtake = m_servercar->CarToOvertake();
    m_overtake = overtake ? RaceDebugMarker{true, at(overtake)} : RaceDebugMarker{};
}

// Takes ground coordinates, with the height fixed at 0. Without a projection service x and z are
// returned unchanged, so the drawings are then in world units.
kiln::Vector2 UIRaceDebugOverlay::ToRenderer(float x, float z) const {
    const kiln::Vector3 world{x, 0.0f, z};
    return m_services.project ? m_services.project(world) : kiln::Vector2{x, z};
}

// ---- page text ----

void UIRaceDebugOverlay::Open(std::string_view title) {
    m_infoContentStrBuilder += "<b>";
    m_infoContentStrBuilder += title;
    m_infoContentStrBuilder += "</b>: ";
}

void UIRaceDebugOverlay::Colour(std::string_view text, float r, float g, float b, float a) {
    AppendColoured(m_infoContentStrBuilder, text, r, g, b, a);
}

void UIRaceDebugOverlay::Titled(std::string_view title, std::string_view content) {
    Open(title);
    m_infoContentStrBuilder += content;
    m_infoContentStrBuilder += '\n';
}

// Only values above 0 are white; zero and negative values are grey. So 1.5 reads "1.50" in white
// and -1.5 reads "-1.50" in grey.
void UIRaceDebugOverlay::FloatLine(std::string_view title, float value) {
    char digits[64];
    const Rgba c = value > 0 ? k_white : k_grey;
    Open(title);
    Colour(N2(digits, value), c.r, c.g, c.b, c.a);
    m_infoContentStrBuilder += '\n';
}

void UIRaceDebugOverlay::IntLine(std::string_view title, int32_t value) {
    char digits[16];
    const Rgba c = value > 0 ? k_white : k_grey;
    Open(title);
    Colour(Int(digits, value), c.r, c.g, c.b, c.a);
    m_infoContentStrBuilder += '\n';
}

void UIRaceDebugOverlay::BoolLine(std::string_view title, bool value) {
    const Rgba c = value ? k_white : k_grey;
    Open(title);
    Colour(value ? "True" : "False", c.r, c.g, c.b, c.a);
    m_infoContentStrBuilder += '\n';
}

// Expects km/h. The colour goes from grey at 0 to full green at 300 and stays there above it; 150
// lies halfway, at (0.25, 0.75, 0.25).
void UIRaceDebugOverlay::SpeedLine(std::string_view title, int32_t kph) {
    char digits[16];
    const Rgba c = Gradient(static_cast<float>(kph), 0, 300, k_grey, k_green);
    Open(title);
    Colour(Int(digits, kph), c.r, c.g, c.b, c.a);
    m_infoContentStrBuilder += '\n';
}

// MaxSpeed is converted from metres per second, whereas Debug.Speed in the next method is only
// rounded, being taken as km/h already. Passing that one through Kph would show it 3.6 times too
// high.
void UIRaceDebugOverlay::MaxSpeedGroup() { SpeedLine("Max Speed", Kph(m_servercar->MaxSpeed())); }
void UIRaceDebugOverlay::SpeedGroup() { SpeedLine("Speed", Rounded(m_servercar->Debug.Speed)); }

// Each pedal is coloured over the range 0 to 1: the accelerator towards green, the brake towards
// red. The digits buffer is shared, which works because each text is appended before the next one
// is formatted.
void UIRaceDebugOverlay::PedalsGroup() {
    char digits[64];
    const float accelerator = m_servercar->AcceleratorPedal(), brake = m_servercar->BrakePedal();
    Open("Accelerator Pedal");
    Put(m_infoContentStrBuilder, N2(digits, accelerator), Gradient(accelerator, 0, 1, k_grey, k_green));
    m_infoContentStrBuilder += "\n";
    Open("Break Pedal");
    Put(m_infoContentStrBuilder, N2(digits, brake), Gradient(brake, 0, 1, k_grey, k_red));
    m_infoContentStrBuilder += "\n";
}

void UIRaceDebugOverlay::CongestionGroup() {
    char digits[16];
    const int32_t congestion = m_servercar->Congestion();
    Open("Congestion");
    // White at 0, full red from 3 upwards.
    Put(m_infoContentStrBuilder, Int(digits, congestion), Gradient(static_cast<float>(congestion), 0, 3, k_white, k_red));
    m_infoContentStrBuilder += "\n";
}

void UIRaceDebugOverlay::BoostGroup() {
    const auto& boost = m_servercar->Boost();
    Open("Boost");
    // The boost may be empty, so it is tested before it is dereferenced; an empty one still gets a
    // line, so the page keeps its layout.
    if (boost) {
        Put(m_infoContentStrBuilder, boost->ToString(), k_white);
    } else {
        Put(m_infoContentStrBuilder, "None", k_grey);
    }
    m_infoContentStrBuilder += "\n";
}

void UIRaceDebugOverlay::RaceStartGroup() {
    char digits[16];
    const int32_t index = m_servercar->RaceStartIndex();
    const bool bonus = m_servercar->IsRaceStartBonusActive();
    Open("Race Start Index");
    // The range runs downwards, so a low index stands out: 23 gives t = 0 and grey, 0 gives t = (0
    // - 23) / (0 - 23) = 1 and yellow.
    Put(m_infoContentStrBuilder, Int(digits, index), Gradient(static_cast<float>(index), 23, 0, k_grey, k_yellow));
    m_infoContentStrBuilder += " | <b>Bonus</b>: ";
    Put(m_infoContentStrBuilder, bonus ? "True" : "False", bonus ? k_white : k_grey);
    m_infoContentStrBuilder += "\n";
}

// Writes one stat without a line end, which the caller adds. A base of 0.5 with a boost bonus of
// 0.1 and a race start bonus of 0.05 reads "[SPD] 50% (+B[10%]) (+R[5%])" once the tags are
// applied, provided the final value differs from the base.
void UIRaceDebugOverlay::AppendStatString(ECarStat stat) {
    // Appended piece by piece: the page is rebuilt every frame.
    std::string& out = m_infoContentStrBuilder;
    const auto data = m_servercar->GetStatCalculationData(stat, true);
    const auto percent = [&out](float fraction) {
        char digits[16];
        out += Int(digits, Rounded(fraction * 100.0f));
        out += '%';
    };
    out += "<b>[";
    out += k_statCodes[static_cast<int32_t>(stat)];
    out += "]</b> ";
    char digits[16];
    const std::string_view base = Int(digits, Rounded(data.BaseValue() * 100.0f));
    const Rgba c = Gradient(data.BaseValue(), 0, 1, k_grey, k_white);
    char hex[9];
    const auto channel = [](float v) { return static_cast<unsigned>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // The tag is written by hand here because the percent sign has to fall inside the colour,
    // after the number.
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    out += "<color=#";
    out.append(hex, 8);
    out += '>';
    out += base;
    out += "%</color>";
    // When base and final are equal no bonus is listed, even if one is reported. Past this point
    // only bonuses above 0 are shown.
    if (data.BaseValue() == data.FinalValue()) return;
    if (data.BoostBonus() > 0) {
        out += " <b><color=green>(+B[";
        percent(data.BoostBonus());
        out += "])</color></b>";
    }
    if (data.RaceStartBonus() > 0) {
        out += " <b><color=yellow>(+R[";
        percent(data.RaceStartBonus());
        out += "])</color></b>";
    }
}

// Rebuilds title and text for the current page from nothing. It reads both m_car and m_servercar,
// so it may run only after Refresh has found the pair.
void UIRaceDebugOverlay::BuildPage() {
    m_infoContentStrBuilder.clear();
    m_categoryTitle = k_pageTitles[m_currDebugCategoryIndex];
    ServerCar& car = *m_servercar;
    auto* local = m_services.race.LocalRace();
    switch (DebugCategoryIndex()) {
        case DebugInfoCategoryType::CarInfo: {
            // Name and rank come from the client's car; the rest of the page comes from the
            // simulated one.
            m_infoContentStrBuilder += m_car->ObjectName();
            m_infoContentStrBuilder += '\n';
            const int32_t rank = m_car->RaceRank();
            const std::string ordinal = ExtensionMethods::Extensions::ToOrdinal(rank);  // short: no allocation
            char bold[48];
            const int written = std::snprintf(bold, sizeof bold, "<b>%s</b>", ordinal.c_str());
            // snprintf returns the length it wanted to write, which can exceed the buffer, or a
            // negative number on failure. Clamping to 0..47 keeps the view inside the 48
            // characters. Rank 1 is full yellow, rank 24 and beyond grey.
            TitledColoured(m_infoContentStrBuilder, "Rank", {bold, static_cast<size_t>(std::clamp(written, 0, static_cast<int>(sizeof bold) - 1))},
                           Gradient(static_cast<float>(rank), 24, 1, k_grey, k_yellow));
            SpeedGroup();
            CongestionGroup();
            // The sign is turned before display: a returned -0.5 reads "0.50" in white, while a
            // returned 0.5 reads "-0.50" in grey.
            FloatLine("Battery Drain Scale", -car.GetPowerUnitBatteryDrainagePerLap());
            FloatLine("Battery Delta", car.LastPowerUnitBatteryDelta);
            FloatLine("Tyre Duration Scale", car.GetDriverTyreWearScale());
            FloatLine("Tyre Wear Delta", car.LastTickTyreWear);
            FloatLine("Strong Stat Buff", car.TrackProfileModifiersCache.StrongStatBuff);
            FloatLine("Curr Best Line", car.Debug.BestLine);
            BoostGroup();
            RaceStartGroup();
            break;
        }
        case DebugInfoCategoryType::SpeedInfo: {
            MaxSpeedGroup();
            SpeedGroup();
            PedalsGroup();
            SpeedLine("MaxSpeed Straight", Kph(car.GetMaxSpeedOnStraights()));
            // Filled in by the two calls below, each of which yields a multiplier and a speed; the
            // speeds then go through Kph while the multipliers are shown as they are.
            float narrowMultiplier = 0, narrow = 0, wideMultiplier = 0, wide = 0;
            car.GetMaxSpeedOnNarrowCorner(narrowMultiplier, narrow);
            car.GetMaxSpeedOnWideCorner(wideMultiplier, wide);
            SpeedLine("MaxSpeed NarrowCorners", Kph(narrow));
            SpeedLine("MaxSpeed WideCorners", Kph(wide));
            FloatLine("Multiplier NarrowCorners", narrowMultiplier);
            FloatLine("Multiplier WideCorners", wideMultiplier);
            break;
        }
        case DebugInfoCategoryType::CorneringInfo:
            MaxSpeedGroup();
            SpeedGroup();
            PedalsGroup();
            BoolLine("OnStraight", car.OnStraight());
            IntLine("Snap Angle", Rounded(car.Debug.Angle));
            FloatLine("Snap Radius", car.Debug.Radius);
            FloatLine("Lookahead Dist", car.Debug.LookaheadDistance);
            BoolLine("Is Early Braking", car.Debug.IsEarlyBraking);
            // The early braking speed has a line only while the flag is set, so this page varies
            // in length.
            if (car.Debug.IsEarlyBraking) SpeedLine("Early Braking Max Speed", Kph(car.Debug.EarlyBrakingMaxSpeed));
            break;
        case DebugInfoCategoryType::SlowdownForCarInfo: {
            MaxSpeedGroup();
            SpeedGroup();
            // Tests only the car pointer, unlike the marker in PlaceMarkers, which also needs
            // HasTarget.
            const ServerCar* target = car.SlowDownForCar().Car;
            if (target) {
                Titled("Slow Down 4 Car", "\n" + target->ToString());
                FloatLine("Dist to car", car.Debug.DistToOtherCar);
                SpeedLine("Other car speed", Rounded(target->Debug.Speed));
                SpeedLine("Max speed to car", Kph(car.Debug.MaxSpeedToOtherCar));
            } else {
                TitledColoured(m_infoContentStrBuilder, "Slow Down 4 Car", "None", k_grey);
            }
            break;
        }
        case DebugInfoCategoryType::PathfindingInfo:
            MaxSpeedGroup();
            SpeedGroup();
            PedalsGroup();
            CongestionGroup();
            BoolLine("OnStraight", car.OnStraight());
            Titled("Track Dir", DirectionName(car.GetRacingLineSpan(0).Direction));
            SpeedLine("Speed Adjust", Kph(car.Debug.SpeedAdjustment));
            break;
        case DebugInfoCategoryType::DuelInfo: {
            const ServerCar* opponent = car.DuelOpponent();
            // The opponent's text goes on its own line under the title. The conditional is in
            // brackets because + binds tighter than ?:.
            Titled("Opponent", "\n" + (opponent ? Coloured(opponent->ToString(), k_white) : Coloured("None", k_grey)));
            FloatLine("Distance to opponent", car.Debug.DuelOpponentDistance);
            FloatLine("Duel Cooldown", car.DebugDuelCooldown());
            BoolLine("Is Dueling", car.IsDueling());
            const EDuelRole role = car.Debug.LastDuelRole;
            TitledColoured(m_infoContentStrBuilder, "Last Duel Role", EnumName(role), role == EDuelRole::Attacker   ? k_red
                                                                           : role == EDuelRole::Defender ? k_cyan
                                                                                                          : k_grey);
            FloatLine("Last Duel Score", car.Debug.LastDuelScore);
            const EDuelOutcome outcome = car.LastDuelOutcome();
            // The outcome names the winning side, so it must be read with the car's last role:
            // AttackWin is a win for an attacker and a loss for a defender.
            const bool won = (role == EDuelRole::Attacker && outcome == EDuelOutcome::AttackWin) ||
                             (role == EDuelRole::Defender && outcome == EDuelOutcome::DefenseWin);
            // The order decides the colour: no outcome is grey, a timeout or error is yellow, and
            // only what remains is judged as green for won or red for lost.
            const Rgba outcomeColour = outcome == EDuelOutcome::None                                     ? k_grey
                                       : outcome == EDuelOutcome::Timeout || outcome == EDuelOutcome::Error ? k_yellow
                                       : won                                                              ? k_green
                                                                                                          : k_red;
            TitledColoured(m_infoContentStrBuilder, "Last Duel Outcome", EnumName(outcome), outcomeColour);
            Titled("RaceStart Bonus Used / Curr",
                   base::Format("{0:N1}/{1:N1}", car.Debug.LastDuelRaceStartBonus, car.Debug.CurrDuelRaceStartBonus));
            break;
        }
        case DebugInfoCategoryType::StatsInfo:
            BoostGroup();
            RaceStartGroup();
            m_infoContentStrBuilder += "<b>Stats</b>\n";
            // The bound has to agree with the number of entries in k_statCodes, which
            // AppendStatString indexes without a check.
            for (int32_t stat = 0; stat < 10; ++stat) {
                m_infoContentStrBuilder += '\t';
                AppendStatString(static_cast<ECarStat>(stat));
                m_infoContentStrBuilder += '\n';
            }
            break;
        case DebugInfoCategoryType::RaceInfo:
            // Seed and times fall back to 0, shown in grey, when the object that holds them is
            // absent.
            IntLine("Seed", local && local->RaceState() && local->RaceState()->LookupTable
                                ? local->RaceState()->LookupTable->Seed()
                                : 0);
            FloatLine("Real Time", local ? local->ElapsedRealTime() : 0.0f);
            FloatLine("Sim Time", local && local->RaceState() ? local->RaceState()->ElapsedSimTime : 0.0f);
            break;
        case DebugInfoCategoryType::DRS: {
            const bool hasDrs = local && local->Cars && local->Cars->IsDrsInstalledOn(car.CarIndex());
            BoolLine("Has DRS Stat", hasDrs);
            // Ends the page for a car without DRS. Beyond this point local is known to be
            // non-null, since hasDrs could not be true otherwise, and the rules below are read
            // through it.
            if (!hasDrs) break;
            BoolLine("Is In DRS Reach", car.IsInDrsReach());
            const bool active = car.DrsBuff.IsActive();
            BoolLine("Is Active", active);
            if (active) {
                FloatLine("Boost Time Left", car.DrsTimers.BoostTimeCurrent);
            } else if (car.DrsTimers.CooldownCurrent > 0) {
                FloatLine("Cooldown Time Left", car.DrsTimers.CooldownCurrent);
            }
            const auto& drs = local->Rules->DrsConfig;
            const int32_t needed = drs.ActivationConfig.RaceStartConfig.NumberOfCompletedLaps;
            // The current lap is not yet complete, hence the minus 1. With 3 laps needed, lap 2
            // shows "1/3"; on lap 4 the count reaches 3 and the line disappears.
            if (car.CurrentLap() - 1 < needed)
                Titled("Activation Laps Completed:", base::Format("{0}/{1}", car.CurrentLap() - 1, needed));
            const bool autoDrs = car.HasAccessToAutoDrs();
            BoolLine("Has Access to Auto DRS", autoDrs);
            if (!autoDrs) break;
            const ECarType type = car.Type();
            // Each kind of car has its own strategy setting; a type outside these three is shown
            // as having none.
            const auto strategy = type == ECarType::Player ? drs.AIConfig.PlayersStrategy.AutoActivationStrategy
                                  : type == ECarType::AIBot ? drs.AIConfig.RivalsStrategy.AutoActivationStrategy
                                  : type == ECarType::AI    ? drs.AIConfig.BotsStrategy.AutoActivationStrategy
                                                            : DrsAutoActivationStrategy::None;
            Titled("Auto DRS strategy", strategy == DrsAutoActivationStrategy::WhenReady            ? "WhenReady"
                                        : strategy == DrsAutoActivationStrategy::WhenOnLongStraight ? "WhenOnLongStraight"
                                                                                                     : "None");
            if (strategy == DrsAutoActivationStrategy::WhenOnLongStraight) BoolLine("Is On Long Straight", car.IsOnLongStraight());
            break;
        }
    }
    // Removes the single line end left by the last line, so the text does not finish with an empty
    // row.
    if (!m_infoContentStrBuilder.empty() && m_infoContentStrBuilder.back() == '\n') m_infoContentStrBuilder.pop_back();
    m_categoryContent = m_infoContentStrBuilder;
}

// ---- drawings ----

void UIRaceDebugOverlay::DrawRacingLine() {
    if (!m_renderers.racingLine) return;
    m_points.clear();
    // The line starts at the car itself, which is the origin because every point has m_carScreen
    // subtracted.
    m_points.push_back({0, 0});
    for (const auto& point : m_servercar->GetRacingLineCoordinates()) {
        // Racing line points carry their ground position in x and z, whereas the car positions
        // used elsewhere are 2D and pass x and y.
        const kiln::Vector2 p = ToRenderer(point.x, point.z);
        m_points.push_back({p.x - m_carScreen.x, p.y - m_carScreen.y});
    }
    m_renderers.racingLine->SetPoints(m_points);
}

// Collects the cars that concern the selected one and draws a segment from it to each. One car can
// be listed twice, as the car slowed down for and as the duel opponent.
void UIRaceDebugOverlay::DrawOtherCars() {
    m_otherCars.clear();
    const ServerCar& car = *m_servercar;
    if (const ServerCar* target = car.SlowDownForCar().Car) m_otherCars.emplace_back(target->CarIndex(), CarDebugFlag::Slowing);
    // The flag gives the selected car's role, not the opponent's: an attacking selected car marks
    // its opponent with Attacking.
    if (const ServerCar* opponent = car.DuelOpponent(); opponent && car.IsDueling())
        m_otherCars.emplace_back(opponent->CarIndex(),
                                 car.DuelRole() == EDuelRole::Attacker ? CarDebugFlag::Attacking : CarDebugFlag::Defending);
    auto* local = m_services.race.LocalRace();
    m_blocking.clear();
    m_blocked.clear();
    m_slow.clear();
    auto& blocking = m_blocking;
    auto& blocked = m_blocked;
    auto& slow = m_slow;
    for (const auto& [index, flag] : m_otherCars) {
        const auto other = local->Cars->CarAtIndex(index).Transform.Position();
        const kiln::Vector2 p = ToRenderer(other.x, other.y);
        const kiln::Vector2 d{p.x - m_carScreen.x, p.y - m_carScreen.y};
        if (flag == CarDebugFlag::Slowing) {
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // The segment points at the other car, but its length is the simulation's own
            // distance, at least 0.1 so that it stays visible. An offset of (3, 4) has length 5;
            // with a distance of 10 the end lies at (6, 8).
            const float reach = std::max(0.1f, car.Debug.DistToOtherCar);
            slow.push_back({0, 0});
            // When both cars project to the same point there is no direction to normalise, so the
            // end falls on the origin instead of dividing by almost 0.
            slow.push_back(length > 1e-5f ? kiln::Vector2{d.x / length * reach, d.y / length * reach} : kiln::Vector2{});
        } else {
            auto& list = flag == CarDebugFlag::Attacking ? blocking : blocked;
            list.push_back({0, 0});
            list.push_back(d);
        }
    }
    // Lists are handed over even when empty, so that segments from the previous refresh are
    // replaced.
    if (m_renderers.blocking) m_renderers.blocking->SetPoints(blocking);
    if (m_renderers.blocked) m_renderers.blocked->SetPoints(blocked);
    if (m_renderers.slow) m_renderers.slow->SetPoints(slow);
}

void UIRaceDebugOverlay::DrawHitBoxes() {
    // Runs before the early return, so that turning the setting off also switches the renderers
    // off.
    for (auto* renderer : {m_renderers.carsColliding, m_renderers.carsNotColliding})
        if (renderer) renderer->SetEnabled(m_showCarHitboxes);
    if (!m_showCarHitboxes) return;
    m_carsCollidingBoundsPoints.clear();
    m_carsNotCollidingBoundsPoints.clear();
    auto* local = m_services.race.LocalRace();
    for (int32_t i = 0; i < local->Cars->NumCars(); ++i) {
        const ServerCar& car = local->Cars->CarAtIndex(i);
        kiln::Vector2 c[4];
        for (int32_t k = 0; k < 4; ++k) {
            const auto corner = car.Transform.GetWorldCorner(k);
            const kiln::Vector2 p = ToRenderer(corner.x, corner.y);
            c[k] = {p.x - m_carScreen.x, p.y - m_carScreen.y};
        }
        auto& list = car.IsColliding ? m_carsCollidingBoundsPoints : m_carsNotCollidingBoundsPoints;
        // Corners 0 and 3 are opposite, as are 1 and 2, so these pairs trace the four sides
        // without a diagonal. Each side adds its two ends, which makes eight points per car.
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 3}, std::pair{2, 3}, std::pair{0, 2}}) {
            list.push_back(c[a]);
            list.push_back(c[b]);
        }
    }
    if (m_renderers.carsColliding) m_renderers.carsColliding->SetPoints(m_carsCollidingBoundsPoints);
    if (m_renderers.carsNotColliding) m_renderers.carsNotColliding->SetPoints(m_carsNotCollidingBoundsPoints);
}

void UIRaceDebugOverlay::DrawTrackLine() {
    auto* local = m_services.race.LocalRace();
    if (!m_renderers.track || !local) return;
    const auto* layout = local->GetTrackLayout().get();
    if (!layout) return;
    m_points.clear();
    // Bounded by both the main loop's count and the real size of the list, so a count larger than
    // the list cannot index past its end.
    for (int32_t i = 0; i < layout->NumMainLoopSpans && i < static_cast<int32_t>(layout->spans.size()); ++i) {
        const auto& position = layout->spans[static_cast<size_t>(i)].LinePosition2d;
        const kiln::Vector2 p = ToRenderer(position.x, position.y);
        m_points.push_back({p.x - m_carScreen.x, p.y - m_carScreen.y});
    }
    // m_points is a scratch buffer shared with DrawRacingLine; each method clears it, fills it and
    // hands it over before the other uses it.
    m_renderers.track->SetPoints(m_points);
}

// Uses the list left by the last DrawOtherCars but looks the cars up afresh by index, so the local
// race is checked again here. Positions are absolute on screen, not offsets from the selected car.
void UIRaceDebugOverlay::DrawLabels(DebugGui& gui) const {
    auto* local = m_services.race.LocalRace();
    if (!local || !local->Cars) return;
    for (const auto& [index, flag] : m_otherCars) {
        // A car that is only being slowed down for has its segment but no label.
        if (flag == CarDebugFlag::Slowing) continue;
        const auto position = local->Cars->CarAtIndex(index).Transform.Position();
        const kiln::Vector2 p = ToRenderer(position.x, position.y);
        // 60 x 60, centred on the car, its top 60 pixels above it (the GUI's y runs down).
        ImGui::SetCursorScreenPos(ImVec2(p.x - 30.0f, p.y - 60.0f));
        gui.Label(flag == CarDebugFlag::Attacking ? "<color=#ff0000ff><size=32><b>ATTACKING</b></size></color>"
                                                  : "<color=#00ff00ff><size=32><b>DEFENDING</b></size></color>");
    }
}

}  // namespace pitlune
