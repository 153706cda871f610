// The legendary drivers' popups in the program, over the collection's logic of where each leads.

#include "features/collection/module/LegendaryDriverPopups.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/CardManager.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/home/screen/GameStoreMoves.h"
#include "features/progression/collection_milestones/LegendaryDriverUnlockViews.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/progression/module/CollectionMilestonesScreenWiring.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

namespace pitlune {
namespace {

namespace tb = template_boxes;
namespace cm = QZ::CollectionMilestones;

constexpr kiln::Color kLegendaryPopupBackdrop{0.10f, 0.08f, 0.16f, 0.95f};
constexpr kiln::Color kLegendaryPopupButton{0.85f, 0.65f, 0.20f, 1.0f};

// Null both when no manager is active and when the manager cannot give its data, so callers need
// only one check.
std::shared_ptr<CollectionMilestonesData> MilestonesData() {
    std::shared_ptr<CollectionMilestonesData> data;
    CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager();
    if (manager == nullptr || !manager->TryGetCollectionMilestonesData(data)) return nullptr;
    return data;
}

// Binds the milestone logic's callbacks to the running game. The game's managers are looked up
// when a callback runs, not when the services are built, and a missing one makes the call do
// nothing or give a neutral answer. The popup to close is captured by value.
cm::LegendaryPopupServices PopupServices(PopupNames self) {
    cm::LegendaryPopupServices services;
    services.closeAllPopups = [] {
        if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    };
    services.closePopup = [self] { QuarnScreenManager::ClosePopup(self); };
    services.showStore = [](int32_t section, int32_t offerIndex) {
        auto* row = dynamic_cast<MainScreensRow*>(Game::MainScreensStateManager());
        if (row != nullptr) row->Get().GoToStoreScreen(GameWebStoreData(), static_cast<StoreSection>(section), offerIndex, StoreScrollMode::Scroll);
    };
    services.milestoneDataAvailable = [] { return MilestonesData() != nullptr; };
    services.milestoneUnlockIndexForDriver = [](const std::string& driverId) {
        const std::shared_ptr<CollectionMilestonesData> data = MilestonesData();
        // Without data the answer is -1, so index 0 keeps its meaning as a real milestone.
        return data != nullptr ? data->GetMilestoneUnlockIndexForLegendaryDriver(driverId) : -1;
    };
    services.goToCollectionMilestones = [](int32_t milestoneForInitialScroll) {
        CollectionMilestonesScreenData data;
        // Looked up afresh at the press and null when there is no data; milestoneDataAvailable
        // answers from the same lookup.
        data.milestones = MilestonesData();
        data.milestoneForInitialScroll = milestoneForInitialScroll;
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen,
                                       std::make_shared<client::CollectionMilestonesScreenPayload>(std::move(data)));
    };
    services.useRemoteMatchmaking = [] {
        // Only a MatchMakingManager has modes to switch; with another implementation, or none,
        // matchmaking stays as it is.
        if (auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking()))
            matchmaking->SwitchMode(QZSimulation::MatchMakingManager::Mode::Remote);
    };
    services.goToSeriesScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::SeriesScreen); };
    return services;
}

// The one mapping from kind to popup name. Registration, the built popup and its close callback
// all use it, so a popup closes under the name it was registered with. A new kind needs a case
// here, or it ends up as None.
PopupNames NameOf(UIGameLegendaryDriverPopup::Kind kind) {
    switch (kind) {
        case UIGameLegendaryDriverPopup::Kind::GoRacing: return PopupNames::LegendaryDriversUnlockPopup;
        case UIGameLegendaryDriverPopup::Kind::Acquisition: return PopupNames::LegendaryDriversAcquisitionPopup;
        case UIGameLegendaryDriverPopup::Kind::UpgradeCostMissing: return PopupNames::LegendaryUpgradeCostMissingPopup;
    }
    return PopupNames::None;
}

// Null when the game has no card manager or has one of another type; both callers check for it.
const CardManager* PopupCards() { return dynamic_cast<const CardManager*>(Game::CardManager()); }

