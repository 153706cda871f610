#pragma once
// What the REST client needs from its surroundings, each with a default a test can replace:
// the host prefixes, the mask text, the transport, the preference stores, the device facts and
// the game's analytics counters.

#include "backend/rest/BackendTypes.h"
#include "backend/rest/KeyValueStore.h"
#include "foundation/logging/QZSystemUtil.h"
#include "platform/http/HttpTransport.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace pitlune {

// Records every text reply the client receives (the development recorder).
class IResponseRecorder {
public:
    virtual ~IResponseRecorder() = default;
    virtual void RecordResponse(const std::string& url, const std::string& method, int32_t statusCode,
                                const std::string& body) = 0;
};

struct RestClientSettings {
    // The URL prefix of each host type, ending in "/", indexed by the host type's value.
    std::array<std::string, 6> hostPrefixes = {
        "https://dev.backend.pitlune.invalid/",  "https://test.backend.pitlune.invalid/",
        "https://backend.pitlune.invalid/",      "https://127.0.0.1:8443/",
        "https://dev2026.backend.pitlune.invalid/", "https://test2.backend.pitlune.invalid/"};
    // Written in place of every secret in log lines and recorded replies.
    std::string maskText = "********";
    // Seconds of unscaled frame time a reply may take.
    float timeoutSeconds = 31.0f;
    // The longest reply body a request may bring, after gzip decoding: a longer one fails the
    // request with its reason before it is decoded. The heaviest player's sync is about 1 MiB.
    std::size_t maxReplyBytes = std::size_t{8} << 20;

    std::shared_ptr<platform::HttpTransport> transport;
    // Opens a preference store by name ("backend", "user"); by default the game's preference
    // files under Prefs' default settings (PrefsStoreOpener, PrefsKeyValueStore.h).
    std::function<std::shared_ptr<IKeyValueStore>(const std::string& name)> openStore;

    std::function<ConnectionType()> internetConnectionType = [] { return ConnectionType::Wifi; };
    std::string applicationId = "com.pitlune.game";
    std::string bundleVersion = "1.0";
    std::string deviceId = "device";
    std::string vendorId;
    std::string advertisingId;
    float osVersion = 13.0f;
    std::function<std::string()> languageCode = [] { return std::string("en"); };
    std::function<std::string()> analyticsSessionId = [] { return std::string(); };
    std::function<int32_t()> standardOffsetMinutes;  // default: the local time zone's
    // The analytics collector's game-time counters and hooks (seconds).
    std::function<float()> totalGameTime = [] { return 0.0f; };
    std::function<float()> totalGameTimeSentToServer = [] { return 0.0f; };
    std::function<void(int32_t)> updateGameTimeSentToServer;
    std::function<void()> markFreshlyRegisteredUser;
    std::function<void(const std::string& url, const std::string& body, int32_t status, const std::string& message)>
        logServerError;
    // The content cache's hash for associate requests; none before the game exists.
    std::function<std::optional<std::string>()> globalHash;
};

}  // namespace pitlune
