#pragma once
// Test support of the widget popups: popup templates registered under resource paths as C++
// builders, a screen manager with their table, a back-key press, and a recorder of what ran.
// A template root carries a canvas group, an unanimated animator (so transitions complete at
// once), a QuarnAnimatedUI, one canvas with a full-screen image and the popup component, which
// the builder wires.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune::widgets_popup_test {

using World = kiln::testing::TestWorld;

// The order in which callbacks ran.
struct Recorder {
    std::vector<std::string> calls;
    std::function<void()> Note(std::string what) {
        return [this, what = std::move(what)] { calls.push_back(what); };
    }
};

class UIPopupTestKit {
public:
    using Builder = std::function<void(kiln::GameObject& root)>;

    explicit UIPopupTestKit(World& world) : m_world(world) {}
    ~UIPopupTestKit() { WidgetServices::Install({}); }

    kiln::Engine& Engine() { return m_world.GetEngine(); }

    // A child with a rect transform.
    kiln::GameObject& Child(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& child = Engine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(child).Stretch();
        return child;
    }
    kiln::Text& Label(kiln::GameObject& parent, const std::string& name) {
        return Child(parent, name).AddComponent<kiln::Text>();
    }
    QuarnText& TextLabel(kiln::GameObject& parent, const std::string& name) {
        return Child(parent, name).AddComponent<QuarnText>();
    }
    QuarnTextPro& RichLabel(kiln::GameObject& parent, const std::string& name) {
        return Child(parent, name).AddComponent<QuarnTextPro>();
    }
    // A game button with a text label under it.
    QuarnButton& ButtonWithLabel(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& object = Child(parent, name);
        object.AddComponent<QuarnImage>();
        QuarnButton& button = object.AddComponent<QuarnButton>();
        TextLabel(object, name + "Label");
        return button;
    }
    // What a rich-text label shows, without the invisible breaks the escape puts into a closing
    // no-parse tag.
    static std::string Shown(QuarnTextPro& label) {
        std::string shown = label.GetParsedText();
        for (std::size_t at; (at = shown.find("\xE2\x80\x8B")) != std::string::npos;) shown.erase(at, 3);
        return shown;
    }

    void AddPopup(PopupNames name, Builder popupPart) {
        const std::string id(UIEnumName(name));
        const std::string path = "UI/" + id;
        m_popups.emplace_back(id, ScreenResourceIndex::Of(name), path, QuarnScreenManagerScreenUsage::Frontend, false);
        Engine().GetResources().RegisterTemplate(path, [this, popupPart](kiln::GameObject& root) {
            kiln::EnsureRectTransform(root).Stretch();
            root.AddComponent<kiln::CanvasGroup>();
            root.AddComponent<kiln::Animator>();
            root.AddComponent<QuarnAnimatedUI>();
            kiln::GameObject& canvas = Child(root, "Canvas");
            canvas.AddComponent<kiln::Canvas>();
            // Covers the screen centre, where the back key's ray cast looks for the top popup.
            Child(canvas, "Backdrop").AddComponent<kiln::Image>();
            popupPart(root);
        });
    }

    // A popup whose builder makes the whole template root itself (a feature's template).
    void AddPopupTemplate(PopupNames name, Builder wholeTemplate) {
        const std::string id(UIEnumName(name));
        const std::string path = "UI/" + id;
        m_popups.emplace_back(id, ScreenResourceIndex::Of(name), path, QuarnScreenManagerScreenUsage::Frontend, false);
        Engine().GetResources().RegisterTemplate(path, std::move(wholeTemplate));
    }

    // An asset the manager loads with the game section (the palette's "Currency" and "Components").
    void AddKilnAsset(std::string path) { m_kilnAssets.emplace_back(std::move(path), QuarnScreenManagerScreenUsage::Frontend); }

    QuarnScreenManager& Start() {
        Engine().CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        kiln::GameObject& object = Engine().CreateGameObject("ScreenManager");
        object.SetActive(false);
        auto& manager = object.AddComponent<QuarnScreenManager>();
        manager.m_popups = m_popups;
        manager.m_gameSectionKilnResources = m_kilnAssets;
        object.SetActive(true);
        m_manager = &manager;
        WidgetServices services;
        services.screenManager = [this] { return m_manager; };
        WidgetServices::Install(services);
        return manager;
    }

    QuarnScreenManager& Manager() { return *m_manager; }

    template <typename P>
    P* Popup(PopupNames name) {
        return dynamic_cast<P*>(m_manager->GetPopup(name));
    }

    void RunUntilLoaded(int frames = 60) {
        m_world.RunUntil([this] { return m_manager->AllAssetsLoaded(); }, frames);
        m_world.RunFrames(2);
    }

    // Presses the back key for one frame, once the input gate lets presses through.
    void PressBack() {
        RunUntil(Engine().GetTime().GetUnscaledTimeAsDouble() + 0.3);
        kiln::Input& input = Engine().GetInput();
        input.PressKey(kiln::KeyCode::Escape);
        m_world.RunFrame();
        input.ReleaseKey(kiln::KeyCode::Escape);
        m_world.RunFrame();
    }

    void RunUntil(double unscaledSeconds, double framesPerSecond = 30.0) {
        while (Engine().GetTime().GetUnscaledTimeAsDouble() + 1e-9 < unscaledSeconds) m_world.RunFrame(framesPerSecond);
    }

private:
    World& m_world;
    std::vector<ScreenResource> m_popups;
    std::vector<KilnAssetResource> m_kilnAssets;
    QuarnScreenManager* m_manager = nullptr;
};

}  // namespace pitlune::widgets_popup_test
