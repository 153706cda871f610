#include "platform/data/marketing/InAppMessaging.h"

#include <gtest/gtest.h>

namespace pitlune::marketing {
namespace {

struct Recorded {
    int displays = 0;
    std::vector<std::string> contexts, info, errors;
    bool race = false, home = false, store = false, cards = false;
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
    EXPECT_TRUE(InAppMessageFromJson(R"({"message":"Hi"})").IsValid());
    for (const char* bad : {"", "{", "[]", R"({"message":""})", R"({"message":3})", R"({"message":"a","extras":{"k":1}})",
                            R"({"message":"a","extras":[]})"})
        EXPECT_FALSE(InAppMessageFromJson(bad).IsValid()) << bad;
}

TEST(InAppMessages, StackOrderAndBothDiscards) {
    Recorded r;
    InAppMessagingManager manager(InAppMessagingProvider::Braze, r.Services());
    manager.OnInAppMessageReceived(R"({"message":"first"})");
    manager.OnInAppMessageReceived(R"({"message":"second"})");
    manager.OnInAppMessageReceived(std::nullopt);
    manager.OnInAppMessageReceived(std::string("not json"));
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].rfind("Discarding in-app message, as we received a non-string object.", 0), 0u);
    EXPECT_EQ(r.errors[1].rfind("Discarding in-app message, as we received an invalid message string", 0), 0u);
    EXPECT_EQ(manager.InAppMessagesToShow()[0]._message, "second");
    EXPECT_TRUE(manager.TryShowNextInAppMessage());
    EXPECT_EQ(manager.LastShown()._message, "second");
    EXPECT_TRUE(manager.HasInAppMessageToShow());
    EXPECT_EQ(r.displays, 1);
    EXPECT_TRUE(manager.TryShowNextInAppMessage());
    EXPECT_FALSE(manager.TryShowNextInAppMessage());
    EXPECT_FALSE(manager.LastShown().IsValid());
    EXPECT_EQ(r.displays, 2);
    manager.ForceShowNextInAppMessage();
    EXPECT_EQ(r.displays, 3);
}

TEST(InAppMessages, ProviderNoneShowsNothing) {
    Recorded r;
    InAppMessagingManager manager(InAppMessagingProvider::None, r.Services());
    manager.OnInAppMessageReceived(R"({"message":"first"})");
    EXPECT_FALSE(manager.HasInAppMessageToShow());
    EXPECT_FALSE(manager.TryShowNextInAppMessage());
    manager.ForceShowNextInAppMessage();
    EXPECT_EQ(r.displays, 0);
    ASSERT_EQ(r.info.size(), 1u);
    EXPECT_EQ(r.info[0].rfind("Failed to show next in-app message", 0), 0u);
}

TEST(InAppMessages, ContextsFirstMatchWins) {
    Recorded r;
    InAppMessagingManager manager(InAppMessagingProvider::Braze, r.Services());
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
        InAppMessagingManager none(InAppMessagingProvider::None, r.Services());
        braze.Initialize(router);
        none.Initialize(router);
        router.RouteEvent(BrazeHandler::Event::InAppMessageReceived, std::string(R"({"message":"Sale"})"));
        router.RouteEvent(BrazeHandler::Event::InAppMessageReceived, 42);
        router.RouteEvent(BrazeHandler::Event::InAppMessageAboutToShow);
        ASSERT_EQ(braze.InAppMessagesToShow().size(), 1u);
        EXPECT_EQ(braze.InAppMessagesToShow()[0]._message, "Sale");
        EXPECT_FALSE(none.HasInAppMessageToShow());
        EXPECT_EQ(r.errors.size(), 1u);  // the non-string parameter
        EXPECT_EQ(r.contexts, std::vector<std::string>{"Home"});
    }
    router.RouteEvent(BrazeHandler::Event::InAppMessageAboutToShow);
    EXPECT_EQ(r.contexts.size(), 1u);
    EXPECT_EQ(router.HandlerCountForValue(BrazeHandler::Event::InAppMessageReceived), 0u);
}

}  // namespace
}  // namespace pitlune::marketing