// Without a session the count is 0, which the go-racing text then shows.
int32_t WinsRemaining() {
    const SessionState* session = Game::BackendSessionState();
    return session != nullptr ? session->WinsRemainingToUnlockLegendaryDrivers : 0;
}

// A button with its caption.
kiln::Button& CaptionedButton(kiln::GameObject& canvas, const char* name, kiln::Rect anchors, const char* key) {
    kiln::Button& button = tb::ButtonPanel(canvas, name, anchors, kLegendaryPopupButton);
    tb::Caption(button, key);
    return button;
}

// Builds one kind's template from code: the root with its animation parts, a canvas with the
// backdrop and labels, then the buttons. The widget pointers stored on the popup here are the ones
// Awake and OnWillTransitionIn work with later.
void BuildLegendaryDriverPopup(kiln::GameObject& root, UIGameLegendaryDriverPopup::Kind kind) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
    kiln::EnsureRectTransform(canvas).Stretch();
    canvas.AddComponent<kiln::Canvas>().SetSortingOrder(50);
    canvas.AddComponent<kiln::GraphicRaycaster>();
    tb::Panel(canvas, "Backdrop", {0.0f, 0.0f, 1.0f, 1.0f}, kLegendaryPopupBackdrop);
    auto& popup = root.AddComponent<UIGameLegendaryDriverPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(NameOf(kind));
    popup.m_kind = kind;
    constexpr const char* titles[] = {"LEGENDARY_POPUP_GO_RACING_TITLE", "LEGENDARY_POPUP_ACQUISITION_TITLE", "LEGENDARY_POPUP_UPGRADE_COST_TITLE"};
    // The kind's number indexes the titles, so their order must follow the enum:
    // UpgradeCostMissing is 2 and takes the third key.
    tb::WhiteLabel(canvas, "Title", {0.1f, 0.7f, 0.8f, 0.08f}).SetCustomKey(titles[static_cast<int>(kind)]);
    popup.m_body = &tb::LiteralWhiteLabel(canvas, "Body", {0.1f, 0.45f, 0.8f, 0.2f});
    // A single button is centred, from 0.3 to 0.7 of the width. A pair sits side by side, from
    // 0.08 to 0.48 and from 0.52 to 0.92, which leaves equal margins of 0.08. The go-racing popup
    // leaves m_second null, and Awake skips it.
    switch (kind) {
        case UIGameLegendaryDriverPopup::Kind::GoRacing:
            popup.m_first = &CaptionedButton(canvas, "RaceButton", {0.3f, 0.25f, 0.4f, 0.08f}, "LEGENDARY_POPUP_RACE");
            break;
        case UIGameLegendaryDriverPopup::Kind::Acquisition:
            popup.m_first = &CaptionedButton(canvas, "StoreButton", {0.08f, 0.25f, 0.4f, 0.08f}, "LEGENDARY_POPUP_STORE");
            popup.m_second = &CaptionedButton(canvas, "MilestoneButton", {0.52f, 0.25f, 0.4f, 0.08f}, "LEGENDARY_POPUP_MILESTONE");
            break;
        case UIGameLegendaryDriverPopup::Kind::UpgradeCostMissing:
            popup.m_first = &CaptionedButton(canvas, "StoreButton", {0.08f, 0.25f, 0.4f, 0.08f}, "LEGENDARY_POPUP_STORE");
            popup.m_second = &CaptionedButton(canvas, "MilestonesButton", {0.52f, 0.25f, 0.4f, 0.08f}, "LEGENDARY_POPUP_MILESTONES");
            break;
    }
    popup.m_close = &CaptionedButton(canvas, "CloseButton", {0.3f, 0.12f, 0.4f, 0.08f}, "LEGENDARY_POPUP_CLOSE");
}

}  // namespace

