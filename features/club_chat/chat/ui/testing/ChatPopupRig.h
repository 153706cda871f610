/*
 * Gives popup tests a running screen manager in a fixed order of calls: AddPopup for each popup,
 * then Start, then RunUntilLoaded, after which Popup finds them by name and type. AddPopup
 * collects the entries in m_popups and Start copies that list into the manager, so a popup added
 * after Start is not in the manager's list. Start also installs global widget services that lead
 * back to this rig, and the destructor replaces them.
 */
#pragma once
// A screen manager on a test world with popup templates built in code, for the chat's popups:
// each template root carries a canvas group, an unanimated animator (transitions complete at
// once), a QuarnAnimatedUI and a canvas, and the builder adds the popup component.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"

#include <functional>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat::testing {

class ChatPopupRig {
public:
    using Builder = std::function<void(kiln::GameObject& root)>;
    // The installed services capture `this`, so they are replaced before the members go; otherwise
    // the next test could reach a dead rig through them.
    ~ChatPopupRig() { pitlune::WidgetServices::Install({}); }

    kiln::Engine& Engine() { return world.GetEngine(); }
    kiln::GameObject& Child(kiln::GameObject& parent, const std::string& name) {
        kiln::GameObject& child = Engine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(child).Stretch();
        return child;
    }
    pitlune::QuarnText& TextLabel(kiln::GameObject& parent, const std::string& name) {
        return Child(parent, name).AddComponent<pitlune::QuarnText>();
    }
    void AddPopup(pitlune::PopupNames name, Builder build) {
        const std::string id(pitlune::UIEnumName(name));
        const std::string path = "UI/" + id;
        m_popups.emplace_back(id, pitlune::ScreenResourceIndex::Of(name), path, pitlune::QuarnScreenManagerScreenUsage::Frontend,
                              false);
        // The template keeps its own copy of the builder but only a pointer to the rig, so the rig
        // must stay at its address while templates can be built.
        Engine().GetResources().RegisterTemplate(path, [this, build](kiln::GameObject& root) {
            kiln::EnsureRectTransform(root).Stretch();
            root.AddComponent<kiln::CanvasGroup>();
            root.AddComponent<kiln::Animator>();
            root.AddComponent<pitlune::QuarnAnimatedUI>();
            Child(root, "Canvas").AddComponent<kiln::Canvas>();
            build(root);
        });
    }
    pitlune::QuarnScreenManager& Start() {
        Engine().CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        kiln::GameObject& object = Engine().CreateGameObject("ScreenManager");
        // The object is inactive while the manager is added, so the popup list is in place before
        // activation.
        object.SetActive(false);
        auto& manager = object.AddComponent<pitlune::QuarnScreenManager>();
        manager.m_popups = m_popups;
        object.SetActive(true);
        m_manager = &manager;
        pitlune::WidgetServices services;
        services.screenManager = [this] { return m_manager; };
        pitlune::WidgetServices::Install(services);
        return manager;
    }
    template <typename P>
    P* Popup(pitlune::PopupNames name) {
        // Gives null when the popup found is not a P. Start must have run, as m_manager is null
        // until then.
        return dynamic_cast<P*>(m_manager->GetPopup(name));
    }
    void RunUntilLoaded(int frames = 60) {
        // `frames` bounds the wait; two more frames then run in either case.
        world.RunUntil([this] { return m_manager->AllAssetsLoaded(); }, frames);
        world.RunFrames(2);
    }

    kiln::testing::TestWorld world;

private:
    std::vector<pitlune::ScreenResource> m_popups;
    pitlune::QuarnScreenManager* m_manager = nullptr;
};

}  // namespace Quarn::Clubs::Chat::testing
