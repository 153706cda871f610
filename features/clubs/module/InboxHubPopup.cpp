/*
 * Builds the inbox hub popup in code and drives it: three tabs for campaigns, club messages and
 * web store purchases. InstallInboxHub registers the template builder, and Awake then finds the
 * buttons by the paths the builder laid out. The hub's logic decides which tabs, badges and panels
 * are on; ShowView copies that state onto the template on each Update and after a tab tap. Since
 * that pass runs so often, the setters and row builders compare first and touch the scene on a
 * change. Managers reached through the free functions are looked up again at the call, and a
 * missing one gives a zero, a false or no action.
 */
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
#include "features/clubs/inbox/ClubsInboxMessageKinds.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "analytics/GameAnalyticsCollector.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/DataManagers.h"
#include "platform/data/marketing/QZCampaignManager.h"
#include "app/game/IGamePopups.h"
#include "backend/sync/SessionState.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace {

using HubLogic = clubs_ui::CombinedInboxPopup;
constexpr std::string_view kInboxHubSection = "InboxHub";
// Tab indexes shared by the look's name arrays, the view's tabOn and panelActive, and the per-tab
// members such as m_rows and m_rowsMade. A reorder must change all of these together.
constexpr std::size_t kCampaigns = 0, kClubs = 1, kWebStore = 2;

// Two casts from interface to concrete class, each giving null for a null input or another
// implementation. Callers therefore have one null check to make, whether the club manager or its
// inbox is absent. The result is not stored, so a later call sees the manager of that moment.
QZ::Clubs::QZClubsInboxManager* ClubsInbox() {
    auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    return clubs != nullptr ? dynamic_cast<QZ::Clubs::QZClubsInboxManager*>(clubs->ClubsInboxManager()) : nullptr;
}

// The game's row is a wrapper, so the cast goes to the wrapper first and the marketing manager is
// then taken out of it. Callers test the result for null once for both steps.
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
    // The lambdas capture nothing and look their manager up when called. The hub's logic can thus
    // keep this set over several showings without holding a manager pointer.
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

QZ::Clubs::QZClubManager* ClubManager() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

// A notice the game opens with its localised title and body (the club's name into the body).
void ShowNoticeKeys(const ClubNoticeKeys& keys, const std::string& argument) {
    // Does nothing while there is no game or no popup service, so it can be called from a late
    // answer. An empty argument skips the formatting and leaves the localised body as it is.
    const Game* game = Game::Instance();
    if (game == nullptr || game->Popups() == nullptr) return;
    UIPopupSettings settings;
    settings.Title = LocalisedString(Game::Localise(keys.title));
    settings.Content = LocalisedString(Game::Localise(keys.body));
    if (!argument.empty()) settings = settings.FormatContent({argument});
    game->Popups()->ShowYesNo(settings, nullptr, nullptr, nullptr);
}

void ShowInboxNotice(QZ::Clubs::ClubNotice notice) {
    // Logged before the popup is tried, because ShowNoticeKeys may return without showing
    // anything; the number is the enumerator's value.
    QZLogUtil::Log(kInboxHubSection, "notice " + std::to_string(static_cast<int32_t>(notice)));
    ShowNoticeKeys(InboxNoticeTextKeys(notice), std::string());
}

QZCoroutineScheduler& Scheduler() {
    // A function-local static, made at the first request and shared by all web store steps. It
    // belongs to no popup, so destroying the hub does not destroy the scheduler that holds a
    // running request.
    static QZCoroutineScheduler scheduler;
    return scheduler;
}

// Runs a callback after a task has finished. Both parameters are taken by value on purpose: a
// coroutine keeps its own copies in its frame, while references could dangle once the caller has
// returned and the task is still suspended.
kiln::Task ThenDone(kiln::Task task, std::function<void()> done) {
    co_await task;
    done();
}

// A web store request as a step of the web-store panel: done once the request's task ended.
store::WebStoreInboxServices::Step WebStoreStep(kiln::Task (store::WebStoreManager::*request)()) {
    // Captures just the member pointer; the manager is looked up when the step runs. With no web
    // store the step calls done at once, so a panel waiting for the step still goes on instead of
    // hanging.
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
    // The panel knows a purchase by its prize id, while the manager claims the purchase object, so
    // the id is searched among the unclaimed ones first. An id that is no longer there, for
    // instance one claimed meanwhile, ends in a plain done with no request.
    s.claim = [](const std::string& prizeId, std::function<void()> done) {
        store::WebStoreManager* webStore = WebStore();
        if (webStore == nullptr) return done();
        for (const auto& purchase : webStore->GetUnclaimedPurchases()) {
            if (purchase != nullptr && purchase->Id == prizeId) {
                Scheduler().Start(ThenDone(webStore->ClaimPurchase(purchase), std::move(done)));
                // Must leave here: done has been moved into the started task, which will call it,
                // and falling through to the call below would use the moved-from function.
                return;
            }
        }
        done();
    };
    // Null entries are left out, so a position in this list need not be the purchase's position in
    // the manager. Callers go by id.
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
    // A null campaign is skipped, so a row's position can be lower than its campaign's index: with
    // the second of three missing, the third campaign becomes row 1.
    for (int index = 0; index < campaigns->NumberOfCampaigns(); ++index) {
        if (const auto campaign = campaigns->GetCampaignAtIndex(index)) texts.push_back(campaign->GetTitle().value_or(campaign->Name()));
    }
    return texts;
}

