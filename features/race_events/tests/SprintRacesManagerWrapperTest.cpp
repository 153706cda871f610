/*
 * Checks that the wrapper hands calls to either a working manager or an offline dummy, depending
 * on RefreshImplementation, and announces a switch only when the side really changes. One test
 * walks through off, on, on, off and on, so each block depends on the side the previous one left
 * active. The working manager keeps its models while it is switched out, and the dummy must not
 * show them.
 */
#include "backend/persistence/Save.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SprintRacesManagerWrapper, FlagOffOnOnRoutesEachRealSwitchOnceAndTheDummyStaysOffline) {
    testing::RecordingRequestHandler requests;
    Save save;
    const base::DateTime now(2026, 6, 1, 12, 0, 0);
    SprintRacesManagerImpl::Services services;
    services.serverTime = [&] { return now; };
    // The other services stay empty, so the calls made on the working side here must manage
    // without them.
    services.currentSave = [&] { return &save; };
    // Kept as a shared pointer in the test as well, so that prizes can be placed on the working
    // side without going through the wrapper.
    auto working = std::make_shared<SprintRacesManagerImpl>(std::make_shared<SprintRacesNetworkHandler>(&requests), services);
    std::vector<bool> announced;
    SprintRacesManagerWrapper wrapper(working, [&](bool on) { announced.push_back(on); });
    // The constructor announces the starting state, off, by itself. The refresh to off that
    // follows adds nothing, as the list checked after switching on shows.
    EXPECT_EQ(announced, std::vector<bool>{false});

    // Off: the dummy answers, nothing reaches the backend.
    wrapper.RefreshImplementation(false);
    int failures = 0;
    wrapper.RequestSync(nullptr, [&] { ++failures; });
    wrapper.RegisterForEvent(base::Guid::NewGuid(), nullptr, [&] { ++failures; });
    // The dummy calls back before returning, so the three failures can be counted at once.
    wrapper.ClaimPrize(base::Guid::NewGuid(), base::Guid::NewGuid(), nullptr, nullptr, [&] { ++failures; });
    EXPECT_EQ(failures, 3);
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_FALSE(wrapper.CanParticipate());
    ASSERT_TRUE(wrapper.EventModel());  // an empty event, not none
    // No prize to claim while off, even after the working side held one.
    ASSERT_TRUE(wrapper.PendingPrizeModels());
    EXPECT_EQ(wrapper.PendingPrizeModels()->Count(), 0u);

    // On, on: one announcement; the working side's models survive a switch off and back.
    wrapper.RefreshImplementation(true);
    wrapper.RefreshImplementation(true);
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
    auto info = std::make_shared<SprintRaceInfoDTO>();
    info->sprintRace = std::make_shared<SprintRaceDTO>(20, std::nullopt, base::Guid::NewGuid(), 1, now.AddHours(-1),
                                                       now.AddHours(1), std::nullopt, std::nullopt, 0, 1);
    wrapper.ParseSync(info, true);
    // Held to compare by pointer: after the switches it must be the same model object, not an
    // equal one.
    const auto held = wrapper.EventModel();
    wrapper.RequestSync(nullptr, nullptr);
    // Exactly one sync is recorded, so the one requested while off was not queued and sent later.
    EXPECT_EQ(requests.CountTo("api/game/sprintrace/player/sync_v2"), 1u);
    working->SetPendingPrizeModels(std::make_shared<ObservableCollection<SprintRacePendingPrizeModel>>(
        std::vector{std::make_shared<SprintRacePendingPrizeModel>(base::Guid::NewGuid(), base::Guid::NewGuid(), base::Guid::NewGuid(), 80, 2, 4,
                                                                  std::make_shared<ObservableCollection<RewardData>>())}));
    wrapper.RefreshImplementation(false);
    EXPECT_NE(wrapper.EventModel(), held);
    ASSERT_TRUE(wrapper.PendingPrizeModels());
    EXPECT_EQ(wrapper.PendingPrizeModels()->Count(), 0u) << "the dummy has no prize of the working side";
    wrapper.RefreshImplementation(true);
    EXPECT_EQ(wrapper.EventModel(), held);
    // Off, on, off, on: the repeated refresh to on left no entry of its own.
    EXPECT_EQ(announced, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace pitlune
