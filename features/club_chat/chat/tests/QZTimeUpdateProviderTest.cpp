// Minute ticks on the engine's virtual clock: at once on a restart, then every interval, none
// after a stop.

#include "engine/testing/TestWorld.h"
#include "features/club_chat/chat/QZTimeUpdateProvider.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/QZStaticCoroutine.h"

#include <gtest/gtest.h>

namespace {

using namespace Quarn::Clubs::Chat;

struct Counter : ITimeUpdateObserver {
    int ticks = 0;
    void OnTimeUpdate(base::DateTime) override { ++ticks; }
};

TEST(QZTimeUpdateProviderTest, TicksAtOnceThenEveryMinuteUntilStopped) {
    kiln::testing::TestWorld world;
    chat_test::SetClock clock;
    pitlune::QZCoroutineScheduler scheduler;
    // Declared outside the block so that the observers outlive the provider, which is given their
    // raw addresses.
    Counter a, b;
    {
        QZTimeUpdateProvider provider(clock, scheduler, base::TimeSpan::FromMinutes(1));
        provider.AddObserver(&a);
        provider.AddObserver(nullptr);
        provider.AddObserver(&b);
        // The first tick comes from inside this call, before any frame has run; the null observer
        // added above is passed over.
        provider.RestartTimeUpdate();
        EXPECT_EQ(a.ticks, 1);
        auto advance = [&](double seconds) {
            for (double t = 0; t < seconds; t += 1.0) {
                clock.now += base::TimeSpan::FromSeconds(1);
                world.RunFrame();
            }
        };
        advance(59);
        EXPECT_EQ(a.ticks, 1);
        // Brings the total to 61 s, just past the one-minute interval, so exactly one more tick is
        // due.
        advance(2);
        EXPECT_EQ(a.ticks, 2);
        EXPECT_TRUE(provider.RemoveObserver(&b));
        EXPECT_FALSE(provider.RemoveObserver(&b));
        // Restarting ticks at once again, wherever the interval stood. Only a is still registered,
        // so it reaches 3 while b stays at 2. The 180 s after the stop would otherwise have held
        // three more ticks.
        provider.RestartTimeUpdate();
        EXPECT_EQ(a.ticks, 3);
        provider.StopTimeUpdate();
        advance(180);
        EXPECT_EQ(a.ticks, 3);
        EXPECT_EQ(b.ticks, 2);
    }
    pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}

}  // namespace