kiln::Button* ButtonAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

void SetActive(kiln::GameObject* object, bool active) {
    // Writes on a difference only, because ShowView comes through here on each frame. A null
    // object is accepted, so callers can pass a FindChild result straight in.
    if (object != nullptr && object->IsActiveSelf() != active) object->SetActive(active);
}

void SetText(kiln::GameObject* object, const std::string& text) {
    // Tolerates a missing object as well as one without a text component. The web store's badge
    // relies on this, as it is built without a Count child.
    auto* label = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    if (label != nullptr && label->GetText() != text) label->SetText(text);
}

// These two paths must match the tree BuildInboxHub makes: the Tabs and Panels boxes under the
// canvas, with the children named from the same arrays. A renamed box would make the lookups
// return null and its controls quietly stop responding.
std::string TabPath(std::size_t tab) { return std::string("Canvas/Tabs/") + InboxHubLook::k_tabNames[tab]; }
std::string PanelPath(std::size_t tab) { return std::string("Canvas/Panels/") + InboxHubLook::k_panelNames[tab]; }

// The hub's template: the shade and the backdrop, the row of three tab buttons with their captions and badges
// (the campaigns' and clubs' with the unseen count), the three panels under the tabs with their
// empty states (the clubs panel with its refresh button), and the close button under them.
void BuildInboxHub(kiln::GameObject& root) {
    namespace boxes = template_boxes;
    // Rectangles are x, y, width and height as fractions of the parent, with y counted from the
    // bottom. The close button takes 0.07 to 0.17, the panels 0.2 to 0.75 and the tabs 0.77 to
    // 0.89, so the three bands do not overlap.
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    // The shade over the whole screen keeps the screen's and the bars' controls under the hub.
    boxes::Panel(canvas, "Shade", {0.0f, 0.0f, 1.0f, 1.0f}, InboxHubLook::Shade);
    boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, InboxHubLook::Backdrop);
    auto& popup = root.AddComponent<UIGameInboxHub>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::InboxHub);
    kiln::GameObject& tabs = boxes::Box(canvas, "Tabs", {0.07f, 0.77f, 0.86f, 0.12f});
    for (std::size_t tab = 0; tab < InboxHubLook::k_tabNames.size(); ++tab) {
        // A third of the row per tab: the left edges fall at 0.01, 0.343 and 0.676, and with a
        // width of 0.31 the last tab ends at 0.986. A fourth tab would need a new step and width.
        kiln::Button& button = boxes::ButtonPanel(tabs, InboxHubLook::k_tabNames[tab], {0.01f + 0.333f * static_cast<float>(tab), 0.1f, 0.31f, 0.8f},
                                                  InboxHubLook::TabOff);
        boxes::Caption(button, InboxHubLook::k_tabCaptions[tab]);
        kiln::GameObject& badge = boxes::Panel(button.GetGameObject(), "Badge", {0.84f, 0.55f, 0.14f, 0.4f}, InboxHubLook::Badge);
        // The web store's badge is a bare mark with no number, which is why ShowView passes an
        // empty count for it.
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
        // Rows starts at 0.2, which leaves the strip below free in all three panels. The clubs
        // panel puts its send and refresh buttons there, between 0.03 and 0.16.
        boxes::Box(panel, "Rows", {0.02f, 0.2f, 0.96f, 0.78f});
        // Panels and badges start off, and ShowView turns on what the logic asks for, so nothing
        // shows before the hub's state is known.
        panel.SetActive(false);
    }
    // Dereferenced without a check because the loop above has just made this child under the same
    // name; this line has to stay after that loop.
    kiln::GameObject& clubs = *panels.FindChild(InboxHubLook::k_panelNames[kClubs]);
    boxes::Caption(boxes::ButtonPanel(clubs, "RefreshButton", {0.7f, 0.03f, 0.28f, 0.13f}, InboxHubLook::Button), "INBOX_CLUBS_REFRESH");
    // The clubs tab's send-message bar (a message to every member), its cool-down note, and the
    // note of the age rule that takes its place.
    boxes::Caption(boxes::ButtonPanel(clubs, "SendMessageButton", {0.02f, 0.03f, 0.4f, 0.13f}, InboxHubLook::Button), "CLUB_INBOX_SEND_MESSAGE");
    // Fits between the send button, which ends at 0.42, and the refresh button, which starts at
    // 0.7. The age note below runs from 0.02 to 0.68 and so covers the places of both the send
    // button and this note.
    QuarnText& cooldown = boxes::LiteralWhiteLabel(clubs, "CooldownNote", {0.43f, 0.03f, 0.26f, 0.13f});
    cooldown.SetAlignment(kiln::TextAnchor::MiddleCenter);
    cooldown.GetGameObject().SetActive(false);
    QuarnText& restricted = boxes::WhiteLabel(clubs, "AgeRestricted", {0.02f, 0.03f, 0.66f, 0.13f});
    restricted.SetCustomKey("CLUB_INBOX_AGE_RESTRICTED");
    restricted.GetGameObject().SetActive(false);
    boxes::Caption(boxes::ButtonPanel(canvas, "CloseButton", {0.4f, 0.07f, 0.2f, 0.1f}, InboxHubLook::Button), "INBOX_CLOSE");
}

}  // namespace

