/*
 * Builds small object trees in a fresh TestWorld per test and checks what the tree, the component
 * lookups and the scenes report once objects are moved, switched off or destroyed. The component
 * types defined here serve as probes: one is reached through an interface, one acts on other
 * objects from its destruction hook, and the rest are told apart by type alone. Names turns a
 * parent's children into a list that one assertion can compare. The steps inside a test build on
 * each other, so an expected list depends on the changes made above it.
 */
#include "engine/testing/TestWorld.h"
#include "engine/tests/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kiln::test {
namespace {

using ::testing::ElementsAre;

// Does not derive from Component, so a lookup by IScore succeeds only if the search also matches
// an interface that the component implements.
class IScore {
public:
    virtual ~IScore() = default;
    virtual int Score() const = 0;
};

class Scorer : public Component, public IScore {
public:
    // The score tells several Scorers on one object apart, as in the 1 and 2 that GetComponents
    // must return in that order.
    explicit Scorer(int score = 0) : m_score(score) {}
    int Score() const override { return m_score; }

private:
    int m_score;
};

// Does not implement IScore. Added ahead of the Scorers, it shows that a lookup passes over
// components that do not match.
class Plain : public Component {};

// Walks the direct children in sibling order, so a grandchild such as "Deep" does not appear. A
// parent without children gives an empty list.
std::vector<std::string> Names(const GameObject& parent) {
    std::vector<std::string> names;
    for (const GameObject* child : parent.GetChildren()) names.push_back(child->GetName());
    return names;
}

TEST(Hierarchy, ChildrenKeepTheirOrderAndCanBeMovedAndFound) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    GameObject& root = engine.CreateGameObject("Root");
    GameObject& a = engine.CreateGameObject("A", &root);
    engine.CreateGameObject("B", &root);
    GameObject& c = engine.CreateGameObject("C", &root);
    GameObject& deep = engine.CreateGameObject("Deep", &c);

    EXPECT_THAT(Names(root), ElementsAre("A", "B", "C"));
    // C goes to the front (A, B, C becomes C, A, B); then A goes to the end, which leaves C, B, A.
    c.SetAsFirstSibling();
    a.SetSiblingIndex(99);  // clamped to the last place
    EXPECT_THAT(Names(root), ElementsAre("C", "B", "A"));
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    EXPECT_EQ(&root.GetChild(0), &c);
    // Three children have the indices 0 to 2, so 3 is the first index out of range.
    EXPECT_THROW(root.GetChild(3), base::ArgumentOutOfRangeException);

    EXPECT_EQ(root.FindChild("C/Deep"), &deep);
    // The path starts at the object asked, and each part names a direct child. "Deep" is a
    // grandchild of the root, so the bare name gives null, as does a path whose last part is
    // missing.
    EXPECT_EQ(root.FindChild("Deep"), nullptr);
    EXPECT_EQ(root.FindChild("C/Nope"), nullptr);
    EXPECT_EQ(&deep.GetRoot(), &root);
    EXPECT_TRUE(deep.IsChildOf(root));

    // Root is an ancestor of Deep, so this move would close a cycle.
    EXPECT_THROW(root.SetParent(&deep), base::ArgumentException);
    // Without a parent, Deep becomes a root of the active scene, and C loses its only child.
    deep.SetParent(nullptr);
    EXPECT_EQ(deep.GetParent(), nullptr);
    EXPECT_EQ(deep.GetScene(), world.Scenes().GetActiveScene());
    EXPECT_THAT(Names(c), ElementsAre());
}

