#pragma once
// "HTTP Errors" provokes the game's central error handling: each status code's button routes the
// request-failed event with [code, "Test Error", "Test"] as the backend client routes a real
// failure that is not quiet (no request is sent), "401" asks the backend for a token refresh,
// and the last button sends the server's region-lockout test request, whose failure reaches
// the error handling like any request's.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "foundation/EventRouter.h"

#include <array>
#include <functional>
#include <string>

namespace pitlune {

struct DebugHttpErrorServices {
    // The process-wide router when empty.
    std::function<void(EventValue, const EventParameter&)> route;
    std::function<void()> forceRefreshLoginToken;  // QuarnBackend.ForceRefreshLoginToken
    // Log lines under the section's name; the logging hub when empty.
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> logError;
};

class DebugHTTPErrorCodes : public DebugSectionBehaviour {
public:
    static constexpr const char* k_logSection = "DebugHTTPErrorCodes";
    // The codes in drawing order.
    static constexpr std::array<int32_t, 13> k_statusCodes{400, 401, 404, 500, 403, 406, 442, 499, 503, 504, 0, 451, 423};

    DebugHTTPErrorCodes(DebugGui& gui, DebugHttpErrorServices services);

    void FakeError(int32_t statusCode) const;
    void ForceRefreshToken(int32_t statusCode) const;
    void TriggerUnsupportedRegionRestRequest() const;

protected:
    void draw() override;

private:
    DebugHttpErrorServices m_services;
};

}  // namespace pitlune