// Picks the texts for a notice raised by an inbox action. Outcomes shared with the club screens go
// through ClubNoticeTextKeys, so both places show the same words; outcomes known just to the inbox
// have their own keys.
ClubNoticeKeys InboxNoticeTextKeys(QZ::Clubs::ClubNotice notice) {
    using N = QZ::Clubs::ClubNotice;
    switch (notice) {
        case N::GenericRequestError: return ClubNoticeTextKeys(clubs_ui::ClubNotice::ClubGenericRequestError);
        case N::DivisionNotMet: return ClubNoticeTextKeys(clubs_ui::ClubNotice::ClubDivisionNotMet);
        case N::JoinFailClubIsFull: return ClubNoticeTextKeys(clubs_ui::ClubNotice::ClubJoinFailClubIsFull);
        // Not the same as JoinFailClubIsFull above: that one reuses the join screens' text, while
        // this one has its own inbox title and body. Merging the two cases would change what the
        // player reads.
        case N::ClubIsFullError: return {"CLUB_INBOX_NOTICE_CLUB_FULL_TITLE", "CLUB_INBOX_NOTICE_CLUB_FULL_BODY"};
        case N::InsufficientRights: return ClubNoticeTextKeys(clubs_ui::ClubNotice::ClubInsufficientRights);
        case N::AlreadyInAnotherClub: return ClubNoticeTextKeys(clubs_ui::ClubNotice::YouAreAlreadyInAnotherClub);
        case N::MessageNoLongerExists: return {"CLUB_INBOX_NOTICE_MESSAGE_GONE_TITLE", "CLUB_INBOX_NOTICE_MESSAGE_GONE_BODY"};
        case N::MessageAlreadyExists: return {"CLUB_INBOX_NOTICE_MESSAGE_EXISTS_TITLE", "CLUB_INBOX_NOTICE_MESSAGE_EXISTS_BODY"};
        case N::RequesterAlreadyJoinedClub: return {"CLUB_INBOX_NOTICE_REQUESTER_JOINED_TITLE", "CLUB_INBOX_NOTICE_REQUESTER_JOINED_BODY"};
        case N::ResponseSent: return {"CLUB_INBOX_NOTICE_RESPONSE_SENT_TITLE", "CLUB_INBOX_NOTICE_RESPONSE_SENT_BODY"};
        case N::MessageSendingInsufficientRights: return {"CLUB_INBOX_NOTICE_SEND_RIGHTS_TITLE", "CLUB_INBOX_NOTICE_SEND_RIGHTS_BODY"};
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new one. A value without a case ends here with the generic request error.
    return ClubNoticeTextKeys(clubs_ui::ClubNotice::ClubGenericRequestError);
}

QZ::Clubs::InboxBehaviourServices GameInboxBehaviourServices() {
    using QZ::Clubs::QZClubManager;
    // Each call makes a fresh set, and MakeClubRows gives one to each row. None of the lambdas
    // captures the popup, so a service called after the hub closed does not reach back into it.
    // Without a club manager the requests are dropped and the queries answer false, zero or an
    // empty id.
    QZ::Clubs::InboxBehaviourServices s;
    s.openPopup = [](PopupNames name, std::shared_ptr<QuarnPopupData> data) {
        // Null data must take the overload without data, so that a popup with nothing to show is
        // opened as such and is not handed an empty pointer.
        if (data) {
            QuarnScreenManager::OpenPopup(name, std::move(data));
        } else {
            QuarnScreenManager::OpenPopup(name);
        }
    };
    s.closePopup = [](PopupNames name) { QuarnScreenManager::ClosePopup(name); };
    s.showNotice = ShowInboxNotice;
    s.showClubNoLongerExists = [](const base::Guid& clubId) {
        // The id is listed before the notice, so the club is already marked as deleted when the
        // player goes back to the club lists. A game without popups still gets the mark.
        if (QZClubManager* clubs = ClubManager()) clubs->AddClubIdToRecentlyDeletedList(clubId);
        ShowNoticeKeys(ClubNoticeTextKeys(clubs_ui::ClubNotice::ClubJoinFailClubNoLongerExists), std::string());
    };
    s.hideMessage = [](const base::Guid& messageId, const base::DateTime& expiry) {
        if (auto* inbox = ClubsInbox()) inbox->HideMessage(messageId, expiry);
    };
    s.isUserInClub = [] {
        const QZClubManager* clubs = ClubManager();
        return clubs != nullptr && clubs->IsUserInClub();
    };
    s.userClubId = [] {
        const QZClubManager* clubs = ClubManager();
        // The && binds tighter than the ?:, so the club's id is read just when a manager exists
        // and the player is in a club. Otherwise the answer is a default Guid, which callers
        // should take as no club.
        return clubs != nullptr && clubs->IsUserInClub() ? clubs->ClubId() : base::Guid();
    };
    s.highestDivision = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->HighestDivision : 0;
    };
    s.maxClubMemberLimit = [] {
        const QZClubManager* clubs = ClubManager();
        return clubs != nullptr ? clubs->MaxClubMemberLimit() : 0;
    };
    s.unableToLeaveClub = [] {
        const QZClubManager* clubs = ClubManager();
        return clubs != nullptr && clubs->UnableToLeaveClub();
    };
    s.networkSearchClubById = [](const base::Guid& clubId) {
        if (QZClubManager* clubs = ClubManager()) clubs->NetworkSearchClubById(clubId, nullptr, nullptr);
    };
    s.networkAcceptClubInvite = [](const base::Guid& messageId) {
        if (QZClubManager* clubs = ClubManager()) clubs->NetworkAcceptClubInvite(messageId, nullptr, nullptr, nullptr);
    };
    s.networkDeclineInvite = [](const base::Guid& messageId) {
        if (QZClubManager* clubs = ClubManager()) clubs->NetworkDeclineInvite(messageId);
    };
    s.networkAcceptJoinRequest = [](const base::Guid& messageId) {
        if (QZClubManager* clubs = ClubManager()) clubs->NetworkAcceptJoinRequest(messageId);
    };
    s.networkDeclineJoinRequest = [](const base::Guid& messageId) {
        if (QZClubManager* clubs = ClubManager()) clubs->NetworkDeclineJoinRequest(messageId);
    };
    s.joinClubAfterAcceptingInvite = [](std::shared_ptr<QZClubModel> club, const std::string& source) {
        if (QZClubManager* clubs = ClubManager(); clubs != nullptr && club) clubs->JoinClubAfterAcceptingInvite(club, source);
    };
    s.leaveCurrentClubThenAcceptInviteForNewClub = [](const base::Guid& messageId, std::shared_ptr<QZClubModel> club,
                                                      const std::string& source, QZ::Clubs::LeaveThenAcceptCallbacks callbacks) {
        QZClubManager* clubs = ClubManager();
        if (clubs == nullptr || !club) return;
        // Turns the manager's typed replies into the row's simple callbacks. Each one is copied
        // into its lambda because the callbacks parameter is gone once this service returns, while
        // the replies may come later. Each is also tested before the call, so a row may leave some
        // unset.
        clubs->LeaveCurrentClubThenAcceptInviteForNewClub(
            messageId, club, source, [done = callbacks.onLeaveSuccess](const auto&) { if (done) done(); },
            [done = callbacks.onAcceptSuccess](const auto&) { if (done) done(); },
            [failed = callbacks.onAcceptFailure](const auto& reply) {
                // A missing reply counts as Fail, so the row gets a definite status in both cases.
                // A request that failed outright takes the last callback instead, and its code and
                // text are dropped there.
                if (failed) failed(reply ? reply->clubInviteStatus : QZ::Clubs::ClubInviteStatus::Fail);
            },
            [failed = callbacks.onRequestFailure](int32_t, const std::string&) { if (failed) failed(); });
    };
    s.networkClaimClubmateGift = [](const base::Guid& giftId, const std::string& clubName) {
        if (QZClubManager* clubs = ClubManager()) clubs->NetworkClaimClubmateGift(giftId, clubName);
    };
    s.syncInbox = [] {
        if (auto* inbox = ClubsInbox()) inbox->SyncInbox();
    };
    s.currentPitPass = [] {
        std::shared_ptr<PitPassDTO> pass;
        return Game::TryGetCurrentPitPass(pass) ? pass : nullptr;
    };
    // "ClubGiftReceived" once a club mate's gift is claimed from the inbox.
    s.logClubGiftReceived = [](const std::string& senderId, const std::string& senderName, const std::string& source,
                               const std::string& exhibition, int32_t claimedGifts) {
        if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector())
            collector->ClubGiftReceived(senderId, senderName, source, exhibition, claimedGifts);
    };
    return s;
}

