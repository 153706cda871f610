#pragma once
// The logging part of remote configuration, delivered as the JSON object "LogSettings".
// An absent key reads as false or null; a missing object gives the all-empty record.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Record.h"

namespace pitlune {

struct RemoteConfigLogSettings {
    bool VerboseLoggingEnabled = false;
    std::optional<std::vector<std::string>> VerboseLoggingQuarnIDWhitelist;
    std::optional<std::vector<std::string>> BlacklistedLogSections;
    std::optional<std::vector<std::string>> BlacklistedLogMessages;
    std::optional<std::vector<std::string>> BlacklistedExceptionStackTraces;
    BASE_RECORD(RemoteConfigLogSettings, VerboseLoggingEnabled, VerboseLoggingQuarnIDWhitelist, BlacklistedLogSections,
                BlacklistedLogMessages, BlacklistedExceptionStackTraces)

    // Reads the "LogSettings" member of a remote-configuration document. Throws
    // base::FormatException for malformed text or values of the wrong kind.
    static RemoteConfigLogSettings FromRemoteConfig(std::string_view configJson);
};

}  // namespace pitlune
