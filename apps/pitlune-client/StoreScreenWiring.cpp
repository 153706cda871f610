/*
 * Joins the store's sections and side panels to the live game through two tables of callbacks, one
 * for purchases and one for the panels. UseGameStorePage registers the screen's template and
 * follows its openings; at each opening the page gathers the managers' goods and builds its
 * sections. The screen component makes its panels when it wakes, refreshes them through the
 * transition hooks and game events, and updates them each frame while open. The callbacks written
 * here look their manager up when they are called, so the tables hold no manager that could go
 * stale. One page serves the whole program, while each screen instance owns its panels.
 */
#include "apps/pitlune-client/StoreScreenWiring.h"

#include "apps/pitlune-client/HomeOfferPopups.h"
#include "apps/pitlune-client/PitPassPopupsWiring.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/boot/HeadlessClientScene.h"
#include "app/game/Game.h"
#include "app/game/GameSetup.h"
#include "app/game/IGamePopups.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/ViewAnimator.h"
#include "features/crates/CrateManager.h"
#include "features/ftue/FTUEManager.h"
#include "features/platform_rows/FirstRunRow.h"
#include "features/platform_rows/PlatformCollector.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/store/ui/TradeMaxAssetScreen.h"
#include "features/store/webstore/WebStoreManager.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenFollow.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"

#include <optional>

