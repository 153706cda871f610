/*
 * Checks how a component singleton is found, created from a template, renamed and destroyed within
 * an engine. Create searches a list of template names that depends on device and build type, and
 * builds the component from nothing if none is registered. Get finds an existing instance but
 * makes none once Destroy has forbidden lazy creation. The singletons work on the current engine,
 * so the fixture sets one up before each test and can exchange it in the middle.
 */
#include "app/QuarnSingleton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace pitlune::singleton_test {
namespace {

using testing::ElementsAre;

// Gives its full name explicitly, which serves both as the stem of the template names and as the
// name of the created object.
class Named : public QuarnSingleton<Named> {
public:
    static constexpr std::string_view k_fullTypeName = "Quarn.Named";
    std::string source = "nothing";  // which template it was copied from
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

// Declares no name of its own, so one is derived from the type: singleton_test.Unnamed.
class Unnamed : public QuarnSingleton<Unnamed> {};

// Looks itself up while it wakes, as the composition root does.
class SelfSeeking : public QuarnSingleton<SelfSeeking> {
public:
    SelfSeeking* seenInAwake = nullptr;
    void Awake() override { seenInAwake = Get(); }
};

class OwnGet : public QuarnSingleton<OwnGet> {
public:
    static inline int ownGetCalls = 0;
    // Hides the base function and counts calls before passing them on, which shows whether the
    // base goes through the type's own version.
    static OwnGet* Get() {
        ++ownGetCalls;
        return QuarnSingleton<OwnGet>::Get();
    }
};

kiln::EngineConfig Config(bool developmentBuild) {
    kiln::EngineConfig config;
    config.timeSource = std::make_shared<kiln::VirtualTimeSource>();
    config.application.isDevelopmentBuild = developmentBuild;
    return config;
}

class QuarnSingletonTest : public testing::Test {
protected:
    QuarnSingletonTest() { Use(false); }
    // The current engine is cleared before the engine member is destroyed, and the device facts
    // are reset because they are static and would reach the next test.
    ~QuarnSingletonTest() override {
        kiln::Engine::SetCurrent(nullptr);
        QuarnSingletonBase::SetDeviceFacts({});
    }

    // The assignment destroys the old engine, so it must stop being the current one first.
    // Templates and objects of the old engine go with it.
    void Use(bool developmentBuild) {
        kiln::Engine::SetCurrent(nullptr);
        engine = std::make_unique<kiln::Engine>(Config(developmentBuild));
        kiln::Engine::SetCurrent(engine.get());
    }
    void RegisterNamed(const std::string& suffix) {
        engine->GetResources().RegisterTemplate("Quarn.Named" + suffix, [suffix](kiln::GameObject& root) {
            // The suffix is written into the component, so a test can tell which template an
            // instance was copied from.
            root.AddComponent<Named>().source = suffix.empty() ? "bare" : suffix;
        });
    }
    void Frame() { engine->RunFrame(); }

