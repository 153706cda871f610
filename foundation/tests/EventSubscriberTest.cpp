/*
 * Ties the life of a listener's router subscriptions to the life of its object, once for a plain
 * object made through Create and once for an engine component. One template puts the same three
 * handlers on either base, so the two tests differ in what starts and ends the subscriptions and
 * not in what is subscribed. Events go through the global router, whose persistent values would
 * carry over from one test to the next, so the fixture clears them before and after each test.
 * Exceptions from handlers arrive in the fixture's log and not in the test body.
 */
#include "foundation/EventSubscriber.h"
#include "foundation/EventSubscriberDisposable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tests/EventTestSupport.h"
#include "foundation/tests/TaskTestSupport.h"

namespace pitlune {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Both bases, subscribed the same way: two values with two shapes and one that throws.
template <typename Base>
class Listener : public Base {
public:
    using Base::Base;
    std::vector<std::string>* calls = nullptr;
    std::vector<std::string> seenDuringSubscribe;

protected:
    // Subscribing can call a handler at once when a persistent value is stored, so the copy of the
    // calls is taken last, after the three subscriptions.
    void Subscribe() override {
        this->SubscribeTo(CodeA::One, Handler1(this, &Listener::OnOne));
        this->SubscribeTo(CodeA::Two, Handler2(this, &Listener::OnTwo));
        this->SubscribeTo(CodeB::One, Handler0(this, &Listener::Fail));
        seenDuringSubscribe = Calls();
    }

private:
    // Create runs Subscribe before a test can set the pointer, so replayed calls land in the
    // listener's own list and later ones in the list the test supplies.
    std::vector<std::string>& Calls() { return calls != nullptr ? *calls : m_ownCalls; }
    void OnOne(EventValue v) { Calls().push_back("one:" + Describe(v)); }
    void OnTwo(EventValue v, const EventParameter& p) { Calls().push_back("two:" + DescribePayload(p)); }
    void Fail() { throw std::runtime_error("listener failed"); }
    std::vector<std::string> m_ownCalls;

public:
    const std::vector<std::string>& OwnCalls() const { return m_ownCalls; }
};

using ManagerListener = Listener<EventSubscriberDisposable>;
using ComponentListener = Listener<EventSubscriber>;

class EventSubscriberTest : public EngineTest {
protected:
    EventSubscriberTest() { EventRouter::Global().ClearPersistentValues(); }
    ~EventSubscriberTest() override { EventRouter::Global().ClearPersistentValues(); }

    EventRouter& global = EventRouter::Global();
    RecordingExceptionLog log;
};

TEST_F(EventSubscriberTest, PlainObjectSubscribesOnCreationAndLeavesOnDisposeOrDestruction) {
    global.RoutePersistentEvent(CodeA::Two, 5);
    std::unique_ptr<ManagerListener> manager = EventSubscriberDisposable::Create<ManagerListener>();
    // The persistent value reached the handler inside Subscribe, before Create returned.
    EXPECT_THAT(manager->seenDuringSubscribe, ElementsAre("two:5"));
    std::vector<std::string> calls;
    manager->calls = &calls;

    global.RouteEvent(CodeA::One);
    // Fail throws here, yet the next routing still reaches OnTwo: the exception goes to the log
    // and not to the caller.
    global.RouteEvent(CodeB::One);
    global.RouteEvent(CodeA::Two, 6);
    EXPECT_THAT(calls, ElementsAre("one:A1", "two:6"));
    EXPECT_THAT(log.messages, ElementsAre("listener failed"));

    manager->Dispose();
    // Disposing twice must do no more than disposing once.
    manager->Dispose();
    global.RouteEvent(CodeA::One);
    global.RouteEvent(CodeA::Two);
    EXPECT_THAT(calls, ElementsAre("one:A1", "two:6"));
    EXPECT_FALSE(global.HasValueEntry(CodeA::One));

    std::unique_ptr<ManagerListener> dropped = EventSubscriberDisposable::Create<ManagerListener>();
    // No Dispose here: destruction alone has to remove the entries.
    dropped.reset();
    EXPECT_FALSE(global.HasValueEntry(CodeA::One));
    EXPECT_FALSE(global.HasValueEntry(CodeB::One));
}

TEST_F(EventSubscriberTest, ComponentSubscribesWhenItWakesAndLeavesWhenDestroyed) {
    kiln::GameObject& object = engine.CreateGameObject("Listener");
    // The object is made inactive before the component is added, so the component does not wake
    // inside AddComponent and Subscribe has not run when the first event is routed.
    object.SetActive(false);
    ComponentListener& listener = object.AddComponent<ComponentListener>();
    global.RouteEvent(CodeA::One);
    EXPECT_THAT(listener.OwnCalls(), IsEmpty());  // not awake yet

    object.SetActive(true);
    global.RouteEvent(CodeA::One);
    listener.SetEnabled(false);  // a disabled component keeps its subscriptions
    global.RouteEvent(CodeA::Two, 1);
    EXPECT_THAT(listener.OwnCalls(), ElementsAre("one:A1", "two:1"));

    // The listener reference dangles after this line, so the remaining checks ask the router
    // alone.
    kiln::DestroyImmediate(&object);
    EXPECT_FALSE(global.HasValueEntry(CodeA::One));
    EXPECT_FALSE(global.HasValueEntry(CodeA::Two));
    EXPECT_FALSE(global.HasValueEntry(CodeB::One));
}

}  // namespace
}  // namespace pitlune
