// The program's race weekend palettes: the bundled file's reader and their installation.

#include "features/race_weekends/module/RaceWeekendPalettesRow.h"

#include "base/DurableFile.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "foundation/logging/QZLogUtil.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pitlune {

namespace {

// Turns a JSON text into two palettes, one of grand prix setups and one of sponsor themes, and
// hands them to the widgets that draw with them. Reading is strict: helpers walk the parsed tree
// with a place that records the path so far, and the first fault throws an error naming the file
// and that path. Small reader functions, each bound to one destination field, are looked up by
// member name. The installing function catches the throw, logs it and clears both palettes, so the
// widgets get both palettes from one good file or none.
constexpr const char* kPalettesSection = "RaceWeekendPalettes";

using PalettesJson = nlohmann::json;

// Where a fault is: the file's name and the member's path ("grandPrix.setups[1].TextColor").
struct PalettesPlace {
    // Held by reference, so the string must outlive the place and those derived from it; the path
    // is a copy that grows with each step.
    const std::string& file;
    std::string path;

    // At the top the path is empty and the member stands alone, so no leading dot appears:
    // "grandPrix", then "grandPrix.setups".
    PalettesPlace At(const std::string& member) const { return {file, path.empty() ? member : path + "." + member}; }
    PalettesPlace Index(size_t i) const { return {file, path + "[" + std::to_string(i) + "]"}; }
    // Being noreturn lets callers use the value straight after a failed check without an else
    // branch. An empty path is worded as "the file".
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(file + ": " + (path.empty() ? std::string("the file") : "\"" + path + "\"") + " " + what);
    }
};

// Returns the same reference it was given, so a check can be wrapped around a lookup in one
// expression.
const PalettesJson& PalettesObject(const PalettesJson& j, const PalettesPlace& place) {
    if (!j.is_object()) place.Fail("is not an object");
    return j;
}

// The result points into the parsed tree and is valid only while that tree lives. The fault names
// the absent member's path, not its parent's.
const PalettesJson& PalettesMember(const PalettesJson& object, const char* key, const PalettesPlace& place) {
    const auto found = object.find(key);
    if (found == object.end()) place.At(key).Fail("is missing");
    return *found;
}

// The object's members, each read by its reader; a member without one is a fault.
using PalettesReaders = std::map<std::string, std::function<void(const PalettesJson&, const PalettesPlace&)>>;

// Walks the members present in the JSON, not the readers, so an absent member raises no fault here
// and its field keeps the value it had. Callers that need a member check the field afterwards.
void PalettesRead(const PalettesJson& object, const PalettesPlace& place, const PalettesReaders& readers) {
    PalettesObject(object, place);
    for (auto member = object.begin(); member != object.end(); ++member) {
        const auto reader = readers.find(member.key());
        if (reader == readers.end()) place.At(member.key()).Fail("is not a member the program knows");
        reader->second(member.value(), place.At(member.key()));
    }
}

// The returned reader keeps a reference to the destination, so it must be used while that field
// exists. The callers here build their readers for a single PalettesRead call.
std::function<void(const PalettesJson&, const PalettesPlace&)> PalettesText(std::string& into) {
    return [&into](const PalettesJson& j, const PalettesPlace& place) {
        if (!j.is_string()) place.Fail("is not a text");
        into = j.get<std::string>();
    };
}

// Alpha starts at 1, so three channels give an opaque colour: [1, 0.5, 0] becomes 1, 0.5, 0, 1.
std::array<float, 4> PalettesChannels(const PalettesJson& j, const PalettesPlace& place) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) place.Fail("is not a colour (three or four channels)");
    std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) place.Index(i).Fail("is not a number");
        const double value = j[i].get<double>();
        // Written as a negated range test so that a value which compares false with everything is
        // refused too. Both 0 and 1 are accepted; 255-style channels are not.
        if (!(value >= 0.0 && value <= 1.0)) place.Index(i).Fail("is outside 0 to 1");
        channels[i] = static_cast<float>(value);
    }
    return channels;
}

// Two overloads share the channel checks and differ only in the colour type they fill; the
// destination field picks between them.
std::function<void(const PalettesJson&, const PalettesPlace&)> PalettesColour(kiln::Color& into) {
    return [&into](const PalettesJson& j, const PalettesPlace& place) {
        const std::array<float, 4> c = PalettesChannels(j, place);
        into = {c[0], c[1], c[2], c[3]};
    };
}

std::function<void(const PalettesJson&, const PalettesPlace&)> PalettesColour(ThemeColour& into) {
    return [&into](const PalettesJson& j, const PalettesPlace& place) {
        const std::array<float, 4> c = PalettesChannels(j, place);
        into = {c[0], c[1], c[2], c[3]};
    };
}

