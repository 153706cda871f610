/*
 * Checks how chat messages are counted per day in the save and reported as analytics events. The
 * collector reaches the clock, the save, the saving call and the event sink through callbacks into
 * the fixture, which records what arrives. A platform start routed through the router recounts the
 * 7 and 30 day totals, while the other tests call the collector's handlers directly.
 */
#include "features/clubs/game/QZClubChatAnalyticsCollector.h"

#include "app/game/GameEventCodes.h"
#include "base/TimeSpan.h"

#include <gtest/gtest.h>

namespace Quarn::Clubs {
namespace {

using QZ::Clubs::QZChatMessageType;

struct Fixture {
    // The collector is built with this router and reads the fields below through this, so it is
    // declared last: built after them and destroyed before them.
    pitlune::EventRouter router;
    pitlune::Save save;
    base::DateTime now = base::DateTime::ParseIso("2026-03-20T15:30:00Z");
    int saved = 0;
    std::vector<std::string> events;
    QZClubChatAnalyticsCollector collector{
        QZClubChatAnalyticsServices{[this] { return now; }, [this] { return &save; }, [this] { ++saved; },
                                    [this](const std::string& name, const pitlune::Payload& p) {
                                        events.push_back(name + p.dump());
                                    }},
        router};
    Fixture() { save.m_quarnId = "6f9619ff-8b86-d011-b42d-00c04fc964ff"; }
    // Date() cuts off the 15:30, so the keys fall on midnight like those the collector writes. A
    // negative count gives a future day.
    base::DateTime DaysAgo(int days) const { return now.Date() - base::TimeSpan::FromDays(days); }
};

TEST(QZClubChatAnalyticsCollectorTest, RecountAtStart) {
    Fixture f;
    // The 7 day total is 3 + 1 = 4 and the 30 day total 3 + 5 + 1 = 9. The entry 40 days old
    // counts in neither and is removed, leaving three.
    f.save.m_sentChatMessageCounts = {{f.DaysAgo(2), 3}, {f.DaysAgo(10), 5}, {f.DaysAgo(40), 4}, {f.DaysAgo(-1), 1}};
    f.router.RouteEvent(pitlune::BootCodes::BOOT_PlatformInitialized);
    EXPECT_EQ(f.save.m_chattedDays7, 4);  // 3 and the day in the future
    EXPECT_EQ(f.save.m_chattedDays30, 9);
    EXPECT_EQ(f.save.m_sentChatMessageCounts.size(), 3u);
    EXPECT_FALSE(f.save.m_sentChatMessageCounts.contains(f.DaysAgo(40)));
    EXPECT_EQ(f.saved, 1);
}

// A save whose id is no GUID owns no message: the event is neither counted nor sent, and nothing
// escapes into the router's dispatch that delivered it.
TEST(QZClubChatAnalyticsCollectorTest, ASaveIdThatIsNoGuidOwnsNoMessage) {
    for (const char* id : {"", "player-7", "6f9619ff-8b86-d011-b42d"}) {
        Fixture f;
        f.save.m_quarnId = id;
        EXPECT_NO_THROW(f.collector.OnChatMessageReceived(base::Guid::NewGuid(), QZChatMessageType::Text)) << id;
        EXPECT_NO_THROW(f.collector.OnChatMessageReceived(base::Guid(), QZChatMessageType::Text)) << id;
        EXPECT_TRUE(f.events.empty()) << id;
        EXPECT_EQ(f.save.m_totalChatMessagesSent, 0) << id;
        EXPECT_EQ(f.saved, 0) << id;
    }
}

TEST(QZClubChatAnalyticsCollectorTest, OwnMessagesCountOthersDoNot) {
    Fixture f;
    const base::Guid me = f.save.GetQuarnIdGuid();
    f.collector.OnChatMessageReceived(base::Guid::NewGuid(), QZChatMessageType::Text);
    EXPECT_TRUE(f.events.empty());
    f.collector.OnChatMessageReceived(me, QZChatMessageType::Text);
    // 16:30 is still the same date, so both messages share one daily entry.
    f.now += base::TimeSpan::FromHours(1);
    f.collector.OnChatMessageReceived(me, QZChatMessageType::Emote);
    EXPECT_EQ(f.save.m_sentChatMessageCounts.at(f.now.Date()), 2);
    EXPECT_EQ(f.save.m_totalChatMessagesSent, 2);
    EXPECT_EQ(f.save.m_chattedDays7, 2);
    EXPECT_EQ(f.save.m_chattedDays30, 2);
    f.collector.OnScreenTransitionIn(false);
    f.collector.OnScreenTransitionIn(true);
    f.collector.OnPlayerBanStatusChanged(std::any(false));
    // An empty payload must be tolerated and, like false, reports no ban.
    f.collector.OnPlayerBanStatusChanged(std::any());
    f.collector.OnPlayerBanStatusChanged(std::any(true));
    EXPECT_EQ(f.events, (std::vector<std::string>{R"(Clubs.Chat.Message{"MessageType":"Text"})",
                                                  R"(Clubs.Chat.Message{"MessageType":"Emote"})",
                                                  R"(Clubs.ChatOpen{"TotalChatMessages":2})", "Clubs.Chat.Banned{}"}));
}

}  // namespace
}  // namespace Quarn::Clubs
