#include "features/store/module/StoreScreenWiring.h"

#include "features/home/module/HomeOfferPopups.h"
#include "features/progression/module/PitPassPopupsWiring.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "app/game/IGamePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "ui/widgets/ViewAnimator.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/module/FirstRunRow.h"
#include "features/progression/module/ObjectivesStoreRow.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/store/ui/TradeMaxAssetScreen.h"
#include "features/store/webstore/WebStoreManager.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/BoostDisplays.h"
#include "features/collection/ui/BoostPopups.h"
#include "features/collection/ui/PowerUpPacks.h"
#include "features/store/module/BuySoftCurrencyPopupWiring.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/crates/CrateManager.h"
#include "features/crates/ui/CrateInfoPopupData.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenFollow.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/core/UIEnums.h"
#include "ui/extras/ScrollRectAnimator.h"
#include "ui/extras/UIQuickMenuWidget.h"
#include "ui/scroll/QZScrollRect.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <optional>

namespace pitlune::client {

// The store page's quick menu over its sections.
class UIQuickMenuStoreWidget final : public UIQuickMenuWidget<StoreSection> {
public:
    UIQuickMenuStoreWidget() = default;
    UIQuickMenuStoreWidget(const UIQuickMenuStoreWidget& other) = default;
};

namespace {

constexpr std::string_view kStoreScreenLogSection = "UIStoreScreen";

store::StoreManager* Store() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }
store::OffersManager* Offers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// A section's tap opens its popup with the payload that popup reads: the boost offer its
// UIBoostOfferPopupData (the entry's id), the buy-boost popup its UIBuyBoostPopupData (the entry,
// not equipping), the power-up packs their UIBuyPowerUpPopupData (the entry's type) and the coin
// pack's confirmation its UIBuySoftCurrencyPopupData (the pack).
void OpenTapPopup(PopupNames popup, const std::any& request) {
    if (const auto* boost = std::any_cast<store::BuyBoostPopupRequest>(&request); boost != nullptr && popup == PopupNames::BuyBoostPopup) {
        QuarnScreenManager::OpenPopup(popup, std::make_shared<UIBuyBoostPopupData>(boost->boostId, boost->storeItemId, boost->isEquipState));
        return;
    }
    if (const auto* type = std::any_cast<int32_t>(&request); type != nullptr && popup == PopupNames::BuyPowerUpPopup) {
        QuarnScreenManager::OpenPopup(popup, std::make_shared<UIBuyPowerUpPopupData>(*type));
        return;
    }
    if (const auto* pack = std::any_cast<std::shared_ptr<store::StoreItem>>(&request); pack != nullptr && popup == PopupNames::BuySoftCurrencyPopup) {
        QuarnScreenManager::OpenPopup(popup, std::make_shared<UIBuySoftCurrencyPopupData>(*pack));
        return;
    }
    if (popup == PopupNames::BoostOfferPopup) {
        if (const auto* id = std::any_cast<std::string>(&request)) {
            // The tap names the entry; the popup shows a boost: the entry's boost when the store
            // holds the entry (an entry id that is a boost id already passes as it is).
            const store::StoreManager* manager = Store();
            const std::shared_ptr<store::StoreItem> entry = manager != nullptr ? manager->GetItemById(*id) : nullptr;
            QuarnScreenManager::OpenPopup(popup, std::make_shared<UIBoostOfferPopupData>(entry && !entry->ItemId.empty() ? entry->ItemId : *id));
            return;
        }
    }
    QuarnScreenManager::OpenPopup(popup, std::make_shared<StoreTapPopupData>(request));
}

// A card entry's card popup in store-item mode, the card at the player's level (its purchase
// button buys the entry through the store).
void OpenStoreCardPopup(const std::shared_ptr<store::StoreItem>& item) {
    auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
    if (!item || cards == nullptr) return;
    auto data = std::make_shared<CardPopupData>();
    data->SetPlayerOwnedCard(*cards, item->ItemId);
    data->DisplayMode = CardDisplayMode::StoreItem;
    QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
}

// A crate entry's information popup in store mode, the crate manager's drop rates as its source.
void OpenStoreCrateInfo(const std::shared_ptr<store::StoreItem>& item) {
    if (!item) return;
    CrateInfoPopupData::DropRatesDelegate provider = [](const Crate* shown, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
        if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) crates->GetDropRates(shown, std::move(onSuccess), std::move(onFailure));
    };
    auto data = std::make_shared<CrateInfoPopupData>(item->ItemId, CrateInfoPopupData::k_noSeriesOverride, std::move(provider),
                                                     UICrateInfoPopup::PopupType::Store);
    data->StoreItem = item;  // the popup sells it
    QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, data);
}

// The objectives section's taps: a crate entry opens its information popup (bought for objective
// points there, through the objectives store's purchase), any other entry the sponsor offer.
store::StoreObjectivesTapServices ObjectivesTapsOfGame() {
    store::StoreObjectivesTapServices s;
    s.objectivePointsPrice = [](const pitlune::StoreItem& item) -> std::optional<int64_t> {
        const auto* entry = dynamic_cast<const Objectives::ObjectiveStoreItem*>(&item);
        return entry != nullptr ? std::optional<int64_t>(entry->ObjectivePointsPrice) : std::nullopt;
    };
    s.currentObjectivePoints = [] { return ObjectivesStore().CurrentPoints(); };
    s.openCrateInfo = [](const std::shared_ptr<pitlune::StoreItem>& item, bool affordable,
                         store::StoreObjectivesTapServices::PurchaseHandler purchase) {
        const auto entry = std::dynamic_pointer_cast<Objectives::ObjectiveStoreItem>(item);
        if (!entry) return;
        CrateInfoPopupData::DropRatesDelegate provider = [](const Crate* shown, DropRatesSuccess onSuccess, DropRatesFailure onFailure) {
            if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) crates->GetDropRates(shown, std::move(onSuccess), std::move(onFailure));
        };
        auto data = std::make_shared<CrateInfoPopupData>(
            entry->ItemId, CrateInfoPopupData::k_noSeriesOverride, std::move(provider),
            affordable ? UICrateInfoPopup::PopupType::Objectives : UICrateInfoPopup::PopupType::ObjectivesNotEnoughPoints);
        data->ObjectivesItem = entry;
        data->ObjectivePointsPrice = entry->ObjectivePointsPrice;
        data->PurchaseHandler = std::move(purchase);
        QuarnScreenManager::OpenPopup(PopupNames::CrateInfoPopup, data);
    };
    s.openSponsorOffer = [](const std::shared_ptr<pitlune::StoreItem>& item) {
        ObjectivesStore().OpenSponsorOffer(std::dynamic_pointer_cast<Objectives::ObjectiveStoreItem>(item));
    };
    s.purchaseObjectivesItem = [](const std::shared_ptr<pitlune::StoreItem>& item, std::function<void()> ok, std::function<void()> fail) {
        if (auto entry = std::dynamic_pointer_cast<Objectives::ObjectiveStoreItem>(item)) ObjectivesStore().Purchase(entry, std::move(ok), std::move(fail));
    };
    s.purchaseItem = [](const std::shared_ptr<pitlune::StoreItem>& item, std::function<void()> ok, std::function<void()> fail) {
        store::StoreManager* manager = Store();
        if (auto entry = std::dynamic_pointer_cast<store::StoreItem>(item); entry != nullptr && manager != nullptr) {
            manager->PurchaseItem(entry, std::move(ok), std::move(fail));
        }
    };
    return s;
}

