// Rigid bodies on Bullet: gravity and kinematic bodies, explosion forces by distance and mode,
// and trigger volumes reporting entries.

#include "engine/physics/Physics.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Transform.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// The position is set before the body is added, because Rebuild takes the starting pose from the
// object.
RigidBody& Box(Engine& engine, const char* name, Vector3 position, bool kinematic) {
    GameObject& object = engine.CreateGameObject(name);
    object.GetTransform().SetPosition(position);
    RigidBody& body = object.AddComponent<RigidBody>();
    body.SetBox({0.5f, 0.5f, 0.5f});
    body.SetKinematic(kinematic);
    return body;
}

TEST(PhysicsTest, DynamicBodiesFallWhileKinematicOnesStayWithTheirObjects) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    RigidBody& falling = Box(engine, "falling", {0, 10, 0}, false);
    RigidBody& held = Box(engine, "held", {3, 10, 0}, true);
    PhysicsWorld::Of(engine).Step(1.0f);
    // The exact fall is 4.905. Fixed steps add gravity to the velocity before moving, which gives
    // about 4.99 over 60 steps, hence the wide tolerance.
    EXPECT_NEAR(falling.GetGameObject().GetTransform().GetPosition().y, 10.0f - 0.5f * 9.81f, 0.5f) << "about g t^2 / 2";
    EXPECT_LT(falling.GetVelocity().y, -9.0f);
    // Exact equality holds because Step does not write back to the object of a kinematic body.
    EXPECT_EQ(held.GetGameObject().GetTransform().GetPosition().y, 10.0f);

    held.GetGameObject().GetTransform().SetPosition({3, 4, 0});
    PhysicsWorld::Of(engine).Step(1.0f / 60.0f);
    Vector3 min, max;
    held.GetBounds(min, max);
    EXPECT_NEAR((min.y + max.y) * 0.5f, 4.0f, 1e-4f) << "a kinematic body follows its object";

    held.SetKinematic(false);
    PhysicsWorld::Of(engine).Step(0.5f);
    EXPECT_LT(held.GetGameObject().GetTransform().GetPosition().y, 3.5f) << "once dynamic it falls";
}

TEST(PhysicsTest, AnExplosionPushesBodiesAwayByDistanceAndSparesTheOnesBeyondItsRadius) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    // Without gravity, the explosions are the only source of velocity.
    PhysicsWorld::Of(engine).SetGravity({0, 0, 0});
    RigidBody& near = Box(engine, "near", {1, 0, 0}, false);
    RigidBody& far = Box(engine, "far", {5, 0, 0}, false);
    RigidBody& kinematic = Box(engine, "kinematic", {0, 0, 1}, true);
    // VelocityChange acts at once, so the velocities can be read without a step.
    for (RigidBody* body : {&near, &far, &kinematic}) body->AddExplosionForce(10.0f, {0, 0, 0}, 2.0f, 0.0f, ForceMode::VelocityChange);
    // At distance 1 of radius 2 the falloff is 1 - 1/2, and 10 * 0.5 = 5.
    EXPECT_NEAR(near.GetVelocity().x, 5.0f, 1e-4f) << "half way to the radius: half the force";
    EXPECT_NEAR(near.GetVelocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(far.GetVelocity().x, 0.0f);
    EXPECT_EQ(kinematic.GetVelocity().z, 0.0f);

    // The centre drops to (0, -1, 0), so the direction is about (0.71, 0.71, 0). Times 5, that
    // adds about 3.54 upwards.
    near.AddExplosionForce(10.0f, {0, 0, 0}, 2.0f, 1.0f, ForceMode::VelocityChange);
    EXPECT_GT(near.GetVelocity().y, 3.0f) << "the upward modifier lifts";

    RigidBody& heavy = Box(engine, "heavy", {0, 0, -1}, false);
    heavy.SetMass(4.0f);
    // The impulse of 8 on a mass of 4 changes the velocity by 2, towards negative z.
    heavy.AddExplosionForce(8.0f, {0, 0, 0}, 0.0f, 0.0f, ForceMode::Impulse);
    EXPECT_NEAR(heavy.GetVelocity().z, -2.0f, 1e-4f) << "an impulse by mass, no falloff without a radius";
}

TEST(PhysicsTest, ATriggerReportsEachEntryOnceAndTagsCompare) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    PhysicsWorld::Of(engine).SetGravity({0, 0, 0});
    GameObject& wall = engine.CreateGameObject("wall");
    TriggerVolume& trigger = wall.AddComponent<TriggerVolume>();
    // The trigger reaches 1 each way from the wall, and the player's box reaches 0.25 from its
    // centre.
    trigger.size = {2, 2, 2};
    std::vector<std::string> entered;
    trigger.onTriggerEnter = [&](GameObject& other) { entered.push_back(other.GetName()); };
    RigidBody& player = Box(engine, "player", {0, 0, -5}, true);
    player.GetGameObject().AddComponent<Tag>().value = "Player";

    // Entries are found only inside Step, so each move is followed by one. The player is kinematic
    // and stays exactly where it is put.
    const auto moveTo = [&](float z) {
        player.GetGameObject().GetTransform().SetPosition({0, 0, z});
        PhysicsWorld::Of(engine).Step(1.0f / 60.0f);
    };
    // At -3 the box ends at -2.75, short of the trigger's face at -1. The move to 0 enters, and
    // 0.2 is still inside, so it adds nothing.
    moveTo(-3);
    moveTo(0);
    moveTo(0.2f);
    EXPECT_EQ(entered, (std::vector<std::string>{"player"}));
    // This step finds the player outside and drops it from the inside list, which makes the next
    // move a new entry.
    moveTo(5);
    moveTo(0);
    EXPECT_EQ(entered.size(), 2u) << "leaving and coming back is a new entry";
    EXPECT_TRUE(CompareTag(player.GetGameObject(), "Player"));
    // The wall has no Tag component at all, which is the other way for the comparison to fail.
    EXPECT_FALSE(CompareTag(wall, "Player"));
}

}  // namespace
}  // namespace kiln
