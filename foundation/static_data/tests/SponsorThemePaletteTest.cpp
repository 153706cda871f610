#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "foundation/logging/LogHandler_Kiln.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/static_data/SponsorThemePalette.h"

namespace pitlune {
namespace {

std::shared_ptr<const SponsorThemeConfig> Theme(std::string name, std::string portal = {}) {
    auto theme = std::make_shared<SponsorThemeConfig>();
    theme->Name = std::move(name);
    theme->PortalName = std::move(portal);
    return theme;
}

TEST(SponsorThemePalette, LooksThemesUpByNameOrPortalName) {
    QZLogUtil::Destroy();
    kiln::HeadlessHost host;
    std::vector<std::string> errors;
    base::ScopedEventHandle capture(host.GetEngine().GetLog().MessageReceived.Subscribe(
        [&errors](const std::string& c, const std::string&, kiln::LogType t) {
            if (t == kiln::LogType::Error) errors.push_back(c);
        }));
    const auto fallback = Theme("Default");
    const auto volt = Theme("Volt", "volt_portal");
    const auto twin = Theme("Volt");
    const SponsorThemePalette palette(fallback, {nullptr, volt, twin, Theme("Default")});
    EXPECT_EQ(palette.AllThemes().size(), 5u);
    EXPECT_EQ(palette.AllThemes().front(), fallback);
    EXPECT_EQ(SponsorThemeConfig{}.TextColour, ThemeColour::White());

    struct Case {
        const char* name;
        std::shared_ptr<const SponsorThemeConfig> theme;
        bool found;
    };
    const std::string nullError = LogHandler_Kiln::FormatColour(
        "SponsorThemePalette", "Stumbled upon theme config that is null. Check themes array");
    for (const Case& c : std::vector<Case>{{"Default", fallback, true},  // the default theme comes first
                                           {"Volt", volt, true},
                                           {"volt_portal", volt, true},
                                           {"volt", fallback, false},
                                           {"Unknown", fallback, false}}) {
        errors.clear();
        std::shared_ptr<const SponsorThemeConfig> theme = nullptr;
        EXPECT_EQ(palette.TryGetTheme(c.name, theme), c.found) << c.name;
        EXPECT_EQ(theme, c.theme) << c.name;
        std::vector<std::string> expected;
        if (std::string(c.name) != "Default") expected.push_back(nullError);
        if (!c.found) {
            expected.push_back(LogHandler_Kiln::FormatColour(
                "SponsorThemePalette", "Could not find sponsor theme with name '" + std::string(c.name) + "'"));
        }
        EXPECT_EQ(errors, expected) << c.name;
    }
    QZLogUtil::Destroy();
}

}  // namespace
}  // namespace pitlune