store::StoreTapServices PurchasesOfGame() {
    store::StoreTapServices s;
    s.openPopup = OpenTapPopup;
    s.showCardPopup = OpenStoreCardPopup;
    s.openCrateInfo = OpenStoreCrateInfo;
    s.confirmSeasonPurchase = [](const store::StoreItem& item, std::function<void()> onConfirm) {
        if (store::StoreManager* manager = Store()) manager->ConfirmSeasonPurchase(item, std::move(onConfirm), {});
    };
    s.checkForBonus = [](const store::StoreItem& item) -> std::shared_ptr<store::OfferReceipt> {
        store::OffersManager* offers = Offers();
        return offers != nullptr ? offers->CheckForBonus(&item) : nullptr;
    };
    // An offer is claimed through the backend's offer claim (the store entry route knows no offer
    // ids), as the home popups' offers are.
    s.purchaseOffer = [](const std::shared_ptr<store::OfferReceipt>& receipt, std::function<void()> onSuccess) {
        PurchaseOfferOfGame(receipt, std::move(onSuccess));
    };
    s.offerStorePurchaseComplete = [](const store::OfferReceipt& receipt, const std::string& source) {
        store::OffersManager* offers = Offers();
        if (offers != nullptr && offers->AnalyticsHooks().offerPurchaseCompleted)
            offers->AnalyticsHooks().offerPurchaseCompleted(receipt, store::OfferPlacementInfo{source, 1, 1, 1}, nullptr);
    };
    s.purchaseItem = [](const std::shared_ptr<store::StoreItem>& item, std::function<void()> onSuccess) {
        if (store::StoreManager* manager = Store()) manager->PurchaseItem(item, std::move(onSuccess), {});
    };
    s.playPurchaseSound = [] { UIFeedback::PlaySound(SoundClipNames::Currency_Hard_Purchased); };
    // The offers section's widgets buy as the home popups' offer widgets do.
    s.offerItem = HomeOfferItemServices();
    // Its reports go to the offers' analytics hooks (the collector's), with the widget's place.
    const auto placed = [](auto hook) {
        return [hook](const store::OfferReceipt& receipt, const std::string& source, int32_t groupSize, int32_t groupNumber,
                      int32_t position) {
            store::OffersManager* offers = Offers();
            if (offers == nullptr) return;
            hook(offers->AnalyticsHooks(), receipt, store::OfferPlacementInfo{source, groupSize, groupNumber, position});
        };
    };
    s.offersSection.offerShown = placed([](const store::StoreAnalyticsHooks& hooks, const store::OfferReceipt& receipt,
                                           const store::OfferPlacementInfo& placement) {
        if (hooks.offerShown) hooks.offerShown(receipt, placement);
    });
    s.offersSection.purchaseStart = placed([](const store::StoreAnalyticsHooks& hooks, const store::OfferReceipt& receipt,
                                              const store::OfferPlacementInfo& placement) {
        if (hooks.offerPurchaseStarted) hooks.offerPurchaseStarted(receipt, placement, nullptr);
    });
    s.offersSection.purchaseComplete = placed([](const store::StoreAnalyticsHooks& hooks, const store::OfferReceipt& receipt,
                                                 const store::OfferPlacementInfo& placement) {
        if (hooks.offerPurchaseCompleted) hooks.offerPurchaseCompleted(receipt, placement, nullptr);
    });
    return s;
}

store::WebStoreManager* StoreScreenWebStore() { return dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager()); }
CardManager* StoreScreenCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
CrateManager* StoreScreenCrates() { return dynamic_cast<CrateManager*>(Game::CrateManager()); }
QZ::PitPass::PitPassManager* StoreScreenPitPass() { return dynamic_cast<QZ::PitPass::PitPassManager*>(Game::PitPassManager()); }

bool StoreScreenFtueAllows(bool (FTUEManager::*query)() const) {
    const FTUEManager* ftue = ComposedFtueManager();
    return ftue != nullptr && (ftue->*query)();
}

// The active pit pass when it is also the current one (the pass the store sells the premium of).
std::shared_ptr<QZ::PitPass::PitPass> StoreScreenSellablePitPass() {
    QZ::PitPass::PitPassManager* manager = StoreScreenPitPass();
    if (manager == nullptr) return nullptr;
    std::shared_ptr<QZ::PitPass::PitPass> active = manager->GetActivePitPass();
    return active != nullptr && active == manager->Current() ? active : nullptr;
}

std::optional<store::StoreWebStoreData> StoreScreenWebStoreData() {
    const store::WebStoreManager* manager = StoreScreenWebStore();
    return manager != nullptr ? std::optional(store::StoreWebStoreData::From(*manager)) : std::nullopt;
}

// The panels over the game's rows as they stand at each call.
store::StorePanelServices StoreScreenPanelServices() {
    store::StorePanelServices s;
    s.serverTime = [] { return Game::ServerTime(); };
    s.utcNow = [] {
        const GameSetup& setup = Game::Setup();
        return setup.utcNow ? setup.utcNow() : base::DateTime::UtcNow();
    };
    s.openPopup = OpenTapPopup;
    s.loadingPopup = [](bool open) {
        if (open) {
            QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        } else {
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        }
    };
    // Trading.
    s.tradingEnabledSeason = [] {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        return save != nullptr ? save->m_assetTradingEnabledForSeason : -1;
    };
    s.setTradingEnabledSeason = [](int32_t season) {
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (save == nullptr) return;
        save->m_assetTradingEnabledForSeason = season;
        SaveManager::Save();
    };
    s.currentSeason = [] { return Game::SeasonSchedule().CurrentSeason; };
    s.hasMaxedCardToTrade = [] {
        const CardManager* cards = StoreScreenCards();
        return cards != nullptr && cards->HasMaxedCardToTrade();
    };
    s.nextAssetsTradeTimestamp = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->NextAssetsTradeTimestamp : base::DateTime::UnixEpoch;
    };
    s.softCurrency = []() -> int64_t {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->SoftCurrency : 0;
    };
    s.tradeMaxedAssetCoinCost = []() -> int64_t {
        const CardManager* cards = StoreScreenCards();
        return cards != nullptr ? cards->TradeMaxedAssetCoinCost() : 0;
    };
    s.surplusCardsToTrade = [](Rarity rarity) -> int32_t {
        const CardManager* cards = StoreScreenCards();
        return cards != nullptr ? static_cast<int32_t>(cards->GetSurplusCardsToTrade(rarity)) : 0;
    };
    s.getMaxAssetTradeDetails = [](auto onSuccess, std::function<void()> onFailure) {
        if (CardManager* cards = StoreScreenCards()) {
            cards->GetMaxAssetTradeDetails(std::move(onSuccess), std::move(onFailure));
        } else if (onFailure) {
            onFailure();
        }
    };
    s.goToTradeScreen = [](const std::string& cardId, int64_t cost, const std::array<CardManager::CardTradeOption, 3>& options) {
        store::TradeMaxAssetScreenData data;
        data.TradeOfferCardID = cardId;
        data.CardCost = cost;
        data.TradeOfferCardOptions = options;
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::GoToScreen,
            EventParameter(EventParameterArray{EventParameter(ScreenNames::TradeMaxAssetScreen), EventParameter(std::move(data))}));
    };
    // Pit pass.
    s.pitPass = [] {
        store::StorePitPassState state;
        QZ::PitPass::PitPassManager* manager = StoreScreenPitPass();
        state.managerExists = manager != nullptr;
        state.inMaintenance = Game::PitPassInMaintenance();
        state.featureUnlocked = manager != nullptr && manager->IsFeatureEnabledAndUnlocked();
        const std::shared_ptr<QZ::PitPass::PitPass> pass = StoreScreenSellablePitPass();
        state.currentIsActive = pass != nullptr;
        state.premiumUnlocked = pass != nullptr && pass->PlayerData() != nullptr && pass->PlayerData()->IsPremiumUnlocked;
        state.eventIndex = pass != nullptr && pass->Event() != nullptr ? pass->Event()->Index : 0;
        return state;
    };
    s.pitPassShown = [](const std::string& source, int32_t eventIndex) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->PitPassShown(source, eventIndex);
    };
    s.openPitPassPurchasePopup = [] {
        if (std::shared_ptr<QZ::PitPass::PitPass> pass = StoreScreenSellablePitPass()) OpenPitPassPurchasePopup(pass, "Store");
    };
    // Free crate.
    s.hasCrateManager = [] { return StoreScreenCrates() != nullptr; };
    s.showFreeCrateTimer = [] { return StoreScreenFtueAllows(&FTUEManager::ShowFreeCrateTimer); };
    s.canOpenFreeCrate = [] { return StoreScreenFtueAllows(&FTUEManager::CanOpenFreeCrate); };
    s.isFreeCrateAvailable = [] {
        const CrateManager* crates = StoreScreenCrates();
        return crates != nullptr && crates->IsFreeCrateAvailable();
    };
    s.areTwoFreeCratesAvailable = [] {
        const CrateManager* crates = StoreScreenCrates();
        return crates != nullptr && crates->AreTwoFreeCratesAvailable();
    };
    s.checkFreeCrateGet = [](bool available) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->CheckFreeCrateGet(available);
    };
    s.isRestarting = [] { return Game::IsRestarting; };
    s.nextFreeCrateDate = [] {
        const CrateManager* crates = StoreScreenCrates();
        return crates != nullptr ? crates->NextFreeCrateDate() : base::DateTime::MinValue;
    };
    s.openFreeCrate = [](std::function<void()> onPopupClosed) {
        if (CrateManager* crates = StoreScreenCrates()) crates->OpenFreeCrate({}, std::move(onPopupClosed));
    };
    s.showNoFreeCratePopup = [](int64_t hours) {
        Game* game = Game::Instance();
        IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
        if (popups == nullptr) return;
        UIPopupSettings settings;
        settings.Content = LocalisedString("A free crate arrives every " + std::to_string(hours) + " hours.");
        popups->ShowYesNo(settings, {}, {}, {});
    };
    // Web store.
    s.webStoreData = StoreScreenWebStoreData;
    s.markFreeGiftClaimed = [](base::DateTime claimTime) {
        if (store::WebStoreManager* manager = StoreScreenWebStore()) manager->MarkFreeGiftClaimed(claimTime);
    };
    s.preAuthLinkUsed = [](const std::string& source) {
        if (store::WebStoreManager* manager = StoreScreenWebStore()) manager->Analytics().PreAuthLinkUsed(source);
    };
    s.authenticateThenGoToWebStorePage = [](WebStoreTargetPage page, WebStoreAuthenticateContext context) {
        if (store::WebStoreManager* manager = StoreScreenWebStore()) manager->AuthenticateThenGoToWebStorePage(page, context);
    };
    return s;
}

