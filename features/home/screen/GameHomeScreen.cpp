#include "features/home/screen/GameHomeScreen.h"

#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/home/screen/HomeScreenTemplate.h"
#include "features/store/offers/OffersManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <algorithm>

namespace pitlune {

namespace {

CrateManager* Crates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }

store::OffersManager* Offers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// Refreshes the view in place, so that a list of the same offers reuses its strings.
void Refresh(HomeOffer& view, const store::OfferReceipt& receipt) {
    view.OfferEnd = receipt.OfferEnd();
    const auto& offer = receipt.Offer;
    view.ButtonTextLocalised.assign(offer ? offer->ButtonTextLocalised : std::string_view());
    view.DisplayName.assign(offer ? offer->NameKey : std::string_view());
    view.BackgroundImage.assign(offer ? offer->BackgroundImage : std::string_view());
    view.HasCrateReward = offer && std::any_of(offer->Rewards.begin(), offer->Rewards.end(), [](const auto& reward) {
                              return reward && reward->RewardType == RewardData::Type::Crate;
                          });
}

// A first-run permission: hidden without the manager.
std::function<bool()> Gate(std::function<FTUEManager*()> ftue, bool (FTUEManager::*query)() const) {
    return [ftue = std::move(ftue), query] {
        const FTUEManager* manager = ftue ? ftue() : nullptr;
        return manager != nullptr && (manager->*query)();
    };
}

bool FlagOn(FeatureFlagKey key) {
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr && flags->IsFeatureEnabled(key);
}

HomeScreenServices ModelServices(const std::function<FTUEManager*()>& ftue) {
    HomeScreenServices s;
    auto views = std::make_shared<std::vector<HomeOffer>>();
    s.offers = [views]() -> const std::vector<HomeOffer>* {
        store::OffersManager* offers = Offers();
        if (offers == nullptr) return nullptr;
        std::size_t count = 0;
        for (const auto& receipt : offers->GetCurrentOffers(store::OffersManager::OfferFilter::AllNormal)) {
            if (!receipt) continue;
            if (views->size() <= count) views->emplace_back();
            Refresh((*views)[count++], *receipt);
        }
        views->resize(count);
        return views.get();
    };
    s.checkExpiredOffers = [] {
        if (store::OffersManager* offers = Offers()) offers->CheckForExpiredOffers();
    };
    s.showOffersButton = Gate(ftue, &FTUEManager::ShowOffersButtonOnHomeScreen);
    s.showSpecialCrates = Gate(ftue, &FTUEManager::ShowSpecialCratesOnHomeScreen);
    s.showFreeCrateTimer = Gate(ftue, &FTUEManager::ShowFreeCrateTimer);
    s.showWteButton = Gate(ftue, &FTUEManager::ShowWTEButtonOnHomeScreen);
    s.canOpenFreeCrate = Gate(ftue, &FTUEManager::CanOpenFreeCrate);
    s.raceCrateProgress = [] {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->RaceCrateProgress() : 0;
    };
    s.freeCratesAvailable = [] {
        const CrateManager* crates = Crates();
        if (crates == nullptr || !crates->IsFreeCrateAvailable()) return 0;
        return crates->AreTwoFreeCratesAvailable() ? 2 : 1;
    };
    s.nextFreeCrateDate = [] {
        const CrateManager* crates = Crates();
        return crates != nullptr ? crates->NextFreeCrateDate() : base::DateTime::MinValue;
    };
    s.hasActiveCrateTimeReduction = [] { return Game::HasActiveCrateTimeReduction(); };
    s.clubsEnabled = [] { return FlagOn(FeatureFlagKey::ClubsEnabled); };
    s.serverTime = [] { return Game::ServerTime(); };
    s.goToScreen = [](ScreenNames screen) { QuarnScreenManager::GoToScreen(screen); };
    s.openPopup = [](PopupNames popup) { QuarnScreenManager::OpenPopup(popup); };
    s.showNoFreeCratePopup = [](int32_t) { QuarnScreenManager::OpenPopup(PopupNames::YesNoPopup); };
    s.showNoRaceCratePopup = [] { QuarnScreenManager::OpenPopup(PopupNames::YesNoPopup); };
    s.logError = [](std::string_view text) {
        QZLogUtil::LogError(std::string(HomeScreenModel::k_logSectionName), std::string(text));
    };
    return s;
}

}  // namespace

HomeScreenShellServices MakeGameHomeScreenServices(std::function<FTUEManager*()> ftue) {
    HomeScreenShellServices s;
    s.model = ModelServices(ftue);
    s.markOpened = [] {
        if (Game* game = Game::Instance()) game->OpenedHomeScreen = true;
    };
    s.currencies = []() -> std::pair<int64_t, int64_t> {
        const SessionState* session = Game::BackendSessionState();
        if (session == nullptr) return {0, 0};
        return {session->SoftCurrency, session->PremiumCurrency};
    };
    s.topBarState = []() -> TopBarState* {
        const auto& ui = Game::UiSessionState();
        return ui ? &ui->UiTopBarState : nullptr;
    };
    return s;
}

void UseGameHomeScreen(std::function<FTUEManager*()> ftue) {
    HeadlessClientScene::UseScreenTemplate(ScreenNames::HomeScreen, [ftue = std::move(ftue)](kiln::GameObject& root) {
        BuildHomeScreenTemplate(root, [ftue] { return MakeGameHomeScreenServices(ftue); });
    });
}

}  // namespace pitlune