// Registers the builder and builds nothing yet. ClubsModule hands this function over as its
// install step; the module parties are not needed here.
void InstallInboxHub(const compose::ModuleParties&) { ScreenTemplates::UsePopup(PopupNames::InboxHub, BuildInboxHub); }

// Connects the buttons once per popup object, not once per showing, so taps do not pile up over
// repeated openings. The hub's logic and clubs panel are made later than this, which is why their
// handlers test for them at the tap. A button the template lacks is passed over.
void UIGameInboxHub::Awake() {
    QuarnPopupBase::Awake();
    kiln::GameObject& root = GetGameObject();
    for (std::size_t tab = 0; tab < InboxHubLook::k_tabNames.size(); ++tab) {
        // The tab index is captured by value; a reference to the loop variable would dangle after
        // the loop.
        if (kiln::Button* button = ButtonAt(root, TabPath(tab))) button->onClick.AddListener([this, tab] { SelectTab(tab); });
    }
    if (kiln::Button* refresh = ButtonAt(root, PanelPath(kClubs) + "/RefreshButton")) {
        refresh->onClick.AddListener([this] {
            if (m_hub) m_hub->TrySyncInbox();
        });
    }
    if (kiln::Button* send = ButtonAt(root, PanelPath(kClubs) + "/SendMessageButton")) {
        send->onClick.AddListener([this] {
            if (m_clubsPanel) m_clubsPanel->OpenSendMessagePopup();
        });
    }
    if (kiln::Button* close = ButtonAt(root, "Canvas/CloseButton")) close->onClick.AddListener([this] { Close(); });
}