// One panel of the store screen's template: a flat box in its colour with its button, hidden
// until its refresh shows it; its animator holds the named parameters. The panels stack in the
// page's panels block, five rows from its top.
kiln::GameObject& StoreScreenPanel(kiln::GameObject& block, const std::string& name, int row, kiln::Color colour,
                                   std::initializer_list<std::string_view> bools, std::initializer_list<std::string_view> triggers,
                                   kiln::Animator*& animator, kiln::Button*& button) {
    const float bottom = 0.81f - 0.2f * static_cast<float>(row);
    kiln::GameObject& panel = template_boxes::Panel(block, name, {0.05f, bottom, 0.9f, 0.18f}, colour);
    animator = &panel.AddComponent<kiln::Animator>();
    animator->SetRuntimeAnimatorController(BuildViewController(name, bools, triggers));
    button = &template_boxes::ButtonPanel(panel, name + "Button", {0.05f, 0.45f, 0.9f, 0.5f}, colour);
    panel.SetActive(false);
    return panel;
}

CountdownTimer& StoreScreenCountdown(kiln::GameObject& panel, const std::string& name) {
    return template_boxes::CountdownLabel(panel, name, {0.05f, 0.05f, 0.9f, 0.35f});
}

// The page's blocks from its top, each with its section (None: the panels' block) and height in
// page units.
struct StorePageBlock {
    const char* name;
    StoreSection section;
    float height;
};
constexpr float kStoreOfferRowHeight = 180.0f;
constexpr std::array<StorePageBlock, 9> kStorePageBlocks{{
    {"CardsSection", StoreSection::Cards, 400.0f},
    {"SpecialOfferSection", StoreSection::SpecialOffer, kStoreOfferRowHeight * UIGameStoreScreen::k_offerSlots},
    {"PanelsBlock", StoreSection::None, 600.0f},
    {"CratesSection", StoreSection::Crates, 400.0f},
    {"BoostsSection", StoreSection::Boosts, 300.0f},
    {"PowerUpsSection", StoreSection::PowerUps, 300.0f},
    {"SoftCurrencySection", StoreSection::SoftCurrency, 300.0f},
    // Below the coins: the coins' way in (the top bar's coin button) shows it too.
    {"ObjectivesSection", StoreSection::Objectives, 300.0f},
    {"PremiumCurrencySection", StoreSection::PremiumCurrency, 300.0f},
}};
// Below the last section, as the page's extra height.
constexpr float kStoreContentExtraHeight = 100.0f;
constexpr kiln::Color kStorePageColour{0.08f, 0.08f, 0.12f, 1.0f};
constexpr kiln::Color kStoreSectionColour{0.14f, 0.14f, 0.20f, 1.0f};
constexpr kiln::Color kStoreOfferRowColour{0.35f, 0.25f, 0.10f, 1.0f};
constexpr kiln::Color kStoreQuickMenuColour{0.20f, 0.20f, 0.28f, 1.0f};
constexpr kiln::Color kStoreQuickMenuButtonColour{0.30f, 0.40f, 0.60f, 1.0f};
constexpr kiln::Color kStoreQuickMenuMarkColour{0.95f, 0.75f, 0.20f, 1.0f};
// The quick-menu bar's buttons, left to right.
constexpr std::array<StoreSection, 6> kStoreQuickMenuSections{StoreSection::Crates,    StoreSection::PowerUps,
                                                              StoreSection::Objectives, StoreSection::Boosts,
                                                              StoreSection::SoftCurrency, StoreSection::PremiumCurrency};

// The localisation key of a section's title, as its block and its quick-menu button show it.
const char* StoreSectionTitleKey(StoreSection section) {
    switch (section) {
        case StoreSection::Cards: return "STORE_TITLE_CARDS";
        case StoreSection::SpecialOffer: return "TODAYS_OFFERS";
        case StoreSection::Crates: return "STORE_TITLE_CRATES";
        case StoreSection::Boosts: return "STORE_TITLE_BOOSTS";
        case StoreSection::PowerUps: return "POWER_UPS_STORE_TITLE";
        case StoreSection::Objectives: return "STORE_TITLE_OBJECTIVES";
        case StoreSection::SoftCurrency: return "STORE_TITLE_COINS";
        case StoreSection::PremiumCurrency: return "STORE_TITLE_BUCKS";
        default: return "";
    }
}

// The bar above the page: its animator holds one trigger per section of the page (named after
// the section), and one button per quick-menu section.
void BuildStoreQuickMenuBar(kiln::GameObject& canvas, UIGameStoreScreen& screen) {
    // Below the top bar, which is drawn over the screen's top.
    kiln::GameObject& bar = template_boxes::Panel(canvas, "QuickMenuBar", {0.02f, 0.835f, 0.96f, 0.07f}, kStoreQuickMenuColour);
    auto controller = std::make_shared<kiln::AnimatorController>("QuickMenuBar");
    for (const StorePageBlock& block : kStorePageBlocks) {
        if (block.section != StoreSection::None)
            controller->AddParameter(pitlune::ToString(block.section), kiln::AnimatorControllerParameterType::Trigger);
    }
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    bar.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    screen.m_quickMenuBar = &bar.AddComponent<QuarnAnimatedUI>();
    // The quick menu highlights on this bar (a copy of the screen, on the copy's bar).
    if (screen.m_quickMenu != nullptr) screen.m_quickMenu->quickMenuBarAnimatedUI = screen.m_quickMenuBar;
    const float width = 1.0f / static_cast<float>(kStoreQuickMenuSections.size());
    for (std::size_t i = 0; i < kStoreQuickMenuSections.size(); ++i) {
        const StoreSection section = kStoreQuickMenuSections[i];
        const std::string name = pitlune::ToString(section);
        kiln::GameObject& holder = template_boxes::Box(bar, "QuickMenu" + name, {width * static_cast<float>(i), 0.0f, width, 1.0f});
        kiln::GameObject& button = template_boxes::Panel(holder, name + "Button", {0.05f, 0.1f, 0.9f, 0.8f}, kStoreQuickMenuButtonColour);
        const auto index = static_cast<std::size_t>(section);
        screen.m_quickMenuButtonRoots[index] = &kiln::EnsureRectTransform(holder);
        screen.m_quickMenuButtons[index] = &button.AddComponent<QuarnButton>();
        // Idle in the button's own colour (the default tint would show it white, under a white caption).
        template_boxes::TintFromColour(*screen.m_quickMenuButtons[index], kStoreQuickMenuButtonColour);
        template_boxes::Caption(*screen.m_quickMenuButtons[index], StoreSectionTitleKey(section));
        // The mark under the section the player last went to.
        screen.m_quickMenuMarks[index] = &template_boxes::Panel(button, "Selected", {0.1f, 0.0f, 0.8f, 0.12f}, kStoreQuickMenuMarkColour);
        screen.m_quickMenuMarks[index]->SetActive(false);
    }
}