// A list of colours spread evenly from 0 to 1 (one colour: the whole gradient).
std::function<void(const PalettesJson&, const PalettesPlace&)> PalettesGradient(kiln::Gradient& into) {
    return [&into](const PalettesJson& j, const PalettesPlace& place) {
        if (!j.is_array() || j.empty()) place.Fail("is not a list of colours");
        std::vector<kiln::GradientColorKey> colours;
        std::vector<kiln::GradientAlphaKey> alphas;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::array<float, 4> c = PalettesChannels(j[i], place.Index(i));
            // Three colours land at 0, 0.5 and 1. A single colour takes time 0, which also avoids
            // dividing zero by zero.
            const float time = j.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(j.size() - 1);
            // Colour and opacity go into separate key lists at the same time, so the colour key's
            // own alpha is fixed at 1 and the fourth channel is carried by the alpha key.
            colours.push_back({{c[0], c[1], c[2], 1.0f}, time});
            alphas.push_back({c[3], time});
        }
        into = kiln::Gradient(std::move(colours), std::move(alphas));
    };
}

// Reads one setup; the default one is excused from the theme name checks, while the analytics type
// is required of both kinds.
GrandPrixSetup PalettesSetup(const PalettesJson& j, const PalettesPlace& place, bool isDefault) {
    GrandPrixSetup setup;
    PalettesRead(j, place,
                 {{"Name", PalettesText(setup.Name)},
                  {"GPThemeName", PalettesText(setup.GPThemeName)},
                  {"AnalyticsEventType", PalettesText(setup.AnalyticsEventType)},
                  {"BuffedTeamName", PalettesText(setup.BuffedTeamName)},
                  {"TextColor", PalettesColour(setup.GPTextColor)},
                  {"GPGradient", PalettesGradient(setup.GPGradient)},
                  {"GameModePanelAddress", PalettesText(setup.GameModePanelAddress)},
                  {"EventBannerAddress", PalettesText(setup.EventBannerAddress)},
                  {"TitlePrefabAddress", PalettesText(setup.TitlePrefabAddress)},
                  {"HeaderPrefabResourcesPath", PalettesText(setup.HeaderPrefabResourcesPath)},
                  {"MedalFlagConfig", [&setup](const PalettesJson& flags, const PalettesPlace& at) {
                       // The nested object goes through the same strict reader with its own path,
                       // so a fault inside it reads like
                       // "grandPrix.default.MedalFlagConfig.FlagSprite".
                       PalettesRead(flags, at,
                                    {{"FlagSprite", PalettesText(setup.MedalFlags.FlagSprite)},
                                     {"FlagSpriteUnowned", PalettesText(setup.MedalFlags.FlagSpriteUnowned)},
                                     {"FlagTexturePath", PalettesText(setup.MedalFlags.FlagTexturePath)}});
                   }}});
    if (setup.AnalyticsEventType.empty()) place.At("AnalyticsEventType").Fail("is empty");
    if (!isDefault) {
        // The events' theme names are kept upper-cased and compared exactly: a key in any other
        // case would never match an event.
        if (setup.GPThemeName.empty()) place.At("GPThemeName").Fail("is missing or empty");
        for (const char c : setup.GPThemeName) {
            // The cast is needed because islower is undefined for negative char values. Only
            // lower-case letters are refused; digits, spaces and underscores pass.
            if (std::islower(static_cast<unsigned char>(c)) != 0) place.At("GPThemeName").Fail("is not upper-cased");
        }
    }
    return setup;
}

// The theme is allocated first because the readers write straight into it; it is then returned as
// the shared pointer the palette keeps.
SponsorThemePalette::Theme PalettesSponsorTheme(const PalettesJson& j, const PalettesPlace& place) {
    auto theme = std::make_shared<SponsorThemeConfig>();
    PalettesRead(j, place,
                 {{"Name", PalettesText(theme->Name)},
                  {"PortalName", PalettesText(theme->PortalName)},
                  {"SponsorIcon", PalettesText(theme->SponsorIcon)},
                  {"SponsorNameLabelColour", PalettesColour(theme->SponsorNameLabelColour)},
                  {"BackgroundColour", PalettesColour(theme->BackgroundColour)},
                  {"BackgroundTriangleColour", PalettesColour(theme->BackgroundTriangleColour)},
                  {"TextHighlightColour", PalettesColour(theme->TextHighlightColour)},
                  {"TextColour", PalettesColour(theme->TextColour)}});
    if (theme->Name.empty()) place.At("Name").Fail("is missing or empty");
    return theme;
}

const PalettesJson& PalettesList(const PalettesJson& object, const char* key, const PalettesPlace& place) {
    const PalettesJson& list = PalettesMember(object, key, place);
    if (!list.is_array()) place.At(key).Fail("is not a list");
    return list;
}

// Only refuses unknown members. Absent ones are caught later by PalettesMember, when the value is
// fetched.
void PalettesOnly(const PalettesJson& object, const PalettesPlace& place, std::initializer_list<const char*> keys) {
    for (auto member = object.begin(); member != object.end(); ++member) {
        bool known = false;
        for (const char* k : keys) known = known || member.key() == k;
        if (!known) place.At(member.key()).Fail("is not a member the program knows");
    }
}

}  // namespace

