#pragma once
// The race debug overlay in the game (debug builds): a template registered for
// `OverlayNames::RaceDebugOverlay`, so the race section's "Toggle Debug Mode" and the overlay
// launcher open it over the race. Its component refreshes the overlay's logic each frame while it
// is open and shows the session text, the selected car's page and the lines; its buttons drive
// the phone-hosted race (pause, slow motion, play, fast forward, one tick, restart), pick the car
// and the page, and switch the hit boxes and the page panel.

#include "debug/race/UIRaceDebugOverlay.h"
#include "engine/ui/Selectable.h"
#include "ui/core/QuarnScreenBase.h"

#include <array>
#include <memory>

namespace pitlune {

class QuarnText;

class UIGameRaceDebugOverlay final : public QuarnScreenBase {
public:
    // The overlay's controls, in the order their buttons are laid out.
    enum class Control : int32_t {
        Pause, SlowMo, Play, FastFwd, Tick, Restart, PrevCar, NextCar, HitBoxes, Info, PrevPage, NextPage, Count
    };
    static constexpr size_t k_controlCount = static_cast<size_t>(Control::Count);

    UIGameRaceDebugOverlay() = default;
    UIGameRaceDebugOverlay(const UIGameRaceDebugOverlay& other);

    kiln::Ref<QuarnText> m_sessionInfo;
    kiln::Ref<QuarnText> m_categoryTitle;
    kiln::Ref<QuarnText> m_categoryContent;
    kiln::Ref<kiln::GameObject> m_debugMenuContainer;
    kiln::Ref<kiln::GameObject> m_speedControls;
    std::array<kiln::Ref<kiln::Button>, k_controlCount> m_buttons;
    std::array<kiln::Ref<kiln::UILineRenderer>, 7> m_lines;  // track, racing, blocked, blocking, slow, colliding, not

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void Update() override;

    // The overlay's logic, made at wake over the running game.
    UIRaceDebugOverlay* Logic() const { return m_logic.get(); }
    void Press(Control control);

private:
    void ShowLogic();
    std::unique_ptr<UIRaceDebugOverlay> m_logic;
};

// Registers the overlay's template (before the scene is built; ClientDebugTools calls it).
void UseRaceDebugOverlay();

}  // namespace pitlune
