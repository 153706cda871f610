/*
 * Checks when buffered events leave an EventBuffer and in which order. Seen listens to its own
 * router and writes each event down as text, so that string events and enum events end up in one
 * comparable list. The first test drives the buffer through engine frames, the second calls
 * SendEvents directly.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "foundation/utilities/EventBuffer.h"

namespace pitlune {
namespace {

enum class ShopEvent { Opened, Closed };

// Buffers an event in its frame update, after the buffer's own frame update has run.
struct LateRaiser : kiln::Component {
    // Places this component's update behind the buffer's, so that its event misses the frame
    // update and has to wait for the late update.
    static constexpr int32_t kExecutionOrder = 100;
    EventBuffer* buffer = nullptr;
    int frames = 0;
    void Update() override {
        // Raises the event in the first frame only.
        if (frames++ == 0) buffer->BufferEvent("RaisedInUpdate");
    }
};

// The handlers capture this, so an instance must stay where it was built. A parameter has to hold
// an int, since any_cast throws for other types.
struct Seen {
    std::vector<std::string> events;
    EventRouter router;
    Seen() {
        router.AddHandlerForAll(EventRouter::HandlerString2([this](const std::string& s, const EventParameter& p) {
            events.push_back(s + (p.has_value() ? "=" + std::to_string(std::any_cast<int>(p)) : ""));
        }));
        router.AddHandlerForAll(EventRouter::Handler2([this](EventValue v, const EventParameter&) {
            events.push_back("ShopEvent " + std::to_string(v.Number()));
        }));
    }
};

TEST(EventBuffer, RoutesOldestFirstAtTheChosenPointsOfTheFrame) {
    kiln::HeadlessHost host;
    Seen seen;
    kiln::GameObject& object = host.GetEngine().CreateGameObject("Buffer");
    EventBuffer& buffer = object.AddComponent<EventBuffer>();
    buffer.SetRouter(seen.router);
    // The late flag isn't touched here; the arrival of "RaisedInUpdate" in the same frame shows
    // that it is already on.
    buffer.routeOnUpdate = true;
    LateRaiser& raiser = object.AddComponent<LateRaiser>();
    raiser.buffer = &buffer;

    buffer.BufferEvent("ShopOpened", std::any(3));
    buffer.BufferEvent(ShopEvent::Closed);
    host.RunFrames(1, 60.0);
    // Both flags: the frame update sends what was queued, the late update what came after.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"ShopOpened=3", "ShopEvent 1", "RaisedInUpdate"}));

    seen.events.clear();
    buffer.routeOnUpdate = false;
    buffer.routeOnLateUpdate = false;
    buffer.BufferEvent("Held");
    host.RunFrames(2, 60.0);
    EXPECT_TRUE(seen.events.empty());
    // With both flags off the event is kept, not dropped.
    EXPECT_EQ(buffer.QueuedCount(), 1u);
}

TEST(EventBuffer, EventsBufferedByHandlersGoOutInTheSameCall) {
    kiln::HeadlessHost host;
    Seen seen;
    EventBuffer& buffer = host.GetEngine().CreateGameObject("Buffer").AddComponent<EventBuffer>();
    buffer.SetRouter(seen.router);
    // Listens for "First" alone, so "Second" doesn't trigger the handler again and the sending
    // comes to an end.
    seen.router.AddHandlerForStrings(EventRouter::HandlerString1([&](const std::string&) { buffer.BufferEvent("Second"); }),
                                     {"First"});
    buffer.BufferEvent("First");
    buffer.SendEvents();
    EXPECT_EQ(seen.events, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(buffer.QueuedCount(), 0u);
}

}  // namespace
}  // namespace pitlune
