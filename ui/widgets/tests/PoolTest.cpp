/*
 * Exercises two kinds of object pool in a test world: one that keeps copies of a prefab on a
 * stack, and a shared manager that hands out items parented under a registered object. The first
 * fixture configures its pool while the object is inactive, and the tests then take objects with
 * TryGet and give them back with Push. The second fixture registers one pool whose only child is
 * the template, and clears the manager when it ends because the manager is reached through a
 * static Get(). Refusals and failures are checked by searching the messages the world has
 * collected.
 */
#include "ui/widgets/Pool.h"
#include "ui/widgets/PoolManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class PoolTest : public ::testing::Test {
protected:
    // The copies exist by the time this returns (capacity 8 gives eight children), so the prefab
    // and the capacity have to be set before SetActive(true).
    Pool& MakePool(int capacity) {
        kiln::Engine& engine = m_world.GetEngine();
        // A second call in the same test replaces m_prefab; the earlier pool keeps the pointer it
        // was given.
        m_prefab = &engine.CreateGameObject("Pin");
        m_prefab->SetActive(false);
        kiln::GameObject& object = engine.CreateGameObject("Pool");
        object.SetActive(false);
        Pool& pool = object.AddComponent<Pool>();
        pool._prefab = m_prefab;
        pool._initialCapacity = capacity;
        object.SetActive(true);
        return pool;
    }
    static std::vector<std::string> Names(const kiln::GameObject& parent) {
        std::vector<std::string> names;
        for (const kiln::GameObject* child : parent.GetChildren()) names.push_back(child->GetName());
        return names;
    }
    // Matches the text anywhere in a message and does not look at the severity.
    std::size_t Warnings(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& m : m_world.Messages()) count += m.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    kiln::testing::TestWorld m_world;
    kiln::GameObject* m_prefab = nullptr;
};

TEST_F(PoolTest, CreationMakesNumberedInactiveCopiesAndAnEmptyPoolMakesOneMore) {
    Pool& pool = MakePool(8);
    const auto names = Names(pool.GetGameObject());
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), "Pin(Clone)_01");
    EXPECT_EQ(names.back(), "Pin(Clone)_08");
    for (const kiln::GameObject* child : pool.GetGameObject().GetChildren()) EXPECT_FALSE(child->IsActiveSelf());

    // Capacity 0 leaves nothing to hand out, so TryGet has to make a copy. Numbering is per pool:
    // it starts at 01 again although the first pool went up to 08.
    Pool& empty = MakePool(0);
    kiln::GameObject* got = nullptr;
    EXPECT_TRUE(empty.TryGet(got));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->IsActiveSelf());
    EXPECT_EQ(got->GetName(), "Pin(Clone)_01");
    // The first copy was not pushed back, so a second one is made.
    EXPECT_TRUE(empty.TryGet(got));
    EXPECT_EQ(got->GetName(), "Pin(Clone)_02");
}

TEST_F(PoolTest, LastPushedComesOutFirst) {
    Pool& pool = MakePool(0);
    kiln::GameObject *a = nullptr, *b = nullptr;
    pool.TryGet(a);
    pool.TryGet(b);
    pool.Push(a);
    pool.Push(b);
    // Push switches the object off; TryGet switches it on again.
    EXPECT_FALSE(a->IsActiveSelf());
    kiln::GameObject* first = nullptr;
    kiln::GameObject* second = nullptr;
    pool.TryGet(first);
    pool.TryGet(second);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
}

// A second push of an object already on the stack would hand that one object to two callers.
TEST_F(PoolTest, ARepeatedPushIsRefusedWithAWarning) {
    Pool& pool = MakePool(0);
    kiln::GameObject* a = nullptr;
    pool.TryGet(a);
    pool.Push(a);
    pool.Push(a);
    EXPECT_EQ(pool.AvailableCount(), 1u);
    EXPECT_EQ(Warnings(std::string(Pool::k_repeatedPushWarning)), 1u);
    kiln::GameObject* first = nullptr;
    kiln::GameObject* second = nullptr;
    pool.TryGet(first);
    pool.TryGet(second);
    EXPECT_EQ(first, a);
    // The stack held a once, so the second TryGet had to make a copy and the created count is 2. A
    // double entry would have given a again, with the count still at 1.
    EXPECT_NE(second, a);
    EXPECT_EQ(pool.CreatedCount(), 2);

    // Null is refused with a warning of its own and adds no entry, so the stack stays empty after
    // the two takes above.
    pool.Push(nullptr);
    EXPECT_EQ(Warnings(std::string(Pool::k_nullPushWarning)), 1u);
    EXPECT_EQ(pool.AvailableCount(), 0u);
}

TEST_F(PoolTest, ObjectsDestroyedOnTheStackAreSkipped) {
    Pool& pool = MakePool(3);
    // Copied so that the pointers can still be picked by index while children are being destroyed.
    std::vector<kiln::GameObject*> children(pool.GetGameObject().GetChildren().begin(),
                                            pool.GetGameObject().GetChildren().end());
    m_world.GetEngine().DestroyImmediate(children[2]);  // the top of the stack
    m_world.GetEngine().DestroyImmediate(children[1]);
    kiln::GameObject* got = nullptr;
    // The two destroyed entries lay above children[0], so TryGet has to pass over them to reach
    // it.
    EXPECT_TRUE(pool.TryGet(got));
    EXPECT_EQ(got, children[0]);
    EXPECT_TRUE(pool.TryGet(got));  // only dead entries were left: a new copy
    // The number follows the copies ever made, not those still alive: three were made at the
    // start, so the next is 04.
    EXPECT_EQ(got->GetName(), "Pin(Clone)_04");
    EXPECT_TRUE(got->IsActiveSelf());
}

