/*
 * Loads the name settings from a file and makes them current, replacing the earlier ones even when
 * the read fails.
 */
#include "features/collection/module/DriverNames.h"

#include "base/DurableFile.h"
#include "features/collection/cards/Card.h"
#include "foundation/logging/QZLogUtil.h"

#include <optional>

namespace pitlune {

bool UseDriverNames(const std::string& path) {
    const std::optional<std::string> text = base::ReadWholeFile(path);
    if (!text) {
        QZLogUtil::LogError("DriverNameSettings", path + ": cannot be read; driver tags come from their names");
        DriverNameSettings::SetCurrent({});
        return false;
    }
    DriverNameSettings settings = DriverNameSettings::Parse(*text);
    // Text that yields neither a tag nor a family-name entry counts as not read.
    const bool read = !settings.tagsByGuid.empty() || !settings.familyNameFirst.empty();
    DriverNameSettings::SetCurrent(std::move(settings));
    return read;
}

}  // namespace pitlune
