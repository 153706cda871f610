/*
 * Builds the race debug overlay's widgets and ties them to the logic object that decides what they
 * show. The registered builder fills the component's public references, which a copied component
 * takes over and hands to the remap. Awake then makes the logic from the line renderers and the
 * game services, and gives each button a listener. From there a press or a frame's update changes
 * the logic first, and ShowLogic copies the result into the labels and containers, so that call
 * has to come last.
 */
#include "debug/composition/RaceDebugOverlayScreen.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "debug/composition/GameNeighbours.h"
#include "debug/composition/RaceNeighbours.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"
#include "sim/cars/TeamInfo.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <chrono>

namespace pitlune {
namespace {

using Control = UIGameRaceDebugOverlay::Control;

// Indexed by the Control value, so the order must follow the enum. A control added without a
// caption would leave a null pointer at the end, which the builder would then turn into a
// std::string.
constexpr const char* k_controlCaptions[UIGameRaceDebugOverlay::k_controlCount] = {
    "Pause", "Slow", "Play", "Fast", "Tick", "Restart", "< Car", "Car >", "Boxes", "Info", "< Page", "Page >"};

// The player's car of the selected driver (the first while the race has no selection of its own).
QZSimulation::ClientCar* SelectedCar() {
    // No race, another kind of race, no team or a team without cars all end in null. The car still
    // belongs to the team, so callers should ask again rather than keep the pointer.
    auto* race = dynamic_cast<QZSimulation::ClientRace*>(Game::Race());
    const std::shared_ptr<TeamInfo> team = race != nullptr ? race->PlayerTeam() : nullptr;
    if (team == nullptr || team->Cars().empty()) return nullptr;
    return dynamic_cast<QZSimulation::ClientCar*>(team->Cars().front().get());
}

RaceDebugOverlayServices OverlayServices() {
    RaceDebugOverlayServices services;
    services.race = debug_neighbours::GameRaceServices();
    // The manager is looked up inside the lambda, at each call, so the overlay follows the game
    // when the row is filled or emptied after the overlay woke.
    services.sessionInfo = []() -> Quarn::Core::UDP::SessionInfo* {
        IMatchMakingManager* matchmaking = Game::MatchMaking();
        return matchmaking != nullptr ? matchmaking->GetSessionInfo() : nullptr;
    };
    // Wall-clock milliseconds since the Unix epoch; unlike a steady clock, this can jump when the
    // device's time is set.
    services.utcMilliseconds = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    services.selectedCar = SelectedCar;
    return services;
}

// The overlay over the race: the session text across the top, the page panel on the left, the
// line renderers over the whole screen, the controls along the bottom.
void BuildRaceDebugOverlay(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    auto& overlay = root.AddComponent<UIGameRaceDebugOverlay>();
    overlay.SetAnimationType(ScreenAnimationNames::None);
    kiln::GameObject& lines = template_boxes::Box(canvas, "Lines", {0.0f, 0.0f, 1.0f, 1.0f});
    const char* lineNames[] = {"TrackLine", "RacingLine", "BlockedLine", "BlockingLine", "SlowLine", "CarsColliding", "CarsNotColliding"};
    // The names pair with m_lines by index, 0 for the track up to 6 for the cars not colliding.
    // Awake reads the same order, so a new line has to be added in the array, here and there.
    for (size_t i = 0; i < overlay.m_lines.size(); ++i) {
        kiln::GameObject& line = template_boxes::Box(lines, lineNames[i], {0.0f, 0.0f, 1.0f, 1.0f});
        overlay.m_lines[i] = &line.AddComponent<kiln::UILineRenderer>();
    }
    kiln::GameObject& top = template_boxes::Panel(canvas, "Session", {0.0f, 0.9f, 1.0f, 0.1f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.55f});
    overlay.m_sessionInfo = &template_boxes::LiteralWhiteLabel(top, "SessionInfo", {0.01f, 0.0f, 0.98f, 1.0f});
    kiln::GameObject& menu = template_boxes::Panel(canvas, "DebugMenu", {0.0f, 0.15f, 0.45f, 0.74f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.55f});
    overlay.m_debugMenuContainer = &menu;
    overlay.m_categoryTitle = &template_boxes::LiteralWhiteLabel(menu, "CategoryTitle", {0.02f, 0.92f, 0.96f, 0.08f});
    overlay.m_categoryContent = &template_boxes::LiteralWhiteLabel(menu, "CategoryContent", {0.02f, 0.0f, 0.96f, 0.9f});
    // The speed buttons get a container apart from the other controls, because ShowLogic hides it
    // as a whole while the car and page buttons stay.
    kiln::GameObject& speed = template_boxes::Box(canvas, "SpeedControls", {0.0f, 0.0f, 1.0f, 0.07f});
    overlay.m_speedControls = &speed;
    kiln::GameObject& others = template_boxes::Box(canvas, "Controls", {0.0f, 0.07f, 1.0f, 0.07f});
    // PrevCar is the first control outside the speed row, and its value, 6, is therefore the
    // number of speed buttons. A control placed before it in the enum joins the speed row.
    constexpr size_t k_speedCount = static_cast<size_t>(Control::PrevCar);
    for (size_t i = 0; i < UIGameRaceDebugOverlay::k_controlCount; ++i) {
        const bool speedControl = i < k_speedCount;
        const size_t slot = speedControl ? i : i - k_speedCount;
        const size_t slots = speedControl ? k_speedCount : UIGameRaceDebugOverlay::k_controlCount - k_speedCount;
        // Each row is shared out evenly, with 0.005 left free on both sides of a button. HitBoxes,
        // control 8, takes slot 2 of 6 in the upper row: its width share is 0.167, so it starts at
        // about 0.338 and is about 0.157 wide.
        const float width = 1.0f / static_cast<float>(slots);
        kiln::Button& button = template_boxes::ButtonPanel(speedControl ? speed : others, std::string(k_controlCaptions[i]) + "Button",
                                                           {width * static_cast<float>(slot) + 0.005f, 0.05f, width - 0.01f, 0.9f},
                                                           kiln::Color{0.15f, 0.2f, 0.35f, 0.9f});
        template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Caption", {0.0f, 0.0f, 1.0f, 1.0f}).SetText(k_controlCaptions[i]);
        overlay.m_buttons[i] = &button;
    }
}

}  // namespace

// The logic is left out of the copy: it is uniquely owned and holds the renderers of the component
// it was made for. A copy has none until its own Awake.
UIGameRaceDebugOverlay::UIGameRaceDebugOverlay(const UIGameRaceDebugOverlay& other)
    : QuarnScreenBase(other),
      m_sessionInfo(other.m_sessionInfo),
      m_categoryTitle(other.m_categoryTitle),
      m_categoryContent(other.m_categoryContent),
      m_debugMenuContainer(other.m_debugMenuContainer),
      m_speedControls(other.m_speedControls),
      m_buttons(other.m_buttons),
      m_lines(other.m_lines) {}

// After a copy the references are still those of the source component, so each one is passed to
// the remap. A new reference field needs a line both here and in the copy constructor.
void UIGameRaceDebugOverlay::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_sessionInfo);
    remap(m_categoryTitle);
    remap(m_categoryContent);
    remap(m_debugMenuContainer);
    remap(m_speedControls);
    for (auto& button : m_buttons) remap(button);
    for (auto& line : m_lines) remap(line);
}

