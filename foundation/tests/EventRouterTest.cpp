#include "foundation/EventRouter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tests/EventTestSupport.h"

namespace pitlune {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class EventRouterTest : public testing::Test {
protected:
    EventRouter router;
    Recorder rec;
    RecordingExceptionLog log;
};

// The three groups of one enumeration event run value, type, all; equal numbers of different
// enumerations are different events; each shape receives only the kinds it can take.
TEST_F(EventRouterTest, DispatchOrderAndEventIdentity) {
    Handler0 both = rec.H0("value+type+all");
    router.AddHandlerForAll(rec.H0("all0"));
    router.AddHandlerForAll(rec.H1("all1"));
    router.AddHandlerForAll(rec.S1("allS1"));
    router.AddHandlerForAll(rec.S2("allS2"));
    router.AddHandlerForAll(both);
    router.AddHandlerForType(rec.H1("typeA"), EventType::Of<CodeA>());
    router.AddHandlerForType(both, EventType::Of<CodeA>());
    router.AddHandlerForValues(rec.H2("valueA4"), {CodeA::Four});
    router.AddHandlerForValues(both, {CodeA::Four});
    router.AddHandlerForValues(rec.H1("valueB4"), {CodeB::Four});
    router.AddHandlerForStrings(rec.S2("str"), {"Go"});

    router.RouteEvent(CodeA::Four, 7);
    EXPECT_THAT(rec.Take(), ElementsAre("valueA4:A4=7", "value+type+all", "typeA:A4", "value+type+all", "all0",
                                        "all1:A4", "value+type+all"));

    router.RouteEvent(CodeB::Four);
    EXPECT_THAT(rec.Take(), ElementsAre("valueB4:B4", "all0", "all1:B4", "value+type+all"));

    router.RouteEvent("Go", std::string("x"));
    EXPECT_THAT(rec.Take(), ElementsAre("str:Go=x", "all0", "allS1:Go", "allS2:Go=x", "value+type+all"));

    router.RouteEvent("go");
    EXPECT_THAT(rec.Take(), ElementsAre("all0", "allS1:go", "allS2:go=null", "value+type+all"));
    EXPECT_THAT(log.messages, IsEmpty());
}

TEST_F(EventRouterTest, HandlerIdentityDecidesWhatRemovalTakes) {
    Target target(rec, "target");
    Target other(rec, "other");
    Handler1 lambda = rec.H1("lambda");

    router.AddHandlerForValues(Handler1(&target, &Target::On), {CodeA::One});
    router.AddHandlerForValues(Handler1(&other, &Target::On), {CodeA::One});
    router.AddHandlerForValues(lambda, {CodeA::One});
    router.AddHandlerForValues(Handler1(&target, &Target::On), {CodeA::One});

    // Rebuilt from the same object and method: takes out the earliest equal occurrence only.
    router.RemoveHandlerForValues(Handler1(&target, &Target::On), {CodeA::One});
    // A second lambda made the same way is another handler; a handler of another shape too.
    router.RemoveHandlerForValues(rec.H1("lambda"), {CodeA::One});
    router.RemoveHandlerForValues(Handler2(&target, &Target::On2), {CodeA::One});
    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), ElementsAre("other:A1", "lambda:A1", "target:A1"));

    router.RemoveHandlerForValues(lambda, {CodeA::One});
    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), ElementsAre("other:A1", "target:A1"));
}

// Each case changes the router from inside a handler while a routing of A1 runs, then the
// event is routed a second time; the first handler ("changer") makes the change once.
struct DuringDispatchCase {
    const char* name;
    std::function<void(EventRouter&, Recorder&, Handler0& later)> setup;
    std::function<void(EventRouter&, Recorder&, Handler0& later)> change;
    std::vector<std::string> first;
    std::vector<std::string> second;
};

