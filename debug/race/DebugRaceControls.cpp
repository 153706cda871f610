/*
 * Draws the "Race" page: the race mode picks which groups of controls appear, and most buttons
 * send a debug command to the client race. Commands that need the host's own race (speed, restart,
 * shredding tyres, the breakdown schedule) appear only when a local race exists. The drawing class
 * gets its buttons and sections as functions from the panel section that owns it, so it can be
 * used by another host. Races, cars and services are looked up on each draw, and several callbacks
 * look them up again when pressed, since they may have gone by then.
 */
#include "debug/race/DebugRaceControls.h"

#include "base/Format.h"
#include "debug/race/FeatureRaceDebugCommands.h"
#include "race/live/scene/RaceManager.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

using QZSimulation::ClientRace;

namespace {

// None and Wet are kept in the list so that a car on either has a place to continue from, though
// the cycle does not hand them out.
constexpr ETyreType k_tyreCycle[] = {ETyreType::None, ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium};
constexpr WeatherType k_weathers[] = {WeatherType::None,   WeatherType::Sunny,     WeatherType::PartlyCloudy,
                                      WeatherType::Cloudy, WeatherType::LightRain, WeatherType::HeavyRain};
constexpr const char* k_inertStatCaptions[] = {"Clear", "15s", "30s", "60s", "Whole Race"};

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// The section factory may be empty, in which case Block draws the contents directly. The two
// button helpers are called without a test and must be set.
DebugRaceControlsGUI::DebugRaceControlsGUI(DebugGui& gui, DebugRaceServices services, ButtonHelper button,
                                           ButtonHelper buttonCloseOnPress, SectionFactory section, float spacing)
    : m_gui(gui),
      m_services(std::move(services)),
      _button(std::move(button)),
      _buttonCloseOnPress(std::move(buttonCloseOnPress)),
      _section(std::move(section)),
      _spacing(spacing) {}

// Gives the next dry compound after the current one: Soft to Hard, Hard past Wet to Medium, Medium
// past None to Soft. A type that is not in the list leaves at equal to 5, and (5 + 1) % 5 picks
// Soft.
ETyreType DebugRaceControlsGUI::CycleStartingTyres(ETyreType current) {
    constexpr size_t count = std::size(k_tyreCycle);
    size_t at = 0;
    while (at < count && k_tyreCycle[at] != current) ++at;
    for (size_t step = 1; step <= count; ++step) {
        const ETyreType next = k_tyreCycle[(at + step) % count];
        if (next != ETyreType::Wet && next != ETyreType::None) return next;
    }
    // Reached only if the cycle held nothing but None and Wet.
    return ETyreType::Soft;
}

// The product is computed in double, so a large progress cannot overflow an int32_t. One of 8 is
// 12.5 and gives 12, three of 8 is 37.5 and gives 38. An amount of zero gives 0 instead of a
// division by zero, and progress beyond the amount gives more than 100.
int32_t DebugRaceControlsGUI::ChallengePercent(int32_t progress, int32_t amount) {
    if (amount == 0) return 0;
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(progress) * 100.0 / amount));
}

// The contents must have run by the time this returns: callers capture locals by reference, and
// DrawDriverSelectGUI reads a value its contents set.
void DebugRaceControlsGUI::Block(const std::function<void()>& contents) const {
    if (_section) {
        _section(contents);
    } else {
        contents();
    }
}

// Without a router the event is dropped; there is no fallback to the global one.
void DebugRaceControlsGUI::Route(EventValue code, bool value) const {
    if (m_services.route) m_services.route(code, EventParameter(value));
}

// Looks the local race up at the time of the press, and does nothing if there is none by then.
void DebugRaceControlsGUI::SetSpeed(float speed) const {
    if (auto* local = m_services.LocalRace()) local->SetSpeed(speed);
}

void DebugRaceControlsGUI::Draw() {
    const RaceMode mode = m_services.Mode();
    ClientRace* race = m_services.Race();
    switch (mode) {
        // Before the start only the boost controls make sense, so the in-race groups are left out
        // here.
        case RaceMode::Qualifying:
        case RaceMode::QualifyingEndCountdown:
        case RaceMode::RaceCountdown:
            Label(base::Format("Race not yet in progress, RaceMode = {0}", EnumName(mode)));
            if (race) ShowBoostOptions(*race);
            break;
        case RaceMode::Race:
            if (race) {
                ShowInRaceOptions(*race);
                ShowBoostOptions(*race);
            }
            break;
        // This is the mode, not the race type: a feature race that is under way in RaceMode::Race
        // gets the full controls above, and ShowInRaceOptions then tells it apart by RaceType.
        case RaceMode::FeatureRace: break;
        default: Label(base::Format("Race not available, RaceMode = {0}", EnumName(mode))); break;
    }
    _buttonCloseOnPress("Test Debrief Screen", [this] {
        if (m_services.goToScreen) m_services.goToScreen(ScreenNames::DebriefScreen);
    });
}

