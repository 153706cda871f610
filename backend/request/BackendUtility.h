#pragma once
// Small helpers of the backend client: the matchmaking host's address and resource paths.

#include <string>

namespace pitlune {

struct BackendUtility {
    // The first IPv4 address of the host (an IPv4-mapped IPv6 address counts as its IPv4 form),
    // in dotted text; empty when it has none. A failed look-up fails with
    // "Couldn't resolve <host>: <reason>".
    static std::string ResolveMatchmakingIp(const std::string& url);
};

struct FileNameHelper {
    // The text after the first "Resources/" (any letter case) without its last four characters:
    // "Assets/Game/resources/Screens/Home.txt" gives "Screens/Home". A path without "Resources/"
    // or too short for an extension gives the empty text.
    static std::string ExtractResourcesPathFromAssetsPath(const std::string& path);
};

}  // namespace pitlune