TEST_F(EventRouterTest, ChangesDuringDispatchFollowTheCopyAndTheRemovalQueue) {
    const std::vector<DuringDispatchCase> cases = {
        {"removing a later handler of the same list: runs now, not next time",
         [](EventRouter& r, Recorder&, Handler0& later) { r.AddHandlerForValues(later, {CodeA::One}); },
         [](EventRouter& r, Recorder&, Handler0& later) { r.RemoveHandlerForValues(later, {CodeA::One}); },
         {"changer", "later"},
         {"changer"}},
        {"removing an everything handler from the value list: gone by step 3",
         [](EventRouter& r, Recorder&, Handler0& later) { r.AddHandlerForAll(later); },
         [](EventRouter& r, Recorder&, Handler0& later) { r.RemoveHandlerForAll(later); },
         {"changer"},
         {"changer"}},
        {"adding to the list being dispatched: not for this event",
         [](EventRouter&, Recorder&, Handler0&) {},
         [](EventRouter& r, Recorder&, Handler0& later) { r.AddHandlerForValues(later, {CodeA::One}); },
         {"changer"},
         {"changer", "later"}},
        {"adding for everything during the value list: runs in step 3",
         [](EventRouter&, Recorder&, Handler0&) {},
         [](EventRouter& r, Recorder&, Handler0& later) { r.AddHandlerForAll(later); },
         {"changer", "later"},
         {"changer", "later"}},
        {"adding for the type during the value list: runs in step 2",
         [](EventRouter&, Recorder&, Handler0&) {},
         [](EventRouter& r, Recorder&, Handler0& later) { r.AddHandlerForType(later, EventType::Of<CodeA>()); },
         {"changer", "later"},
         {"changer", "later"}},
        {"a nested routing's removals apply when its own list ends",
         [](EventRouter& r, Recorder& rec, Handler0& later) {
             r.AddHandlerForValues(rec.H0("nested"), {CodeB::One});
             r.AddHandlerForValues(later, {CodeA::One});
         },
         [](EventRouter& r, Recorder& rec, Handler0& later) {
             r.RemoveHandlerForValues(later, {CodeA::One});
             r.RouteEvent(CodeB::One);
             rec.Note("after nested, entries " + std::to_string(r.HandlerCountForValue(CodeA::One)));
         },
         {"changer", "nested", "after nested, entries 1", "later"},
         {"changer"}},
    };
    for (const DuringDispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventRouter r;
        Recorder calls;
        Handler0 later = calls.H0("later");
        bool changed = false;
        r.AddHandlerForValues(Handler0([&] {
                                  calls.Note("changer");
                                  if (!std::exchange(changed, true)) {
                                      c.change(r, calls, later);
                                  }
                              }),
                              {CodeA::One});
        c.setup(r, calls, later);
        r.RouteEvent(CodeA::One);
        EXPECT_EQ(calls.Take(), c.first);
        r.RouteEvent(CodeA::One);
        EXPECT_EQ(calls.Take(), c.second);
    }
}

TEST_F(EventRouterTest, ThrowingHandlerIsLoggedOnceAndTheRestStillRun) {
    router.AddHandlerForValues(Handler0([] { throw std::runtime_error("boom"); }), {CodeA::Two});
    router.AddHandlerForValues(rec.H0("after"), {CodeA::Two});
    router.AddHandlerForType(Handler0([] { throw 42; }), EventType::Of<CodeA>());
    router.AddHandlerForAll(rec.H0("all"));

    router.RouteEvent(CodeA::Two);
    EXPECT_THAT(rec.Take(), ElementsAre("after", "all"));
    EXPECT_THAT(log.messages, ElementsAre("boom", "<unknown>"));

    // A replay that throws is logged the same way and does not stop the subscription.
    router.RoutePersistentEvent(CodeA::Three);
    log.messages.clear();
    router.AddHandlerForValues(Handler0([] { throw std::logic_error("late"); }), {CodeA::Three});
    EXPECT_THAT(log.messages, ElementsAre("late"));
    EXPECT_EQ(router.HandlerCountForValue(CodeA::Three), 1u);
}

