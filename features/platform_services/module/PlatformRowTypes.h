#pragma once
// The platform's rows' own classes: each puts a manager of its room behind the composition root's row
// interface and, where the manager takes a part of the full sync, behind its sync receiver.
// Private to this room (the describer and the tests read them).

#include "app/game/GameRows.h"
#include "backend/rest/AccountLinker.h"
#include "backend/sync/SyncReceivers.h"
#include "engine/Component.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "platform/social/notifications/GameReminders.h"
#include "platform/social/support/AppRating.h"

#include <functional>
#include <memory>
#include <optional>

namespace pitlune {

// The sync's ad part of one feature as the handlers read it; none without the part.
std::optional<ads::AdRewardState> AdRewardStateOf(const std::shared_ptr<AdRewardDTO>& reward);

// Row 6: the one watch routine of every rewarded screen with its three handlers. The boot
// makes the ads facade after the game woke (none on a TV): the watch routine is made over the
// facade at the first frame that finds it, or without one once the boot is over.
class RewardedAdsRow final : public IRewardedAdsManager, public ISyncRewardedAds {
public:
    RewardedAdsRow(std::function<ads::QuarnAds*()> facade, ads::RewardedAdsManager::Services services,
                   const ads::RewardedAdsHandlerServices& handlerServices);
    // Once a frame after the first sync: the facade's waiting show, and each handler whose
    // period ended asks for its progress again.
    void UpdateAdProgress() override;
    void OnReceivedAdConfigAndUserProgress(const std::shared_ptr<RewardedAdInfoDTO>& rewardedAd) override;

    ads::RewardedAdsHandler* Handler(ads::RewardedAdType type) const;
    // None until the facade was looked for at a frame.
    ads::RewardedAdsManager* Manager() { return m_manager.get(); }
    ads::QuarnAds* Facade() const { return m_facade; }
    int32_t SyncsTaken() const { return m_syncsTaken; }
    // Steps the handlers' timers (the retry of a failed refresh) by the frame's game time.
    std::function<void(double deltaSeconds)> stepFrame;

private:
    void MakeManager();

    std::function<ads::QuarnAds*()> m_findFacade;
    ads::RewardedAdsManager::Services m_services;
    std::vector<std::shared_ptr<ads::RewardedAdsHandler>> m_handlers;
    ads::QuarnAds* m_facade = nullptr;
    std::unique_ptr<ads::RewardedAdsManager> m_manager;
    int32_t m_syncsTaken = 0;
};

// Row 3: the reminders, a component below the game object that the boot activates at its end;
// focus changes rebuild or cancel them from the game's state at that moment.
class NotificationsRow final : public kiln::Component, public INotificationManager {
public:
    void Configure(std::unique_ptr<notifications::NotificationManager> manager,
                   std::function<notifications::ReminderState()> state) {
        m_manager = std::move(manager);
        m_state = std::move(state);
    }
    void OnApplicationFocus(bool focused) override;
    // The free-crate reminder alone, from the game's state now (the first run's notifications
    // overlay, once the player allowed them).
    void ScheduleFreeCrateNotification();
    notifications::NotificationManager* Manager() { return m_manager.get(); }
    int32_t FocusChanges() const { return m_focusChanges; }

private:
    std::unique_ptr<notifications::NotificationManager> m_manager;
    std::function<notifications::ReminderState()> m_state;
    int32_t m_focusChanges = 0;
};

// This machine has no phone store: a review request fails as on a device without the store.
class NoStoreReviewService final : public QuarnPlatform::IStoreReviewService {
public:
    void RequestReviewFlow(std::function<void(ReviewErrorCode, std::string)> done) override {
        if (done) done(ReviewErrorCode::PlayStoreNotFound, {});
    }
    void LaunchReviewFlow(const std::string&, std::function<void(ReviewErrorCode)> done) override {
        if (done) done(ReviewErrorCode::PlayStoreNotFound);
    }
};

// Row 24: the rating prompt over the review service it owns.
class AppRatingRow final : public IAppRating {
public:
    explicit AppRatingRow(support::AppRating::Services services) : m_rating(std::move(services), m_review) {}
    support::AppRating& Get() { return m_rating; }

private:
    NoStoreReviewService m_review;
    support::AppRating m_rating;
};

// Row 10: the account linker, with the game's side of what it shows. A link's outcome opens the
// social-login popup with its data (the program's template shows it); the first-run sign-in
// overlay is not built yet and counts as closed; the server-error text has no key yet (empty);
// "Account.Recovered" is logged, the collector has no such event.
class AccountLinkerRow final : public IAccountLinker, private IAccountLinkerHost {
public:
    explicit AccountLinkerRow(AccountLinker::Services services);
    void SetupLoginSuccessListener() override { m_linker->SetupLoginSuccessListener(); }
    AccountLinker& Get() { return *m_linker; }

private:
    void OpenLoadingPopup() override;
    void CloseLoadingPopup() override;
    void OpenSocialLoginPopup(const SocialLoginPopupData& data) override;
    bool IsFirstRunSocialLoginOverlayOpen() const override;
    std::string ServerErrorText() const override { return {}; }
    void AccountRecovered(const std::string& localQuarnId, const std::string& recoveredQuarnId) override;
    void RestartGame() override;

    std::unique_ptr<AccountLinker> m_linker;
};

// The per-frame work of the rows that have some and no frame of their own in `Game`: the
// tutorials and the campaigns. A component on the game object, gone with it on restart.
class PlatformRowsFrame final : public kiln::Component {
public:
    std::function<void(float deltaTime)> step;
    void Update() override;
    int64_t Frames() const { return m_frames; }

private:
    int64_t m_frames = 0;
};

}  // namespace pitlune
