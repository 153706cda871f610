/*
 * Exercises how in-app messages are built from JSON, stacked, and shown newest first, with the
 * game's state and outputs replaced by a recorder. The manager receives its services as callbacks
 * into that recorder, so a test can flip a flag or count displays without a game. Messages reach
 * the manager by a direct call or, after Initialize, through an event router. The last tests put
 * the SDK layer in front: a fetched reply travels from the SDK over the router to the manager, and
 * a show travels back to the SDK.
 */
#include "platform/data/marketing/InAppMessaging.h"
#include "platform/data/marketing/MarketingSdk.h"

#include <gtest/gtest.h>

namespace pitlune::marketing {
namespace {

struct Recorded {
    int displays = 0;
    std::vector<std::string> contexts, info, errors;
    bool race = false, home = false, store = false, cards = false;
    // The callbacks capture this, so the recorder must stay where it is and outlive every manager
    // built on it. The flags are read at the time of the call, which lets a test change them after
    // the manager exists.
    InAppMessagingServices Services() {
        InAppMessagingServices s;
        s.displayNextMessage = [this] { ++displays; };
        s.logAboutToShow = [this](const std::string& c) { contexts.push_back(c); };
        s.raceExists = [this] { return race; };
        s.homeOpen = [this] { return home; };
        s.storeOpen = [this] { return store; };
        s.cardsOpen = [this] { return cards; };
        s.logInfo = [this](const std::string& l) { info.push_back(l); };
        s.logError = [this](const std::string& l) { errors.push_back(l); };
        return s;
    }
};

TEST(InAppMessages, FactoryReadsMessageAndTextExtras) {
    auto m = InAppMessageFromJson(R"({"message":"Hi","extras":{"k":"v"}})");
    EXPECT_EQ(m._message, "Hi");
    EXPECT_EQ(m._extras, (std::map<std::string, std::string>{{"k", "v"}}));
    // Extras are optional; the text alone makes a message valid.
    EXPECT_TRUE(InAppMessageFromJson(R"({"message":"Hi"})").IsValid());
    // Bad input gives an invalid message, not an exception. One extra that is not a string, such
    // as the number 1, spoils the whole message even though its text is fine.
    for (const char* bad : {"", "{", "[]", R"({"message":""})", R"({"message":3})", R"({"message":"a","extras":{"k":1}})",
                            R"({"message":"a","extras":[]})"})
        EXPECT_FALSE(InAppMessageFromJson(bad).IsValid()) << bad;
}

TEST(InAppMessages, StackOrderAndBothDiscards) {
    Recorded r;
    InAppMessagingManager manager(InAppMessagingProvider::Braze, r.Services());
    manager.OnInAppMessageReceived(R"({"message":"first"})");
    manager.OnInAppMessageReceived(R"({"message":"second"})");
    // No value stands for a parameter that was not a string. It and the unreadable text below each
    // log one error and leave the stack as it was.
    manager.OnInAppMessageReceived(std::nullopt);
    manager.OnInAppMessageReceived(std::string("not json"));
    ASSERT_EQ(r.errors.size(), 2u);
    // rfind with position 0 looks at the start of the string only, so this is a "starts with" test
    // that leaves the rest of the line open.
    EXPECT_EQ(r.errors[0].rfind("Discarding in-app message, as we received a non-string object.", 0), 0u);
    EXPECT_EQ(r.errors[1].rfind("Discarding in-app message, as we received an invalid message string", 0), 0u);
    // Index 0 is the top of the stack: the message that came last is shown first.
    EXPECT_EQ(manager.InAppMessagesToShow()[0]._message, "second");
    EXPECT_TRUE(manager.TryShowNextInAppMessage());
    EXPECT_EQ(manager.LastShown()._message, "second");
    EXPECT_TRUE(manager.HasInAppMessageToShow());
    EXPECT_EQ(r.displays, 1);
    EXPECT_TRUE(manager.TryShowNextInAppMessage());
    // The third try finds the stack empty: it displays nothing and also resets the last shown
    // message to an invalid one.
    EXPECT_FALSE(manager.TryShowNextInAppMessage());
    EXPECT_FALSE(manager.LastShown().IsValid());
    EXPECT_EQ(r.displays, 2);
    // The forced show does not look at the stack, which is empty here, and still asks for a
    // display: the count goes from 2 to 3.
    manager.ForceShowNextInAppMessage();
    EXPECT_EQ(r.displays, 3);
}

TEST(InAppMessages, ProviderNoneShowsNothing) {
    Recorded r;
    InAppMessagingManager manager(InAppMessagingProvider::None, r.Services());
    // With no provider even a well-formed message is not stacked, and the forced show does not get
    // through either.
    manager.OnInAppMessageReceived(R"({"message":"first"})");
    EXPECT_FALSE(manager.HasInAppMessageToShow());
    EXPECT_FALSE(manager.TryShowNextInAppMessage());
    manager.ForceShowNextInAppMessage();
    EXPECT_EQ(r.displays, 0);
    // The calls above leave a single info line between them.
    ASSERT_EQ(r.info.size(), 1u);
    EXPECT_EQ(r.info[0].rfind("Failed to show next in-app message", 0), 0u);
}

TEST(InAppMessages, ContextsFirstMatchWins) {
    Recorded r;
    InAppMessagingManager manager(InAppMessagingProvider::Braze, r.Services());
    // The flags are raised from the weakest to the strongest and never lowered, so each call sees
    // one more of them set. In the last call all four are true and the race wins; with none set
    // the context is "Unknown".
    manager.OnInAppMessageAboutToShow();
    r.cards = true;
    manager.OnInAppMessageAboutToShow();
    r.store = true;
    manager.OnInAppMessageAboutToShow();
    r.home = true;
    manager.OnInAppMessageAboutToShow();
    r.race = true;
    manager.OnInAppMessageAboutToShow();
    EXPECT_EQ(r.contexts, (std::vector<std::string>{"Unknown", "Cards", "Store", "Home", "Race"}));
}

// The bridge's events reach the manager through the router while it lives; the disabled
// provider hears none of them.
TEST(InAppMessages, RoutedBridgeEventsStackAndLogUntilTheManagerGoes) {
    EventRouter router;
    Recorded r;
    r.home = true;
    {
        InAppMessagingManager braze(InAppMessagingProvider::Braze, r.Services());
        // Both managers write to the same recorder, so if this one listened too, the error and the
        // context below would each appear twice.
        InAppMessagingManager none(InAppMessagingProvider::None, r.Services());
        braze.Initialize(router);
        none.Initialize(router);
        router.RouteEvent(BrazeHandler::Event::InAppMessageReceived, std::string(R"({"message":"Sale"})"));
        // An integer parameter takes the path of a non-string object: one error, nothing stacked.
        router.RouteEvent(BrazeHandler::Event::InAppMessageReceived, 42);
        router.RouteEvent(BrazeHandler::Event::InAppMessageAboutToShow);
        ASSERT_EQ(braze.InAppMessagesToShow().size(), 1u);
        EXPECT_EQ(braze.InAppMessagesToShow()[0]._message, "Sale");
        EXPECT_FALSE(none.HasInAppMessageToShow());
        EXPECT_EQ(r.errors.size(), 1u);  // the non-string parameter
        EXPECT_EQ(r.contexts, std::vector<std::string>{"Home"});
    }
    // Both managers are gone by now, so the event must find no handler; a subscription left behind
    // would call into a destroyed object.
    router.RouteEvent(BrazeHandler::Event::InAppMessageAboutToShow);
    EXPECT_EQ(r.contexts.size(), 1u);
    EXPECT_EQ(router.HandlerCountForValue(BrazeHandler::Event::InAppMessageReceived), 0u);
}

// The SDK asks its service once; each element of the reply reaches the manager through the
// router as the bridge routes it (the one its factory cannot build is discarded, logged); the
// manager's show asks the SDK to display, which routes about-to-show before the game shows it.
TEST(InAppMessages, TheSdksMessagesReachTheManagerAndItsDisplayShowsTheNewest) {
    EventRouter router;
    Recorded r;
    r.store = true;
    RecordingMarketingSdk sdk(router, {"https://messages.example/messages/v1/getInAppMessages", {{"Authorization", " Basic x"}}});
    InAppMessagingServices services = r.Services();
    // Replaces the counting callback with the SDK's display, so r.displays stays unused here. The
    // SDK is declared before the manager and therefore outlives it.
    services.displayNextMessage = [&] { sdk.DisplayNextInAppMessage(); };
    InAppMessagingManager manager(InAppMessagingProvider::Braze, services);
    manager.Initialize(router);
    std::vector<std::string> shown;
    // Adds the number of contexts logged so far, which makes the order visible: "second after 1"
    // means that about-to-show came before the display, "after 0" would mean the reverse.
    sdk.onDisplay = [&](const InAppMessage& m) { shown.push_back(m._message + " after " + std::to_string(r.contexts.size())); };

    std::vector<std::string> asked;
    std::function<void(bool, const std::string&)> answer;
    // Keeps the reply callback instead of calling it, so the request stays open until the test
    // answers it.
    const RecordingMarketingSdk::Post post = [&](const std::string& url, const std::map<std::string, std::string>& headers,
                                                 const std::string& body, std::function<void(bool, const std::string&)> reply) {
        asked.push_back(url + " " + headers.at("Authorization") + " " + body);
        answer = std::move(reply);
    };
    sdk.Fetch(post, "player-7");
    // Comes while the first request is still unanswered and must not send another.
    sdk.Fetch(post, "player-7");
    ASSERT_EQ(asked.size(), 1u) << "one request per start";
    // The two spaces before "Basic" are right: one is the separator added above, the other belongs
    // to the header value.
    EXPECT_EQ(asked[0], R"(https://messages.example/messages/v1/getInAppMessages  Basic x {"userId":"player-7"})");
    // Of three elements the middle one has extras but no message, so two are stacked and one error
    // is logged.
    answer(true, R"([{"message":"first"},{"extras":{"k":"v"}},{"message":"second","extras":{"title":"T"}}])");
    ASSERT_EQ(manager.InAppMessagesToShow().size(), 2u);
    EXPECT_EQ(r.errors.size(), 1u) << "the message without text";

    EXPECT_TRUE(manager.TryShowNextInAppMessage());
    EXPECT_EQ(manager.LastShown()._message, "second");
    EXPECT_EQ(shown, std::vector<std::string>{"second after 1"}) << "about-to-show is logged before the popup";
    EXPECT_EQ(r.contexts, std::vector<std::string>{"Store"});
    EXPECT_TRUE(manager.TryShowNextInAppMessage());
    EXPECT_FALSE(manager.TryShowNextInAppMessage());
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(sdk.Displayed().back()._message, "first");
    sdk.DisplayNextInAppMessage();  // nothing left: the invalid one is never displayed
    EXPECT_EQ(shown.size(), 2u);
}

TEST(InAppMessages, AFailedOrUnreadableFetchDeliversNothing) {
    // In turn: a failed request whose body would have been good, an object where an array is
    // expected, text that is not JSON, and an empty body.
    for (const auto& [okValue, bodyText] : std::vector<std::pair<bool, std::string>>{
             {false, "[{\"message\":\"x\"}]"}, {true, "{\"message\":\"x\"}"}, {true, "not json"}, {true, ""}}) {
        // Plain copies, because before C++20 a lambda cannot capture a structured binding.
        const bool ok = okValue;
        const std::string body = bodyText;
        EventRouter router;
        Recorded r;
        InAppMessagingManager manager(InAppMessagingProvider::Braze, r.Services());
        manager.Initialize(router);
        // A new SDK for each case, since one instance sends its request only once.
        RecordingMarketingSdk sdk(router, {"https://messages.example/m", {}});
        std::vector<std::string> logged;
        sdk.log = [&](const std::string& line) { logged.push_back(line); };
        // Answers within the call itself, so the outcome can be checked straight after Fetch.
        sdk.Fetch([&](auto&&, auto&&, auto&&, std::function<void(bool, const std::string&)> reply) { reply(ok, body); }, "");
        EXPECT_FALSE(manager.HasInAppMessageToShow()) << body;
        EXPECT_EQ(logged.size(), 1u) << body;
    }
}

}  // namespace
}  // namespace pitlune::marketing