    std::unique_ptr<kiln::Engine> engine;
};

// The stems run from the most specific, AndroidTV, through Android to the bare name. AndroidTV is
// tried only on a television, and in development builds each stem is preceded by its Debug
// variant.
TEST(QuarnSingletonTemplateNamesTest, SuffixesInSearchOrder) {
    EXPECT_THAT(QuarnSingletonBase::TemplateNames("T", false, false), ElementsAre("TAndroid", "T"));
    EXPECT_THAT(QuarnSingletonBase::TemplateNames("T", true, false), ElementsAre("TAndroidTV", "TAndroid", "T"));
    EXPECT_THAT(QuarnSingletonBase::TemplateNames("T", false, true),
                ElementsAre("TDebugAndroid", "TAndroid", "TDebug", "T"));
    EXPECT_THAT(QuarnSingletonBase::TemplateNames("T", true, true),
                ElementsAre("TDebugAndroidTV", "TAndroidTV", "TDebugAndroid", "TAndroid", "TDebug", "T"));
}

TEST_F(QuarnSingletonTest, TheFirstTemplateFoundOnTheSearchIsCopied) {
    struct Case {
        const char* name;
        std::vector<std::string> registered;
        bool tv;
        bool development;
        std::string expected;
    };
    // Each row follows the search order. A release phone looks for Android and then the bare name,
    // so it takes Android and never considers AndroidTV. The last row registers only a name that
    // is not searched for, so the source keeps its initial text.
    const std::vector<Case> cases = {
        {"release phone prefers Android to the bare name", {"", "Android", "AndroidTV"}, false, false, "Android"},
        {"release television tries AndroidTV first", {"", "Android", "AndroidTV"}, true, false, "AndroidTV"},
        {"release builds skip the debug templates", {"", "Debug", "DebugAndroid"}, false, false, "bare"},
        {"development phone", {"", "Debug", "Android", "DebugAndroid"}, false, true, "DebugAndroid"},
        {"development phone without Android templates", {"", "Debug"}, false, true, "Debug"},
        {"development television", {"AndroidTV", "DebugAndroidTV", "DebugAndroid"}, true, true, "DebugAndroidTV"},
        {"no template: made from nothing", {"Other"}, true, true, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so the templates registered by earlier rows cannot be found.
        Use(c.development);
        QuarnSingletonBase::SetDeviceFacts({[tv = c.tv] { return tv; }, nullptr});
        for (const std::string& suffix : c.registered) RegisterNamed(suffix);
        Named* instance = Named::Create();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->source, c.expected);
        // Woken once and, as checked below, present once: the template's component is used and no
        // second one is added beside it. The object also sits in the scene that survives loads.
        EXPECT_EQ(instance->awakeCount, 1);
        EXPECT_EQ(instance->GetName(), "Quarn.Named");
        EXPECT_EQ(instance->GetGameObject().GetScene(), engine->GetSceneManager().GetKeptScene());
        EXPECT_EQ(Named::Get(), instance);
        EXPECT_EQ(engine->FindObjectsOfType<Named>().size(), 1u);
    }
}

TEST_F(QuarnSingletonTest, AnInstanceInTheSceneIsFoundAndRenamedNotCreated) {
    Unnamed& placed = engine->CreateGameObject("Placed").AddComponent<Unnamed>();
    EXPECT_FALSE(Unnamed::Exists());  // Exists never looks
    // Get searches the scene, adopts the component it finds and renames its object, so the same
    // component is known to Exists afterwards.
    EXPECT_EQ(Unnamed::Get(), &placed);
    EXPECT_TRUE(Unnamed::Exists());
    EXPECT_EQ(placed.GetName(), "singleton_test.Unnamed");
    EXPECT_EQ(engine->FindObjectsOfType<Unnamed>().size(), 1u);

    // A second component asking to be the instance changes nothing.
    Unnamed& second = engine->CreateGameObject("Second").AddComponent<Unnamed>();
    // The instance is already set, so this request is ignored; the unchanged name shows that the
    // object was not adopted.
    second.SetInstance();
    EXPECT_EQ(Unnamed::Get(), &placed);
    EXPECT_EQ(second.GetName(), "Second");
}

TEST_F(QuarnSingletonTest, DestroyThenGetGivesNoneUntilCreate) {
    Named* first = Named::Create();
    ASSERT_NE(first, nullptr);
    // A Ref turns false when its object is destroyed, whereas the raw pointer would dangle and
    // could not be tested.
    kiln::Ref<Named> firstRef = first;
    engine->GetSceneManager().AddToBuild("Next", [](kiln::Engine&) {});
    engine->GetSceneManager().LoadScene("Next");
    Frame();
    EXPECT_EQ(Named::Get(), first);  // scene loads never remove it

    Named::Destroy();
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(Named::Exists());
    EXPECT_EQ(Named::Get(), nullptr);  // at once, within the same frame
    Frame();
    EXPECT_EQ(Named::Get(), nullptr);
    // Destroy also withdraws the permission for lazy creation, which is why the lookups above stay
    // empty in later frames; only an explicit Create brings an instance back.
    EXPECT_FALSE(Named::LazyCreate());

    Named* second = Named::Create();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Named::Exists());
    EXPECT_EQ(Named::Get(), second);

