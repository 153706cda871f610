/*
 * Turns the backend's ad reward messages into handler state, and steps the ads facade and its
 * handlers frame by frame. A sync is split into three parts, each converted and given to the
 * handler of its type; the frame update then asks the handlers that are due to fetch progress. The
 * handlers are made once and shared with whichever manager is current, so they outlast a change of
 * facade. The remaining rows forward focus changes, account linking and frame steps to the objects
 * or callbacks they hold.
 */
#include "features/platform_services/module/PlatformRowTypes.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"

#include <algorithm>
#include <limits>

namespace pitlune {

// No reward gives no state at all, while a reward lacking progress or config gives a state with
// that part left at its default.
std::optional<ads::AdRewardState> AdRewardStateOf(const std::shared_ptr<AdRewardDTO>& reward) {
    if (!reward) return std::nullopt;
    ads::AdRewardState state;
    if (reward->adRewardProgress) state.numAdsWatched = reward->adRewardProgress->numAdsWatched;
    if (const auto& config = reward->adRewardConfig) {
        // Starts with an empty ladder and no crate time reduction, which is what remains when the
        // game config is missing. The values are positional and must follow the order of Config's
        // members.
        ads::AdRewardState::Config read{config->cooldown, config->capPeriod, config->cap, {}, 0};
        if (const auto& game = config->gameConfig) {
            read.crateTimeReduction = game->crateTimeReduction;
            for (const auto& stage : game->stageRewards.value_or(std::vector<std::shared_ptr<RewardDataDTO>>{})) {
                // An empty stage is dropped, so later ones move up: A, empty, C is stored as A, C.
                if (!stage) continue;
                // The ladder shows amounts the backend grants; one past 32 bits is shown capped.
                const int64_t amount = std::clamp<int64_t>(stage->amount, 0, std::numeric_limits<int32_t>::max());
                // The clamp makes this narrowing exact: -5 is stored as 0 and 3,000,000,000 as
                // 2,147,483,647.
                read.stageRewards.push_back(
                    {stage->type, stage->itemGUID.value_or(""), static_cast<int32_t>(amount), stage->displayIcon.value_or("")});
            }
        }
        state.config = std::move(read);
    }
    return state;
}

RewardedAdsRow::RewardedAdsRow(std::function<ads::QuarnAds*()> facade, ads::RewardedAdsManager::Services services,
                               const ads::RewardedAdsHandlerServices& handlerServices)
    : m_findFacade(std::move(facade)), m_services(std::move(services)) {
    // The handlers exist from construction, so a sync can be delivered before any manager is made.
    for (ads::RewardedAdType type :
         {ads::RewardedAdType::WatchToEarnAd, ads::RewardedAdType::BoostAd, ads::RewardedAdType::CrateTimerAd}) {
        m_handlers.push_back(std::make_shared<ads::RewardedAdsHandler>(type, handlerServices));
    }
}

// The pointer is borrowed from m_handlers, and is null for a type that has no handler.
ads::RewardedAdsHandler* RewardedAdsRow::Handler(ads::RewardedAdType type) const {
    for (const auto& handler : m_handlers) {
        if (handler->Type() == type) return handler.get();
    }
    return nullptr;
}

// Remembers the facade the manager was built on, which UpdateAdProgress compares with the current
// one to decide on a rebuild. The facade may be null.
void RewardedAdsRow::MakeManager() {
    m_facade = m_findFacade ? m_findFacade() : nullptr;
    m_manager = std::make_unique<ads::RewardedAdsManager>(m_facade, m_services);
    for (const auto& handler : m_handlers) m_manager->AddHandler(handler);
}

void RewardedAdsRow::UpdateAdProgress() {
    // The game calls this only after the first sync, which comes after the boot made the facade;
    // a facade made again (or gone) gets a watch routine of its own.
    if (!m_manager || (m_findFacade && m_findFacade() != m_facade)) MakeManager();
    kiln::Engine* engine = kiln::Engine::TryCurrent();
    // Without an engine the step is zero seconds, yet the facade, the callback and the handlers
    // still run.
    const double deltaSeconds = engine != nullptr ? engine->GetTime().GetUnscaledDeltaTime() : 0.0;
    if (m_facade != nullptr) m_facade->Update(deltaSeconds);
    if (stepFrame) stepFrame(deltaSeconds);
    for (const auto& handler : m_handlers) {
        if (handler->ShouldRefresh()) handler->GetAdProgress();
    }
}

void RewardedAdsRow::OnReceivedAdConfigAndUserProgress(const std::shared_ptr<RewardedAdInfoDTO>& rewardedAd) {
    // Counts every sync, including one whose message is null.
    ++m_syncsTaken;
    const std::pair<ads::RewardedAdType, std::shared_ptr<AdRewardDTO>> parts[] = {
        {ads::RewardedAdType::WatchToEarnAd, rewardedAd ? rewardedAd->adRewardWTE : nullptr},
        {ads::RewardedAdType::BoostAd, rewardedAd ? rewardedAd->adRewardBoost : nullptr},
        {ads::RewardedAdType::CrateTimerAd, rewardedAd ? rewardedAd->adRewardCrateTimeReduction : nullptr},
    };
    for (const auto& [type, part] : parts) {
        // A missing part is passed on as an empty state rather than skipped, so the handler hears
        // of it at each sync.
        if (ads::RewardedAdsHandler* handler = Handler(type)) handler->OnReceivedAdConfigAndUserProgress(AdRewardStateOf(part));
    }
}

void NotificationsRow::OnApplicationFocus(bool focused) {
    ++m_focusChanges;
    // The state is read at the moment of the call, and nothing is forwarded unless both the
    // manager and the state callback are set.
    if (m_manager && m_state) m_manager->OnApplicationFocus(focused, m_state());
}

void NotificationsRow::ScheduleFreeCrateNotification() {
    if (m_manager && m_state) m_manager->ScheduleFreeCrateNotification(m_state());
}

AccountLinkerRow::AccountLinkerRow(AccountLinker::Services services) {
    // The linker calls back into this row, so the host must be set before the services are moved
    // and the row must stay at its address while the linker lives.
    services.host = this;
    m_linker = std::make_unique<AccountLinker>(std::move(services));
}

void AccountLinkerRow::OpenLoadingPopup() { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); }

