#include "ui/core/ScreenResource.h"

#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

ScreenResource::ScreenResource(std::string id, int32_t resourceIndex, std::string path,
                               QuarnScreenManagerScreenUsage usage, bool prewarm)
    : m_id(std::move(id)),
      m_path(std::move(path)),
      m_prewarm(prewarm),
      m_resourceIndex(resourceIndex),
      m_screenUsage(usage) {}

const std::string& ScreenResource::EffectivePath() const {
    if (!m_enableABTesting || s_abGroup == ABGroup::None) return m_path;
    for (const ScreenResourceAB& test : m_abTests) {
        if (test.m_abGroup == s_abGroup && !test.m_path.empty()) return test.m_path;
    }
    return m_path;
}

int32_t KilnAssetResource::PathHash(const std::string& path) {
    // FNV-1a: the same on every platform and run, which is all the comparison needs.
    uint32_t hash = 2166136261u;
    for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
    return static_cast<int32_t>(hash);
}

int32_t KilnAssetResource::GetHash() {
    if (m_resourcePathHash == k_hashNotComputed) m_resourcePathHash = PathHash(m_resourcePath);
    return m_resourcePathHash;
}

bool KilnAssetResource::IsLoadUnloadFinished() {
    if (IsLoaded() || !m_loadRequest) return true;
    if (!m_loadRequest->IsDone()) return false;
    m_instance = m_loadRequest->GetAsset();
    m_loadRequest.reset();
    // A load that ended without an asset is finished too: waiting on it would gate input and
    // hold the boot back for ever.
    if (!IsLoaded()) QZLogUtil::LogError("KilnAssetResource :: Failed to load an asset (" + m_resourcePath + ").");
    return true;
}

void KilnAssetResource::LoadAndUnload(QuarnScreenManagerScreenUsage usage, kiln::Resources& resources) {
    const QuarnScreenManagerScreenUsage own = m_screenUsage.Value();
    const std::string name = m_instance ? m_instance->GetName() : m_resourcePath;
    if (usage == own || own == QuarnScreenManagerScreenUsage::Both) {
        if (IsLoaded()) return;
        if (m_loadRequest) {
            QZLogUtil::LogError("KilnAssetResource :: Loading an asset (" + name +
                                ") that has not finished loading from prev request.");
            return;
        }
        m_loadRequest = resources.LoadAsync(m_resourcePath);
        return;
    }
    if (!IsLoaded()) return;
    if (m_loadRequest) {
        QZLogUtil::LogError("KilnAssetResource :: Unloading an asset (" + name + ") that has not finished loading.");
    }
    // The engine frees the asset once nothing holds it (Resources::UnloadUnusedAssets).
    m_instance.reset();
}

}  // namespace pitlune
