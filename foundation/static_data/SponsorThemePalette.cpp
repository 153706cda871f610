/*
 * Looks sponsor themes up by name, searching one list that AllThemes builds and caches with the
 * default theme in front.
 */
#include "foundation/static_data/SponsorThemePalette.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {
constexpr std::string_view kLogSection = "SponsorThemePalette";
}  // namespace

const std::vector<SponsorThemePalette::Theme>& SponsorThemePalette::AllThemes() const {
    // The default is added even when it is null, so the list is not empty once built and this
    // branch does not run again.
    if (_allThemesCache.empty()) {
        _allThemesCache.reserve(_themes.size() + 1);
        _allThemesCache.push_back(_defaultTheme);
        _allThemesCache.insert(_allThemesCache.end(), _themes.begin(), _themes.end());
    }
    return _allThemesCache;
}

bool SponsorThemePalette::TryGetTheme(std::string_view name, Theme& theme) const {
    theme = _defaultTheme;
    // The default is searched first, so it wins a name it shares with another theme.
    for (const Theme& candidate : AllThemes()) {
        if (!candidate) {
            QZLogUtil::LogError(kLogSection, "Stumbled upon theme config that is null. Check themes array");
            continue;
        }
        if (candidate->Name == name || candidate->PortalName == name) {
            theme = candidate;
            return true;
        }
    }
    QZLogUtil::LogError(kLogSection, "Could not find sponsor theme with name '" + std::string(name) + "'");
    return false;
}

}  // namespace pitlune