TEST_F(EventRouterTest, PersistentEventsReplayOnlyToValueAndStringSubscriptions) {
    router.RoutePersistentEvent(CodeA::One);
    router.RoutePersistentEvent(CodeA::Two, 1);
    router.RoutePersistentEvent(CodeA::Two, 2);  // replaces the first payload
    router.RoutePersistentEvent("Ready", std::string("s"));
    EXPECT_THAT(rec.Take(), IsEmpty());

    router.AddHandlerForType(rec.H2("type"), EventType::Of<CodeA>());
    router.AddHandlerForAll(rec.H2("all"));
    EXPECT_THAT(rec.Take(), IsEmpty());

    // Replayed value by value, in the order given, each right after its own append.
    Handler2 late = rec.H2("late");
    router.AddHandlerForValues(Handler0([&] { rec.Note("count=" + std::to_string(router.HandlerCountForValue(CodeA::Two))); }),
                               {CodeA::Two});
    router.AddHandlerForValues(late, {CodeA::Two, CodeA::Three, CodeA::One});
    EXPECT_THAT(rec.Take(), ElementsAre("count=1", "late:A2=2", "late:A1=null"));

    router.AddHandlerForStrings(rec.S2("str"), {"Ready", "Other"});
    EXPECT_THAT(rec.Take(), ElementsAre("str:Ready=s"));

    // Handlers subscribed when a persistent event is routed get it once, like any event.
    router.RoutePersistentEvent(CodeA::One, 5);
    EXPECT_THAT(rec.Take(), ElementsAre("late:A1=5", "type:A1=5", "all:A1=5"));

    router.ClearPersistentValues();
    EXPECT_FALSE(router.PersistentPayload(CodeA::One).has_value());
    router.AddHandlerForValues(rec.H0("after clear"), {CodeA::One, CodeA::Two});
    router.AddHandlerForStrings(rec.S1("after clear"), {"Ready"});
    EXPECT_THAT(rec.Take(), ElementsAre("after clear:Ready"));
}

TEST_F(EventRouterTest, EntriesAreDroppedOnlyForValuesEmptiedAtOnce) {
    Handler0 h = rec.H0("h");
    router.AddHandlerForValues(h, {CodeA::One, CodeA::Two});
    router.AddHandlerForType(h, EventType::Of<CodeA>());
    router.AddHandlerForStrings(h, {"s"});

    router.RemoveHandlerForValues(h, {CodeA::One, CodeA::Four});
    router.RemoveHandlerForType(h, EventType::Of<CodeA>());
    router.RemoveHandlerForType(h, EventType::Of<CodeB>());
    router.RemoveHandlerForStrings(h, {"s", "never"});
    EXPECT_FALSE(router.HasValueEntry(CodeA::One));
    EXPECT_TRUE(router.HasValueEntry(CodeA::Two));
    EXPECT_TRUE(router.HasTypeEntry(EventType::Of<CodeA>()));
    EXPECT_EQ(router.HandlerCountForType(EventType::Of<CodeA>()), 0u);
    EXPECT_TRUE(router.HasStringEntry("s"));
    EXPECT_FALSE(router.HasStringEntry("never"));

    // A removal queued during a dispatch leaves the emptied list behind.
    Handler0 self;
    self = Handler0([&] { router.RemoveHandlerForValues(self, {CodeA::Three}); });
    router.AddHandlerForValues(self, {CodeA::Three});
    router.RouteEvent(CodeA::Three);
    EXPECT_TRUE(router.HasValueEntry(CodeA::Three));
    EXPECT_EQ(router.HandlerCountForValue(CodeA::Three), 0u);
}

TEST(EventRouterGlobalTest, IsOneInstance) { EXPECT_EQ(&EventRouter::Global(), &EventRouter::Global()); }

TEST(EventValueTest, CarriesItsEnumeration) {
    EventValue a = CodeA::Four;
    EXPECT_NE(a, EventValue(CodeB::Four));
    EXPECT_EQ(a.As<CodeA>(), CodeA::Four);
    EXPECT_TRUE(a.Is<CodeA>());
    EXPECT_THROW((void)a.As<CodeB>(), base::InvalidOperationException);
}

}  // namespace
}  // namespace pitlune
