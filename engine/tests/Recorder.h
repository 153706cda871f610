#pragma once
// A component that writes each hook it receives into a shared trace, for lifecycle tests.

#include "engine/Engine.h"

#include <string>
#include <vector>

namespace kiln::test {

using Trace = std::vector<std::string>;

class Recorder : public Component {
public:
    explicit Recorder(Trace* trace) : m_trace(trace) {}

    void Record(const std::string& what) { m_trace->push_back(GetName() + "." + what); }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Record(focused ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Record("Quit"); }

private:
    Trace* m_trace;
};

// Keeps only the entries that begin with the prefix, for looking at one object's hooks.
inline Trace Only(const Trace& trace, const std::string& prefix) {
    Trace kept;
    for (const std::string& entry : trace) {
        if (entry.rfind(prefix, 0) == 0) kept.push_back(entry);
    }
    return kept;
}

}  // namespace kiln::test
