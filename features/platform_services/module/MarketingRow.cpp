#include "features/platform_services/module/MarketingRow.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "app/compose/BootSetup.h"
#include "app/game/Game.h"
#include "app/game/GameNoticePopups.h"
#include "backend/rest/QuarnBackend.h"
#include "features/home/IHomeServices.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/platform_services/module/CampaignsRow.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/offers/OffersNetworkManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/PlatformDataServices.h"
#include "platform/data/marketing/MarketingRest.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"

#include <cstdint>

namespace pitlune {
namespace {

MarketingRowSettings& Settings() {
    static MarketingRowSettings settings;
    return settings;
}

// The game's bridge to the settings' marketing SDK, the SDK held as long as the bridge is. Made
// once and never destroyed: the bridge's subscriptions are on the global router, which must not
// be gone first at exit.
struct MarketingRowBridge {
    std::shared_ptr<marketing::RecordingMarketingSdk> sdk;
    std::unique_ptr<marketing::MarketingBridge> bridge;
    void Drop() {
        if (sdk) sdk->SetNativeReceiver(nullptr);
        bridge.reset();
        sdk.reset();
    }
};

MarketingRowBridge& HeldMarketingBridge() {
    static MarketingRowBridge* held = new MarketingRowBridge;
    return *held;
}

GameNoticePopups* Notices() {
    const Game* game = Game::Instance();
    return game != nullptr ? game->Notices() : nullptr;
}

// A link's store request as a move to the store screen, with the web store's free-gift state.
void GoToStore(const deeplinks::StoreScreenRequest& request) {
    GoToGameStoreScreen(request.section, request.scrollMode, request.offerIndex);
}

bool HasCurrentRaceWeekend() {
    const auto* weekends = dynamic_cast<const RaceWeekendManager*>(Game::RaceWeekendManager());
    return weekends != nullptr && weekends->CurrentRaceWeekend() != nullptr;
}

std::string TextForm(const std::any& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    if (const auto* text = std::any_cast<const char*>(&value)) return *text != nullptr ? *text : "";
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? "True" : "False";
    if (const auto* number = std::any_cast<int32_t>(&value)) return std::to_string(*number);
    if (const auto* number = std::any_cast<int64_t>(&value)) return std::to_string(*number);
    return "";
}

// A valid offer of the offers row by id, as the link's special-offer popup shows it.
std::optional<deeplinks::ValidOffer> ValidOfferById(const std::string& offerId) {
    const auto* offers = dynamic_cast<const store::OffersManager*>(Game::OffersManager());
    const auto receipt = offers != nullptr ? offers->GetValidOfferById(offerId) : nullptr;
    if (!receipt) return std::nullopt;
    return deeplinks::ValidOffer{receipt->OfferId(), receipt->IsPlayerCompensation()};
}

void OpenNewSpecialOfferPopup(const deeplinks::ValidOffer& offer, const std::string& source) {
    EventRouter::Global().RouteEvent(
        QuarnUIEventCode::OpenPopup,
        EventParameter(EventParameterArray{EventParameter(PopupNames::NewSpecialOfferPopup),
                                           EventParameter(NewSpecialOfferData{offer.id, offer.isPlayerCompensation, source})}));
}

// The boot's processor: the home feature's over the game. A systemic-offer trigger goes to the
// offers network row, whose outcome comes back on the router (the ids it processed, or the
// failure); without that row it fails at once. The club search has no neighbour in this build:
// it ends at once (the loading popup closes), so nothing waits.
class GameDeepLinks final : public IDeepLinkProcessor {
public:
    GameDeepLinks() : m_processor(Services()) {
        EventRouter& router = EventRouter::Global();
        m_offerAnswers.emplace_back(router,
                                    EventRouter::Handler2([this](EventValue, const EventParameter& ids) {
                                        const auto* list = std::any_cast<std::vector<std::string>>(&ids);
                                        std::optional<std::vector<std::string>> offerIds;
                                        if (list != nullptr) offerIds = *list;
                                        m_processor.OnProcessedTriggeredOffers(offerIds);
                                    }),
                                    std::vector<EventValue>{QZEventCode::ProcessedTriggeredOffers});
        m_offerAnswers.emplace_back(
            router, EventRouter::Handler0([this] { m_processor.OnTriggerOfferRequestFailed(); }),
            std::vector<EventValue>{static_cast<QZEventCode>(store::OffersNetworkManager::kTriggerOfferRequestFailed)});
    }

