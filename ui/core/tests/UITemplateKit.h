#pragma once
// The test template kit: screen, popup and overlay templates registered under resource paths
// as C++ builders, a screen manager with their tables, and a trace of every transition hook
// with the time it ran.
//
// A template is a root with a canvas group, an animator, a QuarnAnimatedUI and the screen
// component, and one child per root canvas (with its sorting order) holding a full-screen
// image, so it covers the screen centre for the back and popup-sorting ray casts. An animated
// template's controller plays "In" and "Out" clips of half a second on the triggers
// "TransitionIn" and "TransitionOut"; an unanimated one has no controller, so its transitions
// complete at once.

#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/tests/UITestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::uitest {

struct Trace {
    struct Entry {
        std::string what;
        double at;
    };
    std::vector<Entry> entries;

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Entry& entry : entries) out.push_back(entry.what);
        return out;
    }
    // The time of the first entry with this text; -1 when there is none.
    double TimeOf(const std::string& what) const {
        for (const Entry& entry : entries) {
            if (entry.what == what) return entry.at;
        }
        return -1.0;
    }
};

// Writes "<label>:<hook>" into the trace for each transition hook.
template <typename Base>
class Traced : public Base {
public:
    Traced() = default;
    Traced(const Traced&) = default;

    void RefreshContent(const EventParameter& payload) override {
        Base::RefreshContent(payload);
        Note("Refresh");
    }
    void OnWillTransitionIn() override {
        Base::OnWillTransitionIn();
        Note("WillIn");
    }
    void OnHasTransitionedIn() override {
        Base::OnHasTransitionedIn();
        Note("HasIn");
    }
    void OnWillTransitionOut() override {
        Base::OnWillTransitionOut();
        Note("WillOut");
    }
    void OnHasTransitionedOut() override {
        Base::OnHasTransitionedOut();
        Note("HasOut");
    }

    std::shared_ptr<Trace> trace;
    std::string label;

private:
    void Note(const char* hook) {
        if (trace) trace->entries.push_back({label + ":" + hook, this->GetEngine().GetTime().GetUnscaledTimeAsDouble()});
    }
};

using KitScreen = Traced<QuarnScreenBase>;
using KitPopup = Traced<QuarnPopupBase<QuarnPopupData>>;

struct TemplateSpec {
    std::vector<int> sortingOrders{0};
    bool animated = false;
    BackActionType backAction = BackActionType::Default;
    // False: the template has no QuarnScreenBase (a broken template).
    bool withScreenBase = true;
    // False: the path is in the table but nothing is registered under it (a load that fails).
    bool registerTemplate = true;
    bool emptyPath = false;
    QuarnScreenManagerScreenUsage usage = QuarnScreenManagerScreenUsage::Frontend;
    bool prewarm = false;
    // Overlays the screen asks for when it opens.
    std::vector<OverlayNames> overlays;
};

class UITemplateKit {
public:
    explicit UITemplateKit(World& world) : m_world(world) {}

    void AddScreen(ScreenNames name, TemplateSpec spec = {});
    void AddPopup(PopupNames name, TemplateSpec spec = {});
    void AddOverlay(OverlayNames name, TemplateSpec spec = {});
    // The manager with the tables of everything added so far.
    QuarnScreenManager& StartManager();
    // A screen placed directly in the scene (no name), open before its first frame.
    KitScreen& PlaceScreen(const std::string& label, TemplateSpec spec = {});

    QuarnScreenManager& Manager() { return *m_manager; }
    Trace& GetTrace() { return *m_trace; }
    World& GetWorld() { return m_world; }
    std::shared_ptr<kiln::AnimatorController> Controller();

    // Presses the back key for one frame (after the input gate's first quarter second).
    void PressBack();
    // Frames until the load queues are empty (at most `frames`).
    void RunUntilLoaded(int frames = 60);

    static std::string PathOf(std::string_view name) { return "UI/" + std::string(name); }

private:
    void Register(std::string_view name, int32_t index, const TemplateSpec& spec, bool popup);
    void Build(kiln::GameObject& root, std::string label, const TemplateSpec& spec, bool popup);

    World& m_world;
    std::shared_ptr<Trace> m_trace = std::make_shared<Trace>();
    std::shared_ptr<kiln::AnimatorController> m_controller;
    std::vector<ScreenResource> m_screens;
    std::vector<ScreenResource> m_popups;
    std::vector<ScreenResource> m_overlays;
    QuarnScreenManager* m_manager = nullptr;
};

}  // namespace pitlune::uitest
