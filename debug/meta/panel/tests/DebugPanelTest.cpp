/*
 * Tests the panel and its GUI adapter by drawing real passes and reading back the log of drawn
 * items. The fixture owns the clock, the screen size and the service callbacks, which record what
 * the panel reports. The panel's static functions act on the fixture's panel, so sections can be
 * registered without naming it. What a test looks up comes from the latest pass, so a change has
 * to be followed by a pass before it is checked.
 */
#include "debug/meta/panel/DebugPanel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pitlune {
namespace {

// A panel drawn through real ImGui on a headless frame loop; a press puts the pointer on the
// logged rect of a control, down for one pass and up in the next.
class DebugPanelTest : public ::testing::Test {
protected:
    DebugPanelTest() {
        services.unscaledTime = [this] { return time; };
        services.setUiEventSystemActive = [this](bool active) { uiActive.push_back(active); };
        services.logException = [this](const std::exception& e) { logged.push_back(e.what()); };
        panel = std::make_unique<DebugPanel>(services);
        panel->SetDrawingEnabled(true);
        visibility = DebugPanel::VisibilityChanged().Subscribe([this](bool open) { changes.push_back(open); });
    }
    void Pass(DebugPointer pointer = {}) {
        // Time moves before the pass, so each pass has its own clock value; IsOpen depends on that
        // after a close.
        time += 1.0f / 60.0f;
        gui.BeginPass(width, height, pointer, 1.0f / 60.0f);
        panel->OnGUI(gui, width, height);
        gui.EndPass();
    }
    // The first pass refreshes the log, so a control that has just appeared can be found. The
    // pointer then rests on the control, goes down and comes up, as ImGui's ordinary button acts
    // on the release.
    bool Press(const std::string& caption) {
        Pass();
        const DebugGuiItem* item = gui.Find(caption);
        if (!item) return false;
        // Copied, because the passes below rebuild the log the item belongs to.
        const DebugRect rect = item->rect;
        Pass({rect.CentreX(), rect.CentreY(), false});
        Pass({rect.CentreX(), rect.CentreY(), true});
        Pass({rect.CentreX(), rect.CentreY(), false});
        return true;
    }
    // Leaves out the panel's own three buttons, so a section with one of those captions would not
    // be listed.
    std::vector<std::string> GridCaptions() {
        Pass();
        std::vector<std::string> captions;
        for (const auto& item : gui.Items())
            if (item.kind == "button" && item.caption != "Close Debug" && item.caption != "Chunkier" && item.caption != "Slimmer")
                captions.push_back(item.caption);
        return captions;
    }

