#pragma once
// Installs what the UI widgets ask of the composition root (ui/widgets/WidgetServices.h): the
// server clock, the backend facade, the network state, the screen manager and the address
// opener, each read from the live `Game` when called (the defaults while none exists). The
// members whose managers are not in this build (first-run state, palette, seasons, content
// loading, badge looks, series and track, the showroom) stay empty, with the defaults each
// caller states. `Game` calls it when it wakes.
//
// It also installs the rich-text labels' script fonts (the current language and the localised
// font of each script language, loaded by the font names of the setup's localisation settings,
// one font per language kept for the game's lifetime) and the feature flags that show or hide
// scene objects (the live game's feature-flag manager, row 35; every flag off without one).

#include "foundation/localisation/LanguageCode.h"

#include <memory>

namespace kiln {
class FontAsset;
}

namespace pitlune {

void InstallGameWidgetServices();

// The localised font of a script language (JA, KO, ZH_CN, ZH_TW; none for any other): the
// first one loaded for a language is kept and given for both weights.
std::shared_ptr<kiln::FontAsset> GetGameLocalisedFont(LanguageCode language, bool isBold);

}  // namespace pitlune