    void TryProcessDeepLinkData(const std::map<std::string, std::any>& data) override {
        deeplinks::DeepLinkData texts;
        for (const auto& [key, value] : data) texts[key] = TextForm(value);
        m_processor.TryProcessDeepLinkData(texts);
    }
    bool HasCachedAction() const override { return m_processor.HasCachedAction(); }
    deeplinks::DeepLinkProcessor& Processor() { return m_processor; }

private:
    deeplinks::DeepLinkServices Services() {
        deeplinks::DeepLinkServices s;
        s.goToStore = GoToStore;
        s.showOfferEndedPopup = [] { if (auto* n = Notices()) n->ShowDeepLinkOfferEndedPopup(); };
        s.hasCurrentRaceWeekend = HasCurrentRaceWeekend;
        s.goToGameModeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen); };
        s.showGrandPrixEndedPopup = [] { if (auto* n = Notices()) n->ShowDeepLinkGPEndedPopup(); };
        s.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
        s.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
        s.triggerSystemicOffer = [this](const std::string& eventId) {
            auto* network = dynamic_cast<store::OffersNetworkManager*>(Game::OffersNetworkManager());
            if (network == nullptr) return m_processor.OnTriggerOfferRequestFailed();
            network->TriggerSystemicOffer(eventId);  // a request not sent is announced as failed
        };
        s.getValidOfferById = ValidOfferById;
        s.openNewSpecialOfferPopup = OpenNewSpecialOfferPopup;
        s.showTriggerOfferErrorPopup = [] { if (auto* n = Notices()) n->ShowTriggerOfferErrorPopup(); };
        s.showClubNotFoundPopup = [] { if (auto* n = Notices()) n->ShowClubNotFoundPopup(); };
        s.searchClubById = [this](const base::Guid&) { m_processor.OnClubSearchReceived(0); };
        s.routeReceivedDeepLinkAction = [] { EventRouter::Global().RouteEvent(QZEventCode::ReceivedDeepLinkAction); };
        s.logDeepLink = [](const deeplinks::DeepLinkData& data) {
            auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
            if (collector == nullptr) return;
            std::vector<std::pair<std::string, std::optional<std::string>>> pairs(data.begin(), data.end());
            collector->LogDeepLink(pairs);
        };
        s.logError = [](const std::string& line) { QZLogUtil::LogError("DeepLinkProcessor", line); };
        s.logInfo = [](const std::string& line) { QZLogUtil::Log("DeepLinkProcessor", line); };
        return s;
    }

    deeplinks::DeepLinkProcessor m_processor;
    std::vector<RouterSubscription> m_offerAnswers;
};

GameDeepLinks* BootDeepLinks() {
    const auto& running = BootSetup::Get().runningDeepLinkProcessor;
    return running ? dynamic_cast<GameDeepLinks*>(running().get()) : nullptr;
}

// The message's text and title ("title" of its extras) go into the popup as plain text: a '<'
// from the service can neither restyle the popup nor become a link.
void ShowInAppMessage(const marketing::InAppMessage& message) {
    const Game* game = Game::Instance();
    if (game == nullptr || game->Popups() == nullptr) return;
    UIPopupSettings settings;
    settings.Title = LocalisedString("{0}");
    settings.Content = LocalisedString("{0}");
    auto title = message._extras.find("title");
    settings = settings.FormatTitle({title != message._extras.end() ? title->second : std::string()})
                   .FormatContent({message._message});
    game->Popups()->ShowYesNo(settings, nullptr, nullptr, nullptr);
}

bool Opened(ScreenNames screen) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsScreenOpen(screen);
}

