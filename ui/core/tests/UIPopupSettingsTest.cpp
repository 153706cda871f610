#include "ui/core/UIPopupSettings.h"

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

}  // namespace
}  // namespace pitlune