// A block hung from its parent's top edge, `top` units down, the parent's width.
kiln::RectTransform& StorePageHang(kiln::GameObject& object, float top, float height) {
    kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
    rect.SetLayout({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -top}, {0.0f, height}, {0.5f, 1.0f});
    return rect;
}

// The page: a viewport with the scroll view, its content hung from the top holding the blocks.
void BuildStorePage(kiln::GameObject& root, kiln::GameObject& canvas, UIGameStoreScreen& screen, kiln::GameObject*& panelsBlock) {
    kiln::GameObject& viewport = template_boxes::Panel(canvas, "Page", {0.02f, 0.1f, 0.96f, 0.725f}, kStorePageColour);
    // Pivoted at its top, where the content hangs: the content's local position is then its
    // anchored one, so the quick menu's animated scroll (which moves the local position) and its
    // jump (which sets the anchored one) reach the same place.
    kiln::EnsureRectTransform(viewport).SetLayout({0.02f, 0.1f}, {0.98f, 0.825f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
    viewport.AddComponent<kiln::RectMask2D>();
    screen.m_mainScrollCanvasGroup = &viewport.AddComponent<kiln::CanvasGroup>();
    kiln::GameObject& content = root.GetEngine().CreateGameObject("Content", &viewport);
    float height = kStoreContentExtraHeight;
    for (const StorePageBlock& block : kStorePageBlocks) height += block.height;
    screen.m_mainContentArea = &StorePageHang(content, 0.0f, height);
    auto& scroll = viewport.AddComponent<kiln::ScrollRect>();
    scroll.SetContent(screen.m_mainContentArea);
    scroll.SetHorizontal(false);
    scroll.SetMovementType(kiln::ScrollRect::MovementType::Clamped);
    screen.m_mainScrollRect = &scroll;
    auto& animator = viewport.AddComponent<ScrollRectAnimator>();
    animator.m_scrollRect = &scroll;
    screen.m_mainScrollRectAnimator = &animator;
    screen.m_quickMenu = &root.AddComponent<UIQuickMenuStoreWidget>();
    BuildStoreQuickMenuBar(canvas, screen);

    float top = 0.0f;
    for (const StorePageBlock& block : kStorePageBlocks) {
        kiln::GameObject& object = template_boxes::Panel(content, block.name, {0.0f, 0.0f, 1.0f, 1.0f}, kStoreSectionColour);
        kiln::RectTransform& rect = StorePageHang(object, top, block.height - 10.0f);
        top += block.height;
        if (block.section == StoreSection::None) {
            panelsBlock = &object;
            continue;
        }
        screen.m_sectionRoots[static_cast<std::size_t>(block.section)] = &rect;
        if (block.section != StoreSection::SpecialOffer) {
            template_boxes::WhiteLabel(object, "Title", {0.03f, 0.84f, 0.94f, 0.14f}).SetCustomKey(StoreSectionTitleKey(block.section));
            continue;
        }
        for (std::size_t slot = 0; slot < UIGameStoreScreen::k_offerSlots; ++slot) {
            kiln::GameObject& row = template_boxes::Panel(object, "Offer" + std::to_string(slot), {0.0f, 0.0f, 1.0f, 1.0f}, kStoreOfferRowColour);
            StorePageHang(row, kStoreOfferRowHeight * static_cast<float>(slot), kStoreOfferRowHeight - 10.0f);
            template_boxes::LiteralWhiteLabel(row, "Name", {0.05f, 0.3f, 0.9f, 0.4f});
            screen.m_offerSlots[slot] = &row.AddComponent<QZScrollRectItem>();
            row.SetActive(false);
        }
    }
}

void BuildStoreScreenTemplate(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    auto& screen = root.AddComponent<UIGameStoreScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::StoreScreen);
    kiln::GameObject* panels = nullptr;
    BuildStorePage(root, canvas, screen, panels);

    kiln::GameObject& trading = StoreScreenPanel(*panels, "TradingPanel", 0, StoreScreenPanelColours::Trading, {},
                                                 {"SetLocked", "SetNew", "SetActive"}, screen.m_tradingAnimator, screen.m_tradingButton);
    screen.m_tradingRoot = &trading;
    screen.m_tradingCountdown = &StoreScreenCountdown(trading, "TradingCountdown");

    kiln::Animator* pitPassAnimator = nullptr;
    kiln::GameObject& pitPass = StoreScreenPanel(*panels, "PitPassPanel", 1, StoreScreenPanelColours::PitPass, {}, {}, pitPassAnimator,
                                                 screen.m_pitPassPurchaseButton);
    screen.m_pitPassButton = &pitPass;
    screen.m_pitPassTitle = &template_boxes::Box(pitPass, "PitPassTitle", {0.05f, 0.05f, 0.9f, 0.35f}).AddComponent<QuarnTextPro>();

    kiln::GameObject& freeCrate = StoreScreenPanel(*panels, "FreeCratePanel", 2, StoreScreenPanelColours::FreeCrate, {},
                                                   {"SetLocked", "SetOneCrate", "SetTwoCrates"}, screen.m_freeCrateAnimator,
                                                   screen.m_freeCrateButton);
    // The free crate's panel always shows; its animator says which state it is in.
    freeCrate.SetActive(true);
    screen.m_freeCrateCountdown = &StoreScreenCountdown(freeCrate, "FreeCrateCountdown");

    kiln::Button* panelTap = nullptr;
    kiln::Button* buttonTap = nullptr;
    screen.m_webStorePanel = &StoreScreenPanel(*panels, "WebStorePanel", 3, StoreScreenPanelColours::WebStorePanel, {"FreeGiftIsClaimed"},
                                               {}, screen.m_webStorePanelAnimator, panelTap);
    screen.m_webStorePanelCountdown = &StoreScreenCountdown(*screen.m_webStorePanel, "WebStorePanelCountdown");
    screen.m_webStoreButton = &StoreScreenPanel(*panels, "WebStoreButton", 4, StoreScreenPanelColours::WebStoreButton,
                                                {"FreeGiftIsClaimed"}, {}, screen.m_webStoreButtonAnimator, buttonTap);
    screen.m_webStoreButtonCountdown = &StoreScreenCountdown(*screen.m_webStoreButton, "WebStoreButtonCountdown");
}

void StoreScreenBind(kiln::Button* button, std::function<void()> tap) {
    if (button != nullptr) button->onClick.AddListener(std::move(tap));
}

}  // namespace

UIGameStoreScreen::UIGameStoreScreen() = default;
UIGameStoreScreen::~UIGameStoreScreen() = default;

UIGameStoreScreen::UIGameStoreScreen(const UIGameStoreScreen& other)
    : QuarnScreenBaseOf<UIStoreScreenData>(other),
      m_tradingRoot(other.m_tradingRoot),
      m_tradingAnimator(other.m_tradingAnimator),
      m_tradingCountdown(other.m_tradingCountdown),
      m_tradingButton(other.m_tradingButton),
      m_pitPassButton(other.m_pitPassButton),
      m_pitPassTitle(other.m_pitPassTitle),
      m_pitPassPurchaseButton(other.m_pitPassPurchaseButton),
      m_freeCrateCountdown(other.m_freeCrateCountdown),
      m_freeCrateAnimator(other.m_freeCrateAnimator),
      m_freeCrateButton(other.m_freeCrateButton),
      m_webStorePanel(other.m_webStorePanel),
      m_webStoreButton(other.m_webStoreButton),
      m_webStorePanelAnimator(other.m_webStorePanelAnimator),
      m_webStoreButtonAnimator(other.m_webStoreButtonAnimator),
      m_webStorePanelCountdown(other.m_webStorePanelCountdown),
      m_webStoreButtonCountdown(other.m_webStoreButtonCountdown),
      m_mainScrollRect(other.m_mainScrollRect),
      m_mainContentArea(other.m_mainContentArea),
      m_mainScrollRectAnimator(other.m_mainScrollRectAnimator),
      m_mainScrollCanvasGroup(other.m_mainScrollCanvasGroup),
      m_quickMenu(other.m_quickMenu),
      m_sectionRoots(other.m_sectionRoots),
      m_offerSlots(other.m_offerSlots),
      m_quickMenuBar(other.m_quickMenuBar),
      m_quickMenuButtonRoots(other.m_quickMenuButtonRoots),
      m_quickMenuButtons(other.m_quickMenuButtons),
      m_quickMenuMarks(other.m_quickMenuMarks) {}

void UIGameStoreScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf<UIStoreScreenData>::RemapReferences(remap);
    remap(m_tradingRoot);
    remap(m_tradingAnimator);
    remap(m_tradingCountdown);
    remap(m_tradingButton);
    remap(m_pitPassButton);
    remap(m_pitPassTitle);
    remap(m_pitPassPurchaseButton);
    remap(m_freeCrateCountdown);
    remap(m_freeCrateAnimator);
    remap(m_freeCrateButton);
    remap(m_webStorePanel);
    remap(m_webStoreButton);
    remap(m_webStorePanelAnimator);
    remap(m_webStoreButtonAnimator);
    remap(m_webStorePanelCountdown);
    remap(m_webStoreButtonCountdown);
    remap(m_mainScrollRect);
    remap(m_mainContentArea);
    remap(m_mainScrollRectAnimator);
    remap(m_mainScrollCanvasGroup);
    remap(m_quickMenu);
    for (kiln::RectTransform*& root : m_sectionRoots) remap(root);
    for (QZScrollRectItem*& slot : m_offerSlots) remap(slot);
    remap(m_quickMenuBar);
    for (kiln::RectTransform*& root : m_quickMenuButtonRoots) remap(root);
    for (QuarnButton*& button : m_quickMenuButtons) remap(button);
    for (kiln::GameObject*& mark : m_quickMenuMarks) remap(mark);
}

void UIGameStoreScreen::Awake() {
    store::StorePanelServices services = StoreScreenPanelServices();
    services.pitPassShown = [this, report = std::move(services.pitPassShown)](const std::string& source, int32_t eventIndex) {
        ++m_pitPassSightings;
        if (report) report(source, eventIndex);
    };
    m_panels = std::make_unique<store::UIStoreScreenPanels>(std::move(services));
    store::UIStoreScreenPanels& p = *m_panels;
    p.m_tradingRoot = m_tradingRoot;
    p.m_tradingAnimator = m_tradingAnimator;
    p.m_tradingCountdown = m_tradingCountdown;
    p.m_pitPassButton = m_pitPassButton;
    p.m_pitPassTitle = m_pitPassTitle;
    p.m_freeCrateCountdown = m_freeCrateCountdown;
    p.m_freeCrateAnimator = m_freeCrateAnimator;
    p.m_webStorePanel = m_webStorePanel;
    p.m_webStoreButton = m_webStoreButton;
    p.m_webStorePanelAnimator = m_webStorePanelAnimator;
    p.m_webStoreButtonAnimator = m_webStoreButtonAnimator;
    p.m_webStorePanelCountdown = m_webStorePanelCountdown;
    p.m_webStoreButtonCountdown = m_webStoreButtonCountdown;
    // The trading and web store animators keep their state while their panels are hidden.
    for (kiln::Animator* animator : {m_tradingAnimator, m_webStorePanelAnimator, m_webStoreButtonAnimator}) {
        if (animator != nullptr) animator->SetKeepAnimatorStateOnDisable(true);
    }
    StoreScreenBind(m_tradingButton, [this] { m_panels->OpenTradingScreen(); });
    StoreScreenBind(m_pitPassPurchaseButton, [this] { m_panels->OpenPitPassPurchasePopup(); });
    StoreScreenBind(m_freeCrateButton, [this] { m_panels->OpenFreeCratePopup(); });
    if (m_webStorePanel != nullptr) {
        StoreScreenBind(m_webStorePanel->GetComponentInChildren<kiln::Button>(true), [this] { m_panels->GoToWebStoreViaPanel(); });
    }
    if (m_webStoreButton != nullptr) {
        StoreScreenBind(m_webStoreButton->GetComponentInChildren<kiln::Button>(true), [this] { m_panels->GoToWebStoreViaButton(); });
    }
    // The page's quick menu over the sections the template holds, in page order, each with its
    // bar trigger and, where the bar has one, its button; the offers seen and the pit pass
    // sighting follow every move of the page.
    m_sections = std::make_unique<ScrollableSections<StoreSection>>();
    for (std::size_t i = 0; i < m_sectionRoots.size(); ++i) {
        if (m_sectionRoots[i] == nullptr) continue;
        const auto section = static_cast<StoreSection>(i);
        ScrollableSection<StoreSection>& entry = m_sections->sections->emplace_back(
            section, m_sectionRoots[i], m_quickMenuButtonRoots[i], m_quickMenuButtons[i], StateWithAnimator(pitlune::ToString(section)));
        if (m_quickMenuButtons[i] == nullptr) continue;
        kiln::Ref<UIGameStoreScreen> self(this);
        entry.quickMenuBarButtonAction.AddListener([self, section] {
            if (UIGameStoreScreen* screen = self.Get()) screen->QuickMenuGoTo(section);
        });
    }
    std::sort(m_sections->begin(), m_sections->end(), [](const auto& a, const auto& b) {
        return a.SectionRoot()->GetGameObject().GetSiblingIndex() < b.SectionRoot()->GetGameObject().GetSiblingIndex();
    });
    if (m_quickMenu != nullptr) {
        m_quickMenu->Setup(m_mainScrollRect, m_mainContentArea, m_mainScrollRectAnimator, m_mainScrollCanvasGroup, *m_sections);
    }
    if (m_mainScrollRect != nullptr) {
        kiln::Ref<UIGameStoreScreen> self(this);
        m_scrollListener = m_mainScrollRect->onValueChanged.AddListener([self](kiln::Vector2) {
            if (UIGameStoreScreen* screen = self.Get()) screen->OnPageScrolled();
        });
        m_listening = true;
    }
    // What the screen follows while shown, subscribed once (a showing then subscribes nothing):
    // the open store goes to the section another feature names (other payloads are ignored),
    // a card change refreshes the trading button, a new pit pass or the player's pass data the
    // pit pass button.
    kiln::Ref<UIGameStoreScreen> self(this);
    const auto whileShown = [self](auto call) {
        return [self, call] {
            UIGameStoreScreen* screen = self.Get();
            if (screen != nullptr && screen->m_hearing) call(*screen);
        };
    };
    EventRouter& router = EventRouter::Global();
    m_whileShown.emplace_back(router, EventRouter::Handler2([self](EventValue, const EventParameter& payload) {
                                  UIGameStoreScreen* screen = self.Get();
                                  if (screen == nullptr || !screen->m_hearing) return;
                                  if (const auto data = PayloadRecord<UIStoreScreenData>(payload))
                                      screen->GoToSection(data->m_section, data->m_scrollMode, data->m_offerIndex);
                              }),
                              std::vector<EventValue>{kShowStoreSection});
    m_whileShown.emplace_back(router, EventRouter::Handler0(whileShown([](UIGameStoreScreen& screen) { screen.RefreshTradingButtonState(); })),
                              std::vector<EventValue>{QZEventCode::CardsChanged});
    m_whileShown.emplace_back(router, EventRouter::Handler0(whileShown([](UIGameStoreScreen& screen) { screen.RefreshPitPassButton(); })),
                              std::vector<EventValue>{PitPassEventCodes::PitPass_NewEventStarted,
                                                      PitPassEventCodes::Network_ReceivedPitPassPlayerData});
    // The objectives section's content comes after the store's first showing asked for it, often
    // once the store was left: drawn as it comes, under the hidden screen, so the next showing
    // finds the section built (the open screen follows it in its frames).
    ObjectivesStore().SetChangeListener([self] {
        UIGameStoreScreen* screen = self.Get();
        if (screen != nullptr && !screen->IsOpen()) screen->LayOutObjectivesSection();
    });
    QuarnScreenBaseOf<UIStoreScreenData>::Awake();
}

