#pragma once
// The client's scene without a window: the game object with its UI root, a screen manager that
// knows the screens and popups the start-up opens (plain templates of the UI framework, the
// boot screen with its picker, labels, progress bar and loading tip), and the components the
// composition root finds below the game object. Programs and tests build it, then add `Game`.

#include "app/boot/BootProgress.h"
#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "ui/core/UIEnums.h"

#include <functional>
#include <string>
#include <vector>

namespace kiln {
class Engine;
class GameObject;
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

struct HeadlessClientScene {
    // A program's own template of a screen, built in place of the plain one (or beside them,
    // for a screen with no plain one) by every later RegisterTemplates (the screens of
    // features above the boot, such as the home screen).
    static void UseScreenTemplate(ScreenNames screen, kiln::Resources::TemplateBuilder builder);
    // The templates under "UI/<name>" and the manager's tables.
    static void RegisterTemplates(kiln::Engine& engine, QuarnScreenManager& manager);
    // "Game" with "QuarnUI/ScreenManager" and "Content" (the content manager) below it; the
    // caller adds its own components (addBelow gets the root), then `Game` is added and wakes.
    static Game& Build(kiln::Engine& engine, const std::function<void(kiln::GameObject& root)>& addBelow = {});
    // The names of the screen and the popups open now, bottom first ("HomeScreen", ...).
    static std::vector<std::string> ScreenStack(const QuarnScreenManager& manager);
};

}  // namespace pitlune
