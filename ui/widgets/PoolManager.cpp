/*
 * Hands out effect items that wait as children of one pool object per type, with the scene
 * hierarchy itself as the free list. RegisterPool must name a type's pool object before GetItem or
 * ReturnItem can serve that type. An item goes back by reparenting, either at once through Return
 * or from Update once the time set by ReturnAfter has passed.
 */
#include "ui/widgets/PoolManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {
constexpr int32_t k_poolTypeCount = 3;

void LogNoPool(PoolItem::PoolType type) {
    kiln::Debug::LogError("No pool found for item type: " + PoolTypeName(type));
}
}  // namespace

std::string PoolTypeName(PoolItem::PoolType type) {
    switch (type) {
        case PoolItem::PoolType::None: return "None";
        case PoolItem::PoolType::CoinFX: return "CoinFX";
        case PoolItem::PoolType::FuelFX: return "FuelFX";
        case PoolItem::PoolType::StuntFX: return "StuntFX";
    }
    return std::to_string(static_cast<int32_t>(type));
}

void PoolItem::Update() {
    if (m_autoReturn && GetEngine().GetTime().GetTime() > m_returnTime) Return();
}

void PoolItem::Return() { PoolManager::Get().ReturnItem(*this); }

void PoolItem::ReturnAfter(float duration) {
    m_autoReturn = true;
    // An absolute time: called at 10 with a duration of 2, the item returns in the first Update
    // later than 12. A further call replaces the deadline.
    m_returnTime = GetEngine().GetTime().GetTime() + duration;
}

void PoolManager::RegisterPool(PoolItem::PoolType type, kiln::GameObject& poolObject) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= k_poolTypeCount) {
        LogNoPool(type);
        return;
    }
    // Grows just far enough: index 2 on an empty list gives three slots, and PoolOf yields null
    // for those not yet registered.
    if (m_pools.size() <= static_cast<std::size_t>(index)) m_pools.resize(static_cast<std::size_t>(index) + 1);
    m_pools[static_cast<std::size_t>(index)] = &poolObject;
}

kiln::GameObject* PoolManager::PoolOf(PoolItem::PoolType type) const {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || static_cast<std::size_t>(index) >= m_pools.size()) return nullptr;
    return m_pools[static_cast<std::size_t>(index)].Get();
}

PoolItem* PoolManager::GetItem(PoolItem::PoolType itemType) {
    kiln::GameObject* pool = PoolOf(itemType);
    if (pool == nullptr || pool->GetChildCount() == 0) {
        LogNoPool(itemType);
        return nullptr;
    }
    // Child 0 is held back as the template for the copy below, so three children give out index 2.
    // The item stays under the pool until the caller reparents it.
    if (pool->GetChildCount() > 1) return pool->GetChild(pool->GetChildCount() - 1).GetComponent<PoolItem>();
    kiln::GameObject& copy = pool->GetEngine().Instantiate(pool->GetChild(0), nullptr);
    QZLogUtil::LogWarning("The " + PoolTypeName(itemType) + " Pool is empty! Instantiating new prefab!");
    return copy.GetComponent<PoolItem>();
}

void PoolManager::ReturnItem(PoolItem& item) {
    kiln::GameObject* pool = PoolOf(item.m_type);
    if (pool == nullptr) {
        LogNoPool(item.m_type);
        return;
    }
    if (item.GetGameObject().GetParent() == pool) return;
    item.m_autoReturn = false;
    item.GetGameObject().SetParent(pool);
}

}  // namespace pitlune
