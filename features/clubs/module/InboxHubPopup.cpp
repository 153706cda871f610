#include "features/clubs/module/InboxHubPopup.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/DataManagers.h"
#include "platform/data/marketing/QZCampaignManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <utility>

namespace pitlune {

namespace {

using HubLogic = clubs_ui::CombinedInboxPopup;
constexpr std::string_view kInboxHubSection = "InboxHub";
constexpr std::size_t kCampaigns = 0, kClubs = 1, kWebStore = 2;

QZ::Clubs::QZClubsInboxManager* ClubsInbox() {
    auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    return clubs != nullptr ? dynamic_cast<QZ::Clubs::QZClubsInboxManager*>(clubs->ClubsInboxManager()) : nullptr;
}

marketing::QZCampaignManager* Campaigns() {
    auto* campaigns = dynamic_cast<CampaignManager*>(Game::QZCampaignManager());
    return campaigns != nullptr ? campaigns->Manager() : nullptr;
}

store::WebStoreManager* WebStore() { return dynamic_cast<store::WebStoreManager*>(Game::WebStoreManager()); }

bool WebStoreInboxVisible() {
    const store::WebStoreManager* webStore = WebStore();
    return webStore != nullptr && webStore->UISettings().InboxUIVisible;
}

// The hub's logic over the game: the clubs inbox's sync and unseen messages, the campaigns'
// unopened count, the web store's inbox.
clubs_ui::InboxHubServices GameInboxHubServices() {
    clubs_ui::InboxHubServices inbox;
    inbox.syncClubsInbox = [] {
        if (auto* clubsInbox = ClubsInbox()) clubsInbox->SyncInbox();
    };
    inbox.unseenClubsMessages = [] {
        const auto* clubsInbox = ClubsInbox();
        return clubsInbox != nullptr ? clubsInbox->GetUnseenClubsMessages() : 0;
    };
    inbox.setCurrentMessagesAsSeen = [] {
        if (auto* clubsInbox = ClubsInbox()) clubsInbox->SetCurrentMessagesAsSeen();
    };
    inbox.unopenedCampaigns = [] {
        const marketing::QZCampaignManager* campaigns = Campaigns();
        return campaigns != nullptr ? static_cast<int32_t>(campaigns->ViewableUnopenedCampaignCount()) : 0;
    };
    inbox.webStoreInboxVisible = WebStoreInboxVisible;
    inbox.webStoreHasUnclaimedPurchases = [] {
        const store::WebStoreManager* webStore = WebStore();
        return webStore != nullptr && webStore->HasUnclaimedPurchases();
    };
    inbox.webStoreInboxViewed = [] {
        if (store::WebStoreManager* webStore = WebStore()) webStore->Analytics().InboxViewed();
    };
    return inbox;
}

QZCoroutineScheduler& Scheduler() {
    static QZCoroutineScheduler scheduler;
    return scheduler;
}

kiln::Task ThenDone(kiln::Task task, std::function<void()> done) {
    co_await task;
    done();
}

// A web store request as a step of the web-store panel: done once the request's task ended.
store::WebStoreInboxServices::Step WebStoreStep(kiln::Task (store::WebStoreManager::*request)()) {
    return [request](std::function<void()> done) {
        store::WebStoreManager* webStore = WebStore();
        if (webStore == nullptr) return done();
        Scheduler().Start(ThenDone((webStore->*request)(), std::move(done)));
    };
}

// The web-store panel's services over the web store manager: its checks, fetches and claims.
store::WebStoreInboxServices GameWebStoreInboxServices() {
    store::WebStoreInboxServices s;
    s.checkForUnclaimed = WebStoreStep(&store::WebStoreManager::CheckForUnclaimedPurchases);
    s.fetchUnclaimed = WebStoreStep(&store::WebStoreManager::FetchUnclaimedPurchases);
    s.fetchClaimed = [](std::function<void()> done) {
        store::WebStoreManager* webStore = WebStore();
        if (webStore == nullptr) return done();
        Scheduler().Start(ThenDone(webStore->FetchClaimedPurchases(), std::move(done)));
    };
    s.claim = [](const std::string& prizeId, std::function<void()> done) {
        store::WebStoreManager* webStore = WebStore();
        if (webStore == nullptr) return done();
        for (const auto& purchase : webStore->GetUnclaimedPurchases()) {
            if (purchase != nullptr && purchase->Id == prizeId) {
                Scheduler().Start(ThenDone(webStore->ClaimPurchase(purchase), std::move(done)));
                return;
            }
        }
        done();
    };
    s.unclaimed = [] {
        std::vector<std::string> ids;
        if (const store::WebStoreManager* webStore = WebStore()) {
            for (const auto& purchase : webStore->GetUnclaimedPurchases()) {
                if (purchase != nullptr) ids.push_back(purchase->Id);
            }
        }
        return ids;
    };
    s.claimed = [] {
        std::vector<std::string> ids;
        if (const store::WebStoreManager* webStore = WebStore()) {
            for (const auto& purchase : webStore->GetClaimedPurchases()) {
                if (purchase != nullptr) ids.push_back(purchase->Id);
            }
        }
        return ids;
    };
    s.log = [](const std::string& line) { QZLogUtil::Log(kInboxHubSection, line); };
    return s;
}

// The campaigns' titles (their names when untitled), in the manager's order.
std::vector<std::string> CampaignTexts() {
    std::vector<std::string> texts;
    const marketing::QZCampaignManager* campaigns = Campaigns();
    if (campaigns == nullptr) return texts;
    for (int index = 0; index < campaigns->NumberOfCampaigns(); ++index) {
        if (const auto campaign = campaigns->GetCampaignAtIndex(index)) texts.push_back(campaign->GetTitle().value_or(campaign->Name()));
    }
    return texts;
}

// The clubs inbox's active messages by their senders, in the inbox's order.
std::vector<std::string> ClubMessageTexts() {
    std::vector<std::string> texts;
    const auto* clubsInbox = ClubsInbox();
    if (clubsInbox == nullptr) return texts;
    for (const auto& message : clubsInbox->ActiveMessages()) {
        if (message != nullptr) texts.push_back(message->SenderName.value_or(""));
    }
    return texts;
}

kiln::Button* ButtonAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

void SetActive(kiln::GameObject* object, bool active) {
    if (object != nullptr && object->IsActiveSelf() != active) object->SetActive(active);
}

void SetText(kiln::GameObject* object, const std::string& text) {
    auto* label = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    if (label != nullptr && label->GetText() != text) label->SetText(text);
}

std::string TabPath(std::size_t tab) { return std::string("Canvas/Tabs/") + InboxHubLook::k_tabNames[tab]; }
std::string PanelPath(std::size_t tab) { return std::string("Canvas/Panels/") + InboxHubLook::k_panelNames[tab]; }

// The hub's template: the shade and the backdrop, the row of three tab buttons with their captions and badges
// (the campaigns' and clubs' with the unseen count), the three panels under the tabs with their
// empty states (the clubs panel with its refresh button), and the close button under them.
void BuildInboxHub(kiln::GameObject& root) {
    namespace boxes = template_boxes;
    kiln::GameObject& canvas = TemplateCanvas(root);
    // The shade over the whole screen keeps the screen's and the bars' controls under the hub.
    boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, InboxHubLook::Shade);
    boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, InboxHubLook::Backdrop);
    auto& popup = root.AddComponent<UIGameInboxHub>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::InboxHub);
    kiln::GameObject& tabs = boxes::Box(canvas, "Tabs", {0.07f, 0.77f, 0.86f, 0.12f});
    for (std::size_t tab = 0; tab < InboxHubLook::k_tabNames.size(); ++tab) {
        kiln::Button& button = boxes::ButtonPanel(tabs, InboxHubLook::k_tabNames[tab], {0.01f + 0.333f * static_cast<float>(tab), 0.1f, 0.31f, 0.8f},
                                                  InboxHubLook::TabOff);
        boxes::Caption(button, InboxHubLook::k_tabCaptions[tab]);
        kiln::GameObject& badge = boxes::Panel(button.GetGameObject(), "Badge", {0.84f, 0.55f, 0.14f, 0.4f}, InboxHubLook::Badge);
        if (tab != kWebStore) {
            QuarnText& count = boxes::LiteralWhiteLabel(badge, "Count", {0.0f, 0.0f, 1.0f, 1.0f});
            count.SetAlignment(kiln::TextAnchor::MiddleCenter);
            count.SetFontSize(24);  // a digit or two read at a glance
        }
        badge.SetActive(false);
    }
    kiln::GameObject& panels = boxes::Box(canvas, "Panels", {0.07f, 0.2f, 0.86f, 0.55f});
    for (std::size_t tab = 0; tab < InboxHubLook::k_panelNames.size(); ++tab) {
        kiln::GameObject& panel = boxes::Panel(panels, InboxHubLook::k_panelNames[tab], {0.0f, 0.0f, 1.0f, 1.0f}, InboxHubLook::PanelColour);
        QuarnText& empty = boxes::WhiteLabel(panel, "Empty", {0.1f, 0.45f, 0.8f, 0.12f});
        empty.SetCustomKey(InboxHubLook::k_emptyKeys[tab]);
        empty.SetAlignment(kiln::TextAnchor::MiddleCenter);
        boxes::Box(panel, "Rows", {0.02f, 0.2f, 0.96f, 0.78f});
        panel.SetActive(false);
    }
    kiln::GameObject& clubs = *panels.FindChild(InboxHubLook::k_panelNames[kClubs]);
    boxes::Caption(boxes::ButtonPanel(clubs, "RefreshButton", {0.7f, 0.03f, 0.28f, 0.13f}, InboxHubLook::Button), "INBOX_CLUBS_REFRESH");
    boxes::Caption(boxes::ButtonPanel(canvas, "CloseButton", {0.4f, 0.07f, 0.2f, 0.1f}, InboxHubLook::Button), "INBOX_CLOSE");
}

}  // namespace

