/*
 * Queues each requested load and settles it at a later Step by calling the factory registered for
 * its key; a null asset, from an unknown key or from the factory itself, ends the load as failed.
 */
#include "engine/ContentHandle.h"

#include <algorithm>

namespace kiln {

void ContentLoad::Complete(std::shared_ptr<Asset> asset) {
    m_result = std::move(asset);
    if (m_result) {
        Finish(Status::Succeeded);
    } else {
        Finish(Status::Failed, "No content with the key '" + m_key + "'");
    }
}

ContentHandle InMemoryContentCatalogue::LoadAssetAsync(const AssetReference& reference) {
    auto load = std::make_shared<ContentLoad>(reference.key);
    m_pending.push_back(load);
    m_held.push_back(load);
    return ContentHandle(load);
}

void InMemoryContentCatalogue::Release(const ContentHandle& handle) {
    if (!handle.IsValid()) return;
    std::erase_if(m_held, [&](const std::shared_ptr<ContentLoad>& load) { return load.get() == &handle.Operation(); });
}

void InMemoryContentCatalogue::Step() {
    std::vector<std::shared_ptr<ContentLoad>> loads;
    // Swapped out first, so a load requested while a factory runs waits for the next Step.
    loads.swap(m_pending);
    for (const auto& load : loads) {
        const auto found = m_factories.find(load->Key());
        load->Complete(found == m_factories.end() ? nullptr : found->second());
    }
}

}  // namespace kiln
