// The terms text's links: two underlined parts, one, and none.

#include "features/ftue/TermsLinkText.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

// The parts are told apart by position, not by wording: the first underlined part becomes the TOS
// link and the second the PACP link. The link tag goes inside the underline, so the underline
// stays around it. A text without such parts, the empty one included, comes back unchanged.
TEST(TermsLinkText, LinksByUnderlinedParts) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Accept the <u>Terms</u> and the <u>Privacy Policy</u>.",
         "Accept the <u><link=\"TOS\">Terms</link></u> and the <u><link=\"PACP\">Privacy Policy</link></u>."},
        {"Accept the <u>Terms</u>.", "Accept the <u><link=\"TOS\">Terms</link></u>."},
        {"Accept the Terms.", "Accept the Terms."},
        {"", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(BuildTermsLinkText(k.in), k.out) << k.in;
}

}  // namespace
}  // namespace pitlune::test

// ---- the terms text on the intro screen, clicked by position ----
#include "engine/Application.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <string>
#include <vector>

namespace pitlune::test {
namespace {

// The intro's terms text in screen space (lower-left corner at 0, 0), from the localised key.
struct TermsTextScene {
    kiln::testing::TestWorld world;
    QuarnTextPro* label = nullptr;
    UIFTUETextLinkEventListener* listener = nullptr;

    explicit TermsTextScene(std::string text) {
        // Only the one key given to the listener resolves to the terms text. The text is captured
        // by value because the lookup is kept after the constructor's parameter is gone.
        QuarnText::SetLocalisationSystem([text](std::string_view key) { return key == "WEATHER_SUNNY" ? text : std::string(key); },
                                         [](std::string_view key) { return key == "WEATHER_SUNNY"; });
        world.Host().SetScreenSize(800, 600);
        kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
        auto& canvasComponent = canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Terms", &canvas);
        // Kept inactive until every field is set, since the listener builds its text when it
        // wakes.
        object.SetActive(false);
        label = &object.AddComponent<QuarnTextPro>();
        // The rectangle starts at the screen's lower-left corner, so a position inside the text
        // can be used as a screen position without conversion.
        label->GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {800, 100}, {0, 0});
        label->SetFontSize(30);
        // The label must not look up a text of its own, since the listener is the one that
        // supplies it.
        label->SetNoLocalisationNeeded(true);
        listener = &object.AddComponent<UIFTUETextLinkEventListener>();
        listener->m_localisationKey = LocalisationKeysClass(LocalisationKeys::WEATHER_SUNNY);
        listener->m_TextMeshPro = label;
        listener->m_canvas = &canvasComponent;
        listener->m_termsOfServiceUrl = "https://terms.test/terms-of-service/";
        listener->m_privacyUrl = "https://terms.test/privacy/";
        object.SetActive(true);  // wakes: the text is built
        world.RunFrame();
    }
    // The middle of the first character of a link, or of the text's character `index`.
    kiln::Vector2 CentreOfCharacter(int index) {
        // The index has to be one of the laid-out characters; it is not checked here.
        const auto& c = label->GetTextInfo().characterInfo[static_cast<size_t>(index)];
        // Halfway between the character's origin and its advance, and between its ascender and
        // descender, which keeps the click well away from the neighbouring characters.
        return {(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2};
    }
    kiln::Vector2 CentreOfLink(int link) {
        return CentreOfCharacter(label->GetTextInfo().linkInfo[static_cast<size_t>(link)].linkTextfirstCharacterIndex);
    }
    void Click(kiln::Vector2 pressedAt) {
        kiln::PointerEventData data;
        data.pressPosition = pressedAt;
        // This point lies above the text's 100-unit-high rectangle, so a listener that went by the
        // release would find no link.
        data.position = {790, 590};  // released elsewhere: the press decides
        listener->OnPointerClick(data);
    }
    const std::vector<std::string>& Opened() { return world.GetEngine().GetApplication().GetOpenedUrls(); }
};

// The second link is clicked before the first, so the expected list shows that each link leads to
// its own page and not to pages in a fixed order.
TEST(TermsLinkText, AClickOnALinkOpensItsPageAndOneElsewhereNothing) {
    TermsTextScene two("Accept the <u>Terms</u> and the <u>Privacy Policy</u> now");
    // An assertion, because CentreOfLink indexes the link list without a check.
    ASSERT_EQ(two.label->GetTextInfo().linkCount, 2);
    two.Click(two.CentreOfLink(1));
    two.Click(two.CentreOfLink(0));
    two.Click(two.CentreOfCharacter(0));  // "A": no link
    EXPECT_EQ(two.Opened(), (std::vector<std::string>{"https://terms.test/privacy/", "https://terms.test/terms-of-service/"}));

    // Replaces the localisation lookup while the first scene is still alive. That is harmless
    // here, because each scene's text is built in its constructor.
    TermsTextScene one("Accept the <u>Terms</u> now");
    ASSERT_EQ(one.label->GetTextInfo().linkCount, 1);
    one.Click(one.CentreOfLink(0));
    EXPECT_EQ(one.Opened(), (std::vector<std::string>{"https://terms.test/terms-of-service/"})) << "one part: the terms only";

    TermsTextScene none("Accept the Terms now");
    EXPECT_EQ(none.label->GetText(), "Accept the Terms now");
    // Character 11 is the T of Terms: six letters, a space, three letters and another space come
    // before it. The word alone, without an underline, must not open a page.
    none.Click(none.CentreOfCharacter(11));
    EXPECT_TRUE(none.Opened().empty());
}

}  // namespace
}  // namespace pitlune::test
