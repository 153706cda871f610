/*
 * Checks that a RouterSubscription registers its handler when made and gives that registration up
 * once, through Dispose, destruction or a chain of moves. The tests route events through an
 * EventRouter and compare the notes in a Recorder with the expected calls, in order. They also
 * cover disposing during a dispatch and outliving the router.
 */
#include "foundation/RouterSubscription.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tests/EventTestSupport.h"

namespace pitlune {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Ext = RouterSubscriptionEventRouterExtensions;

class RouterSubscriptionTest : public testing::Test {
protected:
    EventRouter router;
    Recorder rec;
};

TEST_F(RouterSubscriptionTest, EachKindRegistersAndDisposeRemovesExactlyThat) {
    // The router keeps this event with its 3, so a later subscription for CodeA::One receives it
    // at once.
    router.RoutePersistentEvent(CodeA::One, 3);

    RouterSubscription values = Ext::Subscribe(router, rec.H2("values"), {CodeA::One, CodeA::Two});
    // Replayed during construction, before Subscribe returned.
    EXPECT_THAT(rec.Take(), ElementsAre("values:A1=3"));
    RouterSubscription type = Ext::Subscribe(router, rec.H1("type"), EventType::Of<CodeB>());
    RouterSubscription all = Ext::Subscribe(router, rec.H0("all"));
    RouterSubscription strings = Ext::Subscribe(router, rec.S1("strings"), std::vector<std::string>{"go"});
    // This catch-all takes string handlers: the CodeA and CodeB events below do not reach it,
    // while the one named "all" hears those and "go" alike.
    RouterSubscription allStrings(router, rec.S2("allStrings"));
    EXPECT_EQ(values.Kind(), SubscriptionType::Values);
    EXPECT_EQ(allStrings.Kind(), SubscriptionType::All);

    router.RouteEvent(CodeA::Two);
    router.RouteEvent(CodeB::One);
    router.RouteEvent("go");
    EXPECT_THAT(rec.Take(), ElementsAre("values:A2=null", "all", "type:B1", "all", "strings:go", "all",
                                        "allStrings:go=null"));

    for (RouterSubscription* s : {&values, &type, &all, &strings, &allStrings}) {
        s->Dispose();
        EXPECT_FALSE(s->IsActive());
    }
    router.RouteEvent(CodeA::One);
    router.RouteEvent(CodeA::Two);
    router.RouteEvent(CodeB::One);
    router.RouteEvent("go");
    EXPECT_THAT(rec.Take(), IsEmpty());
    // Every value the subscription was made for lost its emptied entry; type and string lists stay.
    EXPECT_FALSE(router.HasValueEntry(CodeA::One));
    EXPECT_FALSE(router.HasValueEntry(CodeA::Two));
    EXPECT_TRUE(router.HasTypeEntry(EventType::Of<CodeB>()));
    EXPECT_TRUE(router.HasStringEntry("go"));
    EXPECT_EQ(router.HandlerCountForAll(), 0u);
}

TEST_F(RouterSubscriptionTest, SecondDisposeLeavesALaterSubscriptionOfTheSameHandlerAlone) {
    Target target(rec, "t");
    RouterSubscription first = Ext::Subscribe(router, Handler1(&target, &Target::On), {CodeA::One});
    first.Dispose();
    RouterSubscription second = Ext::Subscribe(router, Handler1(&target, &Target::On), {CodeA::One});
    // The handler equals the one that second registered, so removing by handler again would take
    // away second's entry. A disposed subscription has to do nothing here.
    first.Dispose();
    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), ElementsAre("t:A1"));
}

TEST_F(RouterSubscriptionTest, DisposeInsideADispatchStopsTheHandlerFromTheNextEventOn) {
    std::optional<RouterSubscription> later;
    RouterSubscription first = Ext::Subscribe(router, Handler0([&] {
                                                  rec.Note("first");
                                                  later->Dispose();
                                              }),
                                              {CodeA::One});
    // later must register after first: its turn then comes after the disposal in the same
    // dispatch, and the event still reaches it. The vector type is spelled out because emplace
    // can't deduce a bare braced list.
    later.emplace(router, rec.H0("later"), std::vector<EventValue>{CodeA::One});

    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), ElementsAre("first", "later"));
    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), ElementsAre("first"));
}

TEST_F(RouterSubscriptionTest, DestructionAndMovesReleaseOnce) {
    {
        RouterSubscription moved;
        {
            RouterSubscription original = Ext::Subscribe(router, rec.H0("h"), {CodeA::One});
            // original is destroyed at the end of this inner block; having been moved from, it
            // must leave the registration to moved.
            moved = std::move(original);
        }
        router.RouteEvent(CodeA::One);
        EXPECT_THAT(rec.Take(), ElementsAre("h"));

        std::vector<RouterSubscription> list;
        list.push_back(Ext::Subscribe(router, rec.H0("in list"), EventType::Of<CodeA>()));
        list.push_back(std::move(moved));
        router.RouteEvent(CodeA::One);
        EXPECT_THAT(rec.Take(), ElementsAre("h", "in list"));
    }
    // The list held both subscriptions, so its end released them, and the emptied moved had
    // nothing left to remove.
    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), IsEmpty());
    EXPECT_FALSE(router.HasValueEntry(CodeA::One));
}

TEST_F(RouterSubscriptionTest, OutlivingItsRouterIsHarmless) {
    auto shortLived = std::make_unique<EventRouter>();
    RouterSubscription s = Ext::Subscribe(*shortLived, rec.H0("h"), {CodeA::One});
    // The router goes first, so Dispose, and later the destructor, have none to unregister from,
    // yet s must still turn inactive.
    shortLived.reset();
    s.Dispose();
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace pitlune
