#pragma once
// A headless engine on the virtual clock with the engine log captured, for the UI core tests.

#include "base/Event.h"
#include "engine/HeadlessHost.h"

#include <string>
#include <utility>
#include <vector>

namespace pitlune::testing {

class UIWorld {
public:
    UIWorld() : m_host(kiln::EngineConfig{}, kiln::ClockMode::Virtual) {}

    kiln::HeadlessHost& Host() { return m_host; }
    kiln::Engine& Engine() { return m_host.GetEngine(); }

    std::vector<std::string> Messages(kiln::LogType type) const {
        std::vector<std::string> out;
        for (const auto& [text, kind] : m_log) {
            if (kind == type) out.push_back(text);
        }
        return out;
    }
    void ClearLog() { m_log.clear(); }

private:
    kiln::HeadlessHost m_host;
    std::vector<std::pair<std::string, kiln::LogType>> m_log;
    base::ScopedEventHandle m_handle{m_host.GetEngine().GetLog().MessageReceived.Subscribe(
        [this](const std::string& c, const std::string&, kiln::LogType t) { m_log.emplace_back(c, t); })};
};

}  // namespace pitlune::testing
