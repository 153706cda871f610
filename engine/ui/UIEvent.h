#pragma once
// Event lists of UI controls (a button's click, a trigger's entries): persistent listeners,
// named and set up with the object (copied when it is instantiated, untouched by
// RemoveAllListeners, each can be switched off), then runtime listeners added by code.
// Invoke calls the persistent ones in order, then the runtime ones in order, each on a copy
// of the list taken at the call; a listener that throws is written to the engine log and the
// rest still run.

#include "engine/Engine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kiln {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Gives an id for RemoveListener.
    uint32_t AddListener(Listener listener) {
        m_runtime.push_back({++m_lastId, std::move(listener)});
        return m_lastId;
    }
    void RemoveListener(uint32_t id) {
        std::erase_if(m_runtime, [id](const Runtime& entry) { return entry.id == id; });
    }
    // Runtime listeners only.
    void RemoveAllListeners() { m_runtime.clear(); }
    std::size_t GetListenerCount() const { return m_runtime.size(); }

    // `target`: the object the designer wired the listener to (its method is `name`), or none.
    void AddPersistentListener(std::string name, Listener listener, const Object* target = nullptr) {
        m_persistent.push_back({std::move(name), std::move(listener), true, target});
    }
    int GetPersistentEventCount() const { return static_cast<int>(m_persistent.size()); }
    const std::string& GetPersistentMethodName(int index) const { return m_persistent.at(static_cast<std::size_t>(index)).name; }
    const Object* GetPersistentTarget(int index) const { return m_persistent.at(static_cast<std::size_t>(index)).target; }
    void SetPersistentListenerState(int index, bool enabled) { m_persistent.at(static_cast<std::size_t>(index)).enabled = enabled; }

    void Invoke(Args... args) const {
        if (m_persistent.empty() && m_runtime.empty()) return;
        const std::vector<Persistent> persistent = m_persistent;
        const std::vector<Runtime> runtime = m_runtime;
        for (const Persistent& entry : persistent) {
            if (entry.enabled && entry.listener) Call(entry.listener, entry.name, args...);
        }
        for (const Runtime& entry : runtime) {
            if (entry.listener) Call(entry.listener, "listener", args...);
        }
    }

private:
    struct Persistent {
        std::string name;
        Listener listener;
        bool enabled = true;
        const Object* target = nullptr;
    };
    struct Runtime {
        uint32_t id = 0;
        Listener listener;
    };

    static void Call(const Listener& listener, const std::string& name, Args&... args) {
        try {
            listener(args...);
        } catch (const std::exception& error) {
            if (Engine* engine = Engine::TryCurrent()) engine->GetLog().WriteException(error, name);
        } catch (...) {
            if (Engine* engine = Engine::TryCurrent()) engine->GetLog().Write(LogType::Exception, "A UI event listener failed: " + name);
        }
    }

    std::vector<Persistent> m_persistent;
    std::vector<Runtime> m_runtime;
    uint32_t m_lastId = 0;
};

}  // namespace kiln
