/*
 * Copies templates and live objects with Instantiate and checks the names, state, references and
 * wake order of the copies, and that a failed copy leaves nothing behind. The components report
 * each Awake through a global pointer, which the fixture aims at its own list for the length of
 * one test. A test that first makes live objects clears that list, so that it shows only what the
 * copy woke.
 */
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using ::testing::ElementsAre;

// Set from SetUp to TearDown. The Awake hooks write through it without a null check, so these
// components may wake only in between.
std::vector<std::string>* g_awakened = nullptr;

class Wheel : public Component {
public:
    void Awake() override { g_awakened->push_back("Wheel on " + GetName()); }
    int spins = 0;
};

class CarBody : public Component {
public:
    void Awake() override { g_awakened->push_back("CarBody on " + GetName()); }
    // A reference into the copied tree comes back pointing at the matching copy, so front and self
    // must both be passed here. It works for a Ref and for a raw pointer alike.
    void RemapReferences(const ReferenceRemap& remap) override {
        remap(front);
        remap(self);
        remap(road);
    }

    Ref<Wheel> front;
    GameObject* self = nullptr;
    Ref<GameObject> road;  // outside the copied tree: stays as it is
};

// Can be added through its default constructor, but the deleted copy constructor makes any tree
// that holds it impossible to copy.
class Unique : public Component {
public:
    Unique() = default;
    Unique(const Unique&) = delete;
};

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override { g_awakened = &awakened; }
    void TearDown() override { g_awakened = nullptr; }

    // Template: Car (CarBody) with children Front (Wheel) and Spare (inactive, Wheel).
    void RegisterCar(GameObject& road) {
        // The builder holds road by reference, so road must still exist when the builder runs.
        world.GetEngine().GetResources().RegisterTemplate("Vehicles/Car", [&road](GameObject& root) {
            Engine& engine = root.GetEngine();
            CarBody& body = root.AddComponent<CarBody>();
            GameObject& front = engine.CreateGameObject("Front", &root);
            body.front = &front.AddComponent<Wheel>();
            body.self = &root;
            body.road = road;
            GameObject& spare = engine.CreateGameObject("Spare", &root);
            spare.AddComponent<Wheel>();
            spare.SetActive(false);
        });
    }

    std::vector<std::string> awakened;
    testing::TestWorld world;
};

TEST_F(InstantiateTest, CopyOfATemplateIsRenamedRemappedAndAwakeOnReturn) {
    Engine& engine = world.GetEngine();
    GameObject& road = engine.CreateGameObject("Road");
    RegisterCar(road);
    auto prefab = engine.GetResources().Load<Prefab>("Vehicles/Car");
    ASSERT_NE(prefab, nullptr);
    const GameObject& car = prefab->GetRoot();
    EXPECT_TRUE(car.IsTemplate());
    EXPECT_FALSE(car.IsActiveInHierarchy());
    EXPECT_TRUE(awakened.empty());  // templates never wake

    GameObject& copy = engine.Instantiate(*prefab);

    // Parent before child. Only the top object gets the "(Clone)" suffix, and Spare is missing
    // because it was copied as inactive.
    EXPECT_THAT(awakened, ElementsAre("CarBody on Car(Clone)", "Wheel on Front"));
    EXPECT_EQ(copy.GetName(), "Car(Clone)");
    EXPECT_FALSE(copy.IsTemplate());
    EXPECT_EQ(copy.GetScene(), world.Scenes().GetActiveScene());
    const auto* body = copy.GetComponent<CarBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->front.Get(), copy.FindChild("Front")->GetComponent<Wheel>());
    EXPECT_EQ(body->self, &copy);
    EXPECT_EQ(body->road.Get(), &road);
    // The remapping touched only the copy: the template still refers to its own Wheel.
    EXPECT_EQ(car.GetComponent<CarBody>()->front.Get(), car.FindChild("Front")->GetComponent<Wheel>());
    GameObject* spare = copy.FindChild("Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->IsActiveSelf());

    awakened.clear();
    spare->SetActive(true);
    EXPECT_THAT(awakened, ElementsAre("Wheel on Spare"));
}

TEST_F(InstantiateTest, CopyOfALiveObjectKeepsItsStateAndGoesUnderTheParent) {
    Engine& engine = world.GetEngine();
    GameObject& original = engine.CreateGameObject("Original");
    Wheel& wheel = original.AddComponent<Wheel>();
    wheel.spins = 7;
    GameObject& holder = engine.CreateGameObject("Holder");
    // The original woke as soon as its Wheel was added; drop that entry.
    awakened.clear();

    // Given a component, this copies its whole object and returns the matching component of the
    // copy.
    Wheel& copy = engine.Instantiate(wheel, &holder);

    EXPECT_EQ(copy.spins, 7);
    EXPECT_NE(&copy, &wheel);
    EXPECT_EQ(copy.GetGameObject().GetParent(), &holder);
    EXPECT_EQ(copy.GetName(), "Original(Clone)");
    EXPECT_THAT(awakened, ElementsAre("Wheel on Original(Clone)"));

    // A copy placed under its own original holds one level, not a runaway chain.
    GameObject& nested = engine.Instantiate(original, &original);
    EXPECT_EQ(nested.GetChildCount(), 0u);
    EXPECT_EQ(original.GetChildCount(), 1u);
}

TEST_F(InstantiateTest, FailuresLeaveNoPartialCopy) {
    Engine& engine = world.GetEngine();
    GameObject& original = engine.CreateGameObject("Original");
    // The component that cannot be copied sits on the child, so the failure comes from inside the
    // tree and not from its top.
    engine.CreateGameObject("Child", &original).AddComponent<Unique>();
    const std::size_t objects = engine.GetObjectCount();

    EXPECT_THROW(engine.Instantiate(original), base::InvalidOperationException);
    // Gives anything queued for destruction the chance to go before the objects are counted.
    world.RunFrame();
    EXPECT_EQ(engine.GetObjectCount(), objects);

    engine.DestroyImmediate(&original);
    EXPECT_THROW(engine.Instantiate(original), base::ArgumentException);
}

}  // namespace
}  // namespace kiln::test
