#pragma once
// The push-token row of the notifications page: "FCM Token: " with "None" or "(held)" (the token
// is never shown), "Try Get Token" (stepped per frame; "Requesting…" in its place while it runs)
// and "Copy To Clipboard", enabled only while a token is held.

#include "debug/meta/PushTokenRequest.h"
#include "debug/meta/panel/DebugGui.h"

#include <functional>
#include <optional>
#include <string>

namespace pitlune {

class DebugPushTokenRow {
public:
    DebugPushTokenRow(IPushMessaging& messaging, PushTokenRequest::Services services,
                      std::function<void(const std::string&)> copyToClipboard, std::function<double()> time);

    // Steps the request, then draws the row.
    void Draw(DebugGui& gui);
    const std::optional<std::string>& Token() const { return m_token; }

private:
    PushTokenRequest m_request;
    std::function<void(const std::string&)> m_copy;
    std::function<double()> m_time;
    std::optional<std::string> m_token;
};

}  // namespace pitlune