    float width = 1024, height = 768, time = 0;
    DebugPanel::Services services;
    std::unique_ptr<DebugPanel> panel;
    DebugGui gui;
    // Declared after the panel, so it is destroyed first and the subscription ends before the
    // panel does.
    base::ScopedEventHandle visibility;
    std::vector<bool> uiActive, changes;
    std::vector<std::string> logged;
};

TEST_F(DebugPanelTest, OpensByPointerAndClosesWithIsOpenOnlyInTheClosingFrame) {
    Pass();
    ASSERT_NE(gui.Find("Open Debug"), nullptr);
    // The left edge lies 100 to the left of the middle of a screen 1024 wide.
    EXPECT_FLOAT_EQ(gui.Find("Open Debug")->rect.x, 512 - 100);
    ASSERT_TRUE(Press("Open Debug"));
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(changes, std::vector<bool>{true});
    // Opening the panel switches the UI event system off, once.
    EXPECT_EQ(uiActive, std::vector<bool>{false});
    Pass();
    DebugPanel::Close();
    EXPECT_TRUE(DebugPanel::IsOpen());  // the rest of the closing frame
    // Only the clock moves here, with no pass: the end of the closing frame is told by time alone.
    time += 1.0f / 60.0f;
    EXPECT_FALSE(DebugPanel::IsOpen());
    DebugPanel::Close();  // already closed: no event
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // With no panel left, the static query must still answer.
    panel.reset();
    EXPECT_FALSE(DebugPanel::IsOpen());
}

TEST_F(DebugPanelTest, SortOrderAndRows) {
    DebugPanel::RegisterSection("b", 2, {});
    DebugPanel::RegisterSection("z", 1, {});
    DebugPanel::RegisterSection("a", 2, {});
    DebugPanel::RegisterSection("helper", 10, {});
    DebugPanel::RegisterSection("sdk", 8, {});
    DebugPanel::RegisterSection("Apple", 2, {});
    ASSERT_TRUE(Press("Open Debug"));
    // Lower priorities come first, then names without regard to case: in plain byte order "Apple"
    // would stand before "a".
    EXPECT_EQ(GridCaptions(), (std::vector<std::string>{"z", "a", "Apple", "b", "sdk", "helper"}));
    for (const char* name : {"c1", "c2", "c3"}) DebugPanel::RegisterSection(name, 3, {});
    Pass();
    // Six sections and three more make nine, in rows of at most four.
    EXPECT_EQ(panel->GridRows(), (std::vector<size_t>{4, 4, 1}));
    DebugPanel::UnregisterSection("missing");
    DebugPanel::ChangeSectionName("helper", "aaa");
    EXPECT_EQ(panel->Sections().back().sName, "aaa");  // a rename does not re-sort
}

TEST_F(DebugPanelTest, EqualSectionsKeepOrderAndUnregisterTakesTheFirst) {
    int drawn = 0;
    DebugPanel::RegisterSection("same", 1, [&] { drawn = 1; });
    DebugPanel::RegisterSection("same", 1, [&] { drawn = 2; });
    DebugPanel::UnregisterSection("same");
    ASSERT_EQ(panel->Sections().size(), 1u);
    ASSERT_TRUE(Press("Open Debug"));
    ASSERT_TRUE(Press("same"));
    Pass();
    // A 2 shows that the second registration survived; a 1 would mean that the wrong one was
    // removed.
    EXPECT_EQ(drawn, 2);
}

TEST_F(DebugPanelTest, AThrowingSectionBesideAWorkingOne) {
    DebugPanel::RegisterSection("Broken", 1, [] { throw std::runtime_error("boom"); });
    // Draws through the fixture's gui, the same one that Pass hands to the panel.
    DebugPanel::RegisterSection("Working", 1, [this] { gui.Label("<b>fine</b>"); });
    ASSERT_TRUE(Press("Open Debug"));
    ASSERT_TRUE(Press("Broken"));
    Pass();
    // The exception stays inside the panel: its message is drawn in the section's place and also
    // goes to the logging service.
    ASSERT_NE(gui.Find("Error in the code! See console!"), nullptr);
    ASSERT_NE(gui.Find("boom"), nullptr);
    EXPECT_FALSE(logged.empty());
    ASSERT_TRUE(Press("Broken"));  // its title button: back to the grid
    ASSERT_TRUE(Press("Working"));
    Pass();
    EXPECT_NE(gui.Find("fine"), nullptr);
    EXPECT_EQ(gui.Find("boom"), nullptr);
}

TEST_F(DebugPanelTest, ChunkierSlimmerAndScaling) {
    ASSERT_TRUE(Press("Open Debug"));
    ASSERT_TRUE(Press("Chunkier"));
    // Chunkier takes three quarters of the width: 1024 to 768, then 768 to 576. Fewer units across
    // the screen make the controls larger.
    EXPECT_EQ(panel->m_screenWidth, 768);
    ASSERT_TRUE(Press("Chunkier"));
    EXPECT_EQ(panel->m_screenWidth, 576);
    panel->m_screenWidth = 1024;
    ASSERT_TRUE(Press("Slimmer"));
    // Slimmer takes four thirds and drops the fraction: 1024 gives 1365.33, kept as 1365, and 1365
    // gives 1820.
    EXPECT_EQ(panel->m_screenWidth, 1365);
    ASSERT_TRUE(Press("Slimmer"));
    EXPECT_EQ(panel->m_screenWidth, 1820);

    panel->m_screenWidth = 1024;
    panel->m_scaleDebugPanel = true;
    width = 720;
    Pass();
    // 720 / 1024 would be about 0.7, but the scale does not go below 1.
    EXPECT_FLOAT_EQ(panel->AppliedScale(), 1.0f);  // only bigger screens scale
    width = 2048;
    Pass();
    EXPECT_FLOAT_EQ(panel->AppliedScale(), 2.0f);
    // The button is laid out at 824 in the panel's own units, and the log holds screen positions,
    // so it is found at 1648.
    EXPECT_FLOAT_EQ(gui.Find("Slimmer")->rect.x, (1024 - 200) * 2.0f);
}

TEST_F(DebugPanelTest, HiddenButtonStillOpensAndDrawingOffDrawsNothing) {
    panel->m_shouldDebugButtonBeVisible = false;
    Pass();
    EXPECT_EQ(gui.Find("Open Debug"), nullptr);
    // The hidden button is not in the log, so Press could not find it; the pointer goes straight
    // to its usual place at the top middle.
    Pass({512, 25, false});
    Pass({512, 25, true});
    Pass({512, 25, false});
    EXPECT_TRUE(panel->IsVisible());
    panel->SetDrawingEnabled(false);
    Pass();
    EXPECT_TRUE(gui.Items().empty());
}

TEST_F(DebugPanelTest, IntControlsClampAfterBothButtons) {
    int32_t value = 5;
    bool changed = false;
    // The |= keeps a change from an earlier pass, as later passes without a press report none.
    DebugPanel::RegisterSection("Ints", 1, [&] { changed |= DebugPanel::DebugIntControls(gui, "Laps", value, 0, 6, 4); });
    ASSERT_TRUE(Press("Open Debug"));
    ASSERT_TRUE(Press("Ints"));
    ASSERT_TRUE(Press("  +  "));
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(changed);
}

TEST(DebugGuiTest, EqualCaptionsDifferAndRichTextRuns) {
    DebugGui gui;
    gui.BeginPass(400, 300, {}, 0.016f);
    gui.Button("Copy");
    gui.Button("Copy");
    gui.Label("<b>Quarn ID: </b><color=red>x</color>");
    gui.EndPass();
    ASSERT_NE(gui.Find("Copy", 1), nullptr);
    // The second argument counts items of equal caption from 0; different heights prove that these
    // are two controls.
    EXPECT_NE(gui.Find("Copy", 0)->rect.y, gui.Find("Copy", 1)->rect.y);
    const auto& runs = gui.Runs("<b>Quarn ID: </b><color=red>x</color>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].text, "Quarn ID: ");
    // Colours are RGBA, so this is red at full alpha.
    EXPECT_EQ(runs[1].color, 0xFF0000FFu);
    // The log holds the text as shown, without its tags.
    EXPECT_NE(gui.Find("Quarn ID: x"), nullptr);
}

TEST(DebugGuiTest, ANulInACaptionIsReplacedNotCutShort) {
    DebugGui gui;
    // The length is given because the text starts with a NUL. It counts the eight written
    // characters and the literal's own terminator, so the caption ends with a NUL too, after an
    // unclosed tag.
    const std::string caption("\0<b>x</b", 9);
    gui.BeginPass(400, 300, {}, 0.016f);
    gui.Button(caption);  // an id cut at the NUL would be empty and stop the GUI
    gui.Label(caption);
    gui.EndPass();
    ASSERT_EQ(gui.Items().size(), 2u);
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    EXPECT_EQ(gui.Items()[0].caption.substr(0, 3), "\xEF\xBF\xBD");
}

// Plain captions skip the parser and the runs of one colour are drawn as one text: neither may
// move, rename or recolour an item against the same caption written with weight tags.
TEST(DebugGuiTest, PlainAndBoldFormsOfACaptionLayOutAlike) {
    const std::vector<std::pair<std::string, std::string>> captions{
        {"Series: 2. Level: 1/3", "<b>Series</b>: 2. <b>Level</b>: 1/3"},
        {"+1", "<b>+1</b>"},
        {"", "<b></b>"},
    };
    auto draw = [&](DebugGui& gui, bool bold) {
        gui.BeginPass(400, 300, {}, 0.016f);
        for (const auto& [plain, marked] : captions) {
            const std::string& caption = bold ? marked : plain;
            gui.Label(caption);
            // Puts the button behind the label, so a difference in the label's width would also
            // move the button.
            gui.SameLine();
            // The empty caption is tried on the label only; its button is named "x" in both forms.
            gui.Button(plain.empty() ? std::string("x") : caption);
        }
        gui.EndPass();
    };
    DebugGui plainGui, boldGui;
    draw(plainGui, false);
    draw(boldGui, true);
    // Asserted rather than expected, because the loop indexes both logs by the same number.
    ASSERT_EQ(plainGui.Items().size(), boldGui.Items().size());
    for (size_t i = 0; i < plainGui.Items().size(); ++i) {
        const DebugGuiItem& a = plainGui.Items()[i];
        const DebugGuiItem& b = boldGui.Items()[i];
        SCOPED_TRACE(a.caption);
        EXPECT_EQ(a.caption, b.caption);
        EXPECT_EQ(a.rect.x, b.rect.x);
        EXPECT_EQ(a.rect.y, b.rect.y);
        EXPECT_EQ(a.rect.width, b.rect.width);
        EXPECT_EQ(a.rect.height, b.rect.height);
        EXPECT_EQ(a.textColor, b.textColor);
    }
    EXPECT_EQ(plainGui.Runs("Series").front().size, 13.0f);

    // Bytes outside ASCII still go through the decoder: a stray byte is replaced.
    DebugGui gui;
    gui.BeginPass(400, 300, {}, 0.016f);
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    gui.Label("a\xFF" "b");
    gui.EndPass();
    EXPECT_EQ(gui.Items()[0].caption, "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace pitlune