// Empty when the popup was opened without data or with data of another type, so callers must test
// for an empty id before looking up a card.
std::string UIGameLegendaryDriverPopup::DriverId() const {
    const auto data = std::dynamic_pointer_cast<LegendaryDriversAcquisitionPopupData>(Data());
    return data != nullptr ? data->DriverId : std::string();
}

// Connects the buttons that the template has. The kind and the services are read at the press
// rather than captured here, so a press works with the managers the game has at that moment.
void UIGameLegendaryDriverPopup::Awake() {
    QuarnPopupBase<QuarnPopupData>::Awake();
    if (m_first != nullptr) m_first->onClick.AddListener([this] {
        const cm::LegendaryPopupServices services = PopupServices(NameOf(m_kind));
        switch (m_kind) {
            case Kind::GoRacing: cm::LegendaryUnlockPopupRace(services); break;
            case Kind::Acquisition: cm::LegendaryAcquisitionGoToStore(services); break;
            case Kind::UpgradeCostMissing: cm::LegendaryUpgradeCostGoToStore(services); break;
        }
    });
    if (m_second != nullptr) m_second->onClick.AddListener([this] {
        const cm::LegendaryPopupServices services = PopupServices(NameOf(m_kind));
        if (m_kind == Kind::UpgradeCostMissing) {
            cm::LegendaryUpgradeCostGoToMilestones(services);
            return;
        }
        // An empty id or a missing card manager gives no card, and the logic is then told that the
        // driver is not legendary. The id itself is passed on either way.
        const std::string driver = DriverId();
        const CardManager* cards = PopupCards();
        const std::shared_ptr<DriverCard> card = cards != nullptr && !driver.empty() ? cards->GetDriverCard(driver, 1) : nullptr;
        cm::LegendaryAcquisitionShowUnlockMilestone(services, driver, card != nullptr && card->IsLegendary());
    });
    if (m_close != nullptr) m_close->onClick.AddListener([this] { Close(); });
}

// The copy constructor copies the widget pointers as they are, so a copied popup first points at
// the widgets of its source. This step moves them to the copy's own. A new widget pointer must be
// added both to that constructor and here, or the copy would act on its source's widgets.
void UIGameLegendaryDriverPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase<QuarnPopupData>::RemapReferences(remap);
    remap(m_body);
    remap(m_first);
    remap(m_second);
    remap(m_close);
}

// The body text is filled at each opening rather than in the template, because the win count and
// the driver can differ from one opening to the next.
void UIGameLegendaryDriverPopup::OnWillTransitionIn() {
    QuarnPopupBase<QuarnPopupData>::OnWillTransitionIn();
    if (m_body == nullptr) return;
    switch (m_kind) {
        case Kind::GoRacing: m_body->SetText(QuarnText::Localise(cm::LegendaryDriverUnlockPanel::k_raceCountKey, std::to_string(WinsRemaining()))); break;
        case Kind::Acquisition: {
            const CardManager* cards = PopupCards();
            const std::shared_ptr<DriverCard> card = cards != nullptr && !DriverId().empty() ? cards->GetDriverCard(DriverId(), 1) : nullptr;
            // When the card cannot be found the text is still shown, with an empty name in it.
            m_body->SetText(QuarnText::Localise("LEGENDARY_POPUP_ACQUISITION_BODY", card != nullptr ? card->Name : std::string()));
            break;
        }
        case Kind::UpgradeCostMissing: m_body->SetText(QuarnText::Localise("LEGENDARY_POPUP_UPGRADE_COST_BODY")); break;
    }
}

void UseLegendaryDriverPopups() {
    for (const auto kind : {UIGameLegendaryDriverPopup::Kind::GoRacing, UIGameLegendaryDriverPopup::Kind::Acquisition,
                            UIGameLegendaryDriverPopup::Kind::UpgradeCostMissing}) {
        // The kind is captured by value, since the loop variable is gone by the time a template
        // may be built.
        ScreenTemplates::UsePopup(NameOf(kind), [kind](kiln::GameObject& root) { BuildLegendaryDriverPopup(root, kind); });
    }
}

}  // namespace pitlune
