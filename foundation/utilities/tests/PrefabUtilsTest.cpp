/*
 * Checks how copies are made from a registered prefab template, as a pool or one at a time. The
 * fixture registers one template, counts how often its component wakes, and collects the error
 * messages of the engine log. The tests then compare the copies' names, parents and active state,
 * and for bad arguments the null result and the messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Resources.h"
#include "foundation/utilities/PrefabUtils.h"

namespace pitlune {
namespace {

struct Woken : kiln::Component {
    // Static, so it counts over all copies and outlives a test; the fixture resets it each time.
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

class PrefabTest : public ::testing::Test {
protected:
    PrefabTest() {
        m_subscription = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& c, const std::string&, kiln::LogType t) {
                if (t == kiln::LogType::Error) errors.push_back(c);
            });
        host.GetEngine().GetResources().RegisterTemplate("Pickups/Coin", [](kiln::GameObject& root) {
            root.AddComponent<Woken>();
        });
        Woken::awakened = 0;
    }
    kiln::HeadlessHost host;
    // Bound to host, which therefore has to be declared before it.
    kiln::Engine& engine = host.GetEngine();
    std::vector<std::string> errors;

private:
    // Declared last so that it ends first, before the errors list its handler writes to is
    // destroyed.
    base::ScopedEventHandle m_subscription;
};

TEST_F(PrefabTest, APoolIsInactiveNumberedCopiesUnderItsParent) {
    kiln::GameObject& tray = engine.CreateGameObject("Tray");
    const auto pool = PoolUtils::CreatePool(engine, "Pickups/Coin", 3, &tray);
    ASSERT_TRUE(pool);
    ASSERT_EQ(pool->size(), 3u);
    // The expected name is read from the template's own root; the copies add their index to it,
    // from 0 to 2.
    const std::string name = engine.GetResources().Load<kiln::Prefab>("Pickups/Coin")->GetRoot().GetName();
    for (std::size_t i = 0; i < pool->size(); ++i) {
        kiln::GameObject& coin = *pool->at(i);
        EXPECT_EQ(coin.GetName(), name + std::to_string(i));
        EXPECT_EQ(coin.GetParent(), &tray);
        EXPECT_FALSE(coin.IsActiveSelf());
    }
    // Every copy has been awake once although it ends up inactive, so Awake work is done when the
    // pool is built, not when a copy is first used.
    EXPECT_EQ(Woken::awakened, 3);
    EXPECT_TRUE(errors.empty());

    // Each refused call logs exactly one message, and the list below also fixes their order.
    EXPECT_FALSE(PoolUtils::CreatePool(engine, "", 3, &tray));
    EXPECT_FALSE(PoolUtils::CreatePool(engine, "Pickups/Coin", 0, &tray));
    EXPECT_FALSE(PoolUtils::CreatePool(engine, "Pickups/Gem", 2, &tray));
    EXPECT_EQ(errors, (std::vector<std::string>{"PoolUtils::CreatePool - Null prefab name supplied.",
                                                "PoolUtils::CreatePool - Zero pool size supplied.",
                                                "PoolUtils::CreatePool - Could not load prefab resource Pickups/Gem"}));
    // Still the three copies of the first pool: the refused calls left nothing under the parent.
    EXPECT_EQ(tray.GetChildCount(), 3u);
}

TEST_F(PrefabTest, OneCopyKeepsTheTemplatesName) {
    kiln::GameObject& shelf = engine.CreateGameObject("Shelf");
    kiln::GameObject* coin = PrefabUtils::InstantiatePrefab(engine, "Pickups/Coin", &shelf);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetName(), engine.GetResources().Load<kiln::Prefab>("Pickups/Coin")->GetRoot().GetName());
    EXPECT_EQ(coin->GetParent(), &shelf);
    // Unlike a pooled copy, a single one is active at once and gets no number.
    EXPECT_TRUE(coin->IsActiveSelf());
    // An empty name gives null without a message, whereas CreatePool logs an error for it. Only a
    // name that can't be loaded is reported here.
    EXPECT_EQ(PrefabUtils::InstantiatePrefab(engine, "", &shelf), nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(PrefabUtils::InstantiatePrefab(engine, "Pickups/Gem", &shelf), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"PrefabUtils::InstantiatePrefab - Could not load prefab resource Pickups/Gem"});
}

}  // namespace
}  // namespace pitlune