void UIGameStoreScreen::OnDestroy() {
    ObjectivesStore().SetChangeListener({});
    m_hearing = false;
    m_whileShown.clear();
    if (m_listening && m_mainScrollRect != nullptr) m_mainScrollRect->onValueChanged.RemoveListener(m_scrollListener);
    m_listening = false;
    if (m_panels) m_panels->OnHiding();
    QuarnScreenBaseOf<UIStoreScreenData>::OnDestroy();
}

void UIGameStoreScreen::Update() {
    QuarnScreenBaseOf<UIStoreScreenData>::Update();
    if (m_panels && IsOpen()) m_panels->Update();
    if (m_tradingMoveInFrames >= 0 && m_tradingMoveInFrames-- == 0) GoToTradingPanel(m_tradingMoveMode);
    if (IsOpen()) LayOutItemCards();
}

void UIGameStoreScreen::RefreshTradingButtonState() {
    if (m_panels) m_panels->RefreshTradingButtonState();
}

void UIGameStoreScreen::RefreshPitPassButton() {
    if (m_panels) m_panels->RefreshPitPassButton();
}

void UIGameStoreScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf<UIStoreScreenData>::OnWillTransitionIn();
    SetActiveSections();
    m_offerSeen.clear();
    m_tradingMoveInFrames = -1;
    m_panels->OnShowing();
    // The events the shown screen follows (made once, when it woke) are heard from here on.
    m_hearing = true;
    // Without a section to bring into view the page starts at its top.
    if (!m_data || m_data->m_section == StoreSection::None) {
        MarkQuickMenuSection(StoreSection::None);
        if (m_mainScrollRect != nullptr) m_mainScrollRect->StopMovement();
        if (m_mainContentArea != nullptr) m_mainContentArea->SetAnchoredPosition({0.0f, 0.0f});
    }
    // The sections' first build (once the store is ready) refreshes the panels with them.
    const store::StoreManager* manager = Store();
    if (!m_panelsBuilt && manager != nullptr && manager->IsReady()) {
        m_panelsBuilt = true;
        m_panels->RefreshTradingButtonState();
        m_panels->RefreshPitPassButton();
        m_panels->RefreshFreeCrateButton();
        m_panels->SetTradingTimer();
    }
    m_panels->RefreshPitPassButton();
}

void UIGameStoreScreen::OnHasTransitionedIn() {
    QuarnScreenBaseOf<UIStoreScreenData>::OnHasTransitionedIn();
    // The page's offers are shown now (the page was built as the screen opened).
    GameStorePage& page = StorePageOfGame();
    if (page.Shown() && page.Page() != nullptr) page.Page()->offers.SetShown();
    m_panels->SetTradingTimer();
    m_panels->RefreshFreeCrateButton();
    LayOutOffers();
    if (m_data && m_data->m_section != StoreSection::None) GoToSection(m_data->m_section, m_data->m_scrollMode, m_data->m_offerIndex);
}

void UIGameStoreScreen::OnWillTransitionOut() {
    QuarnScreenBaseOf<UIStoreScreenData>::OnWillTransitionOut();
    m_hearing = false;
    if (m_mainScrollRect != nullptr) m_mainScrollRect->StopMovement();
    m_tradingMoveInFrames = -1;
    m_panels->OnHiding();
}

// Power-ups and objectives show only with entries; every other section always. The quick menu
// brings no inactive section into view.
void UIGameStoreScreen::SetActiveSections() {
    if (!m_sections) return;
    const store::StoreManager* manager = Store();
    for (ScrollableSection<StoreSection>& section : *m_sections) {
        bool active = true;
        if (section.Section() == StoreSection::PowerUps) active = manager != nullptr && !manager->PowerUps().empty();
        if (section.Section() == StoreSection::Objectives) active = !ObjectivesStore().Items().empty();
        section.SetIsActive(active);
    }
}

// One row per offer widget of the page, in display order, named after its (shown) offer.
void UIGameStoreScreen::LayOutOffers() {
    const store::UIStoreScreen* page = StorePageOfGame().Shown() ? StorePageOfGame().Page() : nullptr;
    const std::size_t count = page != nullptr ? page->offers.Widgets().size() : 0;
    m_offerSeen.assign(count, false);
    for (std::size_t slot = 0; slot < m_offerSlots.size(); ++slot) {
        QZScrollRectItem* row = m_offerSlots[slot];
        if (row == nullptr) continue;
        const bool shown = slot < count;
        row->GetGameObject().SetActive(shown);
        row->SetIndexValue(static_cast<int>(slot));
        if (!shown) continue;
        const auto& receipts = page->offers.Widgets()[slot].receipts;
        auto* name = row->GetGameObject().GetComponentInChildren<QuarnText>(true);
        if (name != nullptr && !receipts.empty() && receipts.front() && receipts.front()->Offer) name->SetText(receipts.front()->Offer->DisplayName);
    }
}

// The item cards of the page's sections, made again whenever a section's items change: in each
// section's block below its title, one row per entry of the section's row layout, each card the
// item's name over its price.
// The objectives section as the objectives row holds it (its entries kept between showings of
// the same campaign), drawn again when they changed.
void UIGameStoreScreen::LayOutObjectivesSection() {
    const GameObjectivesStore& objectives = ObjectivesStore();
    const int64_t objectivesHeld = objectives.Items().empty() ? -1 : objectives.Changes();
    if (objectivesHeld == m_itemCardsLaidOutFor.back()) return;
    m_itemCardsLaidOutFor.back() = objectivesHeld;
    LayOutObjectivesCards();
    // The section shows once its entries arrived (after the showing began: the quick menu's
    // button for it then shows and goes to it).
    SetActiveSections();
}

void UIGameStoreScreen::LayOutItemCards() {
    // The objectives section follows the objectives row, whether the store's catalogue is in
    // or not.
    LayOutObjectivesSection();
    const int64_t objectivesShown = m_itemCardsLaidOutFor.back();
    GameStorePage& game = StorePageOfGame();
    store::UIStoreScreen* page = game.Shown() ? game.Page() : nullptr;
    if (page == nullptr) return;
    const std::array<std::pair<StoreSection, const store::UIStoreSection*>, 6> sections{{
        {StoreSection::Cards, &page->cards},
        {StoreSection::Crates, &page->crates},
        {StoreSection::Boosts, &page->boosts},
        {StoreSection::PowerUps, &page->powerUps},
        {StoreSection::SoftCurrency, &page->softCurrency},
        {StoreSection::PremiumCurrency, &page->premiumCurrency},
    }};
    // Laid out again for each change of the store's entries (an entry bought, a catalogue) and
    // for each change of a section's cards.
    // Read every frame while the store is open: kept in place, with no allocation.
    ItemCardsKey laidOutFor{};
    std::size_t at = 0;
    laidOutFor[at++] = game.Changes();
    for (const auto& [section, items] : sections) {
        laidOutFor[at++] = static_cast<int64_t>(items->Count());
        laidOutFor[at++] = items->Rebuilds();
    }
    laidOutFor[at++] = objectivesShown;
    if (laidOutFor == m_itemCardsLaidOutFor) return;
    m_itemCardsLaidOutFor = laidOutFor;
    for (const auto& [section, items] : sections) {
        kiln::RectTransform* root = m_sectionRoots[static_cast<std::size_t>(section)];
        if (root == nullptr) continue;
        kiln::GameObject& block = root->GetGameObject();
        if (kiln::GameObject* old = block.FindChild("Items")) kiln::DestroyImmediate(old);
        kiln::GameObject& cards = template_boxes::Box(block, "Items", {0.0f, 0.0f, 1.0f, 0.84f});
        // Each card is named after its section ("CratesItem0"): a tap's control path names one card.
        const std::string cardName = pitlune::ToString(section) + "Item";
        const std::vector<int32_t> rows = store::StoreRowLayout(items->Count());
        std::size_t next = 0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const float height = 1.0f / static_cast<float>(rows.size());
            const float bottom = 1.0f - height * static_cast<float>(row + 1);
            const float width = 1.0f / static_cast<float>(std::max(rows[row], 1));
            for (int32_t place = 0; place < rows[row] && next < items->Count(); ++place, ++next) {
                const store::StoreItem& item = *items->Item(next);
                // The card is the entry's tap: the section's purchase hand-off for the entry at
                // this place (the page outlives its cards: it is the program's).
                kiln::Button& button = template_boxes::ButtonPanel(cards, cardName + std::to_string(next),
                                                                   {width * static_cast<float>(place) + 0.02f, bottom + 0.04f * height,
                                                                    width - 0.04f, 0.92f * height},
                                                                   StorePageLook::ItemCard);
                button.onClick.AddListener([items, next] { items->OnClickPurchase(next); });
                kiln::GameObject& card = button.GetGameObject();
                QuarnText& name = template_boxes::LiteralWhiteLabel(card, "Name", {0.05f, 0.5f, 0.9f, 0.4f});
                name.SetAlignment(kiln::TextAnchor::MiddleCenter);
                name.SetText(item.DisplayName);
                // A sold-out entry (its limit reached) shows so in place of its price.
                if (item.IsSoldOut()) {
                    QuarnText& soldOut = template_boxes::LiteralWhiteLabel(card, "SoldOut", {0.05f, 0.1f, 0.9f, 0.35f});
                    soldOut.SetAlignment(kiln::TextAnchor::MiddleCenter);
                    soldOut.SetText(QuarnText::Localise(std::string_view("STORE_ITEM_SOLD_OUT")));
                } else {
                    QuarnText& price = template_boxes::LiteralWhiteLabel(card, "Price", {0.05f, 0.1f, 0.9f, 0.35f});
                    price.SetAlignment(kiln::TextAnchor::MiddleCenter);
                    price.SetText(item.FormattedPrice);
                }
            }
        }
    }
}

