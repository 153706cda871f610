/*
 * Checks how links are put into the underlined passages of a text and opened by a tap. The first
 * test calls LinkPassages directly with a table of texts. The others build a LinkScene, which
 * installs a small localisation system, wakes a label and a listener with their fields already
 * set, and runs one frame. They then read the label's text, tap at points taken from its character
 * layout, and compare the opened addresses and the logged errors with what is expected.
 */
#include "ui/extras/UITextLinkEventListener.h"

#include "engine/Application.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using Links = std::vector<UITextLinkEventListener::TextLinkData>;

// The order matters: the first passage takes "terms" and the second "privacy", so link 0 and link
// 1 in the scenes stand for these two entries.
const Links kTwoLinks{{"terms", "https://example.test/terms"}, {"privacy", "https://example.test/privacy"}};

TEST(UITextLinkEventListenerTest, EachPassageGetsTheLinkOfItsEntryInOrder) {
    struct Case {
        const char* text;
        Links links;
        const char* linked;
        std::size_t found;
    };
    // The last number counts the passages that received a link, not those present: in the second
    // case three passages meet one entry and the result is 1.
    const Case cases[] = {
        {"Read <u>terms</u> and <u>privacy</u>.", kTwoLinks,
         "Read <u><link=\"terms\">terms</link></u> and <u><link=\"privacy\">privacy</link></u>.", 2},
        // More passages than entries: the extra passage is not linked, its end still closes a link.
        {"<u>a</u> <u>b</u> <u>c</u>", {{"x", "u"}},
         "<u><link=\"x\">a</link></u> <u>b</link></u> <u>c</link></u>", 1},
        // Fewer passages than entries: linking stops after the last passage.
        {"Only <u>terms</u> here", kTwoLinks, "Only <u><link=\"terms\">terms</link></u> here", 1},
        {"No passages", kTwoLinks, "No passages", 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that left the count unwritten would
        // fail, even for the case that expects 0.
        std::size_t found = 99;
        EXPECT_EQ(UITextLinkEventListener::LinkPassages(c.text, c.links, &found), c.linked) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
}

// A rich-text label whose space is screen space (lower-left corner at 0, 0) and a listener that
// links the text of WEATHER_SUNNY into it.
struct LinkScene {
    kiln::testing::TestWorld world;
    QuarnTextPro* label = nullptr;
    UITextLinkEventListener* listener = nullptr;

    explicit LinkScene(std::string text, bool localisedLabel = false) {
        // Installed before the objects wake, because the listener builds its text on waking. The
        // first function captures its own copy of the text, so it does not depend on the
        // constructor's argument staying alive.
        QuarnText::SetLocalisationSystem([text](std::string_view key) { return key == "WEATHER_SUNNY" ? text : std::string(key); },
                                         [](std::string_view key) { return key == "WEATHER_SUNNY"; });
        world.Host().SetScreenSize(800, 600);
        kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
        auto& canvasComponent = canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Legal", &canvas);
        // Kept inactive while the components are added, so that the listener does not wake before
        // its key, label, canvas and links are set.
        object.SetActive(false);
        label = &object.AddComponent<QuarnTextPro>();
        label->GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {800, 100}, {0, 0});
        label->SetFontSize(30);
        label->SetNoLocalisationNeeded(!localisedLabel);
        listener = &object.AddComponent<UITextLinkEventListener>();
        listener->m_localisationKey = LocalisationKeysClass(LocalisationKeys::WEATHER_SUNNY);
        listener->m_richTextLabel = label;
        listener->m_canvas = &canvasComponent;
        listener->m_textLinkDatas = kTwoLinks;
        object.SetActive(true);  // wakes: the linked text is built
        world.RunFrame();
    }
    // Gives the middle of the link's first character, not of the whole link: an origin of 100 and
    // an advance of 120 give x = 110. The index is not checked, so the link must exist in the
    // laid-out text.
    kiln::Vector2 CentreOfLink(int link) {
        const kiln::RichTextInfo& info = label->GetTextInfo();
        const auto& c = info.characterInfo[static_cast<std::size_t>(info.linkInfo[static_cast<std::size_t>(link)].linkTextfirstCharacterIndex)];
        return {(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2};
    }
    void Tap(kiln::Vector2 pressedAt) {
        kiln::PointerEventData data;
        data.pressPosition = pressedAt;
        // This point lies well above the label, which is 100 high, so a listener that used the
        // release position would open nothing.
        data.position = {790, 590};  // released elsewhere: the press decides
        listener->OnPointerClick(data);
    }
    const std::vector<std::string>& Opened() { return world.GetEngine().GetApplication().GetOpenedUrls(); }
};

TEST(UITextLinkEventListenerTest, ATapOpensTheAddressOfTheLinkUnderThePress) {
    LinkScene scene("Read <u>terms</u> and <u>privacy</u> now");
    EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Error), 0u);
    ASSERT_EQ(scene.label->GetTextInfo().linkCount, 2);
    // Tapped in reverse order, so the expected list shows that each address follows the link
    // pressed and not the order of the entries.
    scene.Tap(scene.CentreOfLink(1));
    scene.Tap(scene.CentreOfLink(0));
    EXPECT_EQ(scene.Opened(), (std::vector<std::string>{"https://example.test/privacy", "https://example.test/terms"}));
    const auto& first = scene.label->GetTextInfo().characterInfo[0];
    scene.Tap({(first.origin + first.xAdvance) / 2, (first.ascender + first.descender) / 2});  // "R": no link
    // The label keeps its two links, since only the data shrinks; the tap below therefore hits a
    // link whose id "privacy" is no longer listed.
    scene.listener->m_textLinkDatas.pop_back();  // a link whose id has no entry
    scene.Tap(scene.CentreOfLink(1));
    EXPECT_EQ(scene.Opened().size(), 2u);
}

TEST(UITextLinkEventListenerTest, FewerPassagesThanEntriesLinkWhatThereIsAndLogTheCounts) {
    LinkScene scene("Only <u>terms</u> here");
    EXPECT_EQ(scene.label->GetText(), "Only <u><link=\"terms\">terms</link></u> here");
    ASSERT_EQ(scene.world.CountMessages(kiln::LogType::Error), 1u);
    const std::string& message = scene.world.Messages().back().message;
    EXPECT_NE(message.find("WEATHER_SUNNY has 1 underlined passages for 2 links"), std::string::npos) << message;
    scene.Tap(scene.CentreOfLink(0));
    EXPECT_EQ(scene.Opened(), (std::vector<std::string>{"https://example.test/terms"}));
}

TEST(UITextLinkEventListenerTest, AWronglySetLabelIsReportedAndStillLinked) {
    // Passing true leaves the label marked as localised, which causes the first error. The single
    // passage against two entries causes the second.
    LinkScene scene("<u>terms</u>", true);
    ASSERT_EQ(scene.world.CountMessages(kiln::LogType::Error), 2u);  // the label, then the counts
    EXPECT_NE(scene.world.Messages().front().message.find("Please set the text to be not localised"), std::string::npos);
    EXPECT_EQ(scene.label->GetText(), "<u><link=\"terms\">terms</link></u>");
}

}  // namespace
}  // namespace pitlune