void InstallInboxHub(const compose::ModuleParties&) { ScreenTemplates::UsePopup(PopupNames::InboxHub, BuildInboxHub); }

void UIGameInboxHub::Awake() {
    QuarnPopupBase::Awake();
    kiln::GameObject& root = GetGameObject();
    for (std::size_t tab = 0; tab < InboxHubLook::k_tabNames.size(); ++tab) {
        if (kiln::Button* button = ButtonAt(root, TabPath(tab))) button->onClick.AddListener([this, tab] { SelectTab(tab); });
    }
    if (kiln::Button* refresh = ButtonAt(root, PanelPath(kClubs) + "/RefreshButton")) {
        refresh->onClick.AddListener([this] {
            if (m_hub) m_hub->TrySyncInbox();
        });
    }
    if (kiln::Button* close = ButtonAt(root, "Canvas/CloseButton")) close->onClick.AddListener([this] { Close(); });
}

void UIGameInboxHub::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (!m_hub) m_hub = std::make_unique<HubLogic>(MakeGameClubUiServices(), GameInboxHubServices());
    m_hub->TransitionIn();
    // The campaigns tab shows the campaigns as previewed (the panel's refresh on its choice).
    if (m_hub->CurrentInboxState == HubLogic::InboxState::Campaigns) {
        if (marketing::QZCampaignManager* campaigns = Campaigns()) campaigns->PlayerPreviewedActiveCampaigns();
    }
    m_rowsMade = {};
    ShowView();
}