// The clubs tab: the send bar or the age rule's note, the cool-down's end after a tap in it,
// and the message rows.
void UIGameInboxHub::ShowClubsPanel() {
    // Made at the first showing of the clubs tab and kept for later ones. ShowView calls this
    // method on each pass while the tab is chosen, so everything below must be cheap to repeat.
    if (!m_clubsPanel) {
        m_clubsPanel = std::make_unique<clubs_ui::ClubsInboxPanel>(
            MakeGameClubUiServices(), dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()),
            [] {
                const auto* inbox = ClubsInbox();
                return inbox != nullptr ? inbox->ActiveMessageCount() : 0;
            },
            [] { ShowInboxNotice(QZ::Clubs::ClubNotice::MessageSendingInsufficientRights); });
    }
    // The flag is set only when a manager was found, so the ask is tried again on later frames
    // until there is one and then made once per showing. OnWillTransitionOut clears it for the
    // next showing.
    if (auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); clubs != nullptr && !m_membersAsked) {
        m_membersAsked = true;
        m_membersRequest.AskIfNoneHeld(*clubs);
    }
    // Both values are copied before Refresh, so the note is judged by what the panel's view held
    // at the start of this pass, such as a banner raised by a tap since the last one. Reading them
    // after Refresh could lose that.
    const bool banner = m_clubsPanel->ViewState().cooldownBanner;
    const std::optional<base::DateTime> endsAt = m_clubsPanel->ViewState().cooldownEndsAt;
    m_clubsPanel->Refresh();
    const clubs_ui::ClubsInboxPanel::View& view = m_clubsPanel->ViewState();
    kiln::GameObject* panel = GetGameObject().FindChild(PanelPath(kClubs));
    if (panel == nullptr) return;
    SetActive(panel->FindChild("AgeRestricted"), view.ageRestricted);
    kiln::GameObject* send = panel->FindChild("SendMessageButton");
    SetActive(send, view.sendMessageButton);
    if (auto* image = send != nullptr ? send->GetComponent<QuarnImage>() : nullptr) {
        // Greyed by colour alone: the button is left able to take a tap, since a tap during the
        // cool-down is what brings up the note.
        image->SetColor(view.sendGreyed ? InboxHubLook::TabOff : InboxHubLook::Button);
    }
    // The cool-down's note stays once a tap showed it, while the cool-down runs.
    const bool noteShown = banner && view.sendGreyed && endsAt.has_value();
    SetActive(panel->FindChild("CooldownNote"), noteShown);
    if (noteShown) {
        // Cuts to whole minutes and adds one, so the note does not say 0 while time is left: 20
        // seconds gives 1, 4.2 minutes gives 5, and exactly 4 also gives 5. An end two minutes
        // past gives -1, which the max lifts to 0.
        const int64_t minutes = std::max<int64_t>(0, static_cast<int64_t>((*endsAt - Game::ServerTime()).TotalMinutes()) + 1);
        SetText(panel->FindChild("CooldownNote"), Game::Localise("CLUB_INBOX_MESSAGE_COOLDOWN", {std::to_string(minutes)}));
    }
    MakeClubRows();
}