// The objectives section's cards (the sponsor campaign's store, as the objectives row holds it):
// below the section's title its header's points, then one card per entry in the section's rows,
// each its category, the purchases left and its price in points (sold out: the sold-out note in
// place of the price). A card's tap opens a crate's information popup, any other entry's
// purchase popup.
void UIGameStoreScreen::LayOutObjectivesCards() {
    kiln::RectTransform* root = m_sectionRoots[static_cast<std::size_t>(StoreSection::Objectives)];
    if (root == nullptr) return;
    kiln::GameObject& block = root->GetGameObject();
    if (kiln::GameObject* old = block.FindChild("Items")) kiln::DestroyImmediate(old);
    const GameObjectivesStore& objectives = ObjectivesStore();
    if (objectives.Items().empty()) return;
    kiln::GameObject& cards = template_boxes::Box(block, "Items", {0.0f, 0.0f, 1.0f, 0.84f});
    QuarnText& points = template_boxes::LiteralWhiteLabel(cards, "Points", {0.55f, 0.86f, 0.42f, 0.12f});
    points.SetAlignment(kiln::TextAnchor::MiddleRight);
    points.SetText(objectives.Header().PointsText());
    const std::size_t count = objectives.Entries().size();
    const std::vector<int32_t> rows = store::StoreRowLayout(count);
    const auto text = [](const Objectives::StoreText& shown) {
        return QuarnText::LocaliseKeyExists(shown.key) ? QuarnText::Localise(std::string_view(shown.key)) : shown.key;
    };
    std::size_t next = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const float height = 0.84f / static_cast<float>(rows.size());
        const float bottom = 0.84f - height * static_cast<float>(row + 1);
        const float width = 1.0f / static_cast<float>(std::max(rows[row], 1));
        for (int32_t place = 0; place < rows[row] && next < count; ++place, ++next) {
            const Objectives::UIStoreObjectivesItem& entry = objectives.Entries()[next];
            kiln::Button& button = template_boxes::ButtonPanel(cards, "ObjectivesItem" + std::to_string(next),
                                                               {width * static_cast<float>(place) + 0.02f, bottom + 0.04f * height,
                                                                width - 0.04f, 0.92f * height},
                                                               StorePageLook::ItemCard);
            // The card is the entry's tap (the objectives row outlives the page's cards).
            button.onClick.AddListener([next] {
                const GameObjectivesStore& shown = ObjectivesStore();
                if (next >= shown.Items().size()) return;
                store::OnObjectivesItemClicked(shown.Items()[next], ObjectivesTapsOfGame());
            });
            kiln::GameObject& card = button.GetGameObject();
            // A card entry names its rarity in bold and its type; any other the title of its kind
            // in bold: a rich-text label.
            const std::string category = entry.CategoryKey().empty()
                                             ? entry.CategoryText()
                                             : "<b>" + QuarnText::Localise(std::string_view(entry.CategoryKey())) + "</b>";
            QuarnTextPro& name = template_boxes::RichWhiteLabel(card, "Category", {0.05f, 0.62f, 0.9f, 0.3f});
            name.SetAlignment(kiln::TextAlignmentOptions::Center);
            name.SetText(category);
            QuarnText& remaining = template_boxes::LiteralWhiteLabel(card, "Remaining", {0.05f, 0.36f, 0.9f, 0.24f});
            remaining.SetAlignment(kiln::TextAnchor::MiddleCenter);
            remaining.SetText(text(entry.RemainingText()));
            const bool soldOut = entry.Collected() || !entry.Triggers().empty();
            QuarnText& price = template_boxes::LiteralWhiteLabel(card, soldOut ? "SoldOut" : "Price", {0.05f, 0.08f, 0.9f, 0.26f});
            price.SetAlignment(kiln::TextAnchor::MiddleCenter);
            price.SetText(soldOut ? QuarnText::Localise(std::string_view("STORE_ITEM_SOLD_OUT")) : entry.PointsText());
        }
    }
}

void UIGameStoreScreen::GoToSection(StoreSection section, StoreScrollMode scrollMode, int32_t offerIndex) {
    if (m_quickMenu == nullptr) return;
    MarkQuickMenuSection(section);
    const auto mode = static_cast<ScrollMode>(scrollMode);
    if (section == StoreSection::MaxAssetTrading) {
        // The trading panel's place is read a frame later, once the page has laid out.
        m_tradingMoveInFrames = 1;
        m_tradingMoveMode = scrollMode;
        return;
    }
    if (section == StoreSection::SpecialOffer) return m_quickMenu->GoToSection(OfferPosition(offerIndex), mode);
    m_quickMenu->GoToSection(section, mode);
}

void UIGameStoreScreen::QuickMenuGoTo(StoreSection section) {
    if (m_quickMenu == nullptr) return;
    MarkQuickMenuSection(section);
    m_quickMenu->GoToSection(section, ScrollMode::Scroll);
}

// The section gone to is marked on its quick-menu button, which takes no tap while the page is
// there by it (another press would not move the page); the other buttons are unmarked and take taps.
void UIGameStoreScreen::MarkQuickMenuSection(StoreSection section) {
    for (std::size_t i = 0; i < m_quickMenuButtons.size(); ++i) {
        const bool marked = static_cast<StoreSection>(i) == section;
        if (m_quickMenuMarks[i] != nullptr && m_quickMenuMarks[i]->IsActiveSelf() != marked) m_quickMenuMarks[i]->SetActive(marked);
        if (m_quickMenuButtons[i] != nullptr && m_quickMenuButtons[i]->IsInteractable() == marked) m_quickMenuButtons[i]->SetInteractable(!marked);
    }
}

void UIGameStoreScreen::GoToCrates() { QuickMenuGoTo(StoreSection::Crates); }
void UIGameStoreScreen::GoToPowerUps() { QuickMenuGoTo(StoreSection::PowerUps); }
void UIGameStoreScreen::GoToObjectives() { QuickMenuGoTo(StoreSection::Objectives); }
void UIGameStoreScreen::GoToBoosts() { QuickMenuGoTo(StoreSection::Boosts); }
void UIGameStoreScreen::GoToSoftCurrency() { QuickMenuGoTo(StoreSection::SoftCurrency); }
void UIGameStoreScreen::GoToPremiumCurrency() { QuickMenuGoTo(StoreSection::PremiumCurrency); }