void UIGameRaceDebugOverlay::Awake() {
    QuarnScreenBase::Awake();
    RaceDebugOverlayRenderers renderers;
    // Same order as m_lines, not necessarily that of the struct's fields; swapping two entries
    // would draw one kind of line with another's renderer.
    kiln::UILineRenderer** slots[] = {&renderers.track,    &renderers.racingLine, &renderers.blocked,         &renderers.blocking,
                                      &renderers.slow,     &renderers.carsColliding, &renderers.carsNotColliding};
    for (size_t i = 0; i < m_lines.size(); ++i) *slots[i] = m_lines[i].Get();
    m_logic = std::make_unique<UIRaceDebugOverlay>(OverlayServices(), renderers);
    for (size_t i = 0; i < k_controlCount; ++i) {
        kiln::Button* button = m_buttons[i].Get();
        if (button == nullptr) continue;
        const kiln::Ref<UIGameRaceDebugOverlay> self(this);
        // The listener holds a Ref and tests it at the click, since the button might outlive the
        // component and a bare pointer would then dangle. The control is captured by value because
        // the loop index moves on.
        button->onClick.AddListener([self, control = static_cast<Control>(i)] {
            if (UIGameRaceDebugOverlay* overlay = self.Get()) overlay->Press(control);
        });
    }
}

void UIGameRaceDebugOverlay::Press(Control control) {
    // Without logic, before Awake, a press does nothing.
    if (!m_logic) return;
    switch (control) {
        case Control::Pause: m_logic->Pause(); break;
        case Control::SlowMo: m_logic->SlowMo(); break;
        case Control::Play: m_logic->Play(); break;
        case Control::FastFwd: m_logic->FastFwd(); break;
        case Control::Tick: m_logic->AdvanceOneTick(); break;
        case Control::Restart: m_logic->Restart(); break;
        case Control::PrevCar: m_logic->PrevCar(); break;
        case Control::NextCar: m_logic->NextCar(); break;
        case Control::HitBoxes: m_logic->ToggleCarBoxes(); break;
        case Control::Info: m_logic->ShowHideInfo(); break;
        case Control::PrevPage: m_logic->PrevPage(); break;
        case Control::NextPage: m_logic->NextPage(); break;
        // Count is only the enum's end marker; naming it keeps the switch complete without a
        // default case.
        case Control::Count: break;
    }
    // Shown at once, so the press is visible without waiting for the next Update.
    ShowLogic();
}

void UIGameRaceDebugOverlay::Update() {
    if (!IsOpen() || !m_logic) return;
    m_logic->Refresh();
    ShowLogic();
}

// Both callers check m_logic first, and this method relies on it. A widget the template lacks is
// skipped.
void UIGameRaceDebugOverlay::ShowLogic() {
    if (QuarnText* session = m_sessionInfo.Get()) session->SetText(m_logic->SessionText());
    if (QuarnText* title = m_categoryTitle.Get()) title->SetText(m_logic->CategoryTitle());
    if (QuarnText* content = m_categoryContent.Get()) content->SetText(m_logic->CategoryContent());
    if (kiln::GameObject* menu = m_debugMenuContainer.Get()) menu->SetActive(m_logic->InfoVisible());
    if (kiln::GameObject* speed = m_speedControls.Get()) speed->SetActive(m_logic->SpeedControlsShown());
}

void UseRaceDebugOverlay() { ScreenTemplates::UseOverlay(OverlayNames::RaceDebugOverlay, BuildRaceDebugOverlay); }

}  // namespace pitlune
