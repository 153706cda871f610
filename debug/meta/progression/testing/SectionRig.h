#pragma once
// The panel with one open section: passes of real ImGui, presses by caption, and a request
// handler that records what the section sends so a test answers it as the backend would.

#include "backend/request/testing/RecordingRequestHandler.h"
#include "debug/meta/panel/DebugPanel.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

class SectionRig {
public:
    SectionRig() {
        DebugPanel::Services services;
        services.unscaledTime = [this] { return time; };
        services.logException = [this](const std::exception& e) { exceptions.push_back(e.what()); };
        panel = std::make_unique<DebugPanel>(services);
        panel->SetDrawingEnabled(true);
    }

    void Pass(DebugPointer pointer = {}) {
        time += 0.02f;
        gui.BeginPass(1024, 4000, pointer, 0.02f);
        panel->OnGUI(gui, 1024, 4000);
        gui.EndPass();
    }
    // True when the caption was drawn and pressed.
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
    void Open(DebugSectionBehaviour& section) {
        section.Start();
        ASSERT_TRUE(Press("Open Debug"));
        ASSERT_TRUE(Press(section.Title()));
    }
    bool Has(const std::string& caption) {
        Pass();
        return gui.Find(caption) != nullptr;
    }
    // The captions of this pass's items of one kind, in drawing order.
    std::vector<std::string> Captions(const std::string& kind) {
        Pass();
        std::vector<std::string> out;
        for (const auto& item : gui.Items())
            if (item.kind == kind) out.push_back(item.caption);
        return out;
    }
    const DebugGuiItem* Item(const std::string& caption) {
        Pass();
        return gui.Find(caption);
    }

    float time = 0;
    std::vector<std::string> exceptions;
    DebugGui gui;
    std::unique_ptr<DebugPanel> panel;
    RecordingRequestHandler requests;
};

}  // namespace pitlune::testing
