#pragma once
// The panel with one open section: passes of real ImGui, presses by caption, and a request
// handler that records what the section sends so a test answers it as the backend would.

#include "backend/request/testing/RecordingRequestHandler.h"
#include "debug/meta/panel/DebugPanel.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

class SectionRig : public PanelPresser {
public:
    SectionRig() : PanelPresser(1024, 4000) {}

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

    RecordingRequestHandler requests;
};

}  // namespace pitlune::testing
