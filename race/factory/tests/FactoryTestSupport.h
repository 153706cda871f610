#pragma once
// The sample design folder for the race factory's tests, read once for the test binary, and a
// logger that keeps the races' log out of the test output.

#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/race/JsonDataProvider.h"

#include <memory>
#include <string>

namespace QZSimulation::testing {

inline std::string SampleFolder() { return std::string(PITLUNE_SOURCE_DIR) + "/data/design/"; }

inline const pitlune::JsonDataProvider& SampleData() {
    static const pitlune::JsonDataProvider provider(SampleFolder());
    return provider;
}

class QuietLogger final : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
};

}  // namespace QZSimulation::testing