// The trading panel centred in the viewport, the page never above its top.
void UIGameStoreScreen::GoToTradingPanel(StoreScrollMode scrollMode) {
    if (m_quickMenu == nullptr || m_mainContentArea == nullptr || m_mainScrollRect == nullptr || m_tradingRoot == nullptr) return;
    const float y = m_mainContentArea->GetTransform().InverseTransformPoint(m_tradingRoot->GetTransform().GetPosition()).y;
    const float halfView = m_mainScrollRect->GetViewRect().GetSize().y * 0.5f;
    m_quickMenu->GoToSection(std::min(0.0f, y + halfView), static_cast<ScrollMode>(scrollMode));
}

// The page position that brings the offer (by its index among the offers manager's active
// offers) to the viewport's top: its row's place on the page; 0 when it has no row.
float UIGameStoreScreen::OfferPosition(int32_t offerIndex) const {
    const store::OffersManager* offers = Offers();
    const std::string id = offers != nullptr ? offers->GetOfferIdByIndex(offerIndex) : std::string();
    const store::UIStoreScreen* page = StorePageOfGame().Shown() ? StorePageOfGame().Page() : nullptr;
    const QZScrollRectItem* item = nullptr;
    if (id.empty()) {
        QZLogUtil::LogError(kStoreScreenLogSection, "No offer id was found");
    } else if (const int32_t position = page != nullptr ? page->offers.PositionOf(id) : -1; position < 0) {
        QZLogUtil::LogError(kStoreScreenLogSection, "No offer position was found in dictionary");
    } else if (static_cast<std::size_t>(position) < m_offerSlots.size() && m_offerSlots[static_cast<std::size_t>(position)] != nullptr &&
               m_offerSlots[static_cast<std::size_t>(position)]->GetGameObject().IsActiveSelf()) {
        item = m_offerSlots[static_cast<std::size_t>(position)];
    }
    if (item == nullptr || m_mainContentArea == nullptr) {
        QZLogUtil::LogError(kStoreScreenLogSection, "Scroll rect item was null, something went wrong here");
        return 0.0f;
    }
    return m_mainContentArea->GetTransform().InverseTransformPoint(item->GetGameObject().GetTransform().GetPosition()).y;
}

// While open: the offer rows near the viewport's middle are seen, then the pit pass sighting.
void UIGameStoreScreen::OnPageScrolled() {
    if (!IsOpen() || m_mainScrollRect == nullptr) return;
    const store::UIStoreScreen* page = StorePageOfGame().Shown() ? StorePageOfGame().Page() : nullptr;
    if (page != nullptr) {
        const auto& widgets = page->offers.Widgets();
        // The groups first, then the single offers.
        for (const bool grouped : {true, false}) {
            for (std::size_t i = 0; i < widgets.size() && i < m_offerSlots.size(); ++i) {
                const QZScrollRectItem* row = m_offerSlots[i];
                if (widgets[i].grouped != grouped || row == nullptr || !row->GetGameObject().IsActiveInHierarchy()) continue;
                if (ScrollFocusDistance(*m_mainScrollRect, row->GetGameObject().GetTransform()) < k_offerSeenDistanceFromCenter) MarkOfferSeen(i);
            }
        }
    }
    const bool pitPassFocused = m_pitPassButton != nullptr && ScrollFocusDistance(*m_mainScrollRect, m_pitPassButton->GetTransform()) <
                                                                  store::UIStoreScreenPanels::k_pitPassShownDistanceFromCenter;
    m_panels->CheckPitPassSighting(IsOpen(), pitPassFocused);
}

// Once per showing: a group's shown receipt is marked seen (a single offer's is not); each is
// reported to the offers' analytics with its place on the page.
void UIGameStoreScreen::MarkOfferSeen(std::size_t position) {
    const store::UIStoreScreen* page = StorePageOfGame().Page();
    if (page == nullptr || position >= m_offerSeen.size() || m_offerSeen[position]) return;
    const store::UIStoreOffersSection::Widget& widget = page->offers.Widgets()[position];
    if (widget.receipts.empty() || !widget.receipts.front()) return;
    m_offerSeen[position] = true;
    const std::shared_ptr<store::OfferReceipt>& receipt = widget.receipts.front();
    if (widget.grouped) receipt->SetSeen();
    const store::OffersManager* offers = Offers();
    if (offers == nullptr || !offers->AnalyticsHooks().offerSeen) return;
    const int32_t groupSize = widget.grouped ? static_cast<int32_t>(widget.receipts.size()) : 1;
    offers->AnalyticsHooks().offerSeen(*receipt, store::OfferPlacementInfo{"Store", groupSize, 1, widget.index + 1});
}

void UIGameStoreScreen::OnDataReceived(const std::shared_ptr<UIStoreScreenData>& data) {
    if (!m_panels || !data) return;
    // The move's web store data; the manager's own targets, as the taps read them.
    store::StoreWebStoreData webStore;
    webStore.ui = WebStoreSettings::UI::Disabled();
    if (const store::WebStoreManager* manager = StoreScreenWebStore()) webStore.ui = manager->UISettings();
    webStore.ui.FreeGiftPanelUIVisible = data->m_webStoreData.FreeGiftPanelUIVisible;
    webStore.ui.FreeGiftButtonUIVisible = data->m_webStoreData.FreeGiftButtonUIVisible;
    webStore.metadata = data->m_webStoreData.FreeGiftMetadata;
    m_panels->ApplyWebStoreData(webStore);
}

void GameStorePage::OnStoreShown() {
    store::StoreManager* manager = Store();
    if (manager == nullptr || !manager->IsReady()) return;
    if (!m_page) m_page = std::make_unique<store::UIStoreScreen>(store::StorePurchaseHandlers(PurchasesOfGame()));
    // Bound in place: the same content object, its lists refilled (assign keeps their storage),
    // so a page opened again copies pointers and allocates nothing for its entry lists.
    if (!m_content) m_content = std::make_shared<store::StoreScreenContent>();
    store::StoreScreenContent& content = *m_content;
    const auto refill = [](std::vector<std::shared_ptr<store::StoreItem>>& list, const std::vector<std::shared_ptr<store::StoreItem>>& from) {
        list.assign(from.begin(), from.end());
    };
    refill(content.cards, manager->Cards());
    refill(content.crates, manager->Crates());
    refill(content.boosts, manager->Boosts());
    refill(content.softCurrency, manager->SoftCurrency());
    refill(content.premiumCurrency, manager->PremiumCurrency());
    refill(content.powerUps, manager->PowerUps());
    content.offers.clear();
    content.groups.clear();
    if (store::OffersManager* offers = Offers()) {
        const auto& current = offers->GetCurrentOffers(store::OffersManager::OfferFilter::StoreOffers);
        content.offers.assign(current.begin(), current.end());
        for (const store::OfferReceiptGroup& group : offers->GetOfferReceiptCollections()) content.groups.push_back(group.OfferReceipts);
    }
    m_page->BuildAllSections(m_content);
    m_shown = true;
    // The cards shown are seen: the bottom bar's new-cards notice goes (the save keeps them).
    if (manager->HasNewCardsInStore()) manager->UpdateViewedCards();
}

void GameStorePage::EntriesChanged() {
    ++m_changes;
    if (m_shown) OnStoreShown();
}

GameStorePage& StorePageOfGame() {
    static GameStorePage page;
    return page;
}

void UseGameStorePage() {
    static std::optional<RouterSubscription> subscription;
    static std::optional<RouterSubscription> changes;
    if (subscription) return;
    ScreenTemplates::UseScreen(ScreenNames::StoreScreen, BuildStoreScreenTemplate);
    subscription.emplace(FollowScreenOpenings(
        ScreenNames::StoreScreen, [] { StorePageOfGame().OnStoreShown(); }, [] { StorePageOfGame().OnStoreLeft(); }));
    // The store's entries changed while the page shows: it shows them again (a bought pack's
    // count, a sold-out card).
    changes.emplace(EventRouter::Global(), EventRouter::Handler2([](EventValue, const EventParameter&) {
                        StorePageOfGame().EntriesChanged();
                    }),
                    std::vector<EventValue>{QZEventCode::StoreItemsChanged});
}

}  // namespace pitlune::client
