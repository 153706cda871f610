#pragma once
// The typed pools: one pool per PoolItem::PoolType, where a pool is a scene object whose first
// child is the template and whose further children are the spare copies. Items go out by being
// placed elsewhere and come back (ReturnItem, or by themselves after a delay of game time).
// Pools are registered by type (RegisterPool). No feature of the game uses this scheme yet.

#include "app/QZSingleton.h"
#include "engine/Component.h"
#include "engine/Object.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace kiln {
class GameObject;
}

namespace pitlune {

class PoolItem : public kiln::Component {
public:
    enum class PoolType : int32_t { None = -1, CoinFX = 0, FuelFX = 1, StuntFX = 2 };

    void Update() override;

    void Return();
    // Arms the timed return: the item returns itself once game time passes now + duration.
    void ReturnAfter(float duration);
    void Reset() { m_autoReturn = false; }

    PoolType Type() const { return m_type; }
    bool AutoReturn() const { return m_autoReturn; }

    // Designer data.
    PoolType m_type = PoolType::None;

private:
    friend class PoolManager;
    float m_returnTime = 0.0f;
    bool m_autoReturn = false;
};

std::string PoolTypeName(PoolItem::PoolType type);

class PoolManager : public QZSingleton<PoolManager> {
public:
    // Makes `poolObject` the pool of `type` (its first child the template); a type outside the
    // enumeration's pools is refused with an error.
    void RegisterPool(PoolItem::PoolType type, kiln::GameObject& poolObject);
    void ClearPools() { m_pools.clear(); }

    PoolItem* GetItem(PoolItem::PoolType itemType);
    template <typename T>
    T* GetItem(PoolItem::PoolType itemType) {
        PoolItem* item = GetItem(itemType);
        if (item == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(item);
        if (typed == nullptr) throw std::bad_cast();
        return typed;
    }
    void ReturnItem(PoolItem& item);

private:
    friend class QZSingleton<PoolManager>;
    PoolManager() = default;

    kiln::GameObject* PoolOf(PoolItem::PoolType type) const;

    // Indexed by the PoolType number.
    std::vector<kiln::Ref<kiln::GameObject>> m_pools;
};

}  // namespace pitlune
