/*
 * Names what is open in the UI, finds controls by path and works them with simulated input.
 * OpenRoots supplies the screen, overlays and popups; ResolveControl walks a path below them, and
 * PathOf does the reverse by trying paths until one resolves to the same object. The control lists
 * add a ray cast at each candidate's centre, and Touch and Hold repeat that cast before they send
 * anything. Input takes effect through frames: a phase or key is set, then the host runs. The
 * functions that act on a control return the reason for a failure as text, or an empty string.
 */
#include "boot/TapPaths.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <sstream>

namespace pitlune::tappaths {

namespace {

// A root of the open UI: its object and the name its controls' paths start with.
struct Root {
    // OpenRoots fills this from a reference, so the walks below dereference it without a test.
    kiln::GameObject* object = nullptr;
    std::string name;
    bool popup = false;
};

// The current screen, the open overlays (rooted at the screen's name), the open popups.
std::vector<Root> OpenRoots(const QuarnScreenManager& manager) {
    // The order of the roots decides ties: ResolveControl returns the first match, so the screen
    // wins over an overlay that shares its name.
    std::vector<Root> roots;
    QuarnScreenBase* screen = manager.CurrentScreen();
    const std::string screenName = screen != nullptr ? std::string(UIEnumName(screen->ScreenName())) : std::string();
    if (screen != nullptr) roots.push_back({&screen->GetGameObject(), screenName, false});
    // An overlay's paths start with the screen's name, so without a current screen it has no name
    // to be rooted at and is left out. Popups carry their own ID and need no screen.
    for (const ScreenResource& resource : manager.m_overlays) {
        QuarnScreenBase* overlay = resource.Instance();
        if (overlay != nullptr && overlay->IsOpen() && screen != nullptr) roots.push_back({&overlay->GetGameObject(), screenName, false});
    }
    for (const ScreenResource& resource : manager.m_popups) {
        QuarnScreenBase* popup = resource.Instance();
        if (popup != nullptr && popup->IsOpen()) roots.push_back({&popup->GetGameObject(), resource.ID(), true});
    }
    return roots;
}

// "Name" or "Name#k": the name and how many matches to skip.
std::pair<std::string, int> Segment(const std::string& part) {
    // Only digits after the last '#' count as a rank: "Row#2" gives "Row" and 2, and "A#b#2" gives
    // "A#b" and 2. "Row#" and "Row#x" stay whole names with nothing to skip.
    const auto hash = part.rfind('#');
    if (hash == std::string::npos || hash + 1 == part.size() || part.find_first_not_of("0123456789", hash + 1) != std::string::npos)
        return {part, 0};
    return {part.substr(0, hash), std::stoi(part.substr(hash + 1))};
}

// The active objects named `name` below `parent`, nearest first (breadth first).
kiln::GameObject* FindBelow(kiln::GameObject& parent, const std::string& name, int skip) {
    // The parent itself is not a candidate, since names are compared on children alone. An
    // inactive child is passed over together with everything below it.
    std::deque<kiln::GameObject*> queue{&parent};
    while (!queue.empty()) {
        kiln::GameObject* node = queue.front();
        queue.pop_front();
        for (kiln::GameObject* child : node->GetChildren()) {
            if (!child->IsActiveInHierarchy()) continue;
            // The && lowers skip for matching names alone. With skip 1 the first match sees 1 and
            // leaves 0, and the second is returned. A match that is skipped still joins the queue,
            // so namesakes nested inside it are counted too.
            if (child->GetName() == name && skip-- == 0) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

// Each segment settles on the object it finds, with no way back: "A/B" searches below the nearest
// A, even if just a farther A holds a B. PathOf therefore checks every candidate path by resolving
// it.
kiln::GameObject* Walk(kiln::GameObject& root, const std::vector<std::string>& below) {
    kiln::GameObject* node = &root;
    for (const std::string& part : below) {
        if (node == nullptr) break;
        const auto [name, skip] = Segment(part);
        node = FindBelow(*node, name, skip);
    }
    return node;
}

std::string JoinPath(const std::string& root, const std::vector<std::string>& below) {
    std::string path = root;
    for (const std::string& part : below) path += "/" + part;
    return path;
}

// The shortest path from `root` that finds `control` again: the control's own name, then with
// its parents' names before it, then the whole chain with the control's rank among its
// namesakes; empty when none finds it.
std::string PathOf(const QuarnScreenManager& manager, const Root& root, kiln::GameObject& control) {
    // The control must lie strictly below the root, so that the chain has a last name to add a
    // rank to. The root's own name is left out of the chain because JoinPath puts it in front.
    std::vector<std::string> chain;
    for (kiln::GameObject* node = &control; node != nullptr && node != root.object; node = node->GetParent())
        chain.insert(chain.begin(), node->GetName());
    // For a chain Panel, Row, Buy this tries "Buy", then "Row/Buy", then "Panel/Row/Buy" under the
    // root's name. Comparing the object found with the control matters: a nearer namesake, or an
    // earlier root of the same name, may answer to the path instead.
    for (std::size_t length = 1; length <= chain.size(); ++length) {
        const std::vector<std::string> below(chain.end() - static_cast<std::ptrdiff_t>(length), chain.end());
        const std::string path = JoinPath(root.name, below);
        if (ResolveControl(manager, path) == &control) return path;
    }
    std::vector<std::string> below = chain;
    // Ranks start at 1 because the plain chain, which is rank 0, has just been tried. Null means
    // there are no further namesakes, so higher ranks would find nothing either. At most 63 ranks
    // are tried.
    for (int skip = 1; skip < 64; ++skip) {
        below.back() = chain.back() + "#" + std::to_string(skip);
        const std::string path = JoinPath(root.name, below);
        kiln::GameObject* found = ResolveControl(manager, path);
        if (found == &control) return path;
        if (found == nullptr) break;
    }
    return {};
}

// A control a tap acts on: a button, a toggle or a dropdown, interactable.
bool IsTapControl(const kiln::GameObject& object) {
    auto* selectable = object.GetComponent<kiln::Selectable>();
    if (selectable == nullptr || !selectable->IsActiveAndEnabled() || !selectable->IsInteractable()) return false;
    // Other kinds of selectable are left out here even when they are interactable.
    return dynamic_cast<kiln::Button*>(selectable) != nullptr || dynamic_cast<kiln::Toggle*>(selectable) != nullptr ||
           dynamic_cast<kiln::Dropdown*>(selectable) != nullptr;
}

// The control's centre on the screen, and whether the ray cast there reaches it first.
bool ReachedAtCentre(kiln::Engine& engine, kiln::GameObject& control, kiln::Vector2& centre) {
    auto* rect = control.GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return false;
    // Corners 0 and 2 are opposite, so their average is the centre: (100, 200) and (300, 260) give
    // (200, 230). The centre is written before the ray cast and stays valid when the result is
    // false; ScrollPathIntoView measures its strokes from it.
    const auto corners = rect->GetWorldCorners();
    centre = kiln::Vector2{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(engine, centre, hits);
    // The first hit may be a part of the control, such as its label, so the climb through the
    // parents accepts any descendant. A hit on the control's own parent does not count, and
    // neither does an empty list of hits.
    for (kiln::GameObject* node = hits.empty() ? nullptr : hits.front().gameObject; node != nullptr; node = node->GetParent())
        if (node == &control) return true;
    return false;
}

}  // namespace

std::string OpenUi::Line() const {
    // The "(none)" stands in for a missing screen in this printed line alone; Names leaves the
    // screen out instead.
    std::string line = screen.empty() ? std::string("(none)") : screen;
    for (const std::string& overlay : overlays) line += " > [" + overlay + "]";
    for (const std::string& popup : popups) line += " > " + popup;
    return line;
}

std::vector<std::string> OpenUi::Names() const {
    std::vector<std::string> names;
    if (!screen.empty()) names.push_back(screen);
    names.insert(names.end(), overlays.begin(), overlays.end());
    names.insert(names.end(), popups.begin(), popups.end());
    return names;
}

OpenUi OpenNow(const QuarnScreenManager& manager) {
    OpenUi open;
    if (QuarnScreenBase* screen = manager.CurrentScreen()) open.screen = std::string(UIEnumName(screen->ScreenName()));
    // Overlays go by their own IDs here, unlike in control paths, where they take the screen's
    // name. They are also listed when there is no current screen.
    for (const ScreenResource& resource : manager.m_overlays)
        if (QuarnScreenBase* overlay = resource.Instance(); overlay != nullptr && overlay->IsOpen()) open.overlays.push_back(resource.ID());
    for (const ScreenResource& resource : manager.m_popups)
        if (QuarnScreenBase* popup = resource.Instance(); popup != nullptr && popup->IsOpen()) open.popups.push_back(resource.ID());
    return open;
}

kiln::GameObject* ResolveControl(const QuarnScreenManager& manager, const std::string& path) {
    std::istringstream parts(path);
    std::string rootName;
    // "HomeScreen/Panel/Buy" splits into the root name HomeScreen and the names Panel and Buy
    // below it. A path without a slash names just a root, which is not a control, and gives null.
    std::getline(parts, rootName, '/');
    std::vector<std::string> below;
    for (std::string part; std::getline(parts, part, '/');) below.push_back(part);
    if (below.empty()) return nullptr;
    // Several roots can share a name, so a failed walk moves on to the next of them instead of
    // ending the search.
    for (const Root& root : OpenRoots(manager)) {
        if (root.name != rootName) continue;
        if (kiln::GameObject* found = Walk(*root.object, below)) return found;
    }
    return nullptr;
}

namespace {

// The controls of the open roots that `is` picks and the ray cast reaches at their centres, by
// path, breadth first, each once.
std::vector<std::string> ReachedControls(kiln::Engine& engine, const QuarnScreenManager& manager,
                                         const std::function<bool(const kiln::GameObject&)>& is) {
    std::vector<std::string> paths;
    for (const Root& root : OpenRoots(manager)) {
        std::deque<kiln::GameObject*> queue{root.object};
        while (!queue.empty()) {
            kiln::GameObject* node = queue.front();
            queue.pop_front();
            for (kiln::GameObject* child : node->GetChildren()) {
                if (!child->IsActiveInHierarchy()) continue;
                // Queued before the tests, so controls nested inside a rejected or covered object
                // are still visited.
                queue.push_back(child);
                kiln::Vector2 centre;
                // The predicate runs first because it spares a ray cast for objects that are not
                // wanted.
                if (!is(*child) || !ReachedAtCentre(engine, *child, centre)) continue;
                std::string path = PathOf(manager, root, *child);
                // A control that no path finds again is dropped, since a caller could not act on
                // it by name. The search through earlier paths catches an object reached from two
                // roots that share a name.
                if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
            }
        }
    }
    return paths;
}

}  // namespace

std::vector<std::string> TappableControls(kiln::Engine& engine, const QuarnScreenManager& manager) {
    return ReachedControls(engine, manager, [](const kiln::GameObject& object) { return IsTapControl(object); });
}

std::vector<std::string> HoldableControls(kiln::Engine& engine, const QuarnScreenManager& manager,
                                          const std::function<bool(const kiln::GameObject&)>& holds) {
    return ReachedControls(engine, manager, holds);
}

uint64_t VisibleSignature(const QuarnScreenManager& manager) {
    // FNV-1a over the names and texts, depth first.
    uint64_t hash = 1469598103934665603ull;
    // The extra 0xff step closes each text, so "ab", "c" and "a", "bc" give different byte
    // streams; that byte does not occur in UTF-8. Reading the characters as unsigned keeps bytes
    // above 127 from being sign-extended into the upper bits of the hash.
    const auto mix = [&hash](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xff) * 1099511628211ull;
    };
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(kiln::GameObject&, int)> visit = [&](kiln::GameObject& node, int depth) {
        // The depth separates nesting from order: B inside A mixes "1A", "2B", while B beside A
        // mixes "1A", "1B".
        mix(std::to_string(depth) + node.GetName());
        if (auto* text = node.GetComponent<kiln::Text>(); text != nullptr && text->IsActiveAndEnabled()) mix(text->GetText());
        if (auto* rich = node.GetComponent<kiln::RichTextLabel>(); rich != nullptr && rich->IsActiveAndEnabled()) mix(rich->GetText());
        // A toggle's state counts even while the component is disabled, whereas texts count just
        // when active and enabled.
        if (auto* toggle = node.GetComponent<kiln::Toggle>()) mix(toggle->GetIsOn() ? "on" : "off");
        for (kiln::GameObject* child : node.GetChildren())
            if (child->IsActiveInHierarchy()) visit(*child, depth + 1);
    };
    for (const Root& root : OpenRoots(manager)) visit(*root.object, 0);
    return hash;
}

std::vector<std::string> UnreadPayloads(const QuarnScreenManager& manager) {
    std::vector<std::string> names;
    if (QuarnScreenBase* screen = manager.CurrentScreen(); screen != nullptr && screen->PayloadUnread())
        names.emplace_back(UIEnumName(screen->ScreenName()));
    // The same test serves both tables, overlays before popups. The null check has to come first,
    // as a resource may have no instance.
    for (const auto* table : {&manager.m_overlays, &manager.m_popups}) {
        for (const ScreenResource& resource : *table) {
            QuarnScreenBase* object = resource.Instance();
            if (object != nullptr && object->IsOpen() && object->PayloadUnread()) names.push_back(resource.ID());
        }
    }
    return names;
}

std::string Touch(kiln::HeadlessHost& host, kiln::GameObject& control, double framesPerSecond) {
    // ReachedAtCentre also returns false without a RectTransform, so this test comes first to give
    // the right reason.
    if (control.GetComponent<kiln::RectTransform>() == nullptr) return "'" + control.GetName() + "' is not a UI control";
    kiln::Vector2 centre;
    if (!ReachedAtCentre(host.GetEngine(), control, centre))
        return "'" + control.GetName() + "' cannot be tapped: something else is at its place or it is off the screen";
    kiln::Input& input = host.GetEngine().GetInput();
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    input.SetTouches({touch});
    // One frame runs with the finger down before the phase changes, so the engine gets to process
    // the press apart from the release. Both phases use the same position, which makes this a tap
    // and not a drag.
    host.RunFrames(1, framesPerSecond);
    touch.phase = kiln::TouchPhase::Ended;
    input.SetTouches({touch});
    // The first frame handles the release and the second lets its effects play out. The control is
    // not used after this, since a tap may close the UI it belongs to.
    host.RunFrames(2, framesPerSecond);
    return {};
}

std::string Hold(kiln::HeadlessHost& host, kiln::GameObject& control, double seconds, double framesPerSecond) {
    if (control.GetComponent<kiln::RectTransform>() == nullptr) return "'" + control.GetName() + "' is not a UI control";
    kiln::Vector2 centre;
    if (!ReachedAtCentre(host.GetEngine(), control, centre))
        return "'" + control.GetName() + "' cannot be pressed: something else is at its place or it is off the screen";
    kiln::Input& input = host.GetEngine().GetInput();
    kiln::Touch touch;
    touch.position = centre;
    touch.phase = kiln::TouchPhase::Began;
    input.SetTouches({touch});
    host.RunFrames(1, framesPerSecond);
    // The press has had its frame, so from here the finger is reported as resting in place.
    touch.phase = kiln::TouchPhase::Stationary;
    input.SetTouches({touch});
    // Rounding up keeps the hold from falling short: 0.51 s at 30 frames a second is 15.3, so 16
    // frames, on top of the one for the press. Zero seconds still gets one frame.
    host.RunFrames(std::max(1, static_cast<int>(std::ceil(seconds * framesPerSecond))), framesPerSecond);
    touch.phase = kiln::TouchPhase::Ended;
    input.SetTouches({touch});
    host.RunFrames(2, framesPerSecond);
    return {};
}

std::string HoldPath(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& path, double seconds,
                     double framesPerSecond) {
    // The back button has no hold: "<back>" contains no slash, so it resolves to nothing and is
    // reported as no such control.
    kiln::GameObject* control = ResolveControl(manager, path);
    if (control == nullptr) return "no such control: " + path;
    return Hold(host, *control, seconds, framesPerSecond);
}

void PressBack(kiln::HeadlessHost& host, double framesPerSecond) {
    kiln::Input& input = host.GetEngine().GetInput();
    input.PressKey(kiln::KeyCode::Escape);
    host.RunFrames(1, framesPerSecond);
    // The key is released after its frame and another frame runs with it up, so a following
    // PressBack starts from a released key.
    input.ReleaseKey(kiln::KeyCode::Escape);
    host.RunFrames(1, framesPerSecond);
}

std::string TapPath(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& path,
                    double framesPerSecond) {
    // Tested before the path is resolved, because "<back>" names no object and would be reported
    // as missing.
    if (path == k_backControl) {
        PressBack(host, framesPerSecond);
        return {};
    }
    kiln::GameObject* control = ResolveControl(manager, path);
    if (control == nullptr) return "no such control: " + path;
    return Touch(host, *control, framesPerSecond);
}

namespace {

kiln::Vector2 RectCentre(const kiln::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return kiln::Vector2{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

kiln::Vector2 RectSize(const kiln::RectTransform& rect) {
    // The absolute values keep the size positive when corner 2 lies left of or below corner 0, so
    // the clamp limits made from it stay in order.
    const auto corners = rect.GetWorldCorners();
    return kiln::Vector2{std::abs(corners[2].x - corners[0].x), std::abs(corners[2].y - corners[0].y)};
}

// One finger's stroke from `from` to `to` over ten frames, held there a few frames (the page's
// speed falls to nothing) before it lifts, and a few frames more for the page to settle.
void Stroke(kiln::HeadlessHost& host, kiln::Vector2 from, kiln::Vector2 to, double framesPerSecond) {
    kiln::Input& input = host.GetEngine().GetInput();
    // Places the finger at the fraction t of the stroke and runs one frame there: from x 100 to
    // 200, t 0.3 gives 130.
    const auto touch = [&](float t, kiln::TouchPhase phase) {
        kiln::Touch finger;
        finger.position = kiln::Vector2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        finger.phase = phase;
        input.SetTouches({finger});
        host.RunFrames(1, framesPerSecond);
    };
    // The whole stroke takes 1 + 10 + 6 + 1 + 6 = 24 frames.
    touch(0.0f, kiln::TouchPhase::Began);
    for (int step = 1; step <= 10; ++step) touch(static_cast<float>(step) / 10.0f, kiln::TouchPhase::Moved);
    for (int frame = 0; frame < 6; ++frame) touch(1.0f, kiln::TouchPhase::Stationary);
    touch(1.0f, kiln::TouchPhase::Ended);
    // Clears the finished touch, so the settling frames run with no finger on the screen.
    input.SetTouches({});
    host.RunFrames(6, framesPerSecond);
}

}  // namespace

std::string ScrollPathIntoView(kiln::HeadlessHost& host, const QuarnScreenManager& manager, const std::string& path,
                               double framesPerSecond, int maxStrokes) {
    kiln::GameObject* control = ResolveControl(manager, path);
    if (control == nullptr) return "no such control: " + path;
    const auto* rect = control->GetComponent<kiln::RectTransform>();
    if (rect == nullptr) return "'" + control->GetName() + "' is not a UI control";
    kiln::ScrollRect* scroll = nullptr;
    // Stops at the nearest scrolling ancestor, so with nested pages the inner one is dragged. The
    // search begins at the parent: a ScrollRect on the control itself is not considered.
    for (kiln::GameObject* node = control->GetParent(); node != nullptr && scroll == nullptr; node = node->GetParent())
        scroll = node->GetComponent<kiln::ScrollRect>();
    if (scroll == nullptr) return "'" + control->GetName() + "' is on no scrolling page";
    // The check comes before the stroke limit, so the result of the last stroke is still looked
    // at: 12 strokes allow 13 checks, and a limit of 0 checks once without dragging.
    for (int stroke = 0;; ++stroke) {
        kiln::Vector2 centre;
        if (ReachedAtCentre(host.GetEngine(), *control, centre)) return {};
        if (stroke == maxStrokes) break;
        // The stroke moves the page by the control's distance from the view's centre, at most
        // a third of the view a stroke, along the page's scrolling axes. The page follows the
        // finger once it has moved past the drag threshold, so each stroke adds a tenth.
        const kiln::RectTransform& view = scroll->GetViewRect();
        const kiln::Vector2 middle = RectCentre(view), size = RectSize(view);
        // For a view 600 high the limit is 200: a distance of 100 gives a stroke of 110, and -500
        // gives -550, cut to -200. An axis the page does not scroll along gets 0.
        const auto along = [](bool axis, float distance, float extent) {
            if (!axis) return 0.0f;
            const float limit = extent / 3.0f;
            return std::clamp(distance * 1.1f, -limit, limit);
        };
        const kiln::Vector2 off{middle.x - centre.x, middle.y - centre.y};
        const kiln::Vector2 move{along(scroll->GetHorizontal(), off.x, size.x), along(scroll->GetVertical(), off.y, size.y)};
        // Less than one unit on both axes means the control is already at the view's middle, or is
        // off it along an axis that does not scroll. Further strokes would not uncover it.
        if (std::abs(move.x) < 1.0f && std::abs(move.y) < 1.0f) break;
        // Centring the stroke on the view's middle keeps both ends inside the view: with at most a
        // third of its extent to cover, the finger strays no more than a sixth to either side.
        // Middle 400 and move 300 run from 250 to 550.
        const kiln::Vector2 from{middle.x - move.x / 2.0f, middle.y - move.y / 2.0f};
        Stroke(host, from, kiln::Vector2{from.x + move.x, from.y + move.y}, framesPerSecond);
    }
    return "'" + control->GetName() + "' cannot be brought into view: something else is at its place";
}

}  // namespace pitlune::tappaths
