/*
 * Clicks through the debug panel with a simulated pointer to check the crash page and two pages
 * that have no content. An exception raised by a section's button ends up in the panel's logging
 * service, where the fixture records its text and whether it is the null reference kind. The panel
 * must survive the throw and stay open for the next press.
 */
#include "debug/race/DebugCrashSections.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

class DebugCrashSectionsTest : public ::testing::Test {
protected:
    DebugCrashSectionsTest() {
        DebugPanel::Services services;
        services.unscaledTime = [this] { return time; };
        services.logException = [this](const std::exception& e) {
            // The exception is only borrowed for this call, so its text and kind are copied. Both
            // lists grow together, and their last entries describe the same exception.
            logged.push_back(e.what());
            nullKind.push_back(dynamic_cast<const base::NullReferenceException*>(&e) != nullptr);
        };
        panel = std::make_unique<DebugPanel>(services);
        panel->SetDrawingEnabled(true);
        crash.Start();
        board.Start();
        tutorials.Start();
    }
    void Pass(DebugPointer pointer = {}) {
        time += 0.02f;
        gui.BeginPass(1024, 768, pointer, 0.02f);
        panel->OnGUI(gui, 1024, 768);
        gui.EndPass();
    }
    void Press(const std::string& caption) {
        // A first pass draws the current page so that the caption can be found. The rectangle is
        // copied before further passes draw again, and the pointer then hovers, goes down and
        // comes up to make one click.
        Pass();
        const DebugGuiItem* item = gui.Find(caption);
        ASSERT_NE(item, nullptr) << caption;
        const DebugRect r = item->rect;
        Pass({r.CentreX(), r.CentreY(), false});
        Pass({r.CentreX(), r.CentreY(), true});
        Pass({r.CentreX(), r.CentreY(), false});
    }

    float time = 0;
    std::vector<std::string> logged;
    std::vector<bool> nullKind;
    DebugGui gui;
    std::unique_ptr<DebugPanel> panel;
    DebugCrashlytics crash{gui};
    DebugLeaderboard board{gui};
    DebugTutorials tutorials{gui};
};

TEST_F(DebugCrashSectionsTest, UseNullRaisesTheNullReferenceKindAndThePanelStaysOpen) {
    Press("Open Debug");
    Press("Crashlytics");
    Press("QZ - Use NULL");
    EXPECT_TRUE(panel->IsVisible());
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "Object reference not set to an instance of an object.");
    EXPECT_TRUE(nullKind.back());
    Press("QZ - Throw Exception");
    EXPECT_EQ(logged.back(), "Test QZ Exception from Debug Menu");
    EXPECT_FALSE(nullKind.back());
}

TEST_F(DebugCrashSectionsTest, LeaderboardsAndTutorialsAreEmptyPages) {
    Press("Open Debug");
    for (const char* page : {"Leaderboards", "Tutorials"}) {
        SCOPED_TRACE(page);
        Press(page);
        Pass();
        ASSERT_EQ(gui.Items().size(), 4u);  // its title button and the three panel buttons
        EXPECT_EQ(gui.Items().front().caption, page);
        Press(page);  // back to the grid
    }
}

}  // namespace
}  // namespace pitlune
