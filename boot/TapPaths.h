#pragma once
// The open UI of the headless client as a player sees it, by name: the screen stack (the current
// screen, the overlays and popups open over it), the controls a tap can act on, each by a path
// that finds it again, and the touch that presses one. The program's --input runs print these
// after each tap; the crawler and the monkey (pitlune-client crawl, monkey) explore with them.
//
// A path is the root's name, then names of active objects below it, each found anywhere under
// the one before, nearest first ("HomeScreen/RaceButton"); "Name#k" is the k-th such object
// after the nearest (k from 1), for a control whose names alone are not unique. Controls of
// the current screen and of the overlays open over it are rooted at the screen's name (as the
// --input taps are); a popup's controls at the popup's name ("YesNoPopup/Yes").

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiln {
class Engine;
class GameObject;
class HeadlessHost;
}  // namespace kiln

namespace pitlune {

class QuarnScreenManager;

namespace tappaths {

// What is open, by name: the current screen, then the open overlays and the open popups in the
// manager's table order.
struct OpenUi {
    std::string screen;
    std::vector<std::string> overlays;
    std::vector<std::string> popups;
    // "HomeScreen > [MainScreenBars] > YesNoPopup": overlays in brackets.
    std::string Line() const;
    // Every name above, the screen first.
    std::vector<std::string> Names() const;
    bool operator==(const OpenUi&) const = default;
};
OpenUi OpenNow(const QuarnScreenManager& manager);

// The phone's back button, as a control of every stack.
inline constexpr const char* k_backControl = "<back>";

// The controls a tap would land on now: active buttons, toggles and dropdowns that are
// interactable, on the current screen, an open overlay or an open popup, whose centre is not
// covered by anything else (the engine's ray cast there reaches them). In tree order, the
// screen's first, then the overlays', then the popups'.
std::vector<std::string> TappableControls(kiln::Engine& engine, const QuarnScreenManager& manager);

// The controls a press held down would act on now: active objects `holds` accepts (those with a
// long-press handler) whose centre the ray cast reaches, by paths as TappableControls's, in the
// same order.
std::vector<std::string> HoldableControls(kiln::Engine& engine, const QuarnScreenManager& manager,
                                          const std::function<bool(const kiln::GameObject&)>& holds);

// The active object `path` names now (see above), or null.
kiln::GameObject* ResolveControl(const QuarnScreenManager& manager, const std::string& path);

// What the player sees, as one number: every active object below the open roots, by name, with
// the texts they show (plain and rich-text labels) and the toggles' states. Equal before and after a tap: the tap changed nothing visible.
uint64_t VisibleSignature(const QuarnScreenManager& manager);

// The open screens, overlays and popups whose last refresh brought a payload they do not read.
std::vector<std::string> UnreadPayloads(const QuarnScreenManager& manager);

// Presses the control with one finger (down in one frame, up in the next, one frame more);
// returns why it could not (not a UI control, covered), or empty.
std::string Touch(kiln::HeadlessHost& host, kiln::GameObject& control, double framesPerSecond);
// Presses the control with one finger and holds it down for `seconds` of frames before lifting
// it, one frame more after; returns why it could not (as Touch), or empty.
std::string Hold(kiln::HeadlessHost& host, kiln::GameObject& control, double seconds, double framesPerSecond);
std::string HoldPath(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& path, double seconds,
                     double framesPerSecond);
// Presses the phone's back button for one frame, and runs one frame more.
void PressBack(kiln::HeadlessHost& host, double framesPerSecond);
// The control `path` names pressed (the back button for k_backControl); returns why it could
// not be (no such control, covered), or empty.
std::string TapPath(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& path,
                    double framesPerSecond);

// Drags the scrolling page that holds the control `path` names, a finger's stroke at a time (at
// most `maxStrokes`, each held still before it lifts so the page stops where the finger did),
// until the control can be tapped; returns why it could not be brought there (no such control, on
// no scrolling page, still covered), or empty.
std::string ScrollPathIntoView(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& path,
                               double framesPerSecond, int maxStrokes = 12);

}  // namespace tappaths
}  // namespace pitlune
