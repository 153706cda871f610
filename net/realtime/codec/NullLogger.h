#pragma once
// A log sink that drops every line: for races nobody watches (balancing batches, the
// determinism program, benchmarks, fuzz targets) and tests that do not read the log.

#include "net/realtime/codec/IQuarnUDPLogger.h"

#include <string>

namespace Quarn::Core::UDP {

class NullLogger final : public IQuarnUDPLogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
};

}  // namespace Quarn::Core::UDP
