#pragma once
// The logger the game hands to its managers: every call goes to the logging utility under the
// section fixed at construction.

#include <exception>
#include <string>

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Log(const std::string& message) = 0;
    virtual void LogWarning(const std::string& message) = 0;
    virtual void LogError(const std::string& message) = 0;
    virtual void LogException(const std::exception& exception) = 0;
};

class QZLogger final : public ILogger {
public:
    explicit QZLogger(std::string sectionName) : m_sectionName(std::move(sectionName)) {}
    void Log(const std::string& message) override { QZLogUtil::Log(m_sectionName, message); }
    void LogWarning(const std::string& message) override { QZLogUtil::LogWarning(m_sectionName, message); }
    void LogError(const std::string& message) override { QZLogUtil::LogError(m_sectionName, message); }
    void LogException(const std::exception& exception) override { QZLogUtil::LogException(m_sectionName, exception); }

private:
    std::string m_sectionName;
};

}  // namespace pitlune
