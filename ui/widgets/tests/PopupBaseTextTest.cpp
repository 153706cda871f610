/*
 * Checks how the popup base turns the strings of a data record into the title and body labels. The
 * fixture installs a localiser that wraps its texts in bold tags, and the test compares what the
 * labels show after RefreshContent. The tags tell the two paths apart: in a localised text they
 * are applied and vanish from view, while in a player's text they stay visible as characters.
 */
#include "ui/core/QuarnPopupBase.h"

#include "ui/widgets/tests/UIPopupTestKit.h"
#include "ui/widgets/tests/WidgetServicesScope.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using widgets_popup_test::UIPopupTestKit;

// A feature popup that adds nothing to the base: its title and body come from the base alone.
class FeaturePopup : public QuarnPopupBase<QuarnPopupData> {};

class PopupBaseTextTest : public ::testing::Test {
protected:
    PopupBaseTextTest() {
        m_services.Texts([](std::string_view key) { return "<b>Text of " + std::string(key) + "</b>"; });
        kiln::GameObject& root = m_world.GetEngine().CreateGameObject("Popup");
        m_popup = &root.AddComponent<FeaturePopup>();
        m_title = &m_kit.RichLabel(root, "Title");
        m_body = &m_kit.RichLabel(root, "Body");
        m_popup->m_titleText = &m_title->GetGameObject();
        m_popup->m_bodyText = &m_body->GetGameObject();
    }

    widgets_popup_test::World m_world;
    // Built from m_world, so it has to be declared after it.
    UIPopupTestKit m_kit{m_world};
    widgettest::WidgetServicesScope m_services;
    FeaturePopup* m_popup = nullptr;
    QuarnTextPro* m_title = nullptr;
    QuarnTextPro* m_body = nullptr;
};

TEST_F(PopupBaseTextTest, TheBaseFillsTitleAndBodyAndPlayerTextStaysAsWritten) {
    struct Case {
        const char* what;
        std::shared_ptr<QuarnPopupData> data;
        std::string title;
        std::string body;
    };
    auto defaulted = std::make_shared<QuarnPopupData>();  // both flags left on
    defaulted->m_title = "<size=500>Bob";
    defaulted->m_body = "GENERAL_OK";
    auto rich = std::make_shared<QuarnPopupData>(std::string("<b>Cup</b>"), std::string("plain"));
    // With the flag set, the tags in the title act as markup and only Cup is shown.
    rich->m_isRichText = true;
    const std::vector<Case> cases = {
        {"a key and a player text", std::make_shared<QuarnPopupData>(LocalisationKeys::GENERAL_OK, "<link=x>Ann</link>"),
         "Text of GENERAL_OK", "<link=x>Ann</link>"},
        {"a default record: a key's name is localised, a player text is not", defaulted, "<size=500>Bob",
         "Text of GENERAL_OK"},
        {"text marked rich", rich, "Cup", "plain"},
    };
    // One popup serves all the cases, so a refresh must also replace what the case before it left
    // in the labels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_popup->RefreshContent(ScreenPayload(c.data));
        EXPECT_EQ(UIPopupTestKit::Shown(*m_title), c.title);
        EXPECT_EQ(UIPopupTestKit::Shown(*m_body), c.body);
        EXPECT_TRUE(m_title->GetGameObject().IsActiveSelf());
    }
}

}  // namespace
}  // namespace pitlune
