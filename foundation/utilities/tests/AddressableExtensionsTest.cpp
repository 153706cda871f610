/*
 * Checks that the two coroutine forms of an asset load report back once the load has finished, one
 * through a callback and one through an event code. Each test starts its coroutines on a
 * component, runs frames while the loads are pending, steps the catalogue to finish them, and runs
 * one more frame in which the coroutines notice it. A registered key and a missing one are loaded
 * side by side.
 */
#include <gtest/gtest.h>

#include "engine/HeadlessHost.h"
#include "foundation/utilities/AddressableExtensions.h"

namespace pitlune {
namespace {

// Empty, as it only gives the coroutines a component to run on.
struct Runner : kiln::Component {};

TEST(ContentLoads, TheCallbackRunsOnceTheLoadHasFinishedWhateverItsOutcome) {
    kiln::HeadlessHost host;
    kiln::InMemoryContentCatalogue catalogue;
    catalogue.Register("crate_palette", [] { return std::make_shared<kiln::TextAsset>("palette"); });
    Runner& runner = host.GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
    std::vector<std::string> seen;
    const auto record = [&](const kiln::ContentHandle& handle) {
        // A failed load has no text asset to cast to, so it is recorded as "failed".
        const auto text = std::dynamic_pointer_cast<kiln::TextAsset>(handle.Result());
        seen.push_back(text ? text->GetText() : "failed");
    };
    runner.StartCoroutine(AddressableExtensions::LoadAssetAsyncWithCallback(catalogue, {"crate_palette"}, record));
    runner.StartCoroutine(AddressableExtensions::LoadAssetAsyncWithCallback(catalogue, {"missing"}, record));
    host.RunFrames(2, 60.0);
    EXPECT_TRUE(seen.empty());  // nothing finishes before the catalogue is stepped
    catalogue.Step();
    host.RunFrames(1, 60.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"palette", "failed"}));
    // Both loads are still held after their callbacks, the failed one included; the callback form
    // releases nothing by itself.
    EXPECT_EQ(catalogue.HeldCount(), 2u);

    const kiln::ContentHandle first = catalogue.LoadAssetAsync({"crate_palette"});
    const kiln::ContentHandle second = catalogue.LoadAssetAsync({"crate_palette"});
    EXPECT_FALSE(first == second);  // equal only when the same load
    EXPECT_TRUE(first == kiln::ContentHandle(first));
    {
        // The two loads above raise the count from 2 to 4, and the end of this scope gives back
        // only the first, leaving 3.
        AddressableExtensions::AddressablesAutoReleaseHandle scoped(catalogue, first);
        EXPECT_EQ(catalogue.HeldCount(), 4u);
    }
    EXPECT_EQ(catalogue.HeldCount(), 3u);
}

// The explicit 4 is the number the handler must receive.
enum class ContentEvent { PaletteReady = 4 };

TEST(ContentLoads, TheEventFormRoutesItsCodeOnceTheLoadHasFinished) {
    kiln::HeadlessHost host;
    kiln::InMemoryContentCatalogue catalogue;
    catalogue.Register("crate_palette", [] { return std::make_shared<kiln::TextAsset>("palette"); });
    Runner& runner = host.GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
    std::vector<int64_t> routed;
    const EventRouter::Handler2 handler([&routed](EventValue v, const EventParameter& p) {
        EXPECT_FALSE(p.has_value());
        routed.push_back(v.Number());
    });
    EventRouter::Global().AddHandlerForType(handler, EventType::Of<ContentEvent>());
    runner.StartCoroutine(
        AddressableExtensions::LoadAssetAsyncWithEvent(catalogue, {"crate_palette"}, ContentEvent::PaletteReady));
    runner.StartCoroutine(AddressableExtensions::LoadAssetAsyncWithEvent(catalogue, {"missing"}, ContentEvent::PaletteReady));
    host.RunFrames(2, 60.0);
    EXPECT_TRUE(routed.empty());
    catalogue.Step();
    host.RunFrames(1, 60.0);
    // The missing key routes the same code, so a listener can't tell success from failure by the
    // event.
    EXPECT_EQ(routed, (std::vector<int64_t>{4, 4}));
    // The router is global and the handler writes to a local vector, so it has to be removed
    // before the test returns.
    EventRouter::Global().RemoveHandlerForType(handler, EventType::Of<ContentEvent>());
}

}  // namespace
}  // namespace pitlune
