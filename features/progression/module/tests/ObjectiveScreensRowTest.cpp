// The objectives' advert over the ads facade with a scripted provider (reward then close, a late
// reward, close alone, a refused show, no facade, another feature's advert), the actions that
// wait for a popup's closing, and the points-to-coins popup that waits for its instance to show.

#include "features/progression/module/ObjectiveScreensRow.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventRouter.h"
#include "platform/social/ads/QuarnAds.h"
#include "ui/core/QuarnPopupBase.h"

#include <gtest/gtest.h>

#include <deque>

namespace pitlune {
namespace {

using ads::AdType;
using ads::ShowAdResult;

// A provider that plays the scripted outcome of each show at once.
class ScriptedProvider final : public ads::IAdProviderStrategy {
public:
    enum class Outcome { RewardThenClose, CloseThenReward, CloseAlone, Refused };

    explicit ScriptedProvider(ads::AdsEvents& events) : m_events(events) {}
    std::deque<Outcome> script;

    ShowAdResult ShowAd(const std::string& placement, AdType) override {
        const Outcome outcome = script.empty() ? Outcome::Refused : script.front();
        if (!script.empty()) script.pop_front();
        if (outcome == Outcome::Refused) return ShowAdResult::NoCachedAd;
        if (outcome == Outcome::RewardThenClose) m_events.IncentivePerformed.Invoke(placement, 1);
        m_events.AdClosed.Invoke();
        if (outcome == Outcome::CloseThenReward) m_events.IncentivePerformed.Invoke(placement, 1);
        return ShowAdResult::Success;
    }
    bool IsShowingAd() const override { return false; }
    void SetIsShowingAd(bool) override {}
    void Initialize(const ads::Configuration&) override {}
    void Shutdown() override {}
    ShowAdResult ShowAd(AdType) override { return ShowAdResult::ZoneNotSpecified; }
    bool IsAdTypeAvailable(AdType) override { return true; }
    bool IsAdZoneAvailable(const std::string&) override { return true; }
    void CacheAd(AdType) override {}
    void SetGDPRConsent(ads::GDPRConsent) override {}
    ads::GDPRConsent GetGDPRConsent() const override { return ads::GDPRConsent::Unknown; }
    void SetDoNotSellData(bool) override {}
    void SetAgeRestricted(bool) override {}
    void OptOutOfPersonalizedAds(bool) override {}
    void SetUserId(const std::string&) override {}
    bool HideAd(AdType) override { return false; }
    void OnApplicationPause(bool) override {}

private:
    ads::AdsEvents& m_events;
};

// The facade with one rewarded zone over the scripted provider, the adapter, and what it raised.
struct AdvertRig {
    AdvertRig() {
        ads::QuarnAds::Settings settings;
        settings.m_adZones = {{"Objectives", AdType::k_rewardedVideo, "ObjectiveUnlock", "", "", "", ""},
                              {"Crates", AdType::k_rewardedVideo, "CrateSpeedUp", "", "", "", ""}};
        ads::QuarnAds::Services services;
        services.makeDeviceStrategy = [this](ads::AdsEvents& events) {
            auto made = std::make_unique<ScriptedProvider>(events);
            provider = made.get();
            return made;
        };
        facade = std::make_unique<ads::QuarnAds>(settings, services);
        facade->Initialize(false, false);
        handles.push_back(video.IncentivePerformed.Subscribe(
            [this](const std::string& placement, int32_t amount) { seen.push_back("reward " + placement + " " + std::to_string(amount)); }));
        handles.push_back(video.AdClosed.Subscribe([this] { seen.push_back("closed"); }));
        handles.push_back(video.ErrorOccured.Subscribe(
            [this](int32_t code, const std::string&) { seen.push_back("error " + std::to_string(code)); }));
    }
    std::unique_ptr<ads::QuarnAds> facade;
    ScriptedProvider* provider = nullptr;
    FacadeRewardedVideo video{[this] { return facade.get(); }};
    std::vector<std::string> seen;
    std::vector<base::ScopedEventHandle> handles;
};

TEST(FacadeRewardedVideoTest, EachScriptedOutcomeReachesTheObjectiveOnce) {
    using Outcome = ScriptedProvider::Outcome;
    const std::string refused = "error " + std::to_string(static_cast<int32_t>(ShowAdResult::NoCachedAd));
    struct Case {
        const char* name;
        Outcome outcome;
        std::vector<std::string> seen;
        bool stillShowing;  // waiting for a late reward
    };
    const Case cases[] = {
        {"reward then close", Outcome::RewardThenClose, {"reward ObjectiveUnlock 1", "closed"}, false},
        {"a reward after the close", Outcome::CloseThenReward, {"closed", "reward ObjectiveUnlock 1"}, false},
        {"close alone", Outcome::CloseAlone, {"closed"}, true},
        {"refused with its code", Outcome::Refused, {refused}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvertRig rig;
        rig.provider->script = {c.outcome};
        rig.video.ShowRewardedVideo("ObjectiveUnlock");
        EXPECT_EQ(rig.seen, c.seen);
        EXPECT_EQ(rig.video.Showing(), c.stillShowing);
    }
}

// Once its own show is over, another feature's advert through the same facade raises nothing
// here, so it cannot unlock an objective; a placement the facade has no zone for is an error.
TEST(FacadeRewardedVideoTest, OnlyItsOwnShowIsForwarded) {
    using Outcome = ScriptedProvider::Outcome;
    AdvertRig rig;
    rig.provider->script = {Outcome::RewardThenClose, Outcome::RewardThenClose};
    rig.video.ShowRewardedVideo("ObjectiveUnlock");
    rig.seen.clear();
    EXPECT_TRUE(rig.facade->ShowRewardedVideo(std::string("CrateSpeedUp")));
    EXPECT_TRUE(rig.seen.empty()) << ::testing::PrintToString(rig.seen);

    rig.video.ShowRewardedVideo("NoSuchPlacement");
    EXPECT_EQ(rig.seen, (std::vector<std::string>{"error " + std::to_string(static_cast<int32_t>(ShowAdResult::ZoneNotCorrect))}));
}

TEST(FacadeRewardedVideoTest, WithoutAFacadeTheShowFails) {
    FacadeRewardedVideo video([] { return static_cast<ads::QuarnAds*>(nullptr); });
    std::vector<int32_t> codes;
    base::ScopedEventHandle handle = video.ErrorOccured.Subscribe([&](int32_t code, const std::string&) { codes.push_back(code); });
    video.ShowRewardedVideo("ObjectiveUnlock");
    EXPECT_EQ(codes, std::vector<int32_t>{FacadeRewardedVideo::k_noFacadeCode});
    EXPECT_FALSE(video.Showing());
}

// An action waits for its popup's next closing only: another popup's closing leaves it, and an
// action that waits again from inside its run waits for the closing after.
TEST(WhenPopupClosesTest, RunsOnceAtTheNamedPopupsNextClosing) {
    auto close = [](PopupNames popup) {
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OnPopupClosed, EventParameter(popup));
    };
    int coins = 0, again = 0;
    WhenPopupCloses(PopupNames::ObjectivesToCoinsPopup, [&] {
        ++coins;
        WhenPopupCloses(PopupNames::ObjectivesToCoinsPopup, [&] { ++again; });
    });
    close(PopupNames::LoadingPopup);
    EXPECT_EQ(coins, 0);
    close(PopupNames::ObjectivesToCoinsPopup);
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(again, 0);
    close(PopupNames::ObjectivesToCoinsPopup);
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(again, 1);
    close(PopupNames::ObjectivesToCoinsPopup);
    EXPECT_EQ(again, 1);
}

// A completed campaign's popup counts as shown only once its instance transitions in (the first
// opening loads it over frames, and a close request meanwhile finds nothing to close); another
// popup's opening does not show it; its closing runs the completion's action once.
TEST(GameObjectivesToCoinsTest, ThePopupShowsWhenItsInstanceOpensAndCompletesAtItsClosing) {
    kiln::testing::TestWorld world;
    auto popup = [&world](const char* name, PopupNames which) -> QuarnPopupBase<QuarnPopupData>& {
        auto& base = world.GetEngine().CreateGameObject(name).AddComponent<QuarnPopupBase<QuarnPopupData>>();
        base.SetPopupName(which);
        return base;
    };
    auto& coinsPopup = popup("ObjectivesToCoinsPopup", PopupNames::ObjectivesToCoinsPopup);
    auto& loading = popup("LoadingPopup", PopupNames::LoadingPopup);
    // Popups placed in a scene open themselves before their first frame: closed again first.
    world.RunFrames(1);
    coinsPopup.CloseImmediate(false);
    loading.CloseImmediate(false);

    int done = 0;
    GameObjectivesToCoins& coins = ObjectivesToCoinsPopup();
    coins.Open({base::Guid::NewGuid(), 200, 200, [&done] { ++done; }});
    EXPECT_FALSE(coins.Shown().has_value()) << "requested, not yet on screen";
    loading.Open();
    EXPECT_FALSE(coins.Shown().has_value());

    coinsPopup.Open();
    ASSERT_TRUE(coins.Shown().has_value());
    EXPECT_EQ(coins.Texts().coinsReward, "200");
    EXPECT_EQ(done, 0);
    coinsPopup.Close();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(coins.Shown().has_value());
    coinsPopup.Close();  // the closing event comes again for a closed popup
    EXPECT_EQ(done, 1);

    // A popup the session left open is dropped with it: the next session's closing finds nothing.
    coins.Open({base::Guid::NewGuid(), 300, 300, [&done] { ++done; }});
    coinsPopup.Open();
    ASSERT_TRUE(coins.Shown().has_value());
    coins.Forget();
    EXPECT_FALSE(coins.Shown().has_value());
    coinsPopup.Close();
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace pitlune