namespace pitlune::client {
namespace {

// Null when the game has no store manager or has one of another type; the callers test for it. The
// lookups below follow the same rule.
store::StoreManager* Store() { return dynamic_cast<store::StoreManager*>(Game::StoreManager()); }
store::OffersManager* Offers() { return dynamic_cast<store::OffersManager*>(Game::OffersManager()); }

// The payload keeps its own copy of the request, so the caller's may go as soon as this returns.
void OpenTapPopup(PopupNames popup, const std::any& request) {
    QuarnScreenManager::OpenPopup(popup, std::make_shared<StoreTapPopupData>(request));
}

// A purchase callback that finds no manager does nothing: the tap is dropped and its success
// callback is not run.
store::StoreTapServices PurchasesOfGame() {
    store::StoreTapServices s;
    s.openPopup = OpenTapPopup;
    // The item becomes a std::any holding a std::shared_ptr<store::StoreItem>. A popup must cast
    // to exactly that type, since std::any does not convert to related pointers. The shared
    // pointer keeps the item alive for as long as the payload.
    s.showCardPopup = [](const std::shared_ptr<store::StoreItem>& item) { OpenTapPopup(PopupNames::CardStatsPopup, item); };
    s.openCrateInfo = [](const std::shared_ptr<store::StoreItem>& item) { OpenTapPopup(PopupNames::CrateInfoPopup, item); };
    s.confirmSeasonPurchase = [](const store::StoreItem& item, std::function<void()> onConfirm) {
        if (store::StoreManager* manager = Store()) manager->ConfirmSeasonPurchase(item, std::move(onConfirm), {});
    };
    // Null means either that no bonus runs for the item or that there is no offers manager; the
    // caller cannot tell which.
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
        // Only the source is known on this path, so the offer is reported as standing alone: a
        // group size of 1, group number 1, position 1. The hook may be unset and is tested before
        // the call.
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
        // Wraps a hook caller in the signature the offers section reports with. The hook is
        // captured by value because the returned callback outlives this call. A report with group
        // size 3, group number 2 and position 1 arrives as OfferPlacementInfo{source, 3, 2, 1};
        // the three numbers share a type, so swapping them would still compile.
        return [hook](const store::OfferReceipt& receipt, const std::string& source, int32_t groupSize, int32_t groupNumber,
                      int32_t position) {
            store::OffersManager* offers = Offers();
            if (offers == nullptr) return;
            hook(offers->AnalyticsHooks(), receipt, store::OfferPlacementInfo{source, groupSize, groupNumber, position});
        };
    };
    // The three reports differ only in the hook they pick. Each tests its own, so hooks that are
    // only partly filled in still work.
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

// Asks the tutorial manager one yes-or-no question, given as a pointer to a const member function.
// With no manager the answer is no, so both free crate questions asked through here are then
// refused.
bool StoreScreenFtueAllows(bool (FTUEManager::*query)() const) {
    const FTUEManager* ftue = ComposedFtueManager();
    return ftue != nullptr && (ftue->*query)();
}

// The active pit pass when it is also the current one (the pass the store sells the premium of).
std::shared_ptr<QZ::PitPass::PitPass> StoreScreenSellablePitPass() {
    QZ::PitPass::PitPassManager* manager = StoreScreenPitPass();
    if (manager == nullptr) return nullptr;
    std::shared_ptr<QZ::PitPass::PitPass> active = manager->GetActivePitPass();
    // Compares the two pointers, not the passes' contents: the active pass counts only when it is
    // the very object the manager holds as current. Null therefore covers no manager, no active
    // pass and an active pass that is not the current one.
    return active != nullptr && active == manager->Current() ? active : nullptr;
}

// An empty result says there is no web store manager, which the panels can tell apart from a
// manager whose settings hide everything. The data is taken afresh at each call.
std::optional<store::StoreWebStoreData> StoreScreenWebStoreData() {
    const store::WebStoreManager* manager = StoreScreenWebStore();
    return manager != nullptr ? std::optional(store::StoreWebStoreData::From(*manager)) : std::nullopt;
}

// The panels over the game's rows as they stand at each call.
store::StorePanelServices StoreScreenPanelServices() {
    // Where a manager, session or save is missing, the readers answer with a fallback (-1, 0,
    // false or a fixed early date), so the panels need no null tests of their own.
    store::StorePanelServices s;
    s.serverTime = [] { return Game::ServerTime(); };
    s.utcNow = [] {
        // A clock supplied in the game's setup wins over the system's, so the panels' UTC time
        // follows the one the program was set up with.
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
        // The instance is tested first, so the current save is asked for only when a save manager
        // exists. -1 reports that there is no save to read.
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        return save != nullptr ? save->m_assetTradingEnabledForSeason : -1;
    };
    s.setTradingEnabledSeason = [](int32_t season) {
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        if (save == nullptr) return;
        // The field is written before saving so that the save includes the new season. With no
        // save the change is dropped without notice.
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
        // With no session the Unix epoch is given, a moment already past, so no pending wait is
        // reported.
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
    // With no card manager the failure callback runs at once, before this returns, so a caller
    // waiting for an answer still gets one. Callers must therefore be ready for it to arrive
    // inside their own call.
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
        // Only the ID and the gained amount of each of the three options are carried over; the
        // target must have room for every index of the source array.
        for (std::size_t i = 0; i < options.size(); ++i) data.TradeOfferCardOptions[i] = {options[i].ID, options[i].AmountGained};
        // The route's parameter is an array whose order matters: the screen's name first, then its
        // data. The data is moved in and must not be read after this.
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
        // Looked up once, so the three fields below describe the same pass. When the manager's
        // active pass is not the current one, managerExists is true while currentIsActive and
        // premiumUnlocked are false and eventIndex is 0.
        const std::shared_ptr<QZ::PitPass::PitPass> pass = StoreScreenSellablePitPass();
        state.currentIsActive = pass != nullptr;
        state.premiumUnlocked = pass != nullptr && pass->PlayerData() != nullptr && pass->PlayerData()->IsPremiumUnlocked;
        state.eventIndex = pass != nullptr && pass->Event() != nullptr ? pass->Event()->Index : 0;
        return state;
    };
    s.pitPassShown = [](const std::string& source, int32_t eventIndex) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->PitPassShown(source, eventIndex);
    };
    // The pass is looked up again at the tap, since it may have ended after the button was last
    // refreshed; nothing opens then.
    s.openPitPassPurchasePopup = [] {
        if (std::shared_ptr<QZ::PitPass::PitPass> pass = StoreScreenSellablePitPass()) OpenPitPassPurchasePopup(pass, "Store");
    };
    // Free crate.
    s.hasCrateManager = [] { return StoreScreenCrates() != nullptr; };
    s.showFreeCrateTimer = [] { return StoreScreenFtueAllows(&FTUEManager::ShowFreeCrateTimer); };
    s.canOpenFreeCrate = [] { return StoreScreenFtueAllows(&FTUEManager::CanOpenFreeCrate); };
    // False covers both no crate ready and no crate manager; hasCrateManager above is what tells
    // the two apart.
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
    // The closing callback is handed on to the crate manager. Without one nothing opens and the
    // callback is not run.
    s.openFreeCrate = [](std::function<void()> onPopupClosed) {
        if (CrateManager* crates = StoreScreenCrates()) crates->OpenFreeCrate({}, std::move(onPopupClosed));
    };
    s.showNoFreeCratePopup = [](int64_t hours) {
        Game* game = Game::Instance();
        IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
        // Either the game or its popups may be absent, and the notice is then skipped. With hours
        // at 4 it reads "A free crate arrives every 4 hours."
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
// until its refresh shows it; its animator holds the named parameters.
kiln::GameObject& StoreScreenPanel(kiln::GameObject& canvas, const std::string& name, float bottom, kiln::Color colour,
                                   std::initializer_list<std::string_view> bools, std::initializer_list<std::string_view> triggers,
                                   kiln::Animator*& animator, kiln::Button*& button) {
    // The box is given as left, bottom, width and height in fractions of the canvas. With bottom
    // at 0.70 a panel covers 0.70 to 0.78 in height and 0.74 to 0.98 across, so panels placed 0.10
    // apart keep a gap of 0.02.
    kiln::GameObject& panel = template_boxes::Panel(canvas, name, {0.74f, bottom, 0.24f, 0.08f}, colour);
    animator = &panel.AddComponent<kiln::Animator>();
    animator->SetRuntimeAnimatorController(BuildViewController(name, bools, triggers));
    // The animator and button are reference parameters: passing a screen's field fills that field
    // directly.
    button = &template_boxes::ButtonPanel(panel, name + "Button", {0.05f, 0.45f, 0.9f, 0.5f}, colour);
    panel.SetActive(false);
    return panel;
}

// The label takes the strip from 0.05 to 0.40 of the panel's height, below the button, which
// starts at 0.45. The timer sits on the label's own object.
CountdownTimer& StoreScreenCountdown(kiln::GameObject& panel, const std::string& name) {
    return template_boxes::LiteralWhiteLabel(panel, name, {0.05f, 0.05f, 0.9f, 0.35f}).GetGameObject().AddComponent<CountdownTimer>();
}

// Builds the template that screen instances are copied from. The pointers stored on the screen
// here refer to the template's own objects; a copy has them redirected in RemapReferences.
void BuildStoreScreenTemplate(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>();
    auto& screen = root.AddComponent<UIGameStoreScreen>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(ScreenNames::StoreScreen);

    kiln::GameObject& trading = StoreScreenPanel(canvas, "TradingPanel", 0.70f, StoreScreenPanelColours::Trading, {},
                                                 {"SetLocked", "SetNew", "SetActive"}, screen.m_tradingAnimator, screen.m_tradingButton);
    screen.m_tradingRoot = &trading;
    screen.m_tradingCountdown = &StoreScreenCountdown(trading, "TradingCountdown");

    // The screen has no field for a pit pass animator, so this local only satisfies
    // StoreScreenPanel's parameter and is then dropped.
    kiln::Animator* pitPassAnimator = nullptr;
    kiln::GameObject& pitPass = StoreScreenPanel(canvas, "PitPassPanel", 0.60f, StoreScreenPanelColours::PitPass, {}, {}, pitPassAnimator,
                                                 screen.m_pitPassPurchaseButton);
    screen.m_pitPassButton = &pitPass;
    screen.m_pitPassTitle = &template_boxes::Box(pitPass, "PitPassTitle", {0.05f, 0.05f, 0.9f, 0.35f}).AddComponent<QuarnTextPro>();

    kiln::GameObject& freeCrate = StoreScreenPanel(canvas, "FreeCratePanel", 0.50f, StoreScreenPanelColours::FreeCrate, {},
                                                   {"SetLocked", "SetOneCrate", "SetTwoCrates"}, screen.m_freeCrateAnimator,
                                                   screen.m_freeCrateButton);
    // The free crate's panel always shows; its animator says which state it is in.
    freeCrate.SetActive(true);
    screen.m_freeCrateCountdown = &StoreScreenCountdown(freeCrate, "FreeCrateCountdown");

    // The web store's two buttons are not kept on the screen either. Awake finds them again as
    // children of their panels.
    kiln::Button* panelTap = nullptr;
    kiln::Button* buttonTap = nullptr;
    screen.m_webStorePanel = &StoreScreenPanel(canvas, "WebStorePanel", 0.40f, StoreScreenPanelColours::WebStorePanel, {"FreeGiftIsClaimed"},
                                               {}, screen.m_webStorePanelAnimator, panelTap);
    screen.m_webStorePanelCountdown = &StoreScreenCountdown(*screen.m_webStorePanel, "WebStorePanelCountdown");
    screen.m_webStoreButton = &StoreScreenPanel(canvas, "WebStoreButton", 0.30f, StoreScreenPanelColours::WebStoreButton,
                                                {"FreeGiftIsClaimed"}, {}, screen.m_webStoreButtonAnimator, buttonTap);
    screen.m_webStoreButtonCountdown = &StoreScreenCountdown(*screen.m_webStoreButton, "WebStoreButtonCountdown");
}

// A missing button is skipped, so a template without one still wakes. The tap is added to the
// button's listeners rather than replacing them, so binding the same button twice would run it
// twice.
void StoreScreenBind(kiln::Button* button, std::function<void()> tap) {
    if (button != nullptr) button->onClick.AddListener(std::move(tap));
}

}  // namespace

// Written out because the panels are held by a unique_ptr, which cannot be copied. The panels and
// the built flag are left at their defaults, null and false, so each copy makes and first
// refreshes its own. A new designer field must be added both here and in RemapReferences.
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
      m_webStoreButtonCountdown(other.m_webStoreButtonCountdown) {}

// Turns the copied pointers from the template's objects to the instance's own. A field left out
// would still point into the template, and the panels would then change the template instead of
// the screen on show.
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
}

void UIGameStoreScreen::Awake() {
    // The panels come first: the designer pointers are handed to them below, and the taps bound
    // further down use them without a null test.
    m_panels = std::make_unique<store::UIStoreScreenPanels>(StoreScreenPanelServices());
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
        // The panel is normally still hidden when the screen wakes, so the search is told to take
        // in inactive objects too.
        StoreScreenBind(m_webStorePanel->GetComponentInChildren<kiln::Button>(true), [this] { m_panels->GoToWebStoreViaPanel(); });
    }
    if (m_webStoreButton != nullptr) {
        StoreScreenBind(m_webStoreButton->GetComponentInChildren<kiln::Button>(true), [this] { m_panels->GoToWebStoreViaButton(); });
    }
    // The base wakes last, when the panels and taps are already in place for anything it sets
    // going.
    QuarnScreenBaseOf<UIStoreScreenData>::Awake();
}