// One row per active message, with its texts and the buttons of its kind; the rows (and the
// behaviours they hold) are made again only when the inbox's messages change (or a gift among
// them is claimed: its row then offers no claim, and hides the gift as the hub closes), so an
// answer in flight keeps its row.
void UIGameInboxHub::MakeClubRows() {
    // Compares the inbox with the rows on screen and rebuilds them all on a difference; there is
    // no update of a single row.
    const auto* inbox = ClubsInbox();
    std::vector<std::pair<base::Guid, bool>> ids;
    std::vector<std::string> senders;
    if (inbox != nullptr) {
        for (const auto& message : inbox->ActiveMessages()) {
            const auto* gift = dynamic_cast<const QZ::Clubs::ClubmateGiftMessage*>(message.get());
            // Each entry pairs the message id with whether its gift is claimed, so a claim turns
            // false into true and makes the lists differ though the ids stay the same. A null
            // message still gets an entry, which keeps the list's positions in step with the
            // inbox's indexes.
            ids.emplace_back(message != nullptr ? message->MessageId : base::Guid(), gift != nullptr && gift->ClaimedAt.has_value());
            senders.push_back(message != nullptr ? message->SenderName.value_or("") : std::string());
        }
    }
    // The flag matters for an empty inbox: the stored list starts empty too, so the comparison
    // alone would return here and the empty state would not be switched on. OnWillTransitionIn
    // clears the flag to force one rebuild per showing.
    if (m_rowsMade[kClubs] && ids == m_clubRowIds) return;
    m_rowsMade[kClubs] = true;
    m_clubRowIds = ids;
    m_rowTexts[kClubs] = std::move(senders);
    // The old buttons' listeners hold raw pointers to these objects, so the old row objects have
    // to go in this same pass, further down.
    m_clubRows.clear();
    kiln::GameObject* panel = GetGameObject().FindChild(PanelPath(kClubs));
    if (panel == nullptr) return;
    SetActive(panel->FindChild("Empty"), ids.empty());
    // All rows hang under one Shown object, so destroying it removes the whole set. At the first
    // build there is none, and Get gives null.
    if (kiln::GameObject* old = m_rows[kClubs].Get()) old->GetEngine().Destroy(old);
    kiln::GameObject* area = panel->FindChild("Rows");
    kiln::GameObject& rows = GetGameObject().GetEngine().CreateGameObject("Shown", area != nullptr ? area : panel);
    kiln::EnsureRectTransform(rows).Stretch();
    m_rows[kClubs] = &rows;
    clubs_ui::ClubInboxRow::Inbox source;
    // A row keeps an index, not a message, and asks for the message when it needs it. That holds
    // because a changed order or set of ids rebuilds the rows with new indexes.
    source.messageAt = [](int32_t index) {
        const auto* clubsInbox = ClubsInbox();
        return clubsInbox != nullptr ? clubsInbox->GetInboxMessageAtIndex(index) : clubs_ui::ClubInboxRow::Message();
    };
    source.claimedGifts = [] {
        const auto* clubsInbox = ClubsInbox();
        return clubsInbox != nullptr ? clubsInbox->CurrentClaimedGifts : 0;
    };
    const float height = 1.0f / static_cast<float>(InboxHubLook::k_rowsShown);
    for (std::size_t i = 0; i < ids.size() && i < InboxHubLook::k_rowsShown; ++i) {
        // The inbox needs no null check here: ids has entries only if it was found above.
        const auto message = inbox->GetInboxMessageAtIndex(static_cast<int32_t>(i));
        const auto content = message ? clubs_ui::ClubInboxRow::ContentFor(*message) : std::nullopt;
        auto row = std::make_unique<clubs_ui::ClubInboxRow>(source, GameInboxBehaviourServices());
        // Skips a message with no content to show, null ones included, or an index the row's logic
        // refuses. Past this point the message can be dereferenced. The skipped slot stays blank,
        // as the position below comes from i and not from the number of rows made.
        if (!content || !row->SetIndex(static_cast<int32_t>(i), true)) continue;
        const float top = 1.0f - height * static_cast<float>(i + 1);
        kiln::GameObject& box = template_boxes::Panel(rows, "Row" + std::to_string(i), {0.0f, top + 0.01f, 1.0f, height - 0.02f}, InboxHubLook::Row);
        // Literal text, such as something a player wrote, must be shown as it is; otherwise the
        // title is a localisation key with its arguments. The body follows the same rule with its
        // own flag.
        const std::string title = content->literalTitle ? content->title : Game::Localise(content->title, content->titleArgs);
        const std::string body = content->literalBody ? content->body : Game::Localise(content->body, content->bodyArgs);
        template_boxes::LiteralWhiteLabel(box, "Sender", {0.03f, 0.68f, 0.55f, 0.3f}).SetText(message->SenderName.value_or(""));
        template_boxes::LiteralWhiteLabel(box, "Title", {0.03f, 0.36f, 0.55f, 0.3f}).SetText(title);
        template_boxes::LiteralWhiteLabel(box, "Body", {0.03f, 0.04f, 0.55f, 0.3f}).SetText(body);
        // Stays valid after the row is moved into m_clubRows below, because moving a unique_ptr
        // does not move the object it owns. The listeners use it for as long as that row is kept.
        clubs_ui::ClubInboxRow* logic = row.get();
        // Three slots of width 0.13 at 0.59, 0.73 and 0.87 fill the box to its right edge, clear
        // of the texts, which end at 0.58. The places are fixed, so a message without an accept
        // button leaves that slot open.
        const auto button = [&](const char* name, const char* caption, float x, std::function<void()> click) {
            kiln::Button& b = template_boxes::ButtonPanel(box, name, {x, 0.15f, 0.13f, 0.7f}, InboxHubLook::Button);
            template_boxes::Caption(b, caption);
            b.onClick.AddListener(std::move(click));
        };
        if (content->accept) button("AcceptButton", "CLUB_INBOX_ACCEPT", 0.59f, [logic] { logic->OnClickAccept(); });
        if (content->decline) button("DeclineButton", "CLUB_INBOX_DECLINE", 0.73f, [logic] { logic->OnClickDecline(); });
        if (content->sender) button("SenderButton", "CLUB_INBOX_SENDER", 0.87f, [logic] { logic->OnClickProfile(); });
        m_clubRows.push_back(std::move(row));
    }
}

