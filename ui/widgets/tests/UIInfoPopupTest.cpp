/*
 * Opens a popup built in code by BuildInfoPopup, once without data and once with a record, and
 * compares the visible texts. The text lookup, the template and the screen manager are set up in
 * the fixture's constructor; Open then picks the call that fits the data, and Shown reads a label
 * by name. Each case ends by clicking the button, so the popup is closed again before the next
 * case opens it.
 */
#include "ui/widgets/UIInfoPopup.h"

#include "ui/widgets/tests/UIPopupTestKit.h"
#include "ui/widgets/tests/WidgetServicesScope.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune {
namespace {

using widgets_popup_test::UIPopupTestKit;

// The info popup's template under the screen manager: what it shows opened bare or with a
// record, and its button closing it.
class UIInfoPopupTest : public ::testing::Test {
protected:
    UIInfoPopupTest() {
        // Echoes the key, so an expected text also shows which key was looked up.
        m_services.Texts([](std::string_view key) { return "Text of " + std::string(key); });
        m_kit.AddPopupTemplate(PopupNames::PitPassMaintenancePopup, [](kiln::GameObject& root) {
            BuildInfoPopup(root, PopupNames::PitPassMaintenancePopup, "INFO_TITLE", "INFO_BODY", kiln::Color{0.2f, 0.2f, 0.3f, 1.0f});
        });
        m_kit.Start();
    }

    UIInfoPopup& Open(std::shared_ptr<QuarnPopupData> data) {
        // A null record selects the call without data, where the popup falls back on the
        // template's keys.
        if (data) {
            QuarnScreenManager::OpenPopup(PopupNames::PitPassMaintenancePopup, std::move(data));
        } else {
            QuarnScreenManager::OpenPopup(PopupNames::PitPassMaintenancePopup);
        }
        m_kit.RunUntilLoaded();
        UIInfoPopup* popup = m_kit.Popup<UIInfoPopup>(PopupNames::PitPassMaintenancePopup);
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    static std::string Shown(UIInfoPopup& popup, const char* name) {
        kiln::GameObject* label = popup.GetGameObject().FindChild(std::string("Canvas/") + name);
        // An absent or inactive label yields a marker instead of a null access, so the comparison
        // fails with a readable value.
        if (label == nullptr || !label->IsActiveInHierarchy()) return "(hidden)";
        return label->GetComponentInChildren<QuarnText>(true)->GetText();
    }

    widgets_popup_test::World m_world;
    UIPopupTestKit m_kit{m_world};
    widgettest::WidgetServicesScope m_services;
};

TEST_F(UIInfoPopupTest, ShowsItsOwnTextsOrTheRecordsAndItsButtonClosesIt) {
    struct Case {
        const char* what;
        std::shared_ptr<QuarnPopupData> data;
        std::string title, body;
    };
    // The record's texts must bypass the lookup; otherwise the title would read "Text of Closed".
    const Case cases[] = {
        {"opened bare: the template's keys", nullptr, "Text of INFO_TITLE", "Text of INFO_BODY"},
        {"with a record: its texts, as written", std::make_shared<QuarnPopupData>(std::string("Closed"), std::string("Back soon")),
         "Closed", "Back soon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIInfoPopup& popup = Open(c.data);
        EXPECT_EQ(Shown(popup, "Title"), c.title);
        EXPECT_EQ(Shown(popup, "Body"), c.body);
        ASSERT_NE(popup.m_closeButton, nullptr);
        EXPECT_EQ(Shown(popup, "CloseButton"), "Text of GENERAL_BUTTON_OK") << "the button says what it does";
        popup.m_closeButton->onClick.Invoke();
        // Closing is checked after the manager has had time to finish.
        m_kit.RunUntilLoaded();
        EXPECT_FALSE(m_kit.Manager().IsPopupOpen(PopupNames::PitPassMaintenancePopup));
    }
}

}  // namespace
}  // namespace pitlune
