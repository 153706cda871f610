#pragma once
// Keeps the assets the game loads by address and hands them out again without loading them
// twice; a caller releases an asset by address when done with it. Loads read bundles already on
// the device (the features download them first) and finish before returning; a preload does not
// wait, and reads a bundle still being downloaded once it is on the device (the race weekend's
// theme, whose download the boot stops waiting for at its limit). Main thread only.

#include <map>
#include <memory>
#include <string>

#include "app/core/QZLogger.h"
#include "base/Event.h"
#include "engine/content/ContentSystem.h"

namespace pitlune {

class AddressablesManager {
public:
    AddressablesManager(kiln::content::ContentSystem& system, ILogger& logger) : m_system(system), _logger(logger) {}
    ~AddressablesManager() { Dispose(); }
    AddressablesManager(const AddressablesManager&) = delete;
    AddressablesManager& operator=(const AddressablesManager&) = delete;

    template <typename T>
    std::shared_ptr<T> GetOrLoadAddressableAsset(const std::string& address) {
        kiln::ContentHandle handle;
        if (TryGetHandleForAddress<T>(address, handle)) return std::dynamic_pointer_cast<T>(handle.Result());
        handle = LoadAsset<T>(address);
        return handle.IsValid() ? std::dynamic_pointer_cast<T>(handle.Result()) : nullptr;
    }

    // The cached or newly loaded handle; an invalid one when the load failed. Loading an
    // address held under another type replaces its entry and releases the one it held.
    template <typename T>
    kiln::ContentHandle LoadAsset(const std::string& address) {
        kiln::ContentHandle handle;
        if (TryGetHandleForAddress<T>(address, handle)) {
            _logger.Log("Asset at address " + address + " was already loaded.");
            return handle;
        }
        handle = m_system.LoadAssetNow({address});
        return Keep(address, handle, std::dynamic_pointer_cast<T>(handle.Result()) != nullptr);
    }

    // Starts the asset's load without waiting for it; once it has loaded it is kept as LoadAsset
    // keeps it (a failure logs as LoadAsset's does, and nothing is kept). A bundle still being
    // downloaded is read once it is on the device. Nothing new is started for an address held
    // under this type or loading already.
    template <typename T>
    void PreloadAsset(const std::string& address) {
        kiln::ContentHandle held;
        if (TryGetHandleForAddress<T>(address, held)) {
            _logger.Log("Asset at address " + address + " was already loaded.");
            return;
        }
        if (_loading.contains(address)) return;
        const kiln::ContentHandle handle = m_system.LoadAssetAsync({address});
        Loading& loading = _loading[address];
        loading.handle = handle;
        loading.done = handle.Operation().Completed.Subscribe([this, address, load = &handle.Operation()](kiln::AsyncOperation&) {
            const auto found = _loading.find(address);
            if (found == _loading.end() || &found->second.handle.Operation() != load) return;
            const kiln::ContentHandle loaded = found->second.handle;
            _loading.erase(found);  // ends this subscription (the running call finishes)
            Keep(address, loaded, std::dynamic_pointer_cast<T>(loaded.Result()) != nullptr);
        });
    }

    template <typename T>
    bool TryGetHandleForAddress(const std::string& address, kiln::ContentHandle& handle) const {
        handle = {};
        const auto found = _cachedHandles.find(address);
        if (found == _cachedHandles.end() || !found->second.IsValid() || !std::dynamic_pointer_cast<T>(found->second.Result())) {
            return false;
        }
        handle = found->second;
        return true;
    }

    // Also drops a preload of the address still on its way (nothing is kept when it ends).
    void UnloadAsset(const std::string& address);
    void Dispose();
    size_t Count() const { return _cachedHandles.size(); }
    size_t LoadingCount() const { return _loading.size(); }

private:
    struct Loading {
        kiln::ContentHandle handle;
        base::ScopedEventHandle done;
    };
    // Keeps a finished load that gave an asset of the asked type (replacing and releasing the
    // entry held for the address); otherwise logs the failure and releases it.
    kiln::ContentHandle Keep(const std::string& address, const kiln::ContentHandle& handle, bool typed);

    kiln::content::ContentSystem& m_system;
    std::map<std::string, kiln::ContentHandle> _cachedHandles;
    std::map<std::string, Loading> _loading;  // preloads on their way
    ILogger& _logger;
};

}  // namespace pitlune
