/*
 * Hands each logger call on to the static HDebug facade at the matching level; debug lines go out
 * at information level with a tag.
 */
#include "sim/race/HDebugWrapper.h"

#include "sim/race/HDebug.h"

namespace pitlune {

void HDebugWrapper::Log(const std::string& message) { QZSimulation::HDebug::Log(message); }

void HDebugWrapper::LogWarning(const std::string& message) { QZSimulation::HDebug::LogWarning(message); }

void HDebugWrapper::LogError(const std::string& message) { QZSimulation::HDebug::LogError(message); }

std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> HDebugWrapper::Or(
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger) {
    if (logger) return logger;
    // Built on the first call that brings no logger and shared by the later ones; it holds no
    // state.
    static const auto debugLog = std::make_shared<HDebugWrapper>();
    return debugLog;
}

void HDebugWrapper::LogDebug(const std::string& message) { QZSimulation::HDebug::Log("[ServerDebug] " + message); }

}  // namespace pitlune