void DebugRaceControlsGUI::DrawHotkeys() {
    ClientRace* race = m_services.Race();
    if (!race) return;
    // Fetched on the first draw that has a race and then kept for the life of this object, so a
    // later race shows the same list.
    if (!_hotkeysList) _hotkeysList = race->GetHotkeysDescriptions();
    for (const auto& line : *_hotkeysList) Label(line);
}

void DebugRaceControlsGUI::ToggleDebugOverlay() {
    // The screen manager knows whether the overlay is open: it may have been closed another way.
    if (m_services.isOverlayOpen) IsDebugOverlayOn = m_services.isOverlayOpen(OverlayNames::RaceDebugOverlay);
    // The flag still holds the state before the press here, so it decides between closing and
    // opening and is flipped only at the end. The flip happens even with no service set; where
    // isOverlayOpen exists, the next press starts from the real state again.
    if (IsDebugOverlayOn) {
        if (m_services.closeOverlay) m_services.closeOverlay(OverlayNames::RaceDebugOverlay);
    } else if (m_services.openOverlay) {
        m_services.openOverlay(OverlayNames::RaceDebugOverlay);
    }
    IsDebugOverlayOn = !IsDebugOverlayOn;
}

void DebugRaceControlsGUI::ShowInRaceOptions(ClientRace& race) {
    RaceInfoGUI(race);
    // Feature races are ended through their own controller, the others through the client race's
    // match commands. The groups after this are common to both.
    if (race.RaceType == RaceType::FeatureRace) {
        DrawFeatureRaceOutcomeGUI();
    } else {
        DrawRaceOutcomeGUI(race);
    }
    DrawRaceUIGUI();
    DrawRaceFlowGUI(race);
    DrawDriverSelectGUI(race);
    DrawBreakdownGUI(race);
    DrawCrashGUI(race);
    DrawWeatherGUI(race);
    DrawRaceCameraGUI(race);
}

void DebugRaceControlsGUI::RaceInfoGUI(ClientRace& race) {
    if (race.Track()) Label("Current Track: " + race.Track()->ObjectName);
    Label(base::Format("Debug Local Race: {0}", TrueFalse(m_services.LocalRace() != nullptr)));
    m_gui.Space(_spacing);
}

void DebugRaceControlsGUI::DrawRaceOutcomeGUI(ClientRace& race) {
    Block([&] {
        Heading("Match Debug Commands");
        _buttonCloseOnPress("Win Race", [&race] { race.CmdDebugWinMatch(); });
        m_gui.SameLine();
        _buttonCloseOnPress("Lose Race", [&race] { race.CmdDebugLoseMatch(); });
        if (m_services.LocalRace()) {
            m_gui.SameLine();
            // The host's race restarts first and the client race is reset after it. The local race
            // is fetched again inside, since the one tested at drawing may be gone when the
            // callback runs.
            _buttonCloseOnPress("Restart Race", [this, &race] {
                if (auto* local = m_services.LocalRace()) local->DebugRestartRace();
                race.Reset();
            });
        }
        // The flag names who gets the drawn match: true for the player, false for the rival.
        _buttonCloseOnPress("Draw (Player Wins)", [&race] { race.CmdDebugDrawMatch(true); });
        m_gui.SameLine();
        _buttonCloseOnPress("Draw (Rival Wins)", [&race] { race.CmdDebugDrawMatch(false); });
        _buttonCloseOnPress("Win Best Lap", [&race] { race.CmdDebugWinBestLapTime(); });
    });
}

void DebugRaceControlsGUI::DrawFeatureRaceOutcomeGUI() {
    // May be null. The finish buttons are drawn all the same and then do nothing, while the list
    // of challenges is left out.
    FeatureRaceDebugCommands* controller = m_services.featureRace ? m_services.featureRace() : nullptr;
    Block([&] {
        Heading("Feature Race Debug Commands");
        _buttonCloseOnPress("Finish Race", [controller] {
            if (controller) controller->CmdDebugEndFeatureRace(false);
        });
        _buttonCloseOnPress("Finish Race And Complete All", [controller] {
            if (controller) controller->CmdDebugEndFeatureRace(true);
        });
        Label("Race Challenges");
        if (!controller) return;
        // A copy: a command may not change the list, but the pass must not depend on it.
        for (const auto& challenge : controller->RaceChallenges()) DrawRaceChallengeOptions(*controller, challenge);
    });
}