void UIGameInboxHub::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // Made once and kept, while TransitionIn runs at each showing. It must come before the state
    // checks and ShowView below, which read what it sets.
    if (!m_hub) m_hub = std::make_unique<HubLogic>(MakeGameClubUiServices(), GameInboxHubServices());
    m_hub->TransitionIn();
    // The campaigns tab shows the campaigns as previewed (the panel's refresh on its choice).
    if (m_hub->CurrentInboxState == HubLogic::InboxState::Campaigns) {
        if (marketing::QZCampaignManager* campaigns = Campaigns()) campaigns->PlayerPreviewedActiveCampaigns();
    }
    // Clears the flags for all three tabs, so the first pass rebuilds a panel's rows even if its
    // list is the same as at the last showing.
    m_rowsMade = {};
    ShowView();
}

// Index 0 is the campaigns, 1 the clubs, and anything else the web store. Choosing the campaigns
// also marks them as previewed, as opening the hub on that tab does. The view is redrawn at once
// instead of at the next Update.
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
    // Needs m_hub, which is used unchecked below; the callers test for it or have just made it.
    kiln::GameObject& root = GetGameObject();
    const HubLogic::View& view = m_hub->ViewState();
    // The campaigns tab has no condition of its own, while the other two depend on the logic. The
    // three arrays follow the tab indexes.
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
            // Reached when interactable equals on, which is the wrong pairing. Writing the
            // opposite settles it, so the next frame skips the write.
            press->SetInteractable(!view.tabOn[tab]);
        }
        kiln::GameObject* badge = button != nullptr ? button->FindChild("Badge") : nullptr;
        SetActive(badge, badges[tab]);
        if (badge != nullptr) SetText(badge->FindChild("Count"), counts[tab]);
        SetActive(root.FindChild(PanelPath(tab)), view.panelActive[tab]);
    }
    // The web-store panel brings its lists up to date at each showing and stops when hidden.
    const bool webStoreShown = view.panelActive[kWebStore];
    // Acts on the change and not on the state: without the stored flag the lists would be fetched
    // again on each frame the panel is up.
    if (webStoreShown != m_webStoreShown) {
        m_webStoreShown = webStoreShown;
        if (webStoreShown) {
            if (!m_webStorePanel) m_webStorePanel = std::make_unique<store::WebStoreInboxPanel>(GameWebStoreInboxServices());
            m_webStorePanel->Refresh();
        } else if (m_webStorePanel) {
            m_webStorePanel->OnHide();
        }
    }
    // The refresh takes a tap only while a sync may go: within 30 s of the last it would do nothing.
    if (auto* refresh = ButtonAt(root, PanelPath(kClubs) + "/RefreshButton"); refresh != nullptr && refresh->GetInteractable() != m_hub->CanSyncInbox()) {
        refresh->SetInteractable(m_hub->CanSyncInbox());
    }
    // Just the chosen panel's list is gathered. The titles are collected anew on each pass, and
    // ShowRows drops out when they equal those on screen.
    if (view.panelActive[kCampaigns]) ShowRows(kCampaigns, CampaignTexts(), false);
    if (view.panelActive[kClubs]) ShowClubsPanel();
    if (webStoreShown && m_webStorePanel) {
        std::vector<std::string> texts;
        // The prize ids serve as the rows' texts for the comparison and for the claim; ShowRows
        // puts a localised line on screen in their place.
        for (const auto& row : m_webStorePanel->Rows()) texts.push_back(row.prizeId);
        ShowRows(kWebStore, std::move(texts), true);
    }
}

