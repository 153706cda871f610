/*
 * Checks that a component shows or hides its own object according to a feature flag. A small
 * in-memory flag source stands behind the component's static pointer; Change plays the part of a
 * flag update and calls the callbacks registered for that key.
 */
#include "ui/widgets/ToggleBasedOnFeatureFlag.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

class Flags : public IFeatureFlags {
public:
    std::map<FeatureFlagKey, bool> values;
    // Keyed by flag and owner, so registering the same pair again replaces the earlier callback.
    std::map<std::pair<FeatureFlagKey, const void*>, Callback> callbacks;

    // An unknown flag is inserted as false, which is how the test gets a disabled flag without
    // setting one.
    bool IsFeatureEnabled(FeatureFlagKey key) override { return values[key]; }
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner, Callback callback) override {
        callbacks[{key, owner}] = std::move(callback);
    }
    void RemoveOnFeatureFlagChangedCallback(FeatureFlagKey key, const void* owner) override { callbacks.erase({key, owner}); }
    void Change(FeatureFlagKey key, bool value) {
        // Stored before the callbacks run, so one that asks for the flag again sees the new value.
        values[key] = value;
        // A callback must not unregister itself here, since erasing the current entry would break
        // the loop.
        for (auto& [id, callback] : callbacks) {
            if (id.first == key) callback(value);
        }
    }
};

TEST(ToggleBasedOnFeatureFlagTest, HidesItsOwnObjectAndFollowsTheFlagUntilDestroyed) {
    // Declared before the world and so destroyed after it: components that go down with the world
    // can still unregister.
    Flags flags;
    ToggleBasedOnFeatureFlag::SetFeatureFlags(&flags);
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("ClubsButton");
    object.AddComponent<ToggleBasedOnFeatureFlag>().m_featureFlag = FeatureFlagKey::ClubsEnabled;
    world.RunFrame();
    EXPECT_FALSE(object.IsActiveSelf());
    // The object is inactive now, so the callback has to stay registered while it is hidden.
    flags.Change(FeatureFlagKey::ClubsEnabled, true);
    EXPECT_TRUE(object.IsActiveSelf());
    flags.Change(FeatureFlagKey::PitPassEnabled, false);
    EXPECT_TRUE(object.IsActiveSelf());
    world.GetEngine().DestroyImmediate(&object);
    EXPECT_TRUE(flags.callbacks.empty());
    // The static pointer refers to a local object and must be cleared before that goes out of
    // scope.
    ToggleBasedOnFeatureFlag::SetFeatureFlags(nullptr);
}

}  // namespace
}  // namespace pitlune