    // Destroyed by other means: absent, and not made again by Get either.
    kiln::DestroyImmediate(&second->GetGameObject());
    EXPECT_EQ(Named::Get(), nullptr);

    Named::Destroy();  // nothing held: only forbids lazy creation
    // Turned on so that the next Destroy has something to turn off. Without this step the check
    // below would pass on the false left by the call before.
    Named::SetLazyCreate(true);
    Named::Destroy();
    EXPECT_FALSE(Named::LazyCreate());
    EXPECT_EQ(Named::Get(), nullptr);
}

TEST_F(QuarnSingletonTest, CreateGoesThroughTheTypesOwnGetAndSelfLookupDuringAwakeIsSafe) {
    OwnGet::Create();
    // Exactly one call: Create reaches the type's own static Get and does not go to the base
    // version directly.
    EXPECT_EQ(OwnGet::ownGetCalls, 1);
    EXPECT_TRUE(OwnGet::Exists());

    SelfSeeking* instance = SelfSeeking::Create();
    ASSERT_NE(instance, nullptr);
    // The lookup happens while creation is still under way. It must return the object being woken,
    // and the count below shows that it did not create a second one.
    EXPECT_EQ(instance->seenInAwake, instance);
    EXPECT_EQ(engine->FindObjectsOfType<SelfSeeking>().size(), 1u);
}

TEST_F(QuarnSingletonTest, ATemplateWithoutTheComponentHoldsNothing) {
    engine->GetResources().RegisterTemplate("singleton_test.Unnamed", [](kiln::GameObject&) {});
    // The template exists but lacks the component. Create returns null instead of adding one, and
    // lazy creation ends up off, so Get does not try again.
    EXPECT_EQ(Unnamed::Create(), nullptr);
    EXPECT_EQ(Unnamed::Get(), nullptr);
    EXPECT_FALSE(Unnamed::LazyCreate());
}


class Placed : public QuarnSingleton<Placed> {};

// Lookups while no instance exists answer from the last search until the scenes change; every
// change that can make an instance findable ends that.
TEST_F(QuarnSingletonTest, AFailedSearchHoldsUntilTheScenesChange) {
    Placed::Destroy();  // no lazy creation
    EXPECT_EQ(Placed::Get(), nullptr);
    // The second lookup repeats the answer of the first, since nothing in the scenes has changed
    // in between.
    EXPECT_EQ(Placed::Get(), nullptr);

    kiln::GameObject& sleeper = engine->CreateGameObject("Sleeper");
    // Switched off before the component is added, so activation is the change that makes the
    // instance findable.
    sleeper.SetActive(false);
    Placed& placed = sleeper.AddComponent<Placed>();
    EXPECT_EQ(Placed::Get(), nullptr);  // inactive: still not found
    sleeper.SetActive(true);
    EXPECT_EQ(Placed::Get(), &placed);

    Placed::Destroy();
    EXPECT_EQ(Placed::Get(), nullptr);
    kiln::GameObject& holder = engine->CreateGameObject("Holder");
    // An object without the component gives the search nothing to find. This failure must not
    // outlast the next line, where adding the component makes an instance available.
    EXPECT_EQ(Placed::Get(), nullptr);
    Placed& added = holder.AddComponent<Placed>();
    EXPECT_EQ(Placed::Get(), &added);

    // Another engine never answers from the first one's search.
    Placed::Destroy();
    // Leaves a failed search behind in the old engine, so the lookup after the exchange would
    // return null if that result were carried over.
    EXPECT_EQ(Placed::Get(), nullptr);
    Use(false);
    Placed& fresh = engine->CreateGameObject("Fresh").AddComponent<Placed>();
    EXPECT_EQ(Placed::Get(), &fresh);
}

}  // namespace
}  // namespace pitlune::singleton_test
