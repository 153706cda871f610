// The sprint event screen's rows and sync loop: five rows for three participants, new-row marks
// against the rows shown last, and one sync per interval from the manager's last sync.

#include "features/race_events/ui/SprintEventScreen.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SprintParticipantRows, FiveRowsForThreeAndNewMarks) {
    SprintParticipantRows rows(5);
    rows.SetShownLast({"a", "b"});
    EXPECT_TRUE(rows.Refresh({"a", "b", "c"}, false));  // the first showing: every row is new
    EXPECT_TRUE(rows.Rows()[0].isNew);
    EXPECT_FALSE(rows.Rows()[3].filled);
    EXPECT_FALSE(rows.Rows()[4].filled);
    EXPECT_FALSE(rows.Refresh({"c", "a", "b", "d"}, true));
    std::vector<bool> marks;
    for (const auto& r : rows.Rows()) marks.push_back(r.isNew);
    EXPECT_EQ(marks, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_TRUE(rows.Rows()[3].reset);
    // Participants beyond the rows are not shown.
    SprintParticipantRows two(2);
    two.Refresh({"a", "b", "c"}, true);
    EXPECT_EQ(two.Rows().size(), 2u);
    EXPECT_TRUE(SprintParticipantRows::MedalShown(2, 3));
    EXPECT_FALSE(SprintParticipantRows::MedalShown(2, 2));
}

TEST(SprintSyncLoop, OneSyncPerIntervalFromTheLastSync) {
    base::DateTime now(2027, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);
    base::DateTime lastSync = now - base::TimeSpan::FromSeconds(50);
    bool ended = false;
    std::vector<std::function<void()>> pending;
    SprintSyncLoop loop({[&] { return now; }, [&] { return lastSync; }, [&] { return ended; },
                         [&](std::function<void()> done) { pending.push_back(std::move(done)); }},
                        base::TimeSpan::FromSeconds(2), base::TimeSpan::FromSeconds(60));
    auto advance = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
            now = now + base::TimeSpan::FromSeconds(0.1);
            loop.Update();
        }
    };
    loop.Start();
    advance(1.9);
    EXPECT_EQ(loop.Requests(), 0);
    advance(0.2);  // the initial delay passed: the last sync was 52 s ago, 8 s to wait
    EXPECT_EQ(loop.Requests(), 0);
    advance(8.0);
    EXPECT_EQ(loop.Requests(), 1);
    advance(5.0);
    EXPECT_EQ(loop.Requests(), 1);  // one in flight at a time
    lastSync = now;                 // the completed sync sets the timestamp
    pending.back()();
    advance(59.5);
    EXPECT_EQ(loop.Requests(), 1);
    advance(1.0);
    EXPECT_EQ(loop.Requests(), 2);
    // A failed sync loops alike (the manager moves the timestamp on failure too).
    lastSync = now;
    pending.back()();
    advance(59.0);
    EXPECT_EQ(loop.Requests(), 2);
    advance(1.5);
    EXPECT_EQ(loop.Requests(), 3);
    // Leaving the screen: a late answer does not restart the loop.
    loop.Stop();
    pending.back()();
    advance(120.0);
    EXPECT_EQ(loop.Requests(), 3);
    // An ended event starts no loop.
    ended = true;
    loop.Start();
    EXPECT_FALSE(loop.Running());
}

}  // namespace
}  // namespace pitlune
