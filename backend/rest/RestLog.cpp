// The client's log lines, all through the logging hub under the client's section, each masked
// before it leaves: no credential reaches a handler or a listener of the log events.

#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "backend/rest/RestText.h"

#include "foundation/logging/PlainRecords.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

std::string QuarnBackend_RESTAPI::Mask(std::string_view text) const {
    return rest::MaskSecrets(text, m_settings.maskText);
}

bool QuarnBackend_RESTAPI::DebugLinesRead() const {
    if (LogTakesPlainRecords(kSection)) return true;
    if (m_owner == nullptr) return m_events.LogWritten.HasHandlers();
    return m_owner->ServerLogWritten.HasHandlers() || m_events.LogWritten.HandlerCount() > 1;
}

// A debug line: information level, and LogWritten.
void QuarnBackend_RESTAPI::LogDebug(const std::string& line) {
    const std::string masked = Mask(line);
    QZLogUtil::Log(kSection, masked);
    m_events.LogWritten.Invoke(masked);
}

void QuarnBackend_RESTAPI::LogInfo(const std::string& line) { QZLogUtil::Log(kSection, Mask(line)); }

void QuarnBackend_RESTAPI::LogWarning(const std::string& line) {
    const std::string masked = Mask(line);
    QZLogUtil::LogWarning(kSection, masked);
    m_events.LogWarningWritten.Invoke(masked);
}

// An error-level debug line: written at information level, raising LogErrorWritten.
void QuarnBackend_RESTAPI::LogErrorDebug(const std::string& line) {
    const std::string masked = Mask(line);
    QZLogUtil::Log(kSection, masked);
    m_events.LogErrorWritten.Invoke(masked);
}

void QuarnBackend_RESTAPI::LogHubError(const std::string& section, const std::string& line) {
    QZLogUtil::LogError(section, Mask(line));
}

}  // namespace pitlune
