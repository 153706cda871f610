/*
 * Runs five LoadResourceAsync coroutines side by side on a headless engine and compares the
 * callbacks that came, in order, with the expected list.
 */
#include "app/content/ResourceManager.h"

#include <gtest/gtest.h>

#include "engine/HeadlessHost.h"

namespace pitlune {
namespace {

// Adds no behaviour; it exists because a coroutine needs a component to run on.
class Runner : public kiln::Component {};

TEST(ResourceManagerTest, CallsBackWithTheAssetOrNullAndSkipsAnEmptyPath) {
    kiln::HeadlessHost host;
    kiln::Engine::SetCurrent(&host.GetEngine());
    host.GetEngine().GetResources().RegisterAsset("Audio/Click", [] { return std::make_shared<kiln::TextAsset>("clip"); });
    Runner& runner = host.GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
    std::vector<std::string> got;
    const auto record = [&](const char* name) {
        return [&got, name](auto asset) { got.push_back(std::string(name) + (asset ? ":asset" : ":null")); };
    };
    runner.StartCoroutine(ResourceManager::LoadResourceAsync<kiln::TextAsset>("Audio/Click", record("text")));
    // The path exists but holds a TextAsset, so asking for a Prefab calls back with null.
    runner.StartCoroutine(ResourceManager::LoadResourceAsync<kiln::Prefab>("Audio/Click", record("prefab")));
    runner.StartCoroutine(ResourceManager::LoadResourceAsync<kiln::TextAsset>("Audio/Missing", record("missing")));
    // No callback comes at all, not even one with null, so "empty" is absent from the list.
    runner.StartCoroutine(ResourceManager::LoadResourceAsync<kiln::TextAsset>("", record("empty")));
    // The callback may be left out.
    runner.StartCoroutine(ResourceManager::LoadResourceAsync<kiln::TextAsset>("Audio/Click"));
    host.RunFrames(10, 30.0);
    EXPECT_EQ(got, (std::vector<std::string>{"text:asset", "prefab:null", "missing:null"}));
    kiln::Engine::SetCurrent(nullptr);
}

}  // namespace
}  // namespace pitlune
