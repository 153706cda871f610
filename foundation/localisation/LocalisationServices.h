#pragma once
// What the localisation helpers ask of the composition root, which installs it at start: its
// localise operation (the dynamic store first, then the sheets), the default sheet's key check
// and text, and the save's temperature preference. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "foundation/localisation/LocalisationKeys.h"

namespace pitlune {

struct LocalisationServices {
    std::function<std::string(LocalisationKeys)> localise = {};
    std::function<bool(std::string_view)> sheetHasKey = {};
    std::function<std::string(std::string_view)> sheetText = {};
    std::function<bool()> prefersCelsius = {};
    // The localise operation for a key given as text (keys built at run time, as
    // "DIVISION_3_NAME").
    std::function<std::string(std::string_view)> localiseText = {};
    // The sheet store's asset of a name for the current language (null when it has none).
    std::function<std::shared_ptr<kiln::Asset>(std::string_view)> localisedAsset = {};

    static void Install(LocalisationServices services);
    static const LocalisationServices& Current();
};

}  // namespace pitlune
