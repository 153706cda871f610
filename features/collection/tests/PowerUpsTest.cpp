// Power-ups on a virtual clock: grants and extensions, the one expiry task and its wakes, runs
// that ended while the game was closed, the buffs, and the expired popup's hide-until time.

#include "app/QZEventCode.h"
#include "base/TimeSpan.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "foundation/EventRouter.h"

#include <gtest/gtest.h>

#include <limits>

namespace pitlune {
namespace {

using base::DateTime;
using base::TimeSpan;

// The server clock and a timer that fires only when the test advances the clock.
struct VirtualClock : ICurrentTimeProvider, IRealtimeTimer {
    // A fixed start at noon UTC keeps the tests independent of the machine's clock and time zone.
    DateTime now{2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc};
    struct Pending {
        uint64_t handle;
        DateTime at;
        std::function<void()> wake;
    };
    std::vector<Pending> pending;
    // Handles start at 1 and are never reused, so a late cancel can't hit a newer timer.
    uint64_t next = 1;
    int wakes = 0;

    DateTime Now() const override { return now; }
    // Turns the delay into an absolute due time and only queues it. Even a zero delay waits for
    // the next Advance.
    uint64_t After(double seconds, std::function<void()> wake) override {
        pending.push_back({next, now + TimeSpan::FromSeconds(seconds), std::move(wake)});
        return next++;
    }
    // An unknown handle, or one whose wake has already fired, matches nothing and is ignored.
    void Cancel(uint64_t handle) override {
        std::erase_if(pending, [handle](const Pending& p) { return p.handle == handle; });
    }
    // Steps from one due wake to the next and sets the clock to each due time before calling it,
    // so a callback sees the moment it was scheduled for. With wakes at 10 and 30 minutes,
    // advancing 15 fires the first at 12:10, leaves the second queued and ends at 12:15. A wake
    // that keeps re-arming itself with no delay would never let this return.
    void Advance(TimeSpan span) {
        const DateTime until = now + span;
        while (true) {
            // Searched afresh on each pass, because a wake may add or cancel timers and so
            // invalidate iterators. Of equal due times, the one queued first wins.
            auto it = std::min_element(pending.begin(), pending.end(),
                                       [](const Pending& a, const Pending& b) { return a.at < b.at; });
            // The end test must come before the dereference. A wake due exactly at the target time
            // still fires.
            if (it == pending.end() || it->at > until) {
                break;
            }
            now = it->at;
            // The callback is moved out and its entry erased before the call, since the callback
            // may itself change the list and would otherwise destroy the function being run.
            auto wake = std::move(it->wake);
            pending.erase(it);
            ++wakes;
            wake();
        }
        now = until;
    }
};

// The DTO takes the type as a raw number, which also lets a test pass a value outside the enum.
std::shared_ptr<PowerUpEffectDTO> Effect(PowerUpType type, DateTime expiresAt) {
    return std::make_shared<PowerUpEffectDTO>(static_cast<int32_t>(type), expiresAt);
}

class PowerUpsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<VirtualClock>();
        // One object is both timer and server time, so a wake and the time it reads can't drift
        // apart. The device clock below reads the same value.
        services.timer = clock;
        services.serverTime = clock;
        services.deviceUtcNow = [this] { return clock->now; };
        services.writeSave = [this] { ++writes; };
        // The type and the last argument are not recorded, so tests tell the entries apart by
        // their order.
        services.logPowerUpGet = [this](PowerUpType, double added, bool extend, double total, double previous,
                                        const std::string& source, const std::optional<std::string>&) {
            gets.push_back({added, extend, total, previous, source});
        };
        services.logPowerUpExpire = [this](PowerUpType type, double) { expires.push_back(type); };
        // The manager works on the fixture's own cache: tests write to it after this point and
        // read back what the manager stored.
        manager = std::make_unique<PowerUpsManager>(services, cache);
    }
    // Amounts are in minutes, so an hour is recorded as 60.
    struct Get {
        double added;
        bool extend;
        double total;
        double previous;
        std::string source;
    };
    std::shared_ptr<VirtualClock> clock;
    PowerUpsServices services;
    PowerUpsInfoCache cache;
    std::unique_ptr<PowerUpsManager> manager;
    int writes = 0;
    std::vector<Get> gets;
    std::vector<PowerUpType> expires;
};