void UIGameInboxHub::SelectTab(std::size_t tab) {
    if (!m_hub) return;
    if (tab == kCampaigns) {
        m_hub->SelectCampaigns();
        if (marketing::QZCampaignManager* campaigns = Campaigns()) campaigns->PlayerPreviewedActiveCampaigns();
    } else if (tab == kClubs) {
        m_hub->SelectClubs();
    } else {
        m_hub->SelectWebStore();
    }
    ShowView();
}

void UIGameInboxHub::Update() {
    QuarnPopupBase::Update();
    if (m_hub) ShowView();
}

// The logic's tabs, badges and panels onto the template; the chosen panel's rows follow the
// game's lists (made again when they change).
void UIGameInboxHub::ShowView() {
    kiln::GameObject& root = GetGameObject();
    const HubLogic::View& view = m_hub->ViewState();
    const std::array<bool, 3> shown{true, view.clubsButton, view.webStoreButton};
    const std::array<bool, 3> badges{view.campaignsBadge, view.clubsBadge, view.webStoreBadge};
    const std::array<std::string, 3> counts{view.campaignsCount, view.clubsCount, ""};
    SetActive(root.FindChild("Canvas/Tabs"), view.tabsRoot);
    for (std::size_t tab = 0; tab < 3; ++tab) {
        kiln::GameObject* button = root.FindChild(TabPath(tab));
        SetActive(button, shown[tab]);
        if (auto* image = button != nullptr ? button->GetComponent<QuarnImage>() : nullptr) {
            image->SetColor(view.tabOn[tab] ? InboxHubLook::TabOn : InboxHubLook::TabOff);
        }
        // The chosen tab is lit and takes no tap: only the other tabs change what the hub shows.
        if (auto* press = button != nullptr ? button->GetComponent<kiln::Button>() : nullptr; press != nullptr && press->GetInteractable() == view.tabOn[tab]) {
            press->SetInteractable(!view.tabOn[tab]);
        }
        kiln::GameObject* badge = button != nullptr ? button->FindChild("Badge") : nullptr;
        SetActive(badge, badges[tab]);
        if (badge != nullptr) SetText(badge->FindChild("Count"), counts[tab]);
        SetActive(root.FindChild(PanelPath(tab)), view.panelActive[tab]);
    }
    // The web-store panel brings its lists up to date at each showing and stops when hidden.
    const bool webStoreShown = view.panelActive[kWebStore];
    if (webStoreShown != m_webStoreShown) {
        m_webStoreShown = webStoreShown;
        if (webStoreShown) {
            if (!m_webStorePanel) m_webStorePanel = std::make_unique<store::WebStoreInboxPanel>(GameWebStoreInboxServices());
            m_webStorePanel->Refresh();
        } else if (m_webStorePanel) {
            m_webStorePanel->OnHide();
        }
    }
    if (view.panelActive[kCampaigns]) ShowRows(kCampaigns, CampaignTexts(), false);
    if (view.panelActive[kClubs]) ShowRows(kClubs, ClubMessageTexts(), false);
    if (webStoreShown && m_webStorePanel) {
        std::vector<std::string> texts;
        for (const auto& row : m_webStorePanel->Rows()) texts.push_back(row.prizeId);
        ShowRows(kWebStore, std::move(texts), true);
    }
}

