/*
 * Turns template specs into resource table rows and into builders that assemble the matching
 * object tree on demand. Adding a template files its row and registers a builder under its path;
 * StartManager then hands the collected rows to a new screen manager. Building happens later, when
 * a registered path is instantiated, or at once for a screen placed directly in the scene. All
 * built screens share one trace, so their hooks appear in a single sequence.
 */
#include "ui/core/tests/UITemplateKit.h"

#include "engine/ui/EventSystem.h"

namespace pitlune::uitest {

// Made on first use and then shared by all animated templates. Both transitions start from any
// state, so a trigger needs no transition of its own for each state it may interrupt.
std::shared_ptr<kiln::AnimatorController> UITemplateKit::Controller() {
    if (m_controller) return m_controller;
    auto controller = std::make_shared<kiln::AnimatorController>("KitTransitions");
    controller->AddParameter("TransitionIn", kiln::AnimatorControllerParameterType::Trigger);
    controller->AddParameter("TransitionOut", kiln::AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base");
    controller->AddState(layer, "Closed", 0.0f);
    const int in = controller->AddState(layer, "In", 0.5f);
    const int out = controller->AddState(layer, "Out", 0.5f);
    controller->AddAnyStateTransition(layer, in)
        .conditions.push_back({kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash("TransitionIn")});
    controller->AddAnyStateTransition(layer, out)
        .conditions.push_back({kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash("TransitionOut")});
    m_controller = controller;
    return controller;
}

void UITemplateKit::Build(kiln::GameObject& root, std::string label, const TemplateSpec& spec, bool popup) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    auto& animator = root.AddComponent<kiln::Animator>();
    // The animator is added either way; without a controller it has no clips to play.
    if (spec.animated) animator.SetRuntimeAnimatorController(Controller());
    root.AddComponent<QuarnAnimatedUI>();
    for (std::size_t i = 0; i < spec.sortingOrders.size(); ++i) {
        kiln::GameObject& child = m_world.GetEngine().CreateGameObject("Canvas" + std::to_string(i), &root);
        kiln::EnsureRectTransform(child).Stretch();
        child.AddComponent<kiln::Canvas>().SetSortingOrder(spec.sortingOrders[i]);
        kiln::GameObject& image = m_world.GetEngine().CreateGameObject("Image", &child);
        kiln::EnsureRectTransform(image).Stretch();
        image.AddComponent<kiln::Image>();
    }
    // Leaves the canvases and images in place but adds no screen component, which gives the broken
    // template of the spec.
    if (!spec.withScreenBase) return;
    // The two component types share only this base, so trace and label are set in the branches and
    // the common settings through this pointer.
    QuarnScreenBase* screen = nullptr;
    if (popup) {
        auto& made = root.AddComponent<KitPopup>();
        made.trace = m_trace;
        made.label = std::move(label);
        screen = &made;
    } else {
        auto& made = root.AddComponent<KitScreen>();
        made.trace = m_trace;
        made.label = std::move(label);
        screen = &made;
    }
    screen->SetBackAction(spec.backAction);
    // Must agree with the controller choice above: Default goes with the trigger-driven clips,
    // None with an animator that has no controller.
    screen->SetAnimationType(spec.animated ? ScreenAnimationNames::Default : ScreenAnimationNames::None);
    if (!spec.overlays.empty()) {
        // The flag is touched only for a non-empty list, so other screens keep the component's own
        // default.
        screen->m_setOverlays = true;
        for (OverlayNames overlay : spec.overlays) screen->m_overlays.emplace_back(overlay);
    }
}

// The index picks the table, while the popup flag picks the component class. Overlays therefore
// land in their own table but are built as KitScreen.
void UITemplateKit::Register(std::string_view name, int32_t index, const TemplateSpec& spec, bool popup) {
    const std::string path = spec.emptyPath ? std::string() : PathOf(name);
    ScreenResource resource(std::string(name), index, path, spec.usage, spec.prewarm);
    if (ScreenResourceIndex::IsPopup(index)) {
        m_popups.push_back(resource);
    } else if (ScreenResourceIndex::IsOverlay(index)) {
        m_overlays.push_back(resource);
    } else {
        m_screens.push_back(resource);
    }
    // The row is already filed at this point, so the manager can know a name whose path is empty
    // or leads to no template.
    if (!spec.registerTemplate || path.empty()) return;
    // The builder keeps a pointer to this kit, so the kit must outlive any later instantiation.
    // Label and spec are copied because name is only a view and spec a reference.
    m_world.GetEngine().GetResources().RegisterTemplate(
        path, [this, label = std::string(name), spec, popup](kiln::GameObject& root) { Build(root, label, spec, popup); });
}

void UITemplateKit::AddScreen(ScreenNames name, TemplateSpec spec) {
    Register(UIEnumName(name), ScreenResourceIndex::Of(name), spec, false);
}

void UITemplateKit::AddPopup(PopupNames name, TemplateSpec spec) {
    Register(UIEnumName(name), ScreenResourceIndex::Of(name), spec, true);
}

void UITemplateKit::AddOverlay(OverlayNames name, TemplateSpec spec) {
    Register(UIEnumName(name), ScreenResourceIndex::Of(name), spec, false);
}

QuarnScreenManager& UITemplateKit::StartManager() {
    m_world.GetEngine().CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
    kiln::GameObject& object = m_world.GetEngine().CreateGameObject("ScreenManager");
    // Kept inactive while the component is added, so the tables are filled before the manager
    // becomes active.
    object.SetActive(false);
    auto& manager = object.AddComponent<QuarnScreenManager>();
    manager.m_screens = m_screens;
    manager.m_popups = m_popups;
    manager.m_overlays = m_overlays;
    object.SetActive(true);
    // Manager and RunUntilLoaded dereference this pointer, so StartManager has to run before
    // either.
    m_manager = &manager;
    return manager;
}

// Bypasses the tables and the resource path. The spec must keep withScreenBase true, since the
// component found at the end is dereferenced.
KitScreen& UITemplateKit::PlaceScreen(const std::string& label, TemplateSpec spec) {
    kiln::GameObject& root = m_world.GetEngine().CreateGameObject(label);
    root.SetActive(false);
    Build(root, label, spec, false);
    root.SetActive(true);
    return *root.GetComponent<KitScreen>();
}

void UITemplateKit::PressBack() {
    // Steps of a thirtieth of a second up to 0.3, just beyond the quarter second during which the
    // input gate is closed.
    RunUntilTime(m_world, 0.3, 1.0 / 30.0);
    kiln::Input& input = m_world.GetEngine().GetInput();
    input.PressKey(kiln::KeyCode::Escape);
    // One frame must run with the key down, and another after the release, so that a following
    // call counts as a new press.
    m_world.RunFrame();
    input.ReleaseKey(kiln::KeyCode::Escape);
    m_world.RunFrame();
}

void UITemplateKit::RunUntilLoaded(int frames) {
    m_world.RunUntil([this] { return m_manager->AllAssetsLoaded(); }, frames);
}

}  // namespace pitlune::uitest