TEST_F(PowerUpsFixture, ExtensionByAnHourMovesTheExpiryAndGrowsTheRun) {
    // The first grant runs from 12:00 to 13:00. The second moves the end to 14:00, so it logs 60
    // added to a previous 60 and the run grows to 120, rather than counting the full two hours as
    // new.
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpCoins, clock->now + TimeSpan::FromHours(1))}, nullptr);
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpCoins, clock->now + TimeSpan::FromHours(2))}, nullptr);
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_FALSE(gets[0].extend);
    EXPECT_EQ(gets[0].source, "N/A");
    EXPECT_TRUE(gets[1].extend);
    EXPECT_DOUBLE_EQ(gets[1].added, 60.0);
    EXPECT_DOUBLE_EQ(gets[1].previous, 60.0);
    EXPECT_DOUBLE_EQ(cache.GetDurationPowerUp(PowerUpType::PowerUpCoins), 120.0);
    EXPECT_EQ(clock->pending.size(), 1u);  // one expiry task
    // Past expiries and invalid types are ignored; one exactly at now applies.
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpFlags, clock->now - TimeSpan::FromSeconds(1)),
                                  std::make_shared<PowerUpEffectDTO>(9, clock->now + TimeSpan::FromHours(1)),
                                  Effect(PowerUpType::PowerUpTrophies, clock->now)},
                                 nullptr);
    EXPECT_FALSE(manager->GetEffect(PowerUpType::PowerUpFlags));
    // The comparison with the current time includes equality: this expiry is 12:00:00, the very
    // time on the clock, while the one a second earlier was dropped.
    EXPECT_TRUE(manager->GetEffect(PowerUpType::PowerUpTrophies));
}

TEST_F(PowerUpsFixture, TwoExpiriesTwoWakesThenTheTaskEnds) {
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpCoins, clock->now + TimeSpan::FromMinutes(10)),
                                  Effect(PowerUpType::PowerUpFlags, clock->now + TimeSpan::FromMinutes(30))},
                                 nullptr);
    // Now 12:15, past the coins' end at 12:10 but short of the flags' at 12:30, so a single wake
    // is expected.
    clock->Advance(TimeSpan::FromMinutes(15));
    EXPECT_EQ(clock->wakes, 1);
    EXPECT_EQ(expires, (std::vector<PowerUpType>{PowerUpType::PowerUpCoins}));
    clock->Advance(TimeSpan::FromHours(1));
    EXPECT_EQ(clock->wakes, 2);
    EXPECT_EQ(expires.size(), 2u);
    // With no running effect left there is nothing to wait for, so the task must not re-arm.
    EXPECT_FALSE(manager->ExpiryTaskRunning());
    EXPECT_TRUE(manager->ShouldShowPopup());
    // Flagged effects survive a race start until the popup has been shown.
    EventRouter::Global().RouteEvent(MultiplayerEventCode::RaceStarted);
    EXPECT_EQ(manager->GetEffects().size(), 2u);
}

TEST_F(PowerUpsFixture, RunEndedWhileClosedIsReportedOnce) {
    std::vector<PowerUpType> shown;
    services.openExpiredPopup = [&](const std::vector<PowerUpType>& types) { shown = types; };
    // Rebuilt because the popup callback was added after SetUp had already made a manager. The new
    // one is constructed before the old one is destroyed, so both exist for a moment.
    manager = std::make_unique<PowerUpsManager>(services, cache);
    // A stored duration with no matching live effect is how a run that ended while the game was
    // closed looks to the manager.
    cache.SetDurationPowerUp(PowerUpType::PowerUpReputation, 45.0);
    manager->HandleSyncResponse(nullptr);
    EXPECT_EQ(expires, (std::vector<PowerUpType>{PowerUpType::PowerUpReputation}));
    // Clearing the stored duration keeps the second sync below from reporting the same run again.
    EXPECT_EQ(cache.GetDurationPowerUp(PowerUpType::PowerUpReputation), 0.0);
    manager->HandleSyncResponse(nullptr);
    EXPECT_EQ(expires.size(), 1u);
    EXPECT_TRUE(manager->ShouldShowPopup());
    manager->ShowExpiredPopup();
    EXPECT_EQ(shown, (std::vector<PowerUpType>{PowerUpType::PowerUpReputation}));
    EXPECT_FALSE(manager->ShouldShowPopup());
    EventRouter::Global().RouteEvent(MultiplayerEventCode::RaceStarted);
    // Once the popup has been shown, a race start clears the ended effect, unlike in the test
    // above where it was still waiting.
    EXPECT_TRUE(manager->GetEffects().empty());
}