void DebugRaceControlsGUI::DrawRaceChallengeOptions(FeatureRaceDebugCommands& controller,
                                                    const DebugRaceChallenge& challenge) {
    if (challenge.isRewardClaimed) return;
    // Commands address a challenge by its own Index, not by its position in the list, so skipping
    // claimed ones does not shift the others.
    const int32_t index = challenge.Index;
    const int32_t progress = controller.GetRaceChallengeProgressDuringRace(index);
    Heading(challenge.uiText);
    // With progress 3 of 8 this reads "progress: 3/8 (38%)".
    Heading(base::Format("progress: {0}/{1} ({2}%)", progress, challenge.Amount,
                         ChallengePercent(progress, challenge.Amount)));
    // The override is a switch in the controller: the buttons that change progress appear only
    // while it is on, and turning it off brings back the single enable button.
    if (controller.IsRaceChallengeDebugEnabled(index)) {
        _button("Disable Override", [&] { controller.CmdToggleRaceChallengeProgressOverride(index, false); });
        _button("Reset", [&] { controller.CmdSetRaceChallengeProgress(index, 0); });
        m_gui.SameLine();
        _button("-1", [&] { controller.CmdAddRaceChallengeProgress(index, -1); });
        m_gui.SameLine();
        _button("+1", [&] { controller.CmdAddRaceChallengeProgress(index, 1); });
        m_gui.SameLine();
        _button("Complete", [&] { controller.CmdSetRaceChallengeProgress(index, 128); });
    } else {
        _button("Enable Override", [&] { controller.CmdToggleRaceChallengeProgressOverride(index, true); });
    }
}

void DebugRaceControlsGUI::DrawRaceUIGUI() {
    // The caption names what a press will do, so a visible part reads "Hide". The part's name
    // brings its own leading space.
    const auto caption = [](bool visible, const char* part) { return std::string(visible ? "Hide" : "Show") + part; };
    Block([&] {
        Heading("Race UI");
        _button(caption(_isAllUIVisible, " All UI"), [this] {
            _isAllUIVisible = !_isAllUIVisible;
            // Both parts take the new common state, whatever each was before. If only the drivers'
            // controls were hidden, "Hide All UI" hides the rest as well, and the next press shows
            // both. The part buttons leave _isAllUIVisible alone, so this caption follows only its
            // own presses.
            _isDriverUIVisible = _isTopHUDVisible = _isAllUIVisible;
            Route(QZEventCode::DebugToggleDriverControls, _isAllUIVisible);
            Route(QZEventCode::DebugToggleRaceTopHud, _isAllUIVisible);
        });
        m_gui.SameLine();
        _button(caption(_isDriverUIVisible, " Drivers UI"), [this] {
            _isDriverUIVisible = !_isDriverUIVisible;
            Route(QZEventCode::DebugToggleDriverControls, _isDriverUIVisible);
        });
        m_gui.SameLine();
        _button(caption(_isTopHUDVisible, " Race UI"), [this] {
            _isTopHUDVisible = !_isTopHUDVisible;
            Route(QZEventCode::DebugToggleRaceTopHud, _isTopHUDVisible);
        });
        if (m_services.LocalRace()) _buttonCloseOnPress("Toggle Debug Mode", [this] { ToggleDebugOverlay(); });
    });
}

void DebugRaceControlsGUI::DrawRaceFlowGUI(ClientRace& race) {
    Block([&] {
        Heading("Speed Controls");
        // On lap 3 the caption reads "Jump to Lap 3/4": the current highest lap becomes the last
        // but one.
        _buttonCloseOnPress(base::Format("Jump to Lap {0}/{1}", race.HighestLap, race.HighestLap + 1),
                            [&race] { race.CmdDebugMakeThisPenultimateLap(); });
        m_gui.SameLine();
        _buttonCloseOnPress("Jump to Final lLap", [&race] { race.CmdDebugMakeThisFinalLap(); });
        // Leaves only this block's contents; the groups after it are still drawn.
        if (!m_services.LocalRace()) return;
        // The host's race directly: the client race's own speed would also change the audio pitch.
        const std::pair<const char*, float> speeds[] = {{"Pause", 0.0f}, {"X0.25", 0.25f}, {"Normal Speed", 1.0f},
                                                        {"X2", 2.0f},    {"X10", 10.0f}};
        bool first = true;
        for (const auto& [caption, speed] : speeds) {
            if (!first) m_gui.SameLine();
            first = false;
            // The init capture copies the number into the callback, which then does not depend on
            // the local table.
            _buttonCloseOnPress(caption, [this, speed = speed] { SetSpeed(speed); });
        }
    });
}

