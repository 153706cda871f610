#pragma once
// The vocabulary in which a race instance talks to the race server's host: its lifecycle as
// the host sees it, and the signals the race raises (HTTP requests, metric emissions) and
// receives back (HTTP responses, paired with their request by GUID). Plain data: the
// creator fills every field.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Guid.h"

namespace Quarn::Core::UDP {

enum class SimulationInstanceState : int32_t {
    ReadyToStart = 0,
    Starting = 1,
    Running = 2,
    ReadyToStop = 3,
    Stopping = 4,
    ReadyToQuit = 5,
    Abort = 6,
};

enum class SimulationInstanceSignalTypes : int32_t {
    HttpRequest = 1,
    HttpResponse = 2,
    StatsdMetric = 3,
};

enum class SimulationInstanceSignalStatsdMetricTypes : int32_t {
    Counter = 0,
    Gauge = 1,
    Timer = 2,
};

class SimulationInstanceSignal {
public:
    virtual ~SimulationInstanceSignal() = default;
    SimulationInstanceSignalTypes type{};
};

class SimulationInstanceSignalHttpRequest : public SimulationInstanceSignal {
public:
    base::Guid requestId;
    std::string url;
    std::string httpRequestType;  // the HTTP method
    std::map<std::string, std::string> headers;
    std::string httpRequestBody;
};

class SimulationInstanceSignalHttpResponse : public SimulationInstanceSignal {
public:
    base::Guid requestId;  // the request's
    std::string responseBody;
    int32_t statusCode = 0;
};

class SimulationInstanceSignalStatsdMetric : public SimulationInstanceSignal {
public:
    SimulationInstanceSignalStatsdMetricTypes MetricType{};
    std::string StatName;
    float Value = 0.0f;
    std::vector<std::string> Tags;
};

}  // namespace Quarn::Core::UDP
