#pragma once
// The client's scene without a window: the game object with its UI root, a screen manager that
// knows the screens and popups the start-up opens (plain templates of the UI framework, the
// boot screen with its picker, labels, progress bar and loading tip), and the components the
// composition root finds below the game object. Programs and tests build it, then add `Game`.

#include "boot/BootProgress.h"
#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kiln {
class Engine;
class GameObject;
class HeadlessHost;
class Slider;
}  // namespace kiln

namespace pitlune {

class Game;
class QuarnScreenManager;

// The boot screen's progress bar: follows the boot progress while enabled.
class UIBootProgressBar : public kiln::Component {
public:
    UIBootProgressBar() = default;
    // A copy (the screen's template instantiated) listens only once it is enabled.
    UIBootProgressBar(const UIBootProgressBar& other) : kiln::Component(other), m_slider(other.m_slider) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    kiln::Slider* m_slider = nullptr;
    void OnEnable() override;
    void OnDisable() override;

private:
    base::ScopedEventHandle m_handle;
};

// One tap of the player's script: once `screen` is the current screen, a touch at the centre of
// the control `path` ("HomeScreen/RaceButton": the screen's name, then names of active objects
// below it, each found anywhere under the one before; a control not on the screen's own object is
// looked for on the overlays open over it, such as the bars' "HomeScreen/StoreTab").
struct HeadlessTap {
    std::string screen;
    std::string path;
    int32_t line = 0;
};

struct HeadlessClientScene {
    // The templates under "UI/<name>" and the manager's tables: the plain templates of the names
    // the boot knows, each replaced by the program's own and decorated as the registry
    // (app/compose/ScreenTemplates.h) says, then the registry's screens, popups and overlays
    // beyond them.
    static void RegisterTemplates(kiln::Engine& engine, QuarnScreenManager& manager);
    // The engine's default rich-text sprite set (RichTextIcons.h), then "Game" with
    // "QuarnUI/ScreenManager" and "Content" (the content manager) below it; the
    // caller adds its own components (addBelow gets the root), then `Game` is added and wakes.
    static Game& Build(kiln::Engine& engine, const std::function<void(kiln::GameObject& root)>& addBelow = {});
    // The names of the screen and the popups open now, bottom first ("HomeScreen", ...).
    static std::vector<std::string> ScreenStack(const QuarnScreenManager& manager);

    // Reads a tap script: one tap per line, "SCREEN PATH" with PATH starting with SCREEN; '#'
    // starts a comment. An error names the line.
    static std::optional<std::vector<HeadlessTap>> ParseTaps(const std::string& text, std::string& error);
    // Plays the taps on the host's frames, each after its screen became current (a wait of at
    // most `waitSeconds` of game time). The touch goes through the engine's input and event
    // system, so it lands only where nothing is drawn over the control. Writes
    // "tap: PATH -> STACK" per tap; returns what stopped the script, or empty.
    static std::string PlayTaps(kiln::HeadlessHost& host, const std::vector<HeadlessTap>& taps, double framesPerSecond,
                                double waitSeconds, std::ostream& out);
};

}  // namespace pitlune