marketing::InAppMessagingServices InAppServices(const std::shared_ptr<marketing::RecordingMarketingSdk>& sdk) {
    marketing::InAppMessagingServices s;
    s.displayNextMessage = [weak = std::weak_ptr(sdk)] {
        if (auto held = weak.lock()) held->DisplayNextInAppMessage();
    };
    s.logAboutToShow = [](const std::string& context) {
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector == nullptr) return;
        collector->SendGuarded("Braze.IAMAboutToShow", [collector, context](Quarn::Analytics::AnalyticsPayload& payload) {
            collector->AddStandardPayload(payload);
            payload.Add("Context", context);
        });
    };
    s.raceExists = [] { return Game::Race() != nullptr; };
    s.homeOpen = [] { return Opened(ScreenNames::HomeScreen); };
    s.storeOpen = [] { return Opened(ScreenNames::StoreScreen); };
    s.cardsOpen = [] { return Opened(ScreenNames::CardsScreen); };
    s.logInfo = [](const std::string& line) { QZLogUtil::Log("InAppMessagingManager", line); };
    s.logError = [](const std::string& line) { QZLogUtil::LogError("InAppMessagingManager", line); };
    return s;
}

}  // namespace

void SetMarketingRowSettings(MarketingRowSettings settings) {
    HeldMarketingBridge().Drop();  // the bridge was over the SDK of the settings replaced
    Settings() = std::move(settings);
}

void RegisterMarketingRow(PlatformDataServices* data) {
    BootSetup::Get().services.makeDeepLinkProcessor = []() -> std::shared_ptr<IDeepLinkProcessor> {
        auto links = std::make_shared<GameDeepLinks>();
        if (const auto& launch = Settings().launchLink) links->Processor().TryProcessDeepLinkData(*launch);
        return links;
    };
    Game::Setup().tryProcessDeepLinkData = [](const std::map<std::string, std::string>& data) {
        if (GameDeepLinks* links = BootDeepLinks()) links->Processor().TryProcessDeepLinkData(data);
    };
    std::shared_ptr<marketing::RecordingMarketingSdk> sdk = Settings().sdk;
    if (data != nullptr && sdk != nullptr) {
        BootSetup::Get().designers.inAppMessagingProvider = InAppMessagingProvider::Braze;
        data->SetInAppMessagingServices(InAppServices(sdk));
        sdk->onDisplay = ShowInAppMessage;
        sdk->log = [](const std::string& line) { QZLogUtil::LogError("InAppMessagingManager", line); };
    } else {
        // No marketing SDK on this machine: the bridge goes over the SDK layer's stand-in, which
        // keeps every call (the user, attributes, custom events) and asks no service; in-app
        // messages stay off.
        sdk = std::make_shared<marketing::RecordingMarketingSdk>(EventRouter::Global(), marketing::MarketingSdkSettings{});
    }
    // The game's bridge: the SDK's messages wait in it until the game is initialised, and the
    // SDK's user follows the player's profile.
    MarketingRowBridge& held = HeldMarketingBridge();
    held.Drop();
    held.sdk = sdk;
    marketing::MarketingBridge::Services services;
    services.userId = [] {
        const GameSetup& setup = Game::Setup();
        QuarnBackend* backend = setup.backend ? setup.backend() : nullptr;
        return backend != nullptr ? backend->UserId() : std::string();
    };
    services.log = [](const std::string& line) { QZLogUtil::Log("BrazeHandler", line); };
    services.controllerLog = [](const std::string& line) { QZLogUtil::Log("BrazeHandlerController", line); };
    held.bridge = std::make_unique<marketing::MarketingBridge>(EventRouter::Global(), *sdk, std::move(services));
    held.bridge->Start();
    sdk->SetNativeReceiver(held.bridge.get());
}

marketing::MarketingBridge* ComposedMarketingBridge() { return HeldMarketingBridge().bridge.get(); }
const marketing::RecordingMarketingSdk* ComposedMarketingSdk() { return HeldMarketingBridge().sdk.get(); }

void StepMarketing() {
    const std::shared_ptr<marketing::RecordingMarketingSdk>& sdk = Settings().sdk;
    if (sdk == nullptr || sdk->Fetched() || ComposedInAppMessages() == nullptr) return;
    sdk->Fetch(marketing::MakeRestPost([] { return CampaignsHost(); }), UserDetails::UserId());
}

deeplinks::DeepLinkProcessor* ComposedDeepLinks() {
    GameDeepLinks* links = BootDeepLinks();
    return links != nullptr ? &links->Processor() : nullptr;
}

marketing::InAppMessagingManager* ComposedInAppMessages() {
    const auto& running = BootSetup::Get().runningInAppMessaging;
    auto* messages = running ? dynamic_cast<InAppMessaging*>(running().get()) : nullptr;
    return messages != nullptr && messages->IsEnabled() ? &messages->Manager() : nullptr;
}

}  // namespace pitlune