// The panel's rows, from the top, with its empty state when there are none; the web store's
// unclaimed purchases carry a claim button.
void UIGameInboxHub::ShowRows(std::size_t tab, std::vector<std::string> texts, bool withClaim) {
    // The same gate as in MakeClubRows: the flag forces a first build, which also sets the empty
    // state for an empty list, and after that the rows are remade when the texts differ.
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
        // The lower edge of row i, as y runs upward. If k_rowsShown were 5, height would be 0.2
        // and row 0 would start at 0.8; the 0.01 margin at both ends makes it 0.81 to 0.99, and
        // row 1 0.61 to 0.79. Entries past k_rowsShown get no row.
        const float top = 1.0f - height * static_cast<float>(i + 1);
        kiln::GameObject& row = template_boxes::Panel(rows, "Row" + std::to_string(i), {0.0f, top + 0.01f, 1.0f, height - 0.02f}, InboxHubLook::Row);
        std::string text = m_rowTexts[tab][i];
        // Index i fits both lists because ShowView took the texts from these same Rows just
        // before. The size check guards the access should the two differ.
        const bool claimable = withClaim && m_webStorePanel && i < m_webStorePanel->Rows().size() && !m_webStorePanel->Rows()[i].claimed;
        if (withClaim) text = Game::Localise(claimable ? "INBOX_WEB_STORE_UNCLAIMED" : "INBOX_WEB_STORE_CLAIMED");
        // With a claim button the text ends at 0.68, short of the button at 0.72; without one it
        // may run to 0.97.
        template_boxes::LiteralWhiteLabel(row, "Text", {0.03f, 0.1f, claimable ? 0.65f : 0.94f, 0.8f}).SetText(text);
        if (claimable) {
            kiln::Button& claim = template_boxes::ButtonPanel(row, "ClaimButton", {0.72f, 0.1f, 0.26f, 0.8f}, InboxHubLook::Button);
            template_boxes::Caption(claim, "INBOX_WEB_STORE_CLAIM");
            // The listener gets its own copy of the id, since m_rowTexts is replaced at the next
            // rebuild and an index into it could then mean another purchase.
            const std::string prizeId = m_rowTexts[tab][i];
            claim.onClick.AddListener([this, prizeId] {
                // Whether claims are allowed is asked at the tap, because the button's look is not
                // changed while they are off.
                if (m_webStorePanel && m_webStorePanel->ClaimButtonsEnabled()) m_webStorePanel->ClaimPurchase(prizeId);
            });
        }
    }
}

// Ends a showing but keeps the logic objects for the next one. The rows in m_clubRows are left
// alive too, so an answer still on its way finds its row; they go at the next rebuild or in
// OnDestroy.
void UIGameInboxHub::OnWillTransitionOut() {
    if (m_hub) m_hub->TransitionOut();
    m_clubRowIds.clear();
    // A member list answer that comes after closing is forgotten, and clearing the flag below lets
    // the next showing ask again if the club still holds none.
    m_membersRequest.Drop();
    m_membersAsked = false;
    if (m_webStorePanel) m_webStorePanel->OnHide();
    // Reset so that the next showing counts as a change in ShowView and refreshes the web store
    // lists again.
    m_webStoreShown = false;
    QuarnPopupBase::OnWillTransitionOut();
}

// Repeats the logic's transition out for a hub destroyed while still open. The rows, the pending
// member request and the web store panel are released before the base class runs its own teardown.
void UIGameInboxHub::OnDestroy() {
    if (m_hub) m_hub->TransitionOut();
    m_clubRows.clear();
    m_membersRequest.Drop();
    m_webStorePanel.reset();
    QuarnPopupBase::OnDestroy();
}

}  // namespace pitlune
