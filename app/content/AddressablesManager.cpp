#include "app/content/AddressablesManager.h"

namespace pitlune {

void AddressablesManager::UnloadAsset(const std::string& address) {
    const auto found = _cachedHandles.find(address);
    if (found == _cachedHandles.end()) return;
    m_system.Release(found->second);
    _cachedHandles.erase(found);
}

void AddressablesManager::Dispose() {
    for (const auto& [address, handle] : _cachedHandles) m_system.Release(handle);
    _cachedHandles.clear();
}

}  // namespace pitlune