void UIGameStoreScreen::OnDestroy() {
    // Covers a screen destroyed without a transition out. After a normal transition this is a
    // second call, so OnHiding must bear being repeated. A screen that never woke has no panels to
    // tell.
    if (m_panels) m_panels->OnHiding();
    QuarnScreenBaseOf<UIStoreScreenData>::OnDestroy();
}

void UIGameStoreScreen::Update() {
    QuarnScreenBaseOf<UIStoreScreenData>::Update();
    // The panels' per-frame work, such as the wait for a second free crate, stops while the screen
    // is closed.
    if (m_panels && IsOpen()) m_panels->Update();
}

// A member of the screen so that the event router can call it, passing the refresh on to the
// panels.
void UIGameStoreScreen::RefreshTradingButtonState() {
    if (m_panels) m_panels->RefreshTradingButtonState();
}

void UIGameStoreScreen::RefreshPitPassButton() {
    if (m_panels) m_panels->RefreshPitPassButton();
}

void UIGameStoreScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf<UIStoreScreenData>::OnWillTransitionIn();
    m_panels->OnShowing();
    SubscribeToEvent(EventRouter::Handler0(this, &UIGameStoreScreen::RefreshTradingButtonState), QZEventCode::CardsChanged);
    // A new event changes which pass is on sale and player data can change whether its premium is
    // unlocked, so both lead to the same refresh.
    for (PitPassEventCodes code : {PitPassEventCodes::PitPass_NewEventStarted, PitPassEventCodes::Network_ReceivedPitPassPlayerData}) {
        SubscribeToEvent(EventRouter::Handler0(this, &UIGameStoreScreen::RefreshPitPassButton), code);
    }
    // The sections' first build (once the store is ready) refreshes the panels with them.
    const store::StoreManager* manager = Store();
    // The flag is set only once the store is ready, so an opening that comes too early leaves the
    // first refresh to a later one. If the store is not ready at the first opening but is at the
    // second, the first refreshes only the pit pass and the second refreshes the trading button
    // and free crate as well.
    if (!m_panelsBuilt && manager != nullptr && manager->IsReady()) {
        m_panelsBuilt = true;
        m_panels->RefreshTradingButtonState();
        m_panels->RefreshPitPassButton();
        m_panels->RefreshFreeCrateButton();
        m_panels->SetTradingTimer();
    }
    // Runs at every opening, whether or not the block above did, because the pass may have changed
    // while the screen was closed.
    m_panels->RefreshPitPassButton();
}