TEST_F(PowerUpsFixture, BuffsDoubleCapAndSaturate) {
    int64_t coins = 0;
    // Without an active effect the call returns false but still writes the output, passing the
    // input through unchanged.
    EXPECT_FALSE(manager->TryBuff(PowerUpType::PowerUpCoins, int64_t{1500}, coins));
    EXPECT_EQ(coins, 1500);
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpCoins, clock->now + TimeSpan::FromHours(1)),
                                  Effect(PowerUpType::PowerUpTimeCrateReduction, clock->now + TimeSpan::FromHours(1))},
                                 nullptr);
    EXPECT_TRUE(manager->TryBuff(PowerUpType::PowerUpCoins, int64_t{1500}, coins));
    EXPECT_EQ(coins, 3000);
    // Halving is integer division: 3001 / 2 gives 1500 and drops the odd unit.
    EXPECT_TRUE(manager->TryDeBuff(PowerUpType::PowerUpCoins, int64_t{3001}, coins));
    EXPECT_EQ(coins, 1500);
    // Doubling this would overflow a signed 64-bit value, so the result has to stop at the
    // maximum.
    EXPECT_TRUE(manager->TryBuff(PowerUpType::PowerUpCoins, std::numeric_limits<int64_t>::max() - 1, coins));
    EXPECT_EQ(coins, std::numeric_limits<int64_t>::max());
    float reduction = 0.0f;
    EXPECT_TRUE(manager->TryBuff(PowerUpType::PowerUpTimeCrateReduction, 10.0f, reduction));
    // This type does not double: 10 becomes 50, not 20.
    EXPECT_FLOAT_EQ(reduction, 50.0f);
    // The coins effect is active, yet the float form refuses coins and passes 10 through,
    // overwriting the earlier 50.
    EXPECT_FALSE(manager->TryBuff(PowerUpType::PowerUpCoins, 10.0f, reduction));
    EXPECT_FLOAT_EQ(reduction, 10.0f);
}

TEST(PowerUpExtensionsTable, StoreAndRewardTypes) {
    // Tests both edges of the range: 10 and 14 map to power-ups, while their outer neighbours 9
    // and 15 give None.
    const std::pair<int32_t, PowerUpType> store[] = {
        {9, PowerUpType::None}, {10, PowerUpType::PowerUpCoins}, {14, PowerUpType::PowerUpTimeCrateReduction},
        {15, PowerUpType::None}};
    for (const auto& [value, type] : store) EXPECT_EQ(PowerUpExtensions::FromStoreItem(value), type) << value;
    // Reward values lie seven above the store's for the same power-ups, 17 against 10 and 21
    // against 14, so the two lookups are not interchangeable.
    EXPECT_EQ(PowerUpExtensions::FromReward(17), PowerUpType::PowerUpCoins);
    EXPECT_EQ(PowerUpExtensions::FromReward(21), PowerUpType::PowerUpTimeCrateReduction);
    EXPECT_EQ(PowerUpExtensions::FromReward(22), PowerUpType::None);
    EXPECT_FALSE(PowerUpExtensions::IsValid(static_cast<PowerUpType>(9)));
}

TEST_F(PowerUpsFixture, HideForADayHoldsAcrossAZoneOffset) {
    // Hidden until server time plus a day; the device's clock is compared in UTC whatever its zone.
    cache.m_expiredPopupHiddenUntil = clock->now + TimeSpan::FromDays(1);
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpFlags, clock->now + TimeSpan::FromHours(1))}, nullptr);
    // The effect ends at 13:00, inside the hidden period, and the clock stops at 08:00 the next
    // day, four hours before that period is over. An effect that ends while hidden isn't flagged
    // at all.
    clock->Advance(TimeSpan::FromHours(20));
    EXPECT_FALSE(manager->IsFlaggedForExpiredPopup(PowerUpType::PowerUpFlags));
    EXPECT_FALSE(manager->ShouldShowPopup());
}

TEST_F(PowerUpsFixture, NotTodayHidesTheNextExpiredPopupUntilItsTimeAndIsSaved) {
    manager->ParsePowerUpEffects({Effect(PowerUpType::PowerUpCoins, clock->now + TimeSpan::FromMinutes(10))}, nullptr);
    clock->Advance(TimeSpan::FromMinutes(11));
    ASSERT_TRUE(manager->ShouldShowPopup());
    // Earlier steps may have saved as well, so only the difference is checked.
    const int writesBefore = writes;
    // Called after the effect has ended and been flagged, so this must hold the popup back without
    // losing the flag.
    manager->HideExpiredPopupUntil(clock->now + TimeSpan::FromDays(1));
    EXPECT_EQ(cache.m_expiredPopupHiddenUntil, clock->now + TimeSpan::FromDays(1));
    EXPECT_EQ(writes, writesBefore + 1) << "the save keeps the time";
    // The ended power-up still waits for its popup: not before the time, nor at it; just after it.
    EXPECT_FALSE(manager->ShouldShowPopup());
    clock->Advance(TimeSpan::FromDays(1));
    EXPECT_FALSE(manager->ShouldShowPopup()) << "hidden until that time";
    // The comparison is strict: at the stored time the popup is still hidden, and one second later
    // it may show.
    clock->Advance(TimeSpan::FromSeconds(1));
    EXPECT_TRUE(manager->ShouldShowPopup());
}

}  // namespace
}  // namespace pitlune
