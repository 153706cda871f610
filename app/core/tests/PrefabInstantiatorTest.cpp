/*
 * Checks how a component loads a list of named templates as children of its own object, spread
 * over several frames. Instantiate starts the work, and the host's frames carry it on: the copies
 * are made inactive, the first callback runs, the copies are switched on one by one, and the
 * second callback runs at the end. Results are read from the child lists and from the live
 * instances of a marker component placed in each template. Since nothing finishes inside the call
 * itself, the tests run frames before they check.
 */
#include "app/core/PrefabInstantiator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/HeadlessHost.h"

namespace pitlune {
namespace {

// Lets a test count the living copies without searching the object tree, since the base class
// lists the instances.
class Marker final : public EnumeratedBehaviour<Marker> {};

class PrefabInstantiatorTest : public ::testing::Test {
protected:
    PrefabInstantiatorTest() {
        kiln::Engine::SetCurrent(&host.GetEngine());
        for (const char* name : {"A", "B"}) {
            host.GetEngine().GetResources().RegisterTemplate(name, [](kiln::GameObject& root) { root.AddComponent<Marker>(); });
        }
        // This name exists but holds a text, which separates the case of a wrong asset type from
        // that of a missing name.
        host.GetEngine().GetResources().RegisterAsset("Text", [] { return std::make_shared<kiln::TextAsset>("not a template"); });
    }
    // Runs before the host member is destroyed, so the current engine is never left pointing into
    // a dead host.
    ~PrefabInstantiatorTest() override { kiln::Engine::SetCurrent(nullptr); }

    PrefabInstantiator& Make(const std::string& name, std::vector<std::string> prefabs, kiln::GameObject* parent = nullptr) {
        auto& instantiator = host.GetEngine().CreateGameObject(name, parent).AddComponent<PrefabInstantiator>();
        // The list is filled in after the component was added, so callers have to start
        // Instantiate themselves once this returns.
        instantiator.m_prefabs = std::move(prefabs);
        return instantiator;
    }
    int64_t Frame() { return host.GetEngine().GetTime().GetFrameCount(); }
    // With activeOnly the inactive copies are left out. Comparing both lists shows what is loaded
    // but not yet switched on.
    static std::vector<std::string> Children(const kiln::GameObject& object, bool activeOnly) {
        std::vector<std::string> names;
        for (const kiln::GameObject* child : object.GetChildren()) {
            if (!activeOnly || child->IsActiveSelf()) names.push_back(child->GetName());
        }
        return names;
    }

    kiln::HeadlessHost host;
};

TEST_F(PrefabInstantiatorTest, LoadsInactiveThenActivatesOneAFrameThenReleasesUnusedAssets) {
    // Three of the five names give no copy: the empty one, the unknown one and the text. Loading
    // goes on past them, so B still arrives after A.
    PrefabInstantiator& loader = Make("Loader", {"A", "", "Missing", "Text", "B"});
    kiln::GameObject& object = loader.GetGameObject();
    std::vector<std::string> atInstantiated, atStarted;
    int64_t instantiatedFrame = -1, startedFrame = -1;
    loader.Instantiate(
        [&] {
            atInstantiated = Children(object, true);
            instantiatedFrame = Frame();
            EXPECT_EQ(Children(object, false), (std::vector<std::string>{"A", "B"}));
        },
        [&] {
            atStarted = Children(object, true);
            startedFrame = Frame();
        });
    // Made while the first load is still running. Its callback would fail the test if it were ever
    // run.
    loader.Instantiate([] { FAIL() << "a second call is ignored"; }, {});
    ASSERT_TRUE(host.RunUntil([&] { return loader.IsInstantiated(); }, 200, 30.0));
    EXPECT_TRUE(atInstantiated.empty());  // every copy inactive when loaded
    EXPECT_EQ(atStarted, (std::vector<std::string>{"A", "B"}));
    EXPECT_GE(startedFrame - instantiatedFrame, 2);  // one activation a frame, then the unload
    EXPECT_EQ(Marker::AllInstances().size(), 2u);
    EXPECT_EQ(Marker::First().GetGameObject().GetParent(), &object);

    // Copies live as long as the instantiator's object.
    host.GetEngine().Destroy(&object);
    // The destruction is checked after one more frame, when the copies' markers must have left the
    // instance list.
    host.RunFrames(1, 30.0);
    EXPECT_TRUE(Marker::AllInstances().empty());
    EXPECT_THROW(Marker::First(), base::InvalidOperationException);
}

TEST_F(PrefabInstantiatorTest, ADuplicateRemovesItselfAndAnExistingChildIsSkipped) {
    kiln::GameObject& parent = host.GetEngine().CreateGameObject("Parent");
    // A duplicate is one with the same name under the same parent. The second loader matches on
    // both counts; the third stands at the root and so does its own work.
    PrefabInstantiator& first = Make("Loader", {"A", "B"}, &parent);
    PrefabInstantiator& second = Make("Loader", {"A", "B"}, &parent);
    PrefabInstantiator& elsewhere = Make("Loader", {"A", "B"});  // same name, other parent
    const kiln::GameObject& secondObject = second.GetGameObject();  // the component is freed, its object stays
    // A plain object without a marker takes the name A before loading starts, so the first loader
    // has just B left to copy.
    host.GetEngine().CreateGameObject("A", &first.GetGameObject());
    first.Instantiate();
    second.Instantiate();
    elsewhere.Instantiate();
    // The second loader is left out of the condition because its component is gone, and using the
    // reference would be invalid.
    ASSERT_TRUE(host.RunUntil([&] { return first.IsInstantiated() && elsewhere.IsInstantiated(); }, 200, 30.0));
    EXPECT_EQ(PrefabInstantiator::AllInstances().size(), 2u);  // the duplicate destroyed its component
    EXPECT_TRUE(secondObject.GetChildren().empty());
    EXPECT_EQ(Children(first.GetGameObject(), true), (std::vector<std::string>{"A", "B"}));  // its own A kept, no copy
    EXPECT_EQ(Children(elsewhere.GetGameObject(), true), (std::vector<std::string>{"A", "B"}));

    // An empty list ends at once: no callback, never instantiated.
    bool called = false;
    PrefabInstantiator& empty = Make("Empty", {});
    empty.Instantiate([&] { called = true; }, [&] { called = true; });
    // Several frames pass so that a late callback would have time to show up.
    host.RunFrames(5, 30.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(empty.IsInstantiated());
}

}  // namespace
}  // namespace pitlune
