#pragma once
// Steps the content system once a frame (in Update) and hands its failures to the runtime
// utilities with the game's current log settings.

#include "app/content/AddressablesRuntimeUtilities.h"
#include "engine/Component.h"
#include "engine/content/ContentSystem.h"

namespace pitlune {

class ContentSystemDriver final : public kiln::Component {
public:
    // The system must outlive the component.
    void Attach(kiln::content::ContentSystem& system) {
        m_system = &system;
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