void DebugRaceControlsGUI::DrawDriverSelectGUI(ClientRace& race) {
    // Declared outside the block because the car controls below need the result.
    int32_t selected = 0;
    Block([&] {
        Heading("Selected Driver");
        // Kept to compare with, so that the focus moves only when a press really changed the
        // driver and not on every draw.
        const int32_t before = QZSimulation::RaceManager::SelectedDriver;
        selected = before;
        // The pair is a switch: a press on either selects the other driver.
        if (m_gui.Button("Driver One", std::nullopt, selected == 0 ? 0x4080FFFFu : 0)) selected = selected == 0 ? 1 : 0;
        m_gui.SameLine();
        // Tests the value as the first button left it. From driver 0, a press on "Driver One"
        // makes selected 1, and this button is already highlighted in the same pass.
        if (m_gui.Button("Driver Two", std::nullopt, selected == 1 ? 0x4080FFFFu : 0)) selected = selected == 1 ? 0 : 1;
        if (selected != before) {
            // With the service set, the selection is left to it; otherwise the shared static is
            // written directly.
            if (m_services.focusOnPlayerDriver) {
                m_services.focusOnPlayerDriver(selected);
            } else {
                QZSimulation::RaceManager::SelectedDriver = selected;
            }
        }
    });
    // Takes the new selection at once, so the controls below act on the driver just chosen even if
    // the static has not changed yet.
    DrawSelectedPlayerCarGUI(race, race.PlayerTeamIndex(), selected);
}

