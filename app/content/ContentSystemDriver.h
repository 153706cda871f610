#pragma once
// Steps the content system once a frame (in Update) and hands its failures to the runtime
// utilities with the game's current log settings. Given the main-thread executor's poster
// (the platform core's), the system's workers hand their results back through it.

#include "app/MainThreadExecutor.h"
#include "app/content/AddressablesRuntimeUtilities.h"
#include "engine/Component.h"
#include "engine/content/ContentSystem.h"

namespace pitlune {

class ContentSystemDriver final : public kiln::Component {
public:
    // The system must outlive the component.
    void Attach(kiln::content::ContentSystem& system, MainThreadExecutor::Poster poster = {}) {
        m_system = &system;
        if (poster) {
            system.SetMainThreadPoster([poster](std::function<void()> action) { poster.Append(std::move(action)); });
        }
        system.SetExceptionHook([this](const kiln::content::ContentFailure& failure) {
            AddressablesRuntimeUtilities::Handle(failure, logSettings);
        });
    }
    void Update() override {
        if (m_system != nullptr) m_system->Step();
    }
    void OnDestroy() override {
        if (m_system != nullptr) m_system->SetExceptionHook({});
    }

    AddressablesRuntimeLogSettings logSettings = AddressablesRuntimeLogSettings::Default();

private:
    kiln::content::ContentSystem* m_system = nullptr;
};

}  // namespace pitlune
