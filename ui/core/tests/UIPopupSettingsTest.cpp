#include "ui/core/UIPopupSettings.h"

#include "engine/ui/RichText.h"
#include "foundation/localisation/LocalisationServices.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(UIPopupSettingsTest, FormatContentMakesAPlainCopy) {
    std::string sheet = "You need {0} coins";
    LocalisationServices services;
    services.sheetHasKey = [](std::string_view) { return true; };
    services.sheetText = [&](std::string_view) { return sheet; };
    LocalisationServices::Install(services);
    UIPopupSettings settings;
    settings.Content = LocalisedString(LocalisationKeys::GENERAL_OK);
    settings.Title = LocalisedString(std::string("Spend {0}?"));
    const UIPopupSettings formatted = settings.FormatContent({"50"});
    EXPECT_EQ(formatted.Content.Value(), "You need 50 coins");
    EXPECT_EQ(settings.Content.Value(), "You need {0} coins");  // the asset is unchanged
    // The copy no longer follows the sheet.
    sheet = "changed";
    EXPECT_EQ(formatted.Content.Value(), "You need 50 coins");
    EXPECT_EQ(settings.FormatTitle({"3"}).Title.Value(), "Spend 3?");
    EXPECT_TRUE(settings.ShowYesButton && !settings.ShowNoButton && settings.DoesBackButtonBehaveAsNo);
    LocalisationServices::Install({});
}

// Arguments are player-made (names in error texts): each that could open a tag is escaped on
// its own, plain ones stay as they are, the designer text around them keeps its tags. How the
// escaped text renders is checked with the popup.
TEST(UIPopupSettingsTest, FormatEscapesEveryArgumentAndKeepsTheDesignerTags) {
    UIPopupSettings settings;
    settings.Title = LocalisedString(std::string("<b>{0}</b> and {1}"));
    settings.Content = LocalisedString(std::string("<color=red>{0}</color> left {1}"));
    const std::vector<std::string> args{"<size=500>Big", "<link=\"x\">tap</link>"};
    const std::string expected0 = kiln::EscapeRichText(args[0]);
    const std::string expected1 = kiln::EscapeRichText(args[1]);
    EXPECT_EQ(settings.FormatTitle(args).Title.Value(), "<b>" + expected0 + "</b> and " + expected1);
    EXPECT_EQ(settings.FormatContent(args).Content.Value(), "<color=red>" + expected0 + "</color> left " + expected1);
    EXPECT_EQ(settings.FormatContent({"Ann > Bob", "3"}).Content.Value(), "<color=red>Ann > Bob</color> left 3");
}

}  // namespace
}  // namespace pitlune
