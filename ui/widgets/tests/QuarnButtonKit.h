#pragma once
// The world of the button tests: a virtual-clock engine with an event system and an overlay
// canvas, one trace that the event bus and a recording screen both write into (so the order
// of sounds, haptics and actions is visible), and taps with the mouse.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/ScreenInterfaces.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/widgets/UIFeedback.h"

#include <string>
#include <vector>

namespace pitlune::widgettest {

using Trace = std::vector<std::string>;

// Writes what a screen's event collector forwards.
class RecordingScreen : public kiln::Component, public IScreenEventListener, public IRapidActionListener {
public:
    Trace* trace = nullptr;
    bool acceptStart = true;

    void Note(const std::string& line) {
        if (trace != nullptr) trace->push_back("screen " + line);
    }
    double Now() const { return GetEngine().GetTime().GetTimeAsDouble(); }

    void Open() override { Note("Open"); }
    void Close() override { Note("Close"); }
    void OnBackButton() override { Note("Back"); }
    void Confirm(kiln::GameObject*) override { Note("Confirm"); }
    void Cancel(kiln::GameObject*) override { Note("Cancel"); }
    void Prev(kiln::GameObject*) override { Note("Prev"); }
    void Next(kiln::GameObject*) override { Note("Next"); }
    void GoToScreen(ScreenNames target, kiln::GameObject*) override { Note("GoToScreen " + ToString(target)); }
    void OpenPopup(PopupNames target, kiln::GameObject*) override { Note("OpenPopup " + ToString(target)); }
    void Select(int index, kiln::GameObject*) override { Note("Select " + std::to_string(index)); }
    void Deselect(int index, kiln::GameObject*) override { Note("Deselect " + std::to_string(index)); }

    bool RapidActionStart(RapidActionType action, const std::string& custom, kiln::GameObject*) override {
        Note("Start " + ToString(action) + custom);
        starts.push_back(Now());
        return acceptStart;
    }
    void RapidActionEnd(RapidActionType action, const std::string& custom, kiln::GameObject*) override {
        Note("End " + ToString(action) + custom);
    }
    void RapidAction(RapidActionType action, const std::string& custom, kiln::GameObject*) override {
        Note("Action " + ToString(action) + custom);
        actions.push_back(Now());
    }
    void RapidActionPressure(RapidActionType action, float pressure, const std::string&, kiln::GameObject*) override {
        pressures.push_back(pressure);
    }

    std::vector<double> starts;
    std::vector<double> actions;
    std::vector<float> pressures;
};

// A UI event, sound or haptic request as one trace line ("bus GoToScreen StoreScreen forward").
inline std::string Describe(EventValue value, const EventParameter& parameter) {
    std::string line = "bus ";
    if (value.Is<QuarnUIEventCode>()) {
        line += ToString(value.As<QuarnUIEventCode>());
    } else if (value.Is<QuarnAudioEventCode>()) {
        line += ToString(value.As<QuarnAudioEventCode>());
    } else {
        return {};
    }
    if (const auto* go = std::any_cast<EventPayloadGoToScreen>(&parameter)) {
        line += " " + ToString(go->Target()) + (go->IsForward() ? " forward" : " back");
    } else if (const auto* screen = std::any_cast<ScreenNames>(&parameter)) {
        line += " " + ToString(*screen);
    } else if (const auto* popup = std::any_cast<PopupNames>(&parameter)) {
        line += " " + ToString(*popup);
    } else if (const auto* sound = std::any_cast<SoundClipNames>(&parameter)) {
        line += " " + ToString(*sound);
    } else if (const auto* haptic = std::any_cast<HapticFeedbackType>(&parameter)) {
        line += " " + ToString(*haptic);
    }
    return line;
}

class ButtonWorld {
public:
    ButtonWorld() {
        m_bus = RouterSubscription(EventRouter::Global(), EventRouter::Handler2([this](EventValue value, const EventParameter& p) {
                                       const std::string line = Describe(value, p);
                                       if (!line.empty()) trace.push_back(line);
                                   }));
        Engine().CreateGameObject("events").AddComponent<kiln::EventSystem>();
        m_canvas = &Engine().CreateGameObject("canvas");
        m_canvas->AddComponent<kiln::Canvas>();
        // Past the input gate's first 0.25 s.
        RunFor(1.0);
    }

    kiln::Engine& Engine() { return world.GetEngine(); }
    kiln::GameObject& Canvas() { return *m_canvas; }
    double Now() { return Engine().GetTime().GetUnscaledTimeAsDouble(); }

    // A screen root (recording screen and its event collector) under the canvas.
    RecordingScreen& MakeScreen() {
        kiln::GameObject& object = Engine().CreateGameObject("screen", m_canvas);
        kiln::EnsureRectTransform(object).Stretch();
        RecordingScreen& screen = object.AddComponent<RecordingScreen>();
        screen.trace = &trace;
        object.AddComponent<ScreenEventCollector>();
        return screen;
    }

    // An inactive object with a ray-cast image over the screen rectangle, for a control to
    // be added, configured and then activated.
    kiln::GameObject& MakeTarget(const char* name, kiln::Rect screen, kiln::GameObject* parent = nullptr) {
        kiln::GameObject& object = Engine().CreateGameObject(name, parent != nullptr ? parent : m_canvas);
        object.SetActive(false);
        kiln::Image& image = object.AddComponent<kiln::Image>();
        image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {screen.x, screen.y}, {screen.width, screen.height}, {0, 0});
        return object;
    }

    // Runs frames of `step` until `seconds` more unscaled time has passed.
    void RunFor(double seconds, double step = 1.0 / 60.0) {
        const double until = Now() + seconds;
        while (Now() + 1e-9 < until) world.RunFrame(1.0 / step);
    }
    void Frame(double framesPerSecond = 60.0) { world.RunFrame(framesPerSecond); }

    void MoveTo(kiln::Vector2 point) {
        Engine().GetInput().SetMousePosition(point);
        Frame();
    }
    void Press() {
        Engine().GetInput().PressMouseButton(0);
        Frame();
    }
    void Release() {
        Engine().GetInput().ReleaseMouseButton(0);
        Frame();
    }
    void Tap(kiln::Vector2 point) {
        MoveTo(point);
        Press();
        Release();
    }

    // The trace outlives the world: the engine's teardown still sends pointer exits.
    Trace trace;
    kiln::testing::TestWorld world;

private:
    RouterSubscription m_bus;
    kiln::GameObject* m_canvas = nullptr;
};

}  // namespace pitlune::widgettest