void UIGameStoreScreen::OnHasTransitionedIn() {
    QuarnScreenBaseOf<UIStoreScreenData>::OnHasTransitionedIn();
    // The page's offers are shown now (the page was built as the screen opened).
    GameStorePage& page = StorePageOfGame();
    // The page can exist from an earlier opening without having been built for this one, for
    // instance when the store was not ready. Testing Shown as well keeps such a page's offers from
    // being marked as shown.
    if (page.Shown() && page.Page() != nullptr) page.Page()->offers.SetShown();
    m_panels->SetTradingTimer();
    m_panels->RefreshFreeCrateButton();
}

void UIGameStoreScreen::OnWillTransitionOut() {
    QuarnScreenBaseOf<UIStoreScreenData>::OnWillTransitionOut();
    m_panels->OnHiding();
}

void UIGameStoreScreen::OnDataReceived(const std::shared_ptr<UIStoreScreenData>& data) {
    // Data that arrives before the screen wakes is dropped, as there are no panels to take it.
    if (!m_panels || !data) return;
    // The move's web store data; the manager's own targets, as the taps read them.
    store::StoreWebStoreData webStore;
    webStore.ui = WebStoreSettings::UI::Disabled();
    // The manager's settings replace the whole structure, so they must be copied before the
    // payload's two visibility flags are laid over them. If the manager shows the gift panel and
    // the payload hides it, the panel is hidden but the manager's other settings stand. With no
    // manager the rest stays disabled.
    if (const store::WebStoreManager* manager = StoreScreenWebStore()) webStore.ui = manager->UISettings();
    webStore.ui.FreeGiftPanelUIVisible = data->m_webStoreData.FreeGiftPanelUIVisible;
    webStore.ui.FreeGiftButtonUIVisible = data->m_webStoreData.FreeGiftButtonUIVisible;
    webStore.metadata = data->m_webStoreData.FreeGiftMetadata;
    m_panels->ApplyWebStoreData(webStore);
}