void DebugRaceControlsGUI::DrawSelectedPlayerCarGUI(ClientRace& race, int32_t team, int32_t driver) {
    Block([&] {
        Label("Power Unit");
        const std::pair<const char*, float> levels[] = {{"0%", 0.0f}, {"25%", 0.25f}, {"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1.0f}};
        bool first = true;
        for (const auto& [caption, level] : levels) {
            if (!first) m_gui.SameLine();
            first = false;
            // Team, driver and level are copied, but the race is held by reference, so the
            // callback must not outlive it. The level is a fraction: "25%" sends 0.25.
            _buttonCloseOnPress(caption, [&race, team, driver, level = level] {
                race.CmdDebugSetPowerUnitBattery(team, driver, level);
            });
        }
    });
    DrawTyresGUI(race, team, driver);
    DrawInertStatsGUI("Set Max Stats");
    DrawInertStatsGUI("Set Min Stats");
    Block([&] {
        // The client race's forced-overtake commands stay unwired, as the panel always had them.
        _buttonCloseOnPress("Overtake Car In Front", {});
        m_gui.SameLine();
        _buttonCloseOnPress("Let Car Behind Overtake", {});
        m_gui.Space(_spacing);
    });
}

void DebugRaceControlsGUI::DrawTyresGUI(ClientRace& race, int32_t team, int32_t driver) {
    Block([&] {
        Label("Tyres");
        const std::pair<const char*, float> conditions[] = {{"0%", 0.0f}, {"25%", 0.25f}, {"50%", 0.5f}, {"100%", 1.0f}};
        for (const auto& [caption, condition] : conditions) {
            _button(caption, [&race, team, driver, condition = condition] {
                race.CmdDebugSetTyreCondition(team, driver, condition);
            });
            // Placed after every button, the last one too, so that "Infinite" joins the same row.
            m_gui.SameLine();
        }
        _button("Infinite", {});
        // None is left out, as it is not a set to fit. Each button here fits the compound at
        // condition 1, a fresh set.
        const ETyreType compounds[] = {ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium};
        bool first = true;
        for (const ETyreType compound : compounds) {
            if (!first) m_gui.SameLine();
            first = false;
            _buttonCloseOnPress(std::string(EnumName(compound)), [&race, team, driver, compound] {
                race.CmdDebugSetTyres(team, driver, compound, 1.0f);
            });
        }
        _buttonCloseOnPress("Change Starting Tyres", [&race, team, driver] {
            // The car is looked up at the press, so the cycle goes on from the tyres it has then:
            // a car on Hard gets Medium. A missing car sends nothing.
            const auto car = race.Cars.GetCar(team, driver);
            if (car) race.CmdSetStartingTyres(driver, CycleStartingTyres(car->CurrentTyres));
        });
        if (m_services.LocalRace()) {
            m_gui.SameLine();
            _buttonCloseOnPress("Shred Tyres of Car Ahead", [this, &race, team, driver] {
                // Runs in the GUI pass, between the host's ticks.
                auto* local = m_services.LocalRace();
                const auto car = race.Cars.GetCar(team, driver);
                // The leader has no car ahead, so rank 1 stops here; rank 3 goes on to the car at
                // rank 2. The rank comes from the client's car, but the tyre condition is written
                // to the host's car, which is why both races are needed.
                if (!local || !local->Cars || !car || car->RaceRank() <= 1) return;
                if (auto ahead = local->Cars->GetCarAtRaceRank(car->RaceRank() - 1)) ahead->TyreCondition = 0.0f;
            });
        }
        m_gui.Space(_spacing);
    });
}

void DebugRaceControlsGUI::DrawInertStatsGUI(const std::string& heading) {
    // The timed max and min stat commands of the client race stay unwired: these only close.
    Block([&] {
        Label(heading);
        bool first = true;
        for (const char* caption : k_inertStatCaptions) {
            if (!first) m_gui.SameLine();
            first = false;
            _buttonCloseOnPress(caption, {});
        }
        m_gui.Space(_spacing);
    });
}

void DebugRaceControlsGUI::DrawBreakdownGUI(ClientRace& race) {
    Block([&] {
        Heading("Breakdowns");
        _buttonCloseOnPress("Disable Reliability Breakdowns", [&race] { race.CmdDebugDisableReliabilityBreakdowns(); });
        _buttonCloseOnPress("Disable Collision Breakdowns", [&race] { race.CmdDebugDisableCollisionBreakdowns(); });
        auto* local = m_services.LocalRace();
        // The two commands above go through the client race and work without a host. The schedule
        // is known only to the host's cars, so the rest needs a local race.
        if (!local || !local->Cars) return;
        _button("Re-Roll Cars to Breakdown", {});
        m_gui.Space(_spacing);
        Heading("Cars Scheduled To Breakdown");
        const auto cars = local->Cars->GetCarsScheduledToBreakdown();
        for (const auto* car : cars)
            Label(base::Format("{0} ({1} TS): Breakdown On Lap {2}", car->ToString(), car->TeamScore(),
                               car->CrashBehaviour.LapToBreakdown()));
        if (cars.empty()) Label("None");
        _button("Breakdown random AI car", {});
    });
}

void DebugRaceControlsGUI::DrawCrashGUI(ClientRace& race) {
    Block([&] {
        Heading("Crash Cars");
        const int32_t player = race.PlayerTeamIndex();
        _buttonCloseOnPress("Crash Player 0", [&race, player] { race.CmdDebugCrashCar(player, 0); });
        m_gui.SameLine();
        _buttonCloseOnPress("Crash Player 1", [&race, player] { race.CmdDebugCrashCar(player, 1); });
        // RivalTeamIndex is read only after this test, so a race without a rival shows just the
        // player's two cars.
        if (!race.HasRival()) return;
        const int32_t rival = race.RivalTeamIndex;
        _buttonCloseOnPress("Crash Rival 0", [&race, rival] { race.CmdDebugCrashCar(rival, 0); });
        m_gui.SameLine();
        _buttonCloseOnPress("Crash Rival 1", [&race, rival] { race.CmdDebugCrashCar(rival, 1); });
    });
}

void DebugRaceControlsGUI::DrawWeatherGUI(ClientRace& race) {
    Block([&] {
        Heading("Change Weather");
        for (const WeatherType weather : k_weathers) {
            // None is listed as "Skip" and is still sent as a command with WeatherType::None.
            const std::string caption = weather == WeatherType::None ? "Skip" : std::string(EnumName(weather));
            _buttonCloseOnPress(caption, [&race, weather] { race.CmdDebugSetWeather(weather); });
        }
    });
}

void DebugRaceControlsGUI::DrawRaceCameraGUI(ClientRace& race) {
    Block([&] {
        Heading("Race Camera");
        _buttonCloseOnPress("Toggle Footage Capture Mode", [this] {
            if (m_services.toggleFootageCaptureMode) m_services.toggleFootageCaptureMode();
        });
        m_gui.SameLine();
        _button("Focus On Safety", [this, &race] {
            // There may be no safety car, so it is looked up and tested at the press, before its
            // index is used.
            const auto& safety = race.Cars.GetSafetyCar();
            if (safety && m_services.focusCar) m_services.focusCar(safety->CarIndex());
        });
    });
}

void DebugRaceControlsGUI::ShowBoostOptions(ClientRace& race) {
    Block([&] {
        Heading("Boosts");
        for (int32_t driver = 0; driver < 2; ++driver) {
            if (driver) m_gui.SameLine();
            // An empty guid stands for no boost, so removal takes the same path as equipping.
            _button(base::Format("Remove Boost from Driver {0}", driver),
                    [this, &race, driver] { DebugGiveDriverBoost(race, driver, ""); });
        }
        if (race.HasRival()) {
            for (int32_t driver = 0; driver < 2; ++driver) {
                if (driver) m_gui.SameLine();
                _buttonCloseOnPress(base::Format("Assign Boost to Rival {0}", driver), [this, &race, driver] {
                    // Uses the first card in the service's own order, which need not be the first
                    // in the sorted list below. No cards, no command.
                    const auto cards = m_services.boostCards ? m_services.boostCards() : std::vector<DebugBoostCard>{};
                    if (!cards.empty()) race.CmdSetRivalBoost(driver, cards.front().guid);
                });
            }
        }
        // Removal and the rival's boost stay available in other races; only the list of cards to
        // equip needs a local race.
        if (!m_services.LocalRace()) {
            Label("Only available during Local Debug Races");
            return;
        }
        auto cards = m_services.boostCards ? m_services.boostCards() : std::vector<DebugBoostCard>{};
        // Sorts a copy, so the service's order is not touched. Cards with equal names keep the
        // order they came in, so the rows do not swap places from draw to draw while that order
        // holds.
        std::stable_sort(cards.begin(), cards.end(),
                         [](const DebugBoostCard& a, const DebugBoostCard& b) { return a.localisedName < b.localisedName; });
        for (const auto& card : cards) {
            Label(card.localisedName);
            m_gui.SameLine();
            for (int32_t driver = 0; driver < 2; ++driver) {
                if (driver) m_gui.SameLine();
                // The guid is copied because the list of cards ends with this draw.
                _button(base::Format("Equip for Driver {0}", driver),
                        [this, &race, driver, guid = card.guid] { DebugGiveDriverBoost(race, driver, guid); });
            }
        }
    });
}

void DebugRaceControlsGUI::DebugGiveDriverBoost(ClientRace& race, int32_t driverIndex, const std::string& guid) {
    // A carried boost is cleared first, so a removal with a boost on sends two clearing messages.
    const auto* car = race.Cars.GetLocalPlayerCar(driverIndex);
    // Equipping "B" over "A" sends an empty guid and then "B"; with nothing carried, or no car
    // found, only "B" is sent.
    if (car && !car->BoostGuid().empty()) race.CmdSetBoost(driverIndex, "");
    race.CmdSetBoost(driverIndex, guid);
}

void DebugExpandableSection::Draw(DebugGui& gui) {
    // The press is handled before the contents are drawn, so opening or closing shows in the same
    // pass.
    if (gui.Button(m_title)) m_expanded = !m_expanded;
    if (m_expanded && m_contents) m_contents();
}

DebugRaceControls::DebugRaceControls(DebugGui& gui, DebugRaceServices services) : DebugSectionBehaviour(gui) {
    m_sectionTitle = "Race";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
    // The helpers capture this section's address, so the section has to stay where it was built
    // for as long as the GUI object is in use. The services are moved away here and cannot be read
    // afterwards.
    m_debugRaceControlsGUI = std::make_unique<DebugRaceControlsGUI>(
        gui, std::move(services), [this](const std::string& c, const std::function<void()>& a) { button(c, a); },
        [this](const std::string& c, const std::function<void()>& a) { buttonCloseOnPress(c, a); },
        [this](const std::function<void()>& contents) { Section("", contents); });
    // Reaches the GUI object through the member when drawn, and draw calls this before the main
    // controls, so the list sits at the top of the page.
    m_hotkeysListSection =
        std::make_unique<DebugExpandableSection>("Hotkeys List", [this] { m_debugRaceControlsGUI->DrawHotkeys(); });
}

void DebugRaceControls::draw() {
    m_hotkeysListSection->Draw(m_gui);
    m_debugRaceControlsGUI->Draw();
}

}  // namespace pitlune
