#pragma once
// Steps the content system once a frame (in Update) and hands its failures to the runtime
// utilities with the game's current log settings. Given the main-thread executor's poster
// (the platform core's), the system's workers hand their results back to the driver: its
// Update applies them first thing, before the Step, so a task waiting for one goes on in the
// frame after the work ended (the executor's end-of-frame batch would come after this frame's
// tasks had been looked at, a frame later). The executor still takes any the driver has not
// (an inactive driver, one already gone); results are applied once each, in posting order.

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/MainThreadExecutor.h"
#include "app/content/AddressablesRuntimeUtilities.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/content/ContentSystem.h"

namespace pitlune {

class ContentSystemDriver final : public kiln::Component {
public:
    // The system must outlive the component.
    void Attach(kiln::content::ContentSystem& system, MainThreadExecutor::Poster poster = {}) {
        m_system = &system;
        if (poster) {
            system.SetMainThreadPoster([results = m_results, poster](std::function<void()> action) {
                results->Post(std::move(action));
                poster.Append([results] { results->RunAll(); });
            });
        }
        system.SetExceptionHook([this](const kiln::content::ContentFailure& failure) {
            AddressablesRuntimeUtilities::Handle(failure, logSettings);
        });
    }
    void Update() override {
        m_results->RunAll();
        if (m_system != nullptr) m_system->Step();
    }
    void OnDestroy() override {
        if (m_system != nullptr) m_system->SetExceptionHook({});
    }

    AddressablesRuntimeLogSettings logSettings = AddressablesRuntimeLogSettings::Default();

private:
    // Results the workers posted; any thread posts, the main thread runs them.
    struct Results {
        std::mutex lock;
        std::vector<std::function<void()>> actions;
        void Post(std::function<void()> action) {
            std::lock_guard guard(lock);
            actions.push_back(std::move(action));
        }
        void RunAll() {
            std::vector<std::function<void()>> taken;
            {
                std::lock_guard guard(lock);
                taken.swap(actions);
            }
            // As the executor runs its batch: a result whose action throws is logged, the rest go on.
            MainThreadExecutor::RunBatch(taken, "A content result");
        }
    };
    kiln::content::ContentSystem* m_system = nullptr;
    std::shared_ptr<Results> m_results = std::make_shared<Results>();
};

}  // namespace pitlune