void GameStorePage::OnStoreShown() {
    store::StoreManager* manager = Store();
    // An early return leaves both the page and the shown flag as they were, and the next opening
    // tries again.
    if (manager == nullptr || !manager->IsReady()) return;
    // Made once and kept, so later openings can rebind its sections. Its handlers stay those of
    // the first opening, which works because they look managers up at each tap.
    if (!m_page) m_page = std::make_unique<store::UIStoreScreen>(store::StorePurchaseHandlers(PurchasesOfGame()));
    auto content = std::make_shared<store::StoreScreenContent>();
    content->cards = manager->Cards();
    content->crates = manager->Crates();
    content->boosts = manager->Boosts();
    content->softCurrency = manager->SoftCurrency();
    content->premiumCurrency = manager->PremiumCurrency();
    content->powerUps = manager->PowerUps();
    // Without an offers manager the offers and groups stay empty and the store's own goods are
    // still shown. Only each group's receipts are carried over, in the manager's order.
    if (store::OffersManager* offers = Offers()) {
        content->offers = offers->GetCurrentOffers(store::OffersManager::OfferFilter::StoreOffers);
        for (const store::OfferReceiptGroup& group : offers->GetOfferReceiptCollections()) content->groups.push_back(group.OfferReceipts);
    }
    m_page->BuildAllSections(std::move(content));
    // Set after the sections are built, so Shown does not report a new page before it has its
    // content.
    m_shown = true;
    // The cards shown are seen: the bottom bar's new-cards notice goes (the save keeps them).
    if (manager->HasNewCardsInStore()) manager->UpdateViewedCards();
}

GameStorePage& StorePageOfGame() {
    // Made at the first call and kept until the program ends; the opening callbacks and the screen
    // component both reach this same page.
    static GameStorePage page;
    return page;
}

void UseGameStorePage() {
    // The held subscription also marks that the wiring is done. It is optional so that it can be
    // made at the first call and then kept for the program's life.
    static std::optional<RouterSubscription> subscription;
    if (subscription) return;
    HeadlessClientScene::UseScreenTemplate(ScreenNames::StoreScreen, BuildStoreScreenTemplate);
    subscription.emplace(FollowScreenOpenings(
        ScreenNames::StoreScreen, [] { StorePageOfGame().OnStoreShown(); }, [] { StorePageOfGame().OnStoreLeft(); }));
}

}  // namespace pitlune::client
