#include "debug/race/DebugHttpErrorCodes.h"

#include "app/GameEventCode.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/LoginMessages.h"

#include <any>
#include <vector>

namespace pitlune {

namespace {

// A line to the section's sink, or to the logging hub under the section's name.
void Write(const std::function<void(const std::string&)>& sink, bool error, const std::string& line) {
    if (sink) sink(line);
    else if (error) QZLogUtil::LogError(DebugHTTPErrorCodes::k_logSection, line);
    else QZLogUtil::Log(DebugHTTPErrorCodes::k_logSection, line);
}

}  // namespace

DebugHTTPErrorCodes::DebugHTTPErrorCodes(DebugGui& gui, DebugHttpErrorServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "HTTP Errors";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugHTTPErrorCodes::draw() {
    Section("", [this] {
        for (const int32_t code : k_statusCodes) {
            buttonCloseOnPress(std::to_string(code), [this, code] {
                if (code == 401) ForceRefreshToken(code);
                else FakeError(code);
            });
        }
        buttonCloseOnPress("Trigger Unsupported Region rest request", [this] { TriggerUnsupportedRegionRestRequest(); });
    });
}

// The payload the backend client routes for a failed request: status, message, endpoint.
void DebugHTTPErrorCodes::FakeError(int32_t statusCode) const {
    const EventParameter payload = std::vector<std::any>{statusCode, std::string("Test Error"), std::string("Test")};
    if (m_services.route) m_services.route(GameEventCode::Network_RequestFailed, payload);
    else EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed, payload);
}

// The code is not used: a refresh is asked for whatever the button.
void DebugHTTPErrorCodes::ForceRefreshToken(int32_t) const {
    if (m_services.forceRefreshLoginToken) m_services.forceRefreshLoginToken();
}

void DebugHTTPErrorCodes::TriggerUnsupportedRegionRestRequest() const {
    // The callbacks hold copies of the sinks: the answer may come after the section is gone.
    Request<ProfileResponse>::Builder(EndPoints::k_debugTriggerUnsupportedClubResponse)
        .WithSuccessCallback([log = m_services.log](const std::shared_ptr<ProfileResponse>&) {
            Write(log, false, "Triggered unsupported region rest request");
        })
        .WithFailureCallback([logError = m_services.logError](int32_t status, const std::string& description) {
            Write(logError, true, "Failed to trigger unsupported region rest request, error code: " + std::to_string(status) +
                                      ". Description: " + description + ".");
        })
        .Build()
        ->Execute();
}

}  // namespace pitlune
