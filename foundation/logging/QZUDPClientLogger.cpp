/*
 * Forwards transport and simulation messages to the hub's static entry points, keeping the level.
 */
#include "foundation/logging/QZUDPClientLogger.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

void QZUDPClientLogger::Log(const std::string& message) { QZLogUtil::Log(m_sectionName, message); }

void QZUDPClientLogger::LogWarning(const std::string& message) { QZLogUtil::LogWarning(m_sectionName, message); }

void QZUDPClientLogger::LogError(const std::string& message) { QZLogUtil::LogError(m_sectionName, message); }

// The one-argument overload carries no section, so the tag becomes message text.
void QZUDPClientLogger::LogDebug(const std::string& message) { QZLogUtil::Log("[ServerDebug] " + message); }

}  // namespace pitlune