TEST(Hierarchy, ComponentsAreFoundByTypeOrInterfaceInAddOrder) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    GameObject& root = engine.CreateGameObject("Root");
    root.AddComponent<Plain>();
    Scorer& first = root.AddComponent<Scorer>(1);
    Scorer& second = root.AddComponent<Scorer>(2);
    GameObject& hidden = engine.CreateGameObject("Hidden", &root);
    Scorer& inactive = hidden.AddComponent<Scorer>(3);
    // Leaf, made below this object, is switched on itself but sits under an inactive parent.
    hidden.SetActive(false);
    GameObject& leaf = engine.CreateGameObject("Leaf", &hidden);

    EXPECT_EQ(root.GetComponent<IScore>(), &first);
    std::vector<int> scores;
    for (const IScore* score : root.GetComponents<IScore>()) scores.push_back(score->Score());
    EXPECT_THAT(scores, ElementsAre(1, 2));
    // The search includes the object it starts from: scores 1 and 2 are on the root. Passing true
    // adds the 3 on the inactive child.
    EXPECT_EQ(root.GetComponentsInChildren<Scorer>().size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Scorer>(true).size(), 3u);
    // The starting object gets no exception: Hidden is inactive, so even its own Scorer is skipped
    // unless inactive ones are asked for.
    EXPECT_EQ(hidden.GetComponentInChildren<Scorer>(), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Scorer>(true), &inactive);
    EXPECT_EQ(leaf.GetComponentInParent<Scorer>(), &first);  // the inactive parent is passed over
    EXPECT_EQ(leaf.GetComponentInParent<Scorer>(true), &inactive);
    // The upward search begins at the component's own object, which is where Plain is.
    EXPECT_EQ(second.GetComponentInParent<Plain>(), root.GetComponent<Plain>());

    EXPECT_EQ(engine.FindObjectsOfType<IScore>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<IScore>(true).size(), 3u);
    EXPECT_EQ(engine.FindGameObject("Hidden"), nullptr);

    // A Ref follows the life of its target: after the destruction it equals null, and using it
    // throws.
    Ref<IScore> reference = &first;
    engine.DestroyImmediate(&first);
    EXPECT_EQ(reference, nullptr);
    EXPECT_THROW(reference->Score(), NullReferenceException);
    EXPECT_EQ(root.GetComponent<IScore>(), &second);
}

TEST(Hierarchy, ReparentingMovesActivity) {
    // Declared before the world and so destroyed after it, because the recorder still writes here
    // while the world shuts down.
    Trace trace;
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    GameObject& off = engine.CreateGameObject("Off");
    off.SetActive(false);
    GameObject& mover = engine.CreateGameObject("Mover");
    mover.AddComponent<Recorder>(&trace);

    // Moving under an inactive parent disables the component and moving out enables it again.
    // Awake is not repeated, so the trace holds four entries.
    mover.SetParent(&off);
    EXPECT_FALSE(mover.IsActiveInHierarchy());
    mover.SetParent(nullptr);
    EXPECT_TRUE(mover.IsActiveInHierarchy());
    EXPECT_THAT(trace, ElementsAre("Mover.Awake", "Mover.OnEnable", "Mover.OnDisable", "Mover.OnEnable"));

    GameObject& shape = engine.CreateTemplate("Shape");
    EXPECT_THROW(mover.SetParent(&shape), base::InvalidOperationException);
    engine.DestroyImmediate(&off);
    EXPECT_THROW(engine.CreateGameObject("Late", &off), base::ArgumentException);
}


// Destroying many siblings at once and unloading a scene take each object out in one step; the
// objects that remain keep their order and their sibling indices, also when a destruction hook
// moves or reads its siblings.
class SavesNeighbour : public Component {
public:
    // Object to rescue when this component is destroyed; null means none.
    GameObject* keep = nullptr;
    std::vector<std::string>* seen = nullptr;
    // Runs in the middle of a destruction, so it can change the very list of objects that is being
    // taken apart.
    void OnDestroy() override {
        if (keep != nullptr) {
            keep->SetParent(nullptr);
            GetEngine().DontDestroyOnLoad(keep);
        }
        if (seen != nullptr) seen->push_back(GetName() + " sees " + std::to_string(GetGameObject().GetParent() != nullptr ? GetGameObject().GetParent()->GetChildCount() : 0));
    }
};

