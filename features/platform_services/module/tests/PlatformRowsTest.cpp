#include "features/ftue/module/FtueRowTypes.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/platform_services/module/RewardedAdsRequests.h"

#include "backend/persistence/Save.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"

#include <gtest/gtest.h>

#include <limits>

namespace pitlune {
namespace {

std::shared_ptr<AdRewardDTO> Reward(std::optional<int32_t> watched, std::optional<int32_t> cap,
                                    std::vector<std::shared_ptr<RewardDataDTO>> stages = {}) {
    auto reward = std::make_shared<AdRewardDTO>();
    if (watched) {
        reward->adRewardProgress = std::make_shared<AdRewardProgressDTO>();
        reward->adRewardProgress->numAdsWatched = *watched;
    }
    if (cap) {
        reward->adRewardConfig = std::make_shared<AdRewardConfigDTO>();
        reward->adRewardConfig->cap = *cap;
        reward->adRewardConfig->capPeriod = 86400;
        if (!stages.empty()) {
            reward->adRewardConfig->gameConfig = std::make_shared<AdRewardGameConfigDTO>();
            reward->adRewardConfig->gameConfig->stageRewards = std::move(stages);
            reward->adRewardConfig->gameConfig->crateTimeReduction = 900;
        }
    }
    return reward;
}

std::shared_ptr<RewardDataDTO> Stage(int64_t amount, std::optional<std::string> icon) {
    auto stage = std::make_shared<RewardDataDTO>();
    stage->type = 1;
    stage->amount = amount;
    stage->displayIcon = std::move(icon);
    return stage;
}

// The sync's ad records as the handlers read them: what is absent stays absent, null stages
// are skipped, and an amount past 32 bits shows capped rather than wrapped.
TEST(PlatformRowsTest, TheSyncsAdRecordsBecomeTheHandlersState) {
    EXPECT_FALSE(AdRewardStateOf(nullptr).has_value());

    const auto progressOnly = AdRewardStateOf(Reward(7, std::nullopt));
    ASSERT_TRUE(progressOnly.has_value());
    EXPECT_EQ(progressOnly->numAdsWatched, 7);
    EXPECT_FALSE(progressOnly->config.has_value());

    const auto full = AdRewardStateOf(Reward(std::nullopt, 5, {Stage(250, "GoldStore01"), nullptr, Stage(int64_t{1} << 40, std::nullopt)}));
    ASSERT_TRUE(full.has_value() && full->config.has_value());
    EXPECT_FALSE(full->numAdsWatched.has_value());
    EXPECT_EQ(full->config->cap, 5);
    EXPECT_EQ(full->config->capPeriod, 86400);
    EXPECT_EQ(full->config->crateTimeReduction, 900);
    ASSERT_EQ(full->config->stageRewards.size(), 2u);
    EXPECT_EQ(full->config->stageRewards[0].amount, 250);
    EXPECT_EQ(full->config->stageRewards[0].displayIcon, "GoldStore01");
    EXPECT_EQ(full->config->stageRewards[1].amount, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(full->config->stageRewards[1].displayIcon, "");
}

// The sync reaches the handlers before the boot made the ads facade; the watch routine is made
// at the first frame over whatever facade exists then, and again when the facade changes.
TEST(PlatformRowsTest, RewardedAdsTakeTheSyncBeforeTheFacadeAndFollowIt) {
    ads::QuarnAds* current = nullptr;
    RewardedAdsRow row([&current] { return current; }, {}, {});
    auto info = std::make_shared<RewardedAdInfoDTO>();
    info->adRewardWTE = Reward(3, 10);
    info->adRewardCrateTimeReduction = Reward(1, 2);
    row.OnReceivedAdConfigAndUserProgress(info);
    EXPECT_EQ(row.SyncsTaken(), 1);
    EXPECT_EQ(row.Handler(ads::RewardedAdType::WatchToEarnAd)->CurrentAdIndex, 3);
    EXPECT_EQ(row.Handler(ads::RewardedAdType::WatchToEarnAd)->GetNumRemainingAds(), 7);
    EXPECT_EQ(row.Handler(ads::RewardedAdType::CrateTimerAd)->AdCap, 2);
    EXPECT_EQ(row.Handler(ads::RewardedAdType::BoostAd)->AdCap, 0) << "no boost part in this sync";
    EXPECT_EQ(row.Manager(), nullptr);

    row.UpdateAdProgress();
    ASSERT_NE(row.Manager(), nullptr);
    EXPECT_EQ(row.Facade(), nullptr);
    EXPECT_FALSE(row.Manager()->IsAdReadyToWatch(ads::RewardedAdType::WatchToEarnAd));

    ads::QuarnAds::Services services;
    services.inEditor = true;
    ads::QuarnAds facade({}, services);
    facade.Initialize(false, false);
    current = &facade;
    row.UpdateAdProgress();
    EXPECT_EQ(row.Facade(), &facade);
    EXPECT_TRUE(row.Manager()->IsAdReadyToWatch(ads::RewardedAdType::WatchToEarnAd));
    EXPECT_EQ(row.Manager()->Handler(ads::RewardedAdType::WatchToEarnAd), row.Handler(ads::RewardedAdType::WatchToEarnAd));
    current = nullptr;  // the facade destroyed (a restart's ads reset)
    row.UpdateAdProgress();
    EXPECT_EQ(row.Facade(), nullptr);
}

// The easy races edit the save they were made on: none without a save, and a save replaced
// since gets a manager of its own with the sync's counts.
TEST(PlatformRowsTest, EasyRacesFollowTheCurrentSave) {
    Save* current = nullptr;
    std::vector<std::string> errors;
    EasyRacesServices services;
    services.logError = [&errors](const std::string& line) { errors.push_back(line); };
    EasyRacesRow row([&current] { return current; }, services);
    auto progress = std::make_shared<FTUEProgressDTO>();
    progress->easyRacesCount = 4;
    progress->easyRacesWinCount = 2;

    row.UpdateEasyRacesStateFromServer(progress);
    EXPECT_EQ(row.Manager(), nullptr);
    EXPECT_EQ(errors.size(), 1u);

    Save first, second;
    current = &first;
    row.UpdateEasyRacesStateFromServer(progress);
    ASSERT_NE(row.Manager(), nullptr);
    EasyRacesManager* made = row.Manager();
    EXPECT_EQ(made->EasyRacesEntered(), 4);
    EXPECT_EQ(made->CurrentEasyRaceIndex(), 2);
    progress->easyRacesCount = 5;
    row.UpdateEasyRacesStateFromServer(progress);
    EXPECT_EQ(row.Manager(), made);
    EXPECT_EQ(made->EasyRacesEntered(), 5);

    current = &second;
    row.UpdateEasyRacesStateFromServer(progress);
    EXPECT_NE(row.Manager(), made);
    EXPECT_EQ(row.Manager()->EasyRacesEntered(), 5);
}

// The reminders read the game's state at the moment focus changes: a loss schedules from that
// state (nothing while an ad is on screen or with reminders off), a return cancels them all.
TEST(PlatformRowsTest, RemindersAreBuiltFromTheStateAtEachFocusChange) {
    kiln::testing::TestWorld world;
    int removed = 0;
    std::vector<std::string> scheduled;
    std::optional<bool> showingAd = false;
    notifications::ReminderServices services;
    services.addLocalNotification = [&](const std::string& name, const std::string&, const std::string&, int64_t,
                                        const notifications::NotificationData&, int32_t) { scheduled.push_back(name); };
    services.removeAllLocalNotifications = [&] { ++removed; };
    services.isShowingAd = [&] { return showingAd; };
    notifications::ReminderDefinitions definitions;
    definitions.m_notLoggedInForAWhile.m_sNotificationName = "come-back";
    notifications::ReminderState state;
    state.saveLoaded = true;
    state.showLocalNotifications = true;
    int reads = 0;
    auto& row = world.GetEngine().CreateGameObject("NotificationManager").AddComponent<NotificationsRow>();
    row.OnApplicationFocus(false);  // not configured yet: nothing reached
    row.Configure(std::make_unique<notifications::NotificationManager>(definitions, services), [&] {
        ++reads;
        return state;
    });

    row.OnApplicationFocus(false);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(removed, 1);
    ASSERT_FALSE(scheduled.empty());
    EXPECT_EQ(scheduled.front(), "come-back");

    scheduled.clear();
    row.OnApplicationFocus(true);
    EXPECT_EQ(removed, 2);
    showingAd = true;
    row.OnApplicationFocus(false);
    showingAd = std::nullopt;  // no ads facade (a TV)
    row.OnApplicationFocus(false);
    showingAd = false;
    state.showLocalNotifications = false;
    row.OnApplicationFocus(false);
    EXPECT_TRUE(scheduled.empty());
    EXPECT_EQ(row.FocusChanges(), 6);
    EXPECT_EQ(reads, 5);
}

// The audio manager mutes the game on the event values it listens for: Mute when a rewarded
// video starts, Unmute when it is off screen, nothing else.
TEST(PlatformRowsTest, ARewardedVideoMutesTheGameAndUnmutesItThroughTheAudioEvents) {
    std::vector<int32_t> routed;
    RouterSubscription audio(EventRouter::Global(), EventRouter::Handler2([&](EventValue code, const EventParameter&) {
        routed.push_back(static_cast<int32_t>(code.Number()));
    }), std::vector<EventValue>{QuarnAudioEventCode::Mute, QuarnAudioEventCode::Unmute, QuarnAudioEventCode::StopAllSounds});
    RouteRewardedAdAudio(true);
    RouteRewardedAdAudio(false);
    EXPECT_EQ(routed, (std::vector<int32_t>{9, 10}));
}

}  // namespace
}  // namespace pitlune
