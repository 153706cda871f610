#pragma once
// The race debug controls: DebugRaceControlsGUI draws the whole control set for the current
// client race (outcomes, restart, speed, laps, weather, HUD parts, the debug overlay, the
// camera, and the single-car blocks: driver, power unit, tyres, breakdowns, crashes, boosts);
// DebugRaceControls is the panel's "Race" section, which draws the "Hotkeys List" block and
// then the control set. Commands through the client race work wherever the race host accepts
// debug commands; controls that act on the in-process host's race are drawn only in local races.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/race/DebugRaceServices.h"
#include "debug/race/FeatureRaceDebugCommands.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class DebugRaceControlsGUI {
public:
    using ButtonHelper = std::function<void(const std::string&, const std::function<void()>&)>;
    using SectionFactory = std::function<void(const std::function<void()>&)>;
    static constexpr float kDefaultSpacing = 4;

    DebugRaceControlsGUI(DebugGui& gui, DebugRaceServices services, ButtonHelper button,
                         ButtonHelper buttonCloseOnPress, SectionFactory section, float spacing = kDefaultSpacing);

    void Draw();
    void DrawHotkeys();

    // Process-wide: whether the race debug overlay is open, as the last toggle found it.
    static inline bool IsDebugOverlayOn = false;
    // Opens the overlay unless the screen manager has it open, else closes it.
    void ToggleDebugOverlay();

    // The next starting compound after `current`: Soft, Hard, Medium, Soft, ... (Wet and None
    // are never chosen).
    static ETyreType CycleStartingTyres(ETyreType current);
    // progress x 100 / amount to the nearest integer, halves to even; 0 for an amount of 0.
    static int32_t ChallengePercent(int32_t progress, int32_t amount);

    bool IsAllUIVisible() const { return _isAllUIVisible; }
    bool IsDriverUIVisible() const { return _isDriverUIVisible; }
    bool IsTopHUDVisible() const { return _isTopHUDVisible; }

private:
    void Label(const std::string& text) { m_gui.Label(text); }
    void Heading(const std::string& text) { m_gui.Label("<b>" + text + "</b>"); }
    void Block(const std::function<void()>& contents) const;
    void Route(EventValue code, bool value) const;

    void ShowInRaceOptions(QZSimulation::ClientRace& race);
    void RaceInfoGUI(QZSimulation::ClientRace& race);
    void DrawRaceOutcomeGUI(QZSimulation::ClientRace& race);
    void DrawFeatureRaceOutcomeGUI();
    void DrawRaceChallengeOptions(FeatureRaceDebugCommands& controller, const DebugRaceChallenge& challenge);
    void DrawRaceUIGUI();
    void DrawRaceFlowGUI(QZSimulation::ClientRace& race);
    void DrawDriverSelectGUI(QZSimulation::ClientRace& race);
    void DrawSelectedPlayerCarGUI(QZSimulation::ClientRace& race, int32_t team, int32_t driver);
    void DrawTyresGUI(QZSimulation::ClientRace& race, int32_t team, int32_t driver);
    void DrawInertStatsGUI(const std::string& heading);
    void DrawBreakdownGUI(QZSimulation::ClientRace& race);
    void DrawCrashGUI(QZSimulation::ClientRace& race);
    void DrawWeatherGUI(QZSimulation::ClientRace& race);
    void DrawRaceCameraGUI(QZSimulation::ClientRace& race);
    void ShowBoostOptions(QZSimulation::ClientRace& race);
    void DebugGiveDriverBoost(QZSimulation::ClientRace& race, int32_t driverIndex, const std::string& guid);
    void SetSpeed(float speed) const;

    DebugGui& m_gui;
    DebugRaceServices m_services;
    ButtonHelper _button;
    ButtonHelper _buttonCloseOnPress;
    SectionFactory _section;
    float _spacing;
    bool _isAllUIVisible = true;
    bool _isDriverUIVisible = true;
    bool _isTopHUDVisible = true;
    std::optional<std::vector<std::string>> _hotkeysList;
};

// A block under a caption that opens and closes when its caption is pressed.
class DebugExpandableSection {
public:
    DebugExpandableSection(std::string title, std::function<void()> contents)
        : m_title(std::move(title)), m_contents(std::move(contents)) {}
    void Draw(DebugGui& gui);
    bool Expanded() const { return m_expanded; }

private:
    std::string m_title;
    std::function<void()> m_contents;
    bool m_expanded = false;
};

class DebugRaceControls : public DebugSectionBehaviour {
public:
    DebugRaceControls(DebugGui& gui, DebugRaceServices services);
    DebugRaceControlsGUI& Controls() { return *m_debugRaceControlsGUI; }

protected:
    void draw() override;

private:
    std::unique_ptr<DebugRaceControlsGUI> m_debugRaceControlsGUI;
    std::unique_ptr<DebugExpandableSection> m_hotkeysListSection;
};

}  // namespace pitlune
