#pragma once
// A debug panel pressed by pointer in tests. Each pass is one frame of real ImGui over the panel
// at a fixed screen size and a 0.02 s step of the panel's unscaled clock. A press finds a
// control by its caption and moves the pointer onto it, down and up again, as a finger would.
// The rigs of the sections' tests build on it and add what their sections need after a pass
// (an engine frame for tasks waiting on replies, say).

#include "debug/meta/panel/DebugGui.h"
#include "debug/meta/panel/DebugPanel.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

class PanelPresser {
public:
    PanelPresser(float screenWidth, float screenHeight) : width(screenWidth), height(screenHeight) {
        DebugPanel::Services services;
        services.unscaledTime = [this] { return m_time; };
        services.logException = [this](const std::exception& e) { exceptions.push_back(e.what()); };
        panel = std::make_unique<DebugPanel>(services);
        panel->SetDrawingEnabled(true);
    }
    PanelPresser(const PanelPresser&) = delete;
    PanelPresser& operator=(const PanelPresser&) = delete;
    virtual ~PanelPresser() = default;

    void Pass(DebugPointer pointer = {}) {
        m_time += 0.02f;
        gui.BeginPass(width, height, pointer, 0.02f);
        panel->OnGUI(gui, width, height);
        gui.EndPass();
        AfterPass();
    }
    // Presses the nth control with this caption; false when it is not drawn.
    bool Press(const std::string& caption, size_t nth = 0) {
        Pass();
        const DebugGuiItem* item = gui.Find(caption, nth);
        if (!item) return false;
        const DebugRect r = item->rect;
        Pass({r.CentreX(), r.CentreY(), false});
        Pass({r.CentreX(), r.CentreY(), true});
        Pass({r.CentreX(), r.CentreY(), false});
        return true;
    }

    float width;
    float height;
    DebugGui gui;
    std::unique_ptr<DebugPanel> panel;
    std::vector<std::string> exceptions;  // what the panel caught and logged

protected:
    virtual void AfterPass() {}

private:
    float m_time = 0;
};

}  // namespace pitlune::testing