TEST(Hierarchy, DestroyingSiblingsAndUnloadingKeepTheOrderOfWhatRemains) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    world.Scenes().AddToBuild("Next", [](Engine& e) { e.CreateGameObject("Fresh"); });
    GameObject& parent = engine.CreateGameObject("Parent");
    std::vector<GameObject*> children;
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) children.push_back(&engine.CreateGameObject(std::to_string(i), &parent));
    children[4]->AddComponent<SavesNeighbour>().seen = &seen;
    // Destroy only queues the six even children until the frame runs, while DestroyImmediate takes
    // out 11 at once. The frame therefore starts with 11 children and ends with 5.
    for (int i = 0; i < 12; i += 2) engine.Destroy(children[static_cast<std::size_t>(i)]);
    engine.DestroyImmediate(children[11]);
    world.RunFrame();
    EXPECT_THAT(Names(parent), ElementsAre("1", "3", "5", "7", "9"));
    EXPECT_THAT(seen, ElementsAre("4 sees 9"));  // 0, 2 and 11 gone already, 4 itself not yet
    // The gaps must close: the survivors get the indices 0 to 4, whatever their names.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(parent.GetChild(static_cast<std::size_t>(i)).GetSiblingIndex(), i);
    children[9]->SetAsFirstSibling();
    engine.CreateGameObject("new", &parent);
    EXPECT_THAT(Names(parent), ElementsAre("9", "1", "3", "5", "7", "new"));

    // Unload: roots go front to back; one saved by a hook on the way stays, in the kept scene.
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i) roots.push_back(&engine.CreateGameObject("root " + std::to_string(i)));
    // Root 1 goes before root 3, so its hook moves an object that the unload has not reached yet.
    roots[1]->AddComponent<SavesNeighbour>().keep = roots[3];
    world.LoadScene("Next");
    world.RunFrame();
    std::vector<std::string> left;
    for (const GameObject* root : world.Scenes().GetRootGameObjects(world.Scenes().GetKeptScene())) left.push_back(root->GetName());
    for (const GameObject* root : world.Scenes().GetRootGameObjects(world.Scenes().GetActiveScene())) left.push_back(root->GetName());
    EXPECT_THAT(left, ElementsAre("root 3", "Fresh"));
    // Counts the whole engine, so Parent and its children must be gone too.
    EXPECT_EQ(engine.GetObjectCount(), 2u);
}


class Other : public Component {};
// Each N makes a distinct type. None is ever added, so these lookups must miss.
template <int N>
class Kind : public Component {};

// GetComponent answers from its per-object memory; every change of the components is seen.
TEST(Hierarchy, RememberedLookupsFollowAddedAndRemovedComponents) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    GameObject& object = engine.CreateGameObject("Object");
    // Asked while the object is empty: a remembered miss must not hide the Scorer added next.
    EXPECT_EQ(object.GetComponent<IScore>(), nullptr);
    EXPECT_EQ(object.GetComponent<Scorer>(), nullptr);
    Scorer& first = object.AddComponent<Scorer>(1);
    EXPECT_EQ(object.GetComponent<IScore>(), &first);
    Scorer& second = object.AddComponent<Scorer>(2);
    object.AddComponent<Plain>();
    // More types than the memory holds, asked in turn.
    for (int round = 0; round < 3; ++round) {
        // Six types are asked per round, hits and misses mixed, so an answer pushed out of the
        // memory must come back the same when searched again.
        EXPECT_EQ(object.GetComponent<IScore>()->Score(), 1);
        EXPECT_NE(object.GetComponent<Plain>(), nullptr);
        EXPECT_EQ(object.GetComponent<Other>(), nullptr);
        EXPECT_EQ(object.GetComponent<Kind<1>>(), nullptr);
        EXPECT_EQ(object.GetComponent<Kind<2>>(), nullptr);
        EXPECT_EQ(object.GetComponent<Component>(), &first);
    }
    // This component was the remembered answer for both IScore and Component, so both must move on
    // to the second Scorer.
    engine.DestroyImmediate(&first);
    EXPECT_EQ(object.GetComponent<IScore>(), &second);
    EXPECT_EQ(object.GetComponent<Component>(), &second);
    Other& other = object.AddComponent<Other>();
    EXPECT_EQ(second.GetComponent<Other>(), &other);
    engine.DestroyImmediate(&second);
    EXPECT_EQ(object.GetComponent<Scorer>(), nullptr);

    std::vector<Component*> buffer;
    // Plain and Other are left. The same buffer is reused for each call, and its size stays 2
    // because its contents are replaced, not appended to.
    object.GetComponents(buffer);
    EXPECT_EQ(buffer.size(), 2u);
    other.GetComponents(buffer);  // emptied first
    EXPECT_EQ(buffer.size(), 2u);
    engine.FindObjectsOfType(buffer);
    EXPECT_EQ(buffer.size(), 2u);
    object.GetComponentsInChildren(buffer);
    EXPECT_EQ(buffer.size(), 2u);
}

}  // namespace
}  // namespace kiln::test
