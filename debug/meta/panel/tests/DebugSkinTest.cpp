/*
 * Checks how a debug skin is parsed from JSON and read from disk, and how the panel applies its
 * styles. The parser tests compare values and refusal reasons; the panel test opens the panel step
 * by step and reads the colours from the GUI's item log. Styles count by their position in the
 * list, so the order of the JSON entries decides which control they colour.
 */
#include "debug/meta/panel/DebugSkin.h"

#include "debug/meta/panel/DebugGui.h"
#include "debug/meta/panel/DebugPanel.h"
#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pitlune {
namespace {

TEST(DebugSkinTest, ReadsStylesAndRefusesWhatIsNotASkinByName) {
    std::string error;
    // Colours are packed as red, green, blue, alpha: "#10203040" becomes 0x10203040 with alpha
    // 0x40, while "#A0B0C0" gets FF appended. The second style gives only a name and so shows the
    // defaults, no fill and opaque white text.
    const std::optional<DebugSkin> skin = ParseDebugSkin(
        R"({"customStyles": [{"name": "Top", "background": "#10203040", "text": "#A0B0C0", "fontSize": 18}, {"name": "Plain"}]})", error);
    ASSERT_TRUE(skin) << error;
    ASSERT_EQ(skin->customStyles.size(), 2u);
    EXPECT_EQ(skin->customStyles[0].name, "Top");
    EXPECT_EQ(skin->customStyles[0].background, 0x10203040u);
    EXPECT_EQ(skin->customStyles[0].text, 0xA0B0C0FFu) << "six digits are opaque";
    EXPECT_EQ(skin->customStyles[0].fontSize, 18.0f);
    EXPECT_EQ(skin->customStyles[1].background, 0u) << "no fill: the GUI's own";
    EXPECT_EQ(skin->customStyles[1].text, 0xFFFFFFFFu);

    // The reason is searched for as a part of the error, so the wording around it may change.
    // Styles are counted from 0: in "[{}, 7]" the empty object passes as style 0 and the 7 is
    // refused as style 1. The last entry breaks off inside the list and gets the same reason as a
    // document of the wrong kind.
    const struct {
        const char* json;
        const char* reason;
    } refused[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"customStyles\": 3}", "no \"customStyles\" list"},
        {"{\"customStyles\": [{}, 7]}", "custom style 1 is not an object"},
        {"{\"customStyles\": [{\"background\": \"#12345\"}]}", "custom style 0: \"background\" is not a colour"},
        {"{\"customStyles\": [{\"text\": \"red\"}]}", "custom style 0: \"text\" is not a colour"},
        {"{\"customStyles\": [{\"fontSize\": 200}]}", "custom style 0: \"fontSize\" is not a number from 6 to 96"},
        {"{\"customStyles\": [{\"name\": 4}]}", "custom style 0: \"name\" is not a text"},
        {"{\"customStyles\": [", "not a JSON object"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.json);
        // The string is shared by the cases; without this a reason left by one refusal could
        // satisfy the check of the next.
        error.clear();
        EXPECT_FALSE(ParseDebugSkin(c.json, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(DebugSkinTest, TheShippedSkinHasThePanelsSixStylesAndAFileTooLargeOrMissingIsRefused) {
    std::string error;
    const std::optional<DebugSkin> shipped = ReadDebugSkin(std::string(PITLUNE_SOURCE_DIR) + "/data/client/debug-skin.json", error);
    ASSERT_TRUE(shipped) << error;
    // Compared with the slot enum rather than a literal, so a slot added without a style in the
    // shipped file fails here.
    EXPECT_EQ(shipped->customStyles.size(), static_cast<size_t>(DebugSkinSlot::Count));

    const std::filesystem::path big = std::filesystem::temp_directory_path() / "pitlune-debug-skin-big.json";
    {  // the whole skin
            // 70 * 1024 = 71680 spaces exceed the limit of 64 * 1024 = 65536 bytes while the text
            // stays well-formed JSON, so the size is what gets refused. The inner scope closes the
            // stream, which puts all bytes on disk before the read.
            std::ofstream out(big);
            out << "{\"customStyles\": [" << std::string(70 * 1024, ' ') << "]}";
    }
    EXPECT_FALSE(ReadDebugSkin(big, error));
    EXPECT_NE(error.find("larger than 64 KiB"), std::string::npos) << error;
    // Once removed, the same path serves as the missing file.
    std::filesystem::remove(big);
    EXPECT_FALSE(ReadDebugSkin(big, error));
    EXPECT_NE(error.find("cannot read the skin"), std::string::npos) << error;
}

// The smallest section that serves the test: it puts one section button and one section title into
// the item log.
class TitledSection : public DebugSectionBehaviour {
public:
    explicit TitledSection(DebugGui& gui) : DebugSectionBehaviour(gui) { m_sectionTitle = "Titled"; }

protected:
    void draw() override {
        Section("Box", [] {});
    }
};

// The panel draws in its skin's styles by their places: the open button, the close button and the
// section buttons in theirs, a section's titles in the title style's colour. A skin too short to
// hold the open button's style draws no open button.
TEST(DebugSkinTest, ThePanelDrawsInItsSkinsStylesByPlace) {
    std::string error;
    std::optional<DebugSkin> skin = ParseDebugSkin(R"({"customStyles": [
        {"name": "TopOpen", "background": "#112233FF", "text": "#445566"},
        {"name": "Open", "text": "#101010"},
        {"name": "Close", "background": "#AA0000FF", "text": "#FFEEDD"},
        {"name": "Background", "background": "#00000080"},
        {"name": "Title", "text": "#FFD166"},
        {"name": "Subsection"}]})", error);
    ASSERT_TRUE(skin) << error;
    {  // the whole skin
        testing::PanelPresser presser(1024, 768);
        presser.panel->SetSkin(skin);
        DebugGui& gui = presser.gui;
        TitledSection section(gui);
        // Started before the first pass, so that its button is there once the panel opens.
        section.Start();
        // A press is followed by a pass before the next lookup, so the log shows the panel in its
        // new state. Items are looked up afresh after a pass; no pointer into the log is used
        // across one.
        auto pass = [&presser] { presser.Pass(); };
        auto press = [&presser](const std::string& caption) { return presser.Press(caption); };
        pass();
        const DebugGuiItem* open = gui.Find("Open Debug");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->color, 0x112233FFu);
        EXPECT_EQ(open->textColor, 0x445566FFu);
        ASSERT_TRUE(press("Open Debug"));
        pass();
        const DebugGuiItem* close = gui.Find("Close Debug");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->color, 0xAA0000FFu);
        EXPECT_EQ(close->textColor, 0xFFEEDDFFu);
        const DebugGuiItem* titled = gui.Find("Titled");
        ASSERT_NE(titled, nullptr);
        // The "Open" style gives a text colour but no background, so only the text is checked
        // here.
        EXPECT_EQ(titled->textColor, 0x101010FFu) << "the section buttons' text";
        ASSERT_TRUE(press("Titled"));
        pass();
        const DebugGuiItem* box = gui.Find("Box");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textColor, 0xFFD166FFu) << "the section's title in the title style";
    }

    // A skin of one style still has the open button's; a skin of none draws no open button.
    for (const size_t styles : {size_t{1}, size_t{0}}) {
        SCOPED_TRACE(styles);
        DebugPanel shorter(DebugPanel::Services{});
        // The sizes run downwards because the skin is cut in place: growing it from 0 back to 1
        // would add a default style instead of keeping the parsed first one.
        skin->customStyles.resize(styles);
        shorter.SetSkin(skin);
        shorter.SetDrawingEnabled(true);
        DebugGui other;
        other.BeginPass(1024, 768, {}, 0.02f);
        shorter.OnGUI(other, 1024, 768);
        other.EndPass();
        EXPECT_EQ(other.Find("Open Debug") != nullptr, styles == 1);
    }
}

}  // namespace
}  // namespace pitlune
