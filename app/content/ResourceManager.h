#pragma once
// Loads one asset from the app's own resource folders without blocking the frame and hands it
// to a callback (null when nothing of that type is at the path); the audio resources load their
// clips this way. QuarnBundleInfo holds the app's build constants.

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Task.h"

namespace pitlune {

struct QuarnBundleInfo {
    static constexpr const char* productName = "Pitlune";
    static constexpr const char* identifier = "com.pitlune.game";
    static constexpr const char* version = "12.00";
};

class ResourceManager {
public:
    template <typename T>
    static kiln::Task LoadResourceAsync(std::string path, std::function<void(std::shared_ptr<T>)> onComplete = {}) {
        if (path.empty()) {
            co_await kiln::WaitForNextFrame();
            co_return;
        }
        std::shared_ptr<kiln::ResourceRequest> request = kiln::Engine::Current().GetResources().LoadAsync<kiln::Asset>(path);
        while (!request->IsDone()) co_await kiln::WaitForNextFrame();
        if (onComplete) onComplete(std::dynamic_pointer_cast<T>(request->GetAsset()));
        request.reset();
        co_await kiln::WaitForNextFrame();
    }
};

}  // namespace pitlune
