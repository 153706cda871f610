#pragma once
// The logger the phone hands to the UDP transport and to race simulations run on the phone:
// it writes into the logging hub under one section. Safe from any thread (the UDP receive
// thread logs its errors through it).

#include <string>

#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/ISimulationInstance.h"

namespace pitlune {

class QZUDPClientLogger : public Quarn::Core::UDP::IQuarnUDPLogger, public Quarn::Core::UDP::IQuarnUDPDebugLogger {
public:
    static constexpr const char* k_defaultSectionName = "QZUDPClientLogger";

    QZUDPClientLogger() : m_sectionName(k_defaultSectionName) {}
    explicit QZUDPClientLogger(std::string sectionName) : m_sectionName(std::move(sectionName)) {}

    void Log(const std::string& message) override;
    void LogWarning(const std::string& message) override;
    void LogError(const std::string& message) override;
    // A line from the race server's debug stream: plain level, no section.
    void LogDebug(const std::string& message);

    const std::string& SectionName() const { return m_sectionName; }

private:
    const std::string m_sectionName;
};

}  // namespace pitlune
