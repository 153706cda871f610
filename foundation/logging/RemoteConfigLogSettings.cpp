/*
 * Parses the document through a private wrapper record that picks out its logging member.
 */
#include "foundation/logging/RemoteConfigLogSettings.h"

#include "base/JsonReader.h"

namespace pitlune {

namespace {

struct LogSettingsHolder {
    std::optional<RemoteConfigLogSettings> LogSettings;
    BASE_RECORD(LogSettingsHolder, LogSettings)
};

}  // namespace

RemoteConfigLogSettings RemoteConfigLogSettings::FromRemoteConfig(std::string_view configJson) {
    // For {"LogSettings": null} or {} the default applies: verbose logging off.
    return base::ReadJson<LogSettingsHolder>(configJson, "RemoteConfig").LogSettings.value_or(RemoteConfigLogSettings{});
}

}  // namespace pitlune