// Both objects leave the pool's hierarchy first, so parenting cannot decide their fate. The one
// never pushed back survives; the one on the stack goes with the pool although it is no longer its
// child.
TEST_F(PoolTest, DestroyingThePoolDestroysWhatIsOnItsStackOnly) {
    Pool& pool = MakePool(2);
    kiln::GameObject* out = nullptr;
    pool.TryGet(out);
    out->SetParent(nullptr);
    kiln::GameObject* kept = nullptr;
    pool.TryGet(kept);
    pool.Push(kept);
    kept->SetParent(nullptr);  // pushed, then moved elsewhere
    // The raw pointers cannot be used to ask whether an object still lives; a Ref gives null once
    // it is gone.
    const kiln::Ref<kiln::GameObject> outRef(out);
    const kiln::Ref<kiln::GameObject> keptRef(kept);
    m_world.GetEngine().DestroyImmediate(&pool.GetGameObject());
    m_world.RunFrame();
    EXPECT_NE(outRef.Get(), nullptr);
    EXPECT_EQ(keptRef.Get(), nullptr);
}

class PoolManagerTest : public ::testing::Test {
protected:
    PoolManagerTest() {
        kiln::Engine& engine = m_world.GetEngine();
        m_pool = &engine.CreateGameObject("CoinPool");
        // The item's own type must match the registered one, because Return looks the pool up by
        // the item's type.
        kiln::GameObject& coin = engine.CreateGameObject("Coin", m_pool);
        coin.AddComponent<PoolItem>().m_type = PoolItem::PoolType::CoinFX;
        PoolManager::Get().RegisterPool(PoolItem::PoolType::CoinFX, *m_pool);
    }
    // The destructor body runs before m_world is destroyed, so the manager drops the pool while
    // its object still exists.
    ~PoolManagerTest() override { PoolManager::Get().ClearPools(); }

    kiln::testing::TestWorld m_world;
    kiln::GameObject* m_pool = nullptr;
};

TEST_F(PoolManagerTest, AnEmptyPoolCopiesItsTemplateAndItemsReturnAfterADelay) {
    PoolItem* item = PoolManager::Get().GetItem(PoolItem::PoolType::CoinFX);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetGameObject().GetParent(), nullptr);  // the copy is made at the top of the scene
    // The sole child is the template: it stays in the pool and a copy of it is handed out.
    EXPECT_EQ(m_pool->GetChildCount(), 1u);

    item->ReturnAfter(2.0f);
    const double start = m_world.GetEngine().GetTime().GetTimeAsDouble();
    m_world.RunUntil([&] { return item->GetGameObject().GetParent() == m_pool; }, 200);
    EXPECT_GT(m_world.GetEngine().GetTime().GetTimeAsDouble() - start, 2.0);
    EXPECT_FALSE(item->AutoReturn());

    // The pool now has two children, the template and the returned item, so the last one can be
    // given out without making a copy.
    PoolItem* again = PoolManager::Get().GetItem(PoolItem::PoolType::CoinFX);
    EXPECT_EQ(again, item);  // the last child is handed out and stays where it is
    EXPECT_EQ(again->GetGameObject().GetParent(), m_pool);
}

TEST_F(PoolManagerTest, TypesWithoutAPoolAreLoggedAndGiveNone) {
    EXPECT_EQ(PoolManager::Get().GetItem(PoolItem::PoolType::None), nullptr);
    EXPECT_EQ(PoolManager::Get().GetItem(PoolItem::PoolType::StuntFX), nullptr);
    kiln::GameObject& loose = m_world.GetEngine().CreateGameObject("Fuel");
    PoolItem& fuel = loose.AddComponent<PoolItem>();
    fuel.m_type = PoolItem::PoolType::FuelFX;
    fuel.Return();
    EXPECT_EQ(loose.GetParent(), nullptr);
    std::size_t errors = 0;
    // A find from the end limited to position 0 is a starts-with test.
    for (const auto& m : m_world.Messages()) errors += m.message.rfind("No pool found for item type: ", 0) == 0 ? 1 : 0;
    // Two failed requests and one failed return.
    EXPECT_EQ(errors, 3u);
}

struct SparkItem : PoolItem {};

TEST_F(PoolManagerTest, ATypedRequestForAnotherItemTypeIsAnInvalidCast) {
    EXPECT_NE(PoolManager::Get().GetItem<PoolItem>(PoolItem::PoolType::CoinFX), nullptr);
    EXPECT_THROW(PoolManager::Get().GetItem<SparkItem>(PoolItem::PoolType::CoinFX), std::bad_cast);
    // With no pool for the type there is no item to cast, so the result is null and nothing is
    // thrown.
    EXPECT_EQ(PoolManager::Get().GetItem<SparkItem>(PoolItem::PoolType::FuelFX), nullptr);
}

}  // namespace
}  // namespace pitlune
