#pragma once
// Keeps the assets the game loads by address and hands them out again without loading them
// twice; a caller releases an asset by address when done with it. Loads read bundles already on
// the device (the features download them first) and finish before returning. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "app/core/QZLogger.h"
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
        if (handle.Operation().Failed() || !std::dynamic_pointer_cast<T>(handle.Result())) {
            _logger.LogError("Failed to load asset at address: " + address);
            m_system.Release(handle);
            return {};
        }
        if (auto held = _cachedHandles.find(address); held != _cachedHandles.end()) m_system.Release(held->second);
        _cachedHandles[address] = handle;
        return handle;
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

    void UnloadAsset(const std::string& address);
    void Dispose();
    size_t Count() const { return _cachedHandles.size(); }

private:
    kiln::content::ContentSystem& m_system;
    std::map<std::string, kiln::ContentHandle> _cachedHandles;
    ILogger& _logger;
};

}  // namespace pitlune