void AccountLinkerRow::CloseLoadingPopup() { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); }

void AccountLinkerRow::OpenSocialLoginPopup(const SocialLoginPopupData& data) {
    // The popup keeps the conflict's token in its data; only the outcome reaches the log.
    QZLogUtil::Log(AccountLinker::kSection, "The link ended in state " + std::to_string(static_cast<int32_t>(data.State)));
    // The popup's name goes first in the array and its data second.
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                     EventParameter(EventParameterArray{EventParameter(PopupNames::SocialLoginPopup), EventParameter(data)}));
}

void AccountLinkerRow::AccountRecovered(const std::string& localQuarnId, const std::string& recoveredQuarnId) {
    QZLogUtil::Log(AccountLinker::kSection, "Account recovered: " + localQuarnId + " -> " + recoveredQuarnId);
}

void AccountLinkerRow::RestartGame() { Game::Restart(); }

// The first run's sign-in offer handles the social sign-ins it starts itself.
bool AccountLinkerRow::IsFirstRunSocialLoginOverlayOpen() const {
    const QuarnScreenManager* screens = Game::ScreenManager();
    // Without a screen manager the overlay counts as closed.
    return screens != nullptr && screens->IsOverlayOpen(OverlayNames::FTUELoginWithFacebook);
}

void PlatformRowsFrame::Update() {
    ++m_frames;
    // The engine is asked for its time only when a step is set; the frame is counted either way.
    if (step) step(GetEngine().GetTime().GetUnscaledDeltaTime());
}

}  // namespace pitlune
