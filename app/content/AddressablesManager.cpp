/*
 * Holds one handle per address: finished loads go through Keep into the cache, while preloads wait
 * in a second map until they end. UnloadAsset and Dispose release from both.
 */
#include "app/content/AddressablesManager.h"

namespace pitlune {

kiln::ContentHandle AddressablesManager::Keep(const std::string& address, const kiln::ContentHandle& handle, bool typed) {
    // A load that succeeded but gave another type is treated as a failure, and any entry already
    // held for the address stays.
    if (handle.Operation().Failed() || !typed) {
        _logger.LogError("Failed to load asset at address: " + address);
        m_system.Release(handle);
        return {};
    }
    if (auto held = _cachedHandles.find(address); held != _cachedHandles.end()) m_system.Release(held->second);
    _cachedHandles[address] = handle;
    return handle;
}

void AddressablesManager::UnloadAsset(const std::string& address) {
    if (const auto loading = _loading.find(address); loading != _loading.end()) {
        m_system.Release(loading->second.handle);
        // Erasing the entry also ends its completion subscription, so Keep never runs for it.
        _loading.erase(loading);
    }
    const auto found = _cachedHandles.find(address);
    if (found == _cachedHandles.end()) return;
    m_system.Release(found->second);
    _cachedHandles.erase(found);
}

void AddressablesManager::Dispose() {
    for (const auto& [address, loading] : _loading) m_system.Release(loading.handle);
    // Emptying both maps lets the destructor call Dispose again without releasing a handle twice.
    _loading.clear();
    for (const auto& [address, handle] : _cachedHandles) m_system.Release(handle);
    _cachedHandles.clear();
}

}  // namespace pitlune