// Builds both palettes or throws; it installs nothing itself. The name is used only in fault
// messages.
RaceWeekendPalettes ReadRaceWeekendPalettes(const std::string& text, const std::string& name) {
    // With exceptions turned off, bad syntax comes back as a discarded value, which the check
    // below turns into a fault in the same form as the others.
    const PalettesJson root = PalettesJson::parse(text, nullptr, false);
    const PalettesPlace top{name, ""};
    if (root.is_discarded()) top.Fail("is not JSON");
    PalettesObject(root, top);
    PalettesOnly(root, top, {"grandPrix", "sponsorThemes"});

    const PalettesPlace gpPlace = top.At("grandPrix");
    const PalettesJson& gp = PalettesObject(PalettesMember(root, "grandPrix", top), gpPlace);
    PalettesOnly(gp, gpPlace, {"default", "setups"});
    GrandPrixSetup defaultSetup = PalettesSetup(PalettesMember(gp, "default", gpPlace), gpPlace.At("default"), true);
    std::vector<GrandPrixSetup> setups;
    std::set<std::string> themeKeys;
    const PalettesJson& setupList = PalettesList(gp, "setups", gpPlace);
    for (size_t i = 0; i < setupList.size(); ++i) {
        const PalettesPlace at = gpPlace.At("setups").Index(i);
        GrandPrixSetup setup = PalettesSetup(setupList[i], at, false);
        // The set takes its own copy of the key before the setup is moved away. A repeat in the
        // second entry is reported at "grandPrix.setups[1].GPThemeName". The default setup's key
        // is not entered, so a listed setup may share it.
        if (!themeKeys.insert(setup.GPThemeName).second) at.At("GPThemeName").Fail("names a theme an earlier setup has");
        setups.push_back(std::move(setup));
    }

    const PalettesPlace sponsorPlace = top.At("sponsorThemes");
    const PalettesJson& sponsor = PalettesObject(PalettesMember(root, "sponsorThemes", top), sponsorPlace);
    PalettesOnly(sponsor, sponsorPlace, {"default", "themes"});
    SponsorThemePalette::Theme defaultTheme = PalettesSponsorTheme(PalettesMember(sponsor, "default", sponsorPlace), sponsorPlace.At("default"));
    std::vector<SponsorThemePalette::Theme> themes;
    // Seeded with the default's name, so a listed theme may repeat neither the default nor an
    // earlier theme.
    std::set<std::string> themeNames{defaultTheme->Name};
    const PalettesJson& themeList = PalettesList(sponsor, "themes", sponsorPlace);
    for (size_t i = 0; i < themeList.size(); ++i) {
        const PalettesPlace at = sponsorPlace.At("themes").Index(i);
        SponsorThemePalette::Theme theme = PalettesSponsorTheme(themeList[i], at);
        if (!themeNames.insert(theme->Name).second) at.At("Name").Fail("names a theme given before");
        themes.push_back(std::move(theme));
    }

    GrandPrixPalette::Services services;
    // The program ships no art: no asset address loads, and no header resource exists.
    services.logWarning = [](const std::string& line) { QZLogUtil::LogWarning(kPalettesSection, line); };
    services.logError = [](const std::string& line) { QZLogUtil::LogError(kPalettesSection, line); };
    RaceWeekendPalettes palettes;
    palettes.grandPrix = std::make_shared<const GrandPrixPalette>(std::move(defaultSetup), std::move(setups), std::move(services));
    palettes.sponsorThemes = std::make_shared<const SponsorThemePalette>(std::move(defaultTheme), std::move(themes));
    return palettes;
}

// Returns whether the palettes were installed. A failure does not escape as a standard exception,
// so the caller can carry on without themes.
bool UseRaceWeekendPalettes(const std::string& path) {
    RaceWeekendPalettes palettes;
    try {
        const std::optional<std::string> text = base::ReadWholeFile(path);
        if (!text) throw std::runtime_error(path + ": cannot be read");
        palettes = ReadRaceWeekendPalettes(*text, path);
    } catch (const std::exception& e) {
        QZLogUtil::LogError(kPalettesSection, std::string("No race weekend themes: ") + e.what());
        // Both are cleared even if only one section was faulty, which also drops palettes
        // installed by an earlier call.
        SetRaceWeekendWidgetsPalette(nullptr);
        SetLoadoutChallengeThemePalette(nullptr);
        return false;
    }
    // Reached only after the whole file has been read, so a fault late in the sponsor themes
    // cannot leave new grand prix colours installed alone.
    SetRaceWeekendWidgetsPalette(palettes.grandPrix);
    SetLoadoutChallengeThemePalette(palettes.sponsorThemes);
    return true;
}

}  // namespace pitlune