// The panel's rows, from the top, with its empty state when there are none; the web store's
// unclaimed purchases carry a claim button.
void UIGameInboxHub::ShowRows(std::size_t tab, std::vector<std::string> texts, bool withClaim) {
    if (m_rowsMade[tab] && texts == m_rowTexts[tab]) return;
    m_rowsMade[tab] = true;
    m_rowTexts[tab] = std::move(texts);
    kiln::GameObject* panel = GetGameObject().FindChild(PanelPath(tab));
    if (panel == nullptr) return;
    SetActive(panel->FindChild("Empty"), m_rowTexts[tab].empty());
    if (kiln::GameObject* old = m_rows[tab].Get()) old->GetEngine().Destroy(old);
    kiln::GameObject* area = panel->FindChild("Rows");
    kiln::GameObject& rows = GetGameObject().GetEngine().CreateGameObject("Shown", area != nullptr ? area : panel);
    kiln::EnsureRectTransform(rows).Stretch();
    m_rows[tab] = &rows;
    const float height = 1.0f / static_cast<float>(InboxHubLook::k_rowsShown);
    for (std::size_t i = 0; i < m_rowTexts[tab].size() && i < InboxHubLook::k_rowsShown; ++i) {
        const float top = 1.0f - height * static_cast<float>(i + 1);
        kiln::GameObject& row = template_boxes::Panel(rows, "Row" + std::to_string(i), {0.0f, top + 0.01f, 1.0f, height - 0.02f}, InboxHubLook::Row);
        std::string text = m_rowTexts[tab][i];
        const bool claimable = withClaim && m_webStorePanel && i < m_webStorePanel->Rows().size() && !m_webStorePanel->Rows()[i].claimed;
        if (withClaim) text = Game::Localise(claimable ? "INBOX_WEB_STORE_UNCLAIMED" : "INBOX_WEB_STORE_CLAIMED");
        template_boxes::LiteralWhiteLabel(row, "Text", {0.03f, 0.1f, claimable ? 0.65f : 0.94f, 0.8f}).SetText(text);
        if (claimable) {
            kiln::Button& claim = template_boxes::ButtonPanel(row, "ClaimButton", {0.72f, 0.1f, 0.26f, 0.8f}, InboxHubLook::Button);
            template_boxes::Caption(claim, "INBOX_WEB_STORE_CLAIM");
            const std::string prizeId = m_rowTexts[tab][i];
            claim.onClick.AddListener([this, prizeId] {
                if (m_webStorePanel && m_webStorePanel->ClaimButtonsEnabled()) m_webStorePanel->ClaimPurchase(prizeId);
            });
        }
    }
}

void UIGameInboxHub::OnWillTransitionOut() {
    if (m_hub) m_hub->TransitionOut();
    if (m_webStorePanel) m_webStorePanel->OnHide();
    m_webStoreShown = false;
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameInboxHub::OnDestroy() {
    if (m_hub) m_hub->TransitionOut();
    m_webStorePanel.reset();
    QuarnPopupBase::OnDestroy();
}

}  // namespace pitlune
