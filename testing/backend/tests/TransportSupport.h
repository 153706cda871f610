#pragma once
// Drives the transport on the test's thread until an exchange ends, with a real-time limit.

#include "platform/http/HttpTransport.h"

#include <chrono>
#include <memory>
#include <thread>

namespace pitlune::testing {

inline bool StepUntilDone(platform::HttpTransport& transport, const std::shared_ptr<platform::HttpExchange>& exchange,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!exchange->IsDone() && std::chrono::steady_clock::now() < until) {
        transport.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return exchange->IsDone();
}

}  // namespace pitlune::testing
