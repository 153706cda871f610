/*
 * Connects the clubs feature's screen logic to the running game and builds the two screens it
 * drives, the club's own screen and the join and create screen. UseGameClubScreens loads the badge
 * palette and registers the popups and the two screen templates, which later scene builds use. A
 * showing screen makes its logic objects in OnWillTransitionIn from the callbacks
 * MakeGameClubUiServices fills, copies their state onto its template's objects each frame in
 * ShowView, and destroys them in Drop. Button listeners are added once in Start and outlive those
 * objects, so they test for them before use. Template and view find each other by object path, so
 * a name changed in a Build function must change in the matching FindChild as well.
 */
#include "features/clubs/module/ClubUiRow.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "base/DurableFile.h"
#include "engine/Engine.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/clubs/module/ClubAdvancedSearchPopup.h"
#include "features/clubs/module/ClubJoinedPopup.h"
#include "features/clubs/module/ClubMessagePopups.h"
#include "features/clubs/module/ClubLeagueScreens.h"
#include "features/clubs/module/ClubLeagueTab.h"
#include "features/clubs/module/ClubProfilePopups.h"
#include "features/clubs/module/ClubRows.h"
#include "features/clubs/module/ClubSettingsPopups.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/ui/ClubListItems.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "features/home/profile/PlayerProfileRecord.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UITextInputPopup.h"
#include "wire/core/messages/ContentMessages.h"

#include <random>

namespace pitlune {

namespace {

using clubs_ui::ClubUiServices;
using QZ::Clubs::QZClubManager;
namespace names = clubs_ui::names;

constexpr std::string_view kClubUiRowSection = "ClubScreens";

// The cast gives null both when the game has no club manager and when it holds one of another
// type, so callers test the result and treat null as clubs being unavailable.
QZClubManager* Clubs() { return dynamic_cast<QZClubManager*>(Game::QZClubManager()); }

// HasInstance is asked first so that Current is not called before a save manager exists. Null then
// means there is no save to read or mark.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

Quarn::Clubs::Chat::ClubChatManager* Chat() {
    return dynamic_cast<Quarn::Clubs::Chat::ClubChatManager*>(Game::ClubChatManager());
}

// The inbox is reached through the club manager, so it is null whenever the club manager is.
QZ::Clubs::QZClubsInboxManager* Inbox() {
    QZClubManager* clubs = Clubs();
    return clubs != nullptr ? dynamic_cast<QZ::Clubs::QZClubsInboxManager*>(clubs->ClubsInboxManager()) : nullptr;
}

// The content's feature flag of that name; an unknown name is off.
bool FlagOn(const std::string& name) {
    // The name is compared with the wire name of each FeatureFlagKey member in turn, and the flags
    // manager is asked about the first match. Without a flags manager a flag reads as off.
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    if (flags == nullptr) return false;
    for (const auto& member : base::kWireEnumMembers<FeatureFlagKey>)
        if (base::WireEnumName(member.value) == name) return flags->IsFeatureEnabled(member.value);
    return false;
}

// An action run at the start of the next frame on the engine's shared runner, unless cancelled.
struct FrameAction {
    // Shared by the waiting coroutine and the cancel function NextFrame returns. An empty action
    // is how a cancelled frame is recognised.
    std::function<void()> action;
};

// The shared pointer is taken by value, so the coroutine keeps the frame alive while it waits. The
// action is moved into a local before the call, so an action that leads to its own cancel function
// being called clears the shared slot and not the callable that is running.
kiln::Task RunNextFrame(std::shared_ptr<FrameAction> frame) {
    co_await kiln::WaitForNextFrame();
    if (auto action = std::move(frame->action)) action();
}

// Returns the function that cancels the action. An action that captures an object must be
// cancelled before that object goes away, because the scheduler here is static and not tied to a
// screen's lifetime. Calling the cancel function after the action has run, or twice, does nothing
// more.
std::function<void()> NextFrame(std::function<void()> action) {
    static QZCoroutineScheduler scheduler;
    auto frame = std::make_shared<FrameAction>();
    frame->action = std::move(action);
    scheduler.Start(RunNextFrame(frame));
    return [frame] { frame->action = nullptr; };
}

// E is the enum to look in, PopupNames or ScreenNames in this code, taken from the argument. The
// value is meant to be used only when the result is true; a failed lookup is logged with the name
// that was asked for.
template <class E>
bool Parse(const std::string& name, E& value) {
    if (QuarnScreenManager::TryParse(name, value)) return true;
    QZLogUtil::LogError(kClubUiRowSection, "No screen or popup is registered as " + name + ".");
    return false;
}

void FillScreens(ClubUiServices& s) {
    // A popup's own payload (a QuarnPopupData: the player profile popup's profiles, say) goes on
    // with it, and a club for the club profile in its payload; the club rooms' other payloads are
    // for club popups this program does not show.
    s.openPopup = [](const std::string& popup, const std::any& data) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the
        // chain can try one type after another. Most branches also require the popup that
        // understands the payload, and a pair that does not fit falls through to the later
        // branches.
        PopupNames name{};
        if (!Parse(popup, name)) return;
        if (const auto* club = std::any_cast<std::shared_ptr<QZUserClub>>(&data); club != nullptr && *club && name == PopupNames::ClubProfilePopup) {
            QuarnScreenManager::OpenPopup(name, std::make_shared<ClubProfilePopupPayload>(*club));
        } else if (const auto* edited = std::any_cast<std::shared_ptr<QZClubModel>>(&data);
                   edited != nullptr && *edited && name == PopupNames::ClubSettingsPopup) {
            QuarnScreenManager::OpenPopup(name, std::make_shared<ClubSettingsPayload>(*edited));
        } else if (const auto* entry = std::any_cast<clubs_ui::TextEntryRequest>(&data); entry != nullptr && name == PopupNames::TextInputPopup) {
            // The logic's request is copied field by field into the popup's own data type, so the
            // clubs logic needs no knowledge of the text input popup.
            auto payload = std::make_shared<UITextInputPopupData>();
            payload->m_text = entry->text;
            payload->m_locKey = entry->key;
            payload->m_minCharacters = entry->minimum;
            payload->m_maxCharacters = entry->maximum;
            QuarnScreenManager::OpenPopup(name, payload);
        } else if (const auto* term = std::any_cast<clubs_ui::ClubAdvancedSearchPopup::NamePopupData>(&data);
                   term != nullptr && name == PopupNames::ClubNameOrIDPopup) {
            // The advanced search's name or code, as long as the search field takes.
            QuarnScreenManager::OpenPopup(name, std::make_shared<ClubEditTextPayload>(term->m_name, term->m_minCharacters, ClubSearchLook::k_fieldLimit));
        } else if (const auto* region = std::any_cast<clubs_ui::ClubAdvancedSearchPopup::RegionPopupData>(&data);
                   region != nullptr && name == PopupNames::ClubRegionPopup) {
            QuarnScreenManager::OpenPopup(name, std::make_shared<ClubRegionPayload>(region->m_location));
        } else if (const auto* joined = std::any_cast<QZ::Clubs::ClubJoinCreateConfirmData>(&data);
                   joined != nullptr && name == PopupNames::JoinedClubPopup) {
            QuarnScreenManager::OpenPopup(name, std::make_shared<JoinedClubPopupPayload>(*joined));
        } else if (const auto* payload = std::any_cast<std::shared_ptr<QuarnPopupData>>(&data); payload != nullptr && *payload) {
            // std::any matches the exact stored type, not a base class. A shared_ptr to
            // UIPlayerProfilePopupData therefore misses this branch although the class derives
            // from QuarnPopupData, and needs the separate one below.
            QuarnScreenManager::OpenPopup(name, *payload);
        } else if (const auto* profiles = std::any_cast<std::shared_ptr<UIPlayerProfilePopupData>>(&data);
                   profiles != nullptr && *profiles) {
            QuarnScreenManager::OpenPopup(name, *profiles);
        } else {
            // Reached with no data, with a type not listed above, or with a null pointer of a
            // listed type. The popup still opens, without a payload.
            QuarnScreenManager::OpenPopup(name);
        }
    };
    // Uses TryParse directly and not Parse, so closing a popup whose name is not registered is
    // silently ignored, while opening one logs an error.
    s.closePopup = [](const std::string& popup) {
        PopupNames name{};
        if (QuarnScreenManager::TryParse(popup, name)) QuarnScreenManager::ClosePopup(name);
    };
    // The second argument is not used: a screen opened this way gets no data from the caller.
    s.goToScreen = [](const std::string& screen, const std::any&) {
        ScreenNames name{};
        if (Parse(screen, name)) QuarnScreenManager::GoToScreen(name);
    };
    // The game's result popups share the generic message popup with the notice's title and body;
    // the argument (a club's name) goes into the body as plain text.
    s.showNotice = [](clubs_ui::ClubNotice notice, const std::any& argument) {
        // Logged before the checks below, so the notice leaves a trace even when there is no game
        // or popup service to show it.
        QZLogUtil::Log(kClubUiRowSection, std::string("notice ") + clubs_ui::ClubNoticeName(notice));
        const Game* game = Game::Instance();
        if (game == nullptr || game->Popups() == nullptr) return;
        const ClubNoticeKeys keys = ClubNoticeTextKeys(notice);
        UIPopupSettings settings;
        settings.Title = LocalisedString(Game::Localise(keys.title));
        settings.Content = LocalisedString(Game::Localise(keys.body));
        // The body is formatted only when the argument holds a std::string. Another type, a string
        // literal's pointer included, leaves the body as it was localised.
        if (const auto* name = std::any_cast<std::string>(&argument)) settings = settings.FormatContent({*name});
        game->Popups()->ShowYesNo(settings, nullptr, nullptr, nullptr);
    };
    s.nextFrame = NextFrame;
}

// The callbacks set here capture nothing and look up their manager or save at each call. They can
// thus be kept across a change of session, and each one picks its own answer for a manager that is
// not there.
void FillGame(ClubUiServices& s) {
    s.featureFlag = FlagOn;
    s.serverTime = [] { return Game::ServerTime(); };
    s.logError = [](const std::string& section, const std::string& line) { QZLogUtil::LogError(section, line); };
    s.logInfo = [](const std::string& line) { QZLogUtil::Log(kClubUiRowSection, line); };
    // With no inbox there is no invite to report, and the message id below is then a default Guid.
    // The two callbacks agree in that case.
    s.hasPendingInvite = [](const base::Guid& clubId) {
        const auto* inbox = Inbox();
        return inbox != nullptr && inbox->HasPendingInviteToClub(clubId);
    };
    s.pendingInviteMessageId = [](const base::Guid& clubId) {
        const auto* inbox = Inbox();
        return inbox != nullptr ? inbox->GetPendingInviteToClubMessageId(clubId) : base::Guid();
    };
    s.chatRulesAccepted = [] {
        const auto* chat = Chat();
        return chat != nullptr && chat->AreRulesAccepted();
    };
    // The clubs inbox keeps the last club-wide message's time in the save (its cool-down).
    s.timeOfLastInboxMessageSent = []() -> std::optional<base::DateTime> {
        // DateTime::MinValue in the save stands for no message sent yet. It is turned into nullopt
        // so that the cool-down logic does not take it for a real time.
        const Save* save = CurrentSave();
        if (save == nullptr || save->m_timeOfLastInboxMessageSent == base::DateTime::MinValue) return std::nullopt;
        return save->m_timeOfLastInboxMessageSent;
    };
    s.canAccessClubChat = PlayerMayUseClubChat;
    s.canAccessClubInboxUserMessages = PlayerMayUseClubChat;
    s.unseenChatMessages = [] {
        const auto* chat = Chat();
        // A missing chat counts as no unseen messages, which gives the chat badge a count of 0.
        return chat != nullptr ? static_cast<int32_t>(chat->GetUnseenChatMessagesCount()) : 0;
    };
    s.highestDivision = [] {
        // Without a backend session the highest division is reported as 0.
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->HighestDivision : 0;
    };
}

}  // namespace

// Maps a notice to the localisation keys of its title and body; showNotice localises both and
// fills a club's name into the body. A new notice needs a case here, or it is shown as the generic
// error.
ClubNoticeKeys ClubNoticeTextKeys(clubs_ui::ClubNotice notice) {
    using N = clubs_ui::ClubNotice;
    switch (notice) {
        case N::ClubJoinFailClubIsFull: return {"CLUB_NOTICE_CLUB_FULL_TITLE", "CLUB_NOTICE_CLUB_FULL_BODY"};
        case N::YouAreAlreadyInAnotherClub: return {"CLUB_NOTICE_ALREADY_IN_CLUB_TITLE", "CLUB_NOTICE_ALREADY_IN_CLUB_BODY"};
        case N::ClubIneligibleToJoin: return {"CLUB_NOTICE_INELIGIBLE_TITLE", "CLUB_NOTICE_INELIGIBLE_BODY"};
        case N::ClubJoinFailClubNoLongerExists: return {"CLUB_NOTICE_CLUB_GONE_TITLE", "CLUB_NOTICE_CLUB_GONE_BODY"};
        case N::ClubJoinFailClubIsInviteOnly: return {"CLUB_NOTICE_INVITE_ONLY_TITLE", "CLUB_NOTICE_INVITE_ONLY_BODY"};
        case N::ClubJoinRequestErrorClosedClub: return {"CLUB_NOTICE_CLUB_CLOSED_TITLE", "CLUB_NOTICE_CLUB_CLOSED_BODY"};
        case N::ClubGenericRequestError: return {"CLUB_NOTICE_GENERIC_ERROR_TITLE", "CLUB_NOTICE_GENERIC_ERROR_BODY"};
        case N::ClubAlreadySentJoinRequest: return {"CLUB_NOTICE_REQUEST_ALREADY_SENT_TITLE", "CLUB_NOTICE_REQUEST_ALREADY_SENT_BODY"};
        case N::ClubJoinRequestFailed: return {"CLUB_NOTICE_REQUEST_FAILED_TITLE", "CLUB_NOTICE_REQUEST_FAILED_BODY"};
        case N::ClubJoinRequestSuccess: return {"CLUB_NOTICE_REQUEST_SENT_TITLE", "CLUB_NOTICE_REQUEST_SENT_BODY"};
        case N::ClubDivisionNotMet: return {"CLUB_NOTICE_DIVISION_NOT_MET_TITLE", "CLUB_NOTICE_DIVISION_NOT_MET_BODY"};
        case N::ClubInsufficientRights: return {"CLUB_NOTICE_INSUFFICIENT_RIGHTS_TITLE", "CLUB_NOTICE_INSUFFICIENT_RIGHTS_BODY"};
        case N::ClubMemberAlreadyKicked: return {"CLUB_NOTICE_MEMBER_ALREADY_KICKED_TITLE", "CLUB_NOTICE_MEMBER_ALREADY_KICKED_BODY"};
        case N::PurchasingUnavailable: return {"CLUB_NOTICE_PURCHASING_UNAVAILABLE_TITLE", "CLUB_NOTICE_PURCHASING_UNAVAILABLE_BODY"};
    }
    // Reached by a value that matches no case, for example an integer cast to the enum. It gets
    // the same pair as ClubGenericRequestError, so the popup is never left without text.
    return {"CLUB_NOTICE_GENERIC_ERROR_TITLE", "CLUB_NOTICE_GENERIC_ERROR_BODY"};
}

// The overlay callbacks are not set here because they belong to one screen instance.
// UIGameClubScreen adds them to its own copy before it builds its logic.
ClubUiServices MakeGameClubUiServices() {
    ClubUiServices s;
    FillScreens(s);
    FillGame(s);
    return s;
}

// Opens the screen that fits the player's membership at this moment. With the clubs switched off,
// or with no club manager, it logs a line and leaves the current screen as it is.
void OpenClubsScreen() {
    QZClubManager* clubs = Clubs();
    if (clubs == nullptr || !FlagOn("ClubsEnabled")) {
        QZLogUtil::Log(kClubUiRowSection, "The clubs are off: the clubs screen stays closed.");
        return;
    }
    QuarnScreenManager::GoToScreen(clubs->IsUserInClub() ? ScreenNames::ClubScreen : ScreenNames::ClubJoinCreateScreen);
}

// --- the clubs screen ---------------------------------------------------------------------

void UIGameClubScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Clears what an earlier showing may have left, including a redirect that has not run yet, so
    // that the objects below are not made on top of old ones.
    Drop();
    QZClubManager* clubs = Clubs();
    // A player without a club is sent to the join and create screen on the next frame, not from
    // inside this transition. No logic is built in that case, so m_screen stays null and ShowView
    // and the button listeners do nothing. The cancel function is kept in m_redirect for Drop.
    if (clubs == nullptr || !clubs->IsUserInClub()) {
        // The home's clubs tab may open this screen for a player in no club.
        m_redirect = NextFrame([] { QuarnScreenManager::GoToScreen(ScreenNames::ClubJoinCreateScreen); });
        return;
    }
    ClubUiServices services = MakeGameClubUiServices();
    // These callbacks capture this screen, so the logic objects built with them must not outlive
    // it. Drop destroys those objects on transition out and on destroy.
    services.openOverlay = [this](const std::string& overlay) { OpenOverlay(overlay); };
    services.closeOverlay = [this](const std::string& overlay) { CloseOverlay(overlay); };
    m_members = std::make_unique<clubs_ui::ClubMembersOverlay>(services, clubs);
    // The member rows in the screen's body, made again with each showing's overlay.
    kiln::GameObject* body = GetGameObject().FindChild("Canvas/Body");
    // The rows go under the body so that they fill the space between header and tabs. If the body
    // is not found they are put under the screen's root instead.
    kiln::GameObject& rows = GetGameObject().GetEngine().CreateGameObject("MemberRows", body ? body : &GetGameObject());
    kiln::EnsureRectTransform(rows).Stretch();
    // Kept as a handle and read through Get, so that later code can test whether the object is
    // still there before it touches it.
    m_memberRows = &rows;
    rows.SetActive(false);  // until the members tab opens
    m_members->AttachRows(rows, [](std::string_view key) { return Game::Localise(key); });
    m_league = std::make_unique<clubs_ui::ClubLeagueOverlay>(services, clubs, clubs->LeaguesManager());
    m_screen = std::make_unique<clubs_ui::ClubsScreen>(services, clubs, 1.0f);
    // Asks for the member list before the screen's logic starts. It sends nothing when the club
    // already holds members.
    m_membersRequest.AskIfNoneHeld(*clubs);
    // The overlays and the member rows must exist by now: the logic picks its starting tab here,
    // and that leads to OpenOverlay, which skips an overlay whose object is still null.
    m_screen->TransitionIn();
    // Fills the template at once, so the first picture shows the club and not the template's
    // default texts and colours.
    ShowView();
}

void UIGameClubScreen::Start() {
    QuarnScreenBase::Start();
    // Each tab button switches to its tab, as the screen's logic does for the starting tab.
    for (std::size_t tab = 0; tab < ClubScreenLook::k_tabNames.size(); ++tab) {
        // A tab without an object or a button is skipped. The listener takes the index by value,
        // since the loop variable is gone by the time of a tap.
        kiln::GameObject* object = GetGameObject().FindChild(std::string("Canvas/Tabs/") + ClubScreenLook::k_tabNames[tab]);
        auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
        if (button == nullptr) continue;
        button->onClick.AddListener([this, tab] {
            if (m_screen) m_screen->SwitchTab(static_cast<int32_t>(tab));
        });
    }
    // The league tab's divisions button: the divisions popup.
    if (kiln::GameObject* object = GetGameObject().FindChild("Canvas/Body/LeaguePanel/DivisionsButton")) {
        if (auto* button = object->GetComponent<kiln::Button>()) button->onClick.AddListener([this] {
            if (m_league) m_league->OnClickViewAllDivisions();
        });
    }
    // The header's club name opens the club's profile.
    if (kiln::GameObject* object = GetGameObject().FindChild("Canvas/Header/ClubProfileButton")) {
        if (auto* button = object->GetComponent<kiln::Button>()) button->onClick.AddListener([this] {
            if (m_screen) m_screen->OpenClubProfilePopup();
        });
    }
}

// The view is copied from the logic every frame instead of being told of changes. That is why the
// writes below mostly compare with what is shown first.
void UIGameClubScreen::Update() {
    QuarnScreenBase::Update();
    m_searchTab.Update();
    ShowView();
}

// The logic's header, tabs and chat badge onto the template's parts.
void UIGameClubScreen::ShowView() {
    // There is no logic before the first showing, after Drop, or while a player without a club
    // waits for the redirect. The template then stays as it is.
    if (!m_screen) return;
    kiln::GameObject& root = GetGameObject();
    ShowClubLeague(root, m_openOverlay == names::ClubScreenLeagueOverlay, m_league.get(), Clubs());
    const clubs_ui::ClubsScreen::Header& header = m_screen->HeaderView();
    if (kiln::GameObject* band = root.FindChild("Canvas/Header")) {
        kiln::Color colour = ClubScreenLook::Header;
        if (const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette()) {
            // The band takes the badge's background colour, with the alpha fixed at 1 so that it
            // is always opaque. Without a loaded palette it keeps the default header colour.
            const clubs_ui::BadgeColor background = palette->GetDisplayData(header.badge).BackgroundColor;
            colour = kiln::Color{background.r, background.g, background.b, 1.0f};
        }
        if (auto* image = band->GetComponent<QuarnImage>()) image->SetColor(colour);
        if (auto* name = band->FindChild("ClubName"); name != nullptr && name->GetComponent<QuarnText>() != nullptr) {
            // The label is written only when the name differs, so an unchanged name costs a
            // comparison per frame and not a new text.
            if (name->GetComponent<QuarnText>()->GetText() != header.clubName) name->GetComponent<QuarnText>()->SetText(header.clubName);
        }
    }
    for (std::size_t tab = 0; tab < ClubScreenLook::k_tabNames.size(); ++tab) {
        kiln::GameObject* object = root.FindChild(std::string("Canvas/Tabs/") + ClubScreenLook::k_tabNames[tab]);
        auto* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr;
        if (image != nullptr) image->SetColor(m_screen->TabOn()[tab] ? ClubScreenLook::TabOn : ClubScreenLook::TabOff);
        // The tab shown is no button: only the others switch.
        auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
        // Being interactable and being the open tab must be opposites, so equal values mean the
        // button is in the wrong state. For the tab just opened both are true and the button is
        // switched off; for the one just left both are false and it is switched on.
        if (button != nullptr && button->IsInteractable() == m_screen->TabOn()[tab]) button->SetInteractable(!m_screen->TabOn()[tab]);
    }
    // The badge sits on the first tab, which is the chat tab; the template builds it under the
    // same k_tabNames[0]. Reordering the names moves the badge to another tab.
    if (kiln::GameObject* badge = root.FindChild(std::string("Canvas/Tabs/") + ClubScreenLook::k_tabNames[0] + "/ChatBadge")) {
        if (badge->IsActiveSelf() != m_screen->ChatBadgeShown()) badge->SetActive(m_screen->ChatBadgeShown());
        auto* count = badge->FindChild("Count");
        const std::string shown = std::to_string(m_screen->ChatBadgeCount());
        if (count != nullptr && count->GetComponent<QuarnText>() != nullptr && count->GetComponent<QuarnText>()->GetText() != shown) {
            count->GetComponent<QuarnText>()->SetText(shown);
        }
    }
}

void UIGameClubScreen::OnWillTransitionOut() {
    // The logic goes first, while the base class still has the screen in place.
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubScreen::OnDestroy() {
    Drop();
    // The chat tab outlives a single showing: closing the overlay only closes it, and it is
    // destroyed here together with the screen.
    m_chatTab.Destroy();
    QuarnScreenBase::OnDestroy();
}

// Ends a showing. It runs before a new one, on transition out and on destroy, so it must cope with
// nothing being there; the pointers, the redirect and the open overlay's name are tested before
// use.
void UIGameClubScreen::Drop() {
    // Cancels a redirect that has not run yet, so that leaving this screen early does not throw
    // the player onto another one a frame later. The exchange empties the member before the call,
    // so it is called once.
    if (m_redirect) std::exchange(m_redirect, nullptr)();
    m_membersRequest.Drop();
    // The logic leaves while the overlays still exist, because its TransitionOut may call
    // closeOverlay. The line below then closes whatever is still open, and only after that are the
    // objects destroyed.
    if (m_screen) m_screen->TransitionOut();
    CloseOverlay(m_openOverlay);
    m_screen.reset();
    m_members.reset();
    m_league.reset();
    // The rows object is destroyed after m_members, which was attached to it, so the overlay does
    // not see its rows vanish while it lives. The next showing creates new ones.
    if (kiln::GameObject* rows = m_memberRows.Get()) rows->GetEngine().Destroy(rows);
    m_memberRows = nullptr;
}

// Keeps at most one overlay open: the former one is closed before the new one starts. Asking again
// for the overlay that is open changes nothing, so its transition does not run twice.
void UIGameClubScreen::OpenOverlay(const std::string& overlay) {
    if (overlay == m_openOverlay) return;
    CloseOverlay(m_openOverlay);
    // The name is recorded before the overlay starts, so a closeOverlay call made during its
    // TransitionIn finds the right name and is not ignored.
    m_openOverlay = overlay;
    if (overlay == names::ClubScreenMemberOverlay && m_members) m_members->TransitionIn();
    // The member rows fill the body while their tab is open, and leave it to the others.
    if (kiln::GameObject* rows = m_memberRows.Get()) rows->SetActive(overlay == names::ClubScreenMemberOverlay);
    if (overlay == names::ClubScreenLeagueOverlay && m_league) m_league->TransitionIn();
    // The search tab gets newly made services without the overlay callbacks, since only the
    // screen's own logic switches overlays.
    if (overlay == names::ClubScreenSearchOverlay) m_searchTab.Open(GetGameObject(), MakeGameClubUiServices(), Clubs());
    if (overlay == names::ClubScreenChatOverlay) {
        m_chatTab.Open(GetGameObject());
        ClubChatOverlayOpened();
        // The chat fills the body, between the header and the tabs.
        kiln::GameObject* body = GetGameObject().FindChild("Canvas/Body");
        // The tab is moved only when it is not under the body yet. It survives closing, so on a
        // second opening the parent already matches and nothing is done.
        if (auto* tab = m_chatTab.Tab(); tab != nullptr && body != nullptr && tab->GetGameObject().GetParent() != body) {
            tab->GetGameObject().SetParent(body, false);
        }
    }
}

void UIGameClubScreen::CloseOverlay(const std::string& overlay) {
    // A request for an overlay that is not the open one is ignored, so a late close from one tab
    // cannot shut the tab that replaced it.
    if (overlay.empty() || overlay != m_openOverlay) return;
    if (overlay == names::ClubScreenMemberOverlay && m_members) m_members->TransitionOut();
    if (overlay == names::ClubScreenLeagueOverlay && m_league) m_league->TransitionOut();
    if (overlay == names::ClubScreenSearchOverlay) m_searchTab.Close();
    if (overlay == names::ClubScreenChatOverlay) m_chatTab.Close();
    // This must stay the last step: Drop and OpenOverlay pass m_openOverlay itself by reference,
    // so clearing it earlier would empty the parameter too and the comparisons above would match
    // nothing.
    m_openOverlay.clear();
}

// Sends at most one request at a time. It does nothing for a player in no club, for a club that
// already has members, or while an answer is awaited.
void UserClubMembersRequest::AskIfNoneHeld(QZClubManager& clubs) {
    if (!clubs.IsUserInClub() || !clubs.UserClub()->ClubMembersList().empty() || m_awaiting) return;
    // The club asked about is remembered because the player may have changed clubs by the time the
    // answer comes; Take compares the two ids.
    m_awaiting = clubs.ClubId();
    // The subscription is made before GetMembers is called, so an answer routed during that call
    // is not missed.
    m_reply.emplace_back(
        EventRouter::Global(),
        EventRouter::Handler2([this](EventValue, const EventParameter& payload) { Take(payload); }),
        std::vector<EventValue>{ClubEventCode::OtherClub_MembersReceived});
    clubs.GetMembers(clubs.ClubId(), true);
}

void UserClubMembersRequest::Take(const EventParameter& payload) {
    // The first answer ends the wait, even one the checks below turn down. Later events of this
    // code find no club awaited and are dropped, so member lists fetched for other purposes do not
    // reach the player's club.
    const std::optional<base::Guid> asked = std::exchange(m_awaiting, std::nullopt);
    const auto* members = std::any_cast<std::vector<QZClubManager::MemberPtr>>(&payload);
    QZClubManager* manager = Clubs();
    // The list is taken only if something was asked, the payload is a filled member list, and the
    // player is still in the club that was asked about. If he asked for club A and has since
    // joined B, the ids differ and A's members are not written into B.
    if (!asked || members == nullptr || members->empty() || manager == nullptr || !manager->IsUserInClub() || manager->ClubId() != *asked) return;
    // The members may have arrived by another way in the meantime. What the club holds then stays.
    if (!manager->UserClub()->ClubMembersList().empty()) return;
    // The club is updated before the events go out, so listeners that read the club find the new
    // members. The events carry the club's own list, not the reply's.
    manager->UserClub()->UpdateMembers(*members);
    EventRouter::Global().RouteEvent(ClubEventCode::Club_MembersReceived, EventParameter(manager->UserClub()->ClubMembers()));
    EventRouter::Global().RouteEvent(ClubEventCode::Club_MembersStatusReceived, EventParameter(manager->UserClub()->ClubMembers()));
}

// --- join and create ------------------------------------------------------------------------

void UIGameClubJoinCreateScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Any earlier showing's form is thrown away, so each visit starts with a new form and not with
    // half-entered values.
    Drop();
    QZClubManager* clubs = Clubs();
    clubs_ui::ClubFormServices form;
    // No profanity list ships with the client: the server's verdict (ProfanityFailName) holds.
    // Short of cash for the creation fee: the cash mini store offers packs that cover what is missing.
    form.canAfford = [](int32_t hardCurrency, const std::string& miniStoreTrigger) {
        const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
        // An affordable price returns true with no side effect: nothing is spent here.
        if (store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::HardCurrency, hardCurrency)) return true;
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = miniStoreTrigger;  // the form's "ClubCreationFee"
        trigger.itemName = miniStoreTrigger;
        trigger.itemAmount = 1;
        trigger.currencyAmount = hardCurrency;
        trigger.currency = store::QZCurrencyType::HardCurrency;
        // The trigger carries the full price and not the shortfall: for a price of 100 with 40
        // held it says 100. The result is false whether or not the store opens, so the form does
        // not go on with this attempt; the player submits again once he has the currency.
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        return false;
    };
    form.log = [](const std::string& line) { QZLogUtil::Log(kClubUiRowSection, line); };
    m_form = std::make_unique<clubs_ui::ClubFormController>(std::move(form));
    clubs_ui::ClubJoinCreateScreen::FirstVisit visit;
    visit.hasOpenedClubsFirstTime = [] {
        const Save* save = CurrentSave();
        // Without a save the visit counts as an earlier one, because a first visit could not be
        // recorded.
        return save == nullptr || save->m_hasOpenedClubsFirstTime;
    };
    visit.markOpenedAndSave = [] {
        if (Save* save = CurrentSave()) {
            // The flag is set in memory before the save is started, so it holds for the rest of
            // the session whatever the time the write takes.
            save->m_hasOpenedClubsFirstTime = true;
            SaveManager::SaveLocalAsync(SaveManager::k_saveName);
        }
    };
    QZ::Clubs::QZClubBadge badge;
    if (const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette()) {
        // Static, so the generator is seeded once and continues its sequence; later visits draw
        // new badges without asking the random device again.
        static std::mt19937 generator{std::random_device{}()};
        // The callback must return an index from 0 to n - 1. The distribution includes both its
        // ends, hence n - 1: for n = 5 it gives 0 to 4. An n of 1 or less returns 0 directly,
        // since for n = 0 the range 0 to -1 would be invalid for the distribution.
        badge = palette->CreateRandomBadge(
            [](int32_t n) { return n <= 1 ? 0 : std::uniform_int_distribution<int32_t>(0, n - 1)(generator); });
    }
    // The screen is built on the form, so the form is made first and must outlive it. Without a
    // palette the badge passed in is the default one.
    m_screen = std::make_unique<clubs_ui::ClubJoinCreateScreen>(MakeGameClubUiServices(), clubs, *m_form, std::move(visit), badge);
    // Paired with Disable in Drop. The form is enabled before the screen's logic starts to use it.
    m_form->Enable();
    m_screen->TransitionIn();
}

namespace {

// Gives null when either the object or its text component is missing, so the helpers built on it
// skip a part the template does not have.
QuarnText* JoinCreateText(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
}

kiln::Button* JoinCreateButton(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

// Writes only a changed text, because ShowView calls this every frame for each label.
void JoinCreateSetText(kiln::GameObject& root, const std::string& path, const std::string& shown) {
    if (QuarnText* text = JoinCreateText(root, path); text != nullptr && text->GetText() != shown) text->SetText(shown);
}

void JoinCreateShown(kiln::GameObject* object, bool shown) {
    if (object != nullptr && object->IsActiveSelf() != shown) object->SetActive(shown);
}

void JoinCreateTint(kiln::GameObject* object, kiln::Color colour) {
    if (auto* image = object != nullptr ? object->GetComponent<QuarnImage>() : nullptr) image->SetColor(colour);
}

void JoinCreateOnClick(kiln::GameObject& root, const std::string& path, std::function<void()> action) {
    if (kiln::Button* button = JoinCreateButton(root, path)) button->onClick.AddListener(std::move(action));
}

std::string JoinCardName(int32_t card) { return "Card" + std::to_string(card + 1); }

// A placeholder's text is shown at half the label's alpha, a value at full.
void JoinCreateField(kiln::GameObject& root, const std::string& path, const std::string& value, std::string_view placeholderKey) {
    // An empty value shows the localised placeholder instead. A value that the player typed is
    // shown as it is, without a lookup.
    QuarnText* text = JoinCreateText(root, path);
    if (text == nullptr) return;
    const std::string shown = value.empty() ? Game::Localise(placeholderKey) : value;
    if (text->GetText() != shown) text->SetText(shown);
    kiln::Color colour = text->GetColor();
    // Only the alpha is changed, so the label keeps its own colour. It is compared first, and a
    // label already at the right alpha is not written again.
    if (const float alpha = value.empty() ? 0.5f : 1.0f; colour.a != alpha) {
        colour.a = alpha;
        text->SetColor(colour);
    }
}

std::string FormErrorText(clubs_ui::ClubFormController::Error error) {
    using F = clubs_ui::ClubFormController::Error;
    switch (error) {
        // No error gives an empty text, which blanks the error label once the player has corrected
        // the form.
        case F::None: return {};
        case F::InvalidName: return Game::Localise("CLUB_FORM_ERROR_INVALID_NAME");
        case F::ProfanityFailName: return Game::Localise("CLUB_FORM_ERROR_PROFANE_NAME");
        case F::ProfanityFailDesc: return Game::Localise("CLUB_FORM_ERROR_PROFANE_DESCRIPTION");
    }
    return {};
}

}  // namespace

// Adds the listeners once for the life of the screen. The form and logic are made anew at each
// showing, so the listeners reach them through this and test them at the tap, instead of capturing
// them.
void UIGameClubJoinCreateScreen::Start() {
    QuarnScreenBase::Start();
    // Relies on BuildClubScreenTemplate and BuildClubJoinCreateParts having made Canvas and
    // CreatePanel; both are dereferenced without a test, so renaming them there breaks this
    // method.
    kiln::GameObject& canvas = *GetGameObject().FindChild("Canvas");
    JoinCreateOnClick(canvas, "Tabs/JoinTab", [this] {
        if (m_screen) m_screen->SwitchPanel(clubs_ui::ClubJoinCreateScreen::Panel::Join);
    });
    JoinCreateOnClick(canvas, "Tabs/CreateTab", [this] {
        if (m_screen) m_screen->SwitchPanel(clubs_ui::ClubJoinCreateScreen::Panel::Create);
    });
    // A card opens its club's profile, whose join button joins (or asks to).
    for (int32_t card = 0; card < ClubJoinCreateLook::k_cardsShown; ++card) {
        JoinCreateOnClick(canvas, "JoinPanel/Cards/" + JoinCardName(card), [card] {
            QZClubManager* clubs = Clubs();
            // The results are looked up at the tap and not when the listener is added, since a new
            // search replaces them. With two results, a tap on the card of index 2 is out of range
            // and ignored.
            if (clubs == nullptr || card >= clubs->GetNumSearchResults()) return;
            clubs_ui::OnSearchResultTapped(MakeGameClubUiServices(), clubs, clubs->GetSearchResult(card));
        });
    }
    // The advanced search's document comes back to the screen, which searches with it.
    JoinCreateOnClick(canvas, "JoinPanel/AdvancedSearchButton", [] { QuarnScreenManager::OpenPopup(PopupNames::ClubAdvancedSearchPopup); });
    // The form's fields open the club edit popups; their confirmed values reach the form.
    kiln::GameObject& form = *canvas.FindChild("CreatePanel");
    JoinCreateOnClick(form, "NameButton", [this] {
        const auto club = Edited();
        const QZClubManager* clubs = Clubs();
        if (club) QuarnScreenManager::OpenPopup(PopupNames::ClubNamePopup, std::make_shared<ClubEditTextPayload>(
            club->Name.value_or(""), QZClubManager::k_clubNameMinChars, clubs != nullptr ? clubs->MaxClubNameLength() : 0));
    });
    JoinCreateOnClick(form, "DescriptionButton", [this] {
        // The popup gets a copy of the text. The minimum of 0 lets the description be left empty,
        // unlike the name, which has a minimum length.
        if (const auto club = Edited())
            QuarnScreenManager::OpenPopup(PopupNames::ClubDescPopup, std::make_shared<ClubEditTextPayload>(
                club->Description.value_or(""), 0, clubs_ui::ClubFormController::k_descriptionLength));
    });
    JoinCreateOnClick(form, "RegionButton", [this] {
        // A club with no location yet opens the region popup on the world entry, the same default
        // ShowView uses for the label.
        if (const auto club = Edited())
            QuarnScreenManager::OpenPopup(PopupNames::ClubRegionPopup,
                                          std::make_shared<ClubRegionPayload>(ClubLocationExtensions::Parse(club->Location.value_or("WORLD"))));
    });
    JoinCreateOnClick(form, "BadgeButton", [this] {
        if (const auto club = Edited()) QuarnScreenManager::OpenPopup(PopupNames::ClubsEditBadgePopup, std::make_shared<ClubBadgePayload>(club->ClubBadge));
    });
    JoinCreateOnClick(form, "PrevJoinType", [this] { if (m_form) m_form->PrevJoinType(); });
    JoinCreateOnClick(form, "NextJoinType", [this] { if (m_form) m_form->NextJoinType(); });
    JoinCreateOnClick(form, "PrevDivision", [this] { if (m_form) m_form->PrevDivisionRequirement(); });
    JoinCreateOnClick(form, "NextDivision", [this] { if (m_form) m_form->NextDivisionRequirement(); });
    // The same call as the invisible button below. The form itself decides whether it sends the
    // club or shows an error.
    JoinCreateOnClick(form, "SubmitButton", [this] { if (m_form) m_form->Submit(); });
    // Over the submit button while it is off: a tap shows why (the form's name error).
    JoinCreateOnClick(form, "InvisibleButton", [this] { if (m_form) m_form->Submit(); });
}

void UIGameClubJoinCreateScreen::Update() {
    QuarnScreenBase::Update();
    ShowView();
}

void UIGameClubJoinCreateScreen::ShowView() {
    // Both objects live from transition in to Drop. Outside that time the template is left as it
    // is.
    if (!m_screen || !m_form) return;
    kiln::GameObject* canvas = GetGameObject().FindChild("Canvas");
    if (canvas == nullptr) return;
    const bool join = m_screen->OpenPanel() == clubs_ui::ClubJoinCreateScreen::Panel::Join;
    for (std::size_t tab = 0; tab < ClubJoinCreateLook::k_tabNames.size(); ++tab) {
        kiln::GameObject* object = canvas->FindChild(std::string("Tabs/") + ClubJoinCreateLook::k_tabNames[tab]);
        // True for the join tab while the join panel is open and for the create tab while it is
        // not. With create open, tab 1 gives false == false, which is true.
        const bool on = (tab == 0) == join;
        JoinCreateTint(object, on ? ClubScreenLook::TabOn : ClubScreenLook::TabOff);
        auto* button = object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
        if (button != nullptr && button->IsInteractable() == on) button->SetInteractable(!on);  // the open tab is no button
    }
    kiln::GameObject* joinPanel = canvas->FindChild("JoinPanel");
    kiln::GameObject* createPanel = canvas->FindChild("CreatePanel");
    JoinCreateShown(joinPanel, join);
    JoinCreateShown(createPanel, !join);
    const QZClubManager* clubs = Clubs();
    // The cards are filled only while the join panel is open, which spares the search results'
    // work while the player fills in the form.
    if (join && joinPanel != nullptr && clubs != nullptr) {
        const clubs_ui::JoinPanelView view = clubs_ui::JoinPanelFor(*clubs);
        JoinCreateShown(joinPanel->FindChild("Spinner"), view.spinner);
        JoinCreateShown(joinPanel->FindChild("NoResults"), view.noResults);
        kiln::GameObject* cards = joinPanel->FindChild("Cards");
        JoinCreateShown(cards, view.enabledObjects);
        const base::DateTime now = Game::ServerTime();
        for (int32_t card = 0; cards != nullptr && card < ClubJoinCreateLook::k_cardsShown; ++card) {
            kiln::GameObject* object = cards->FindChild(JoinCardName(card));
            // Cards beyond the rows of the view get no club and are hidden by the next line. With
            // two rows, the cards of index 0 and 1 are filled and the rest disappear, so a shorter
            // result list leaves no old club on screen.
            const auto club = card < view.rows ? clubs->GetSearchResult(card) : nullptr;
            JoinCreateShown(object, club != nullptr);
            if (club == nullptr || object == nullptr) continue;
            const clubs_ui::ClubCard shown = clubs_ui::ClubCardFor(*club, clubs_ui::ClubPoints(clubs, club.get()), clubs->MaxClubMemberLimit(), now);
            JoinCreateSetText(*object, "Name", shown.name);
            JoinCreateSetText(*object, "Members", shown.memberCount);
            JoinCreateSetText(*object, "Reputation", shown.reputation);
            JoinCreateSetText(*object, "Region", Game::Localise(ClubLocationExtensions::GetLocKey(ClubLocationExtensions::Parse(club->Location.value_or("WORLD")))));
            JoinCreateSetText(*object, "Division", ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(shown.division),
                                                                                         [](std::string_view key) { return Game::Localise(key); }));
            for (std::size_t pip = 0; pip < shown.pips.size(); ++pip) {
                // The tint helper ignores a missing object, so a pip the template does not have is
                // passed over.
                JoinCreateTint(object->FindChild("Pips/Pip" + std::to_string(pip + 1)), shown.pips[pip] ? ClubJoinCreateLook::PipOn : ClubJoinCreateLook::PipOff);
            }
        }
    }
    const std::shared_ptr<QZClubModel> club = Edited();
    // The form's labels are filled only while the create panel is open and the form has a club.
    if (join || createPanel == nullptr || !club) return;
    kiln::GameObject& form = *createPanel;
    JoinCreateField(form, "NameButton/Label", club->Name.value_or(""), "CLUB_NAME_TITLE_LOWER");
    JoinCreateField(form, "DescriptionButton/Label", m_form->DescriptionShown(), "DESCRIPTION");
    const ClubLocation location = ClubLocationExtensions::Parse(club->Location.value_or("WORLD"));
    JoinCreateSetText(form, "RegionButton/Label", Game::Localise(ClubLocationExtensions::GetLocKey(location)));
    JoinCreateSetText(form, "JoinType", QZ::Clubs::JoinTypeExtensions::LocalizedName(club->JoinType, [](std::string_view key) { return Game::Localise(key); }));
    // The minimum weekly-league division, by its number.
    JoinCreateSetText(form, "Division", Game::Localise("DIVISION_" + std::to_string(club->MinWeeklyLeagueDivision) + "_NAME"));
    JoinCreateSetText(form, "Error", FormErrorText(m_form->ShownError()));
    // The button's state follows the form each frame and is written only when it differs.
    if (kiln::Button* submit = JoinCreateButton(form, "SubmitButton"); submit != nullptr && submit->IsInteractable() != m_form->SubmitEnabled()) {
        submit->SetInteractable(m_form->SubmitEnabled());
    }
    JoinCreateShown(form.FindChild("InvisibleButton"), m_form->InvisibleButtonShown());
    const std::optional<clubs_ui::LocText>& submitText = m_form->SubmitText();
    // The form may supply its own caption with arguments; until it does, the button carries the
    // plain create caption.
    JoinCreateSetText(form, "SubmitButton/Label", submitText ? Game::Localise(submitText->key, submitText->args) : Game::Localise("CLUB_CREATE_TAB"));
    // Without a palette both parts keep the field colour, so the badge shows as a blank box and no
    // badge colours are made up.
    kiln::Color background = ClubJoinCreateLook::Field, foreground = ClubJoinCreateLook::Field;
    if (const clubs_ui::ClubBadgePalette* palette = GameClubBadgePalette()) {
        const clubs_ui::ClubBadgePalette::BadgeDisplayData badge = palette->GetDisplayData(club->ClubBadge);
        background = kiln::Color{badge.BackgroundColor.r, badge.BackgroundColor.g, badge.BackgroundColor.b, 1.0f};
        foreground = kiln::Color{badge.ForegroundColor.r, badge.ForegroundColor.g, badge.ForegroundColor.b, 1.0f};
    }
    JoinCreateTint(form.FindChild("Badge"), background);
    JoinCreateTint(form.FindChild("Badge/Foreground"), foreground);
}

void UIGameClubJoinCreateScreen::OnWillTransitionOut() {
    Drop();
    QuarnScreenBase::OnWillTransitionOut();
}

void UIGameClubJoinCreateScreen::OnDestroy() {
    Drop();
    QuarnScreenBase::OnDestroy();
}

// Undoes OnWillTransitionIn in reverse: the screen's logic leaves and is destroyed before the form
// it was built on. Both pointers are tested, so a second call, as on destroy after a transition
// out, does nothing.
void UIGameClubJoinCreateScreen::Drop() {
    if (m_screen) m_screen->TransitionOut();
    if (m_form) m_form->Disable();
    m_screen.reset();
    m_form.reset();
}

// Lists the names of the search results held now. A null result is skipped, so a position in this
// list need not equal the index of its card; a club without a name gives an empty entry.
std::vector<std::string> UIGameClubJoinCreateScreen::JoinListNames() const {
    std::vector<std::string> list;
    const QZClubManager* clubs = Clubs();
    if (clubs == nullptr || !clubs->HasSearchResults()) return list;
    for (int32_t i = 0; i < clubs->GetNumSearchResults(); ++i) {
        if (const auto club = clubs->GetSearchResult(i)) list.push_back(club->Name.value_or(""));
    }
    return list;
}

// --- the templates ------------------------------------------------------------------------

namespace {

// A local static, so the palette exists from the first call on, whatever the order in which other
// statics are initialised. An empty optional means that no palette is loaded.
std::optional<clubs_ui::ClubBadgePalette>& LoadedBadgePalette() {
    static std::optional<clubs_ui::ClubBadgePalette> palette;
    return palette;
}

void LoadPalette(const std::string& file) {
    // The former palette is dropped first, so a failed load leaves none and never an older file's
    // colours. An empty file name ends here without an error: the game then runs with no palette.
    LoadedBadgePalette().reset();
    if (file.empty()) return;
    const std::optional<std::string> text = base::ReadWholeFile(file);
    // Preset to the reading failure, the one case in which FromJson does not run. When the text
    // was read, FromJson gets this string for its own reason.
    std::string error = "it could not be read";
    if (text) LoadedBadgePalette() = clubs_ui::ClubBadgePalette::FromJson(*text, error, [](const std::string& line) {
        QZLogUtil::LogError(kClubUiRowSection, line);
    });
    if (!LoadedBadgePalette()) QZLogUtil::LogError(kClubUiRowSection, "The club badge palette " + file + " was refused: " + error);
}

kiln::GameObject& Stretched(kiln::Engine& engine, const char* name, kiln::GameObject& parent) {
    kiln::GameObject& child = engine.CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// The screen root as every screen of the client has it, with one canvas; `T` is the screen.
template <class T>
void BuildClubScreenTemplate(kiln::GameObject& root, ScreenNames name) {
    // The root gets what the screen class works with before the screen component itself is added.
    // The child must be called Canvas, because the paths used in Start and ShowView begin with it.
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    Stretched(root.GetEngine(), "Canvas", root).AddComponent<kiln::Canvas>();
    auto& screen = root.AddComponent<T>();
    screen.SetAnimationType(ScreenAnimationNames::None);
    screen.SetScreenName(name);
}

// The clubs screen's template, between the main screen bars (the top bar over its top tenth, the
// bottom bar under its bottom tenth): the header band (tinted with the club badge's background
// as the screen shows it) with the club's name, the body the tabs' overlays fill, and the four
// tab buttons above the bottom bar with their captions and the chat tab's unseen-messages badge.
void BuildClubScreenParts(kiln::GameObject& root) {
    namespace boxes = template_boxes;
    // The rectangles are x, y, width and height as fractions of the parent, with y counted from
    // the bottom. The bands meet without gaps: tabs from 0.10 to 0.21, body to 0.66, header to
    // 0.90. Changing one height means moving its neighbour.
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    kiln::GameObject& header = boxes::Panel(canvas, "Header", {0.0f, 0.66f, 1.0f, 0.24f}, ClubScreenLook::Header);
    boxes::LiteralWhiteLabel(header, "ClubName", {0.05f, 0.3f, 0.9f, 0.4f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    // A see-through button over the name: a tap on the club's name opens its profile.
    boxes::ButtonPanel(header, "ClubProfileButton", {0.05f, 0.3f, 0.9f, 0.4f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.0f});
    kiln::GameObject& body = boxes::Box(canvas, "Body", {0.0f, 0.21f, 1.0f, 0.45f});
    kiln::EnsureRectTransform(body);
    // Both panels are built into the body and stay there, while the member rows and the chat are
    // put under it when the screen runs.
    BuildClubSearchPanel(body);
    BuildClubLeaguePanel(body);
    kiln::GameObject& tabs = boxes::Box(canvas, "Tabs", {0.0f, 0.1f, 1.0f, 0.11f});
    for (std::size_t tab = 0; tab < ClubScreenLook::k_tabNames.size(); ++tab) {
        // Steps of 0.25 with a width of 0.23 put the four tabs at 0.01, 0.26, 0.51 and 0.76, with
        // a gap of 0.02 between neighbours.
        kiln::Button& button = boxes::ButtonPanel(tabs, ClubScreenLook::k_tabNames[tab], {0.01f + 0.25f * static_cast<float>(tab), 0.1f, 0.23f, 0.8f},
                                                  ClubScreenLook::TabOff);
        boxes::Caption(button, ClubScreenLook::k_tabCaptions[tab]);
    }
    kiln::GameObject& chatTab = *tabs.FindChild(ClubScreenLook::k_tabNames[0]);
    kiln::GameObject& badge = boxes::Panel(chatTab, "ChatBadge", {0.82f, 0.55f, 0.16f, 0.4f}, ClubScreenLook::ChatBadge);
    boxes::LiteralWhiteLabel(badge, "Count", {0.0f, 0.0f, 1.0f, 1.0f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    // Starts hidden; ShowView turns it on when the logic wants it shown.
    badge.SetActive(false);
}

// The join and create screen's template, between the main screen bars: the join and create
// tabs along the top; the join panel's spinner, no-results message and club cards (a button a
// card: name, region, members, reputation, division and the activity pips); the create panel's
// form: the name and description fields (buttons over their texts), the region, the badge, the
// join type's and minimum division's steppers, the form's error, and the submit button with the
// price, under which a see-through button takes the taps while the submit is off.
void BuildClubJoinCreateParts(kiln::GameObject& root) {
    namespace boxes = template_boxes;
    using Look = ClubJoinCreateLook;
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    kiln::GameObject& tabs = boxes::Box(canvas, "Tabs", {0.0f, 0.78f, 1.0f, 0.1f});
    for (std::size_t tab = 0; tab < Look::k_tabNames.size(); ++tab) {
        kiln::Button& button = boxes::ButtonPanel(tabs, Look::k_tabNames[tab], {0.02f + 0.5f * static_cast<float>(tab), 0.1f, 0.46f, 0.8f}, ClubScreenLook::TabOff);
        boxes::Caption(button, Look::k_tabCaptions[tab]);
    }
    kiln::GameObject& join = boxes::Box(canvas, "JoinPanel", {0.0f, 0.11f, 1.0f, 0.66f});
    // The searching and no-results labels share one rectangle, as they are two states of the same
    // line. ShowView switches each by its own flag.
    boxes::WhiteLabel(join, "Spinner", {0.0f, 0.88f, 0.58f, 0.11f}).SetText("CLUB_SEARCH_SEARCHING");
    boxes::WhiteLabel(join, "NoResults", {0.0f, 0.88f, 0.58f, 0.11f}).SetText("NO_RESULTS_SEARCH");
    boxes::Caption(boxes::ButtonPanel(join, "AdvancedSearchButton", {0.60f, 0.88f, 0.38f, 0.11f}, Look::Field), "CLUB_ADVANCED_SEARCH");
    kiln::GameObject& cards = boxes::Box(join, "Cards", {0.0f, 0.0f, 1.0f, 0.87f});
    const float height = 1.0f / static_cast<float>(Look::k_cardsShown);
    for (int32_t card = 0; card < Look::k_cardsShown; ++card) {
        // Cards are stacked from the top although y counts from the bottom. With five cards the
        // height would be 0.2, the first card's bottom 0.8 and the last one's 0. The button is
        // then inset by 0.01 above and below.
        const float bottom = 1.0f - height * static_cast<float>(card + 1);
        kiln::GameObject& object = boxes::ButtonPanel(cards, JoinCardName(card), {0.02f, bottom + 0.01f, 0.96f, height - 0.02f}, Look::Card).GetGameObject();
        boxes::LiteralWhiteLabel(object, "Name", {0.03f, 0.5f, 0.55f, 0.5f});
        boxes::LiteralWhiteLabel(object, "Region", {0.03f, 0.0f, 0.35f, 0.5f});
        boxes::LiteralWhiteLabel(object, "Division", {0.40f, 0.0f, 0.30f, 0.5f});
        boxes::LiteralWhiteLabel(object, "Members", {0.60f, 0.5f, 0.15f, 0.5f});
        boxes::LiteralWhiteLabel(object, "Reputation", {0.77f, 0.5f, 0.21f, 0.5f});
        kiln::GameObject& pips = boxes::Box(object, "Pips", {0.77f, 0.1f, 0.21f, 0.3f});
        for (int32_t pip = 0; pip < 3; ++pip) {
            // The names count from 1, as ShowView looks them up. The three pips start at 0, 0.34
            // and 0.68 and are 0.3 wide, so the last ends at 0.98.
            boxes::Panel(pips, "Pip" + std::to_string(pip + 1), {0.34f * static_cast<float>(pip), 0.0f, 0.3f, 1.0f}, Look::PipOff);
        }
        // Cards start hidden, so none shows empty before a search has given it a club.
        object.SetActive(false);
    }
    kiln::GameObject& form = boxes::Box(canvas, "CreatePanel", {0.0f, 0.11f, 1.0f, 0.66f});
    // The label lies inside the button's object, which is why ShowView writes to paths such as
    // NameButton/Label.
    const auto field = [&](const char* name, kiln::Rect anchors) {
        kiln::GameObject& object = boxes::ButtonPanel(form, name, anchors, Look::Field).GetGameObject();
        boxes::LiteralWhiteLabel(object, "Label", {0.03f, 0.0f, 0.94f, 1.0f});
    };
    field("NameButton", {0.05f, 0.87f, 0.9f, 0.1f});
    field("DescriptionButton", {0.05f, 0.73f, 0.9f, 0.12f});
    field("RegionButton", {0.05f, 0.60f, 0.6f, 0.1f});
    kiln::GameObject& badge = boxes::Panel(form, "Badge", {0.70f, 0.52f, 0.1f, 0.18f}, Look::Field);
    boxes::Panel(badge, "Foreground", {0.2f, 0.2f, 0.6f, 0.6f}, Look::Field);
    boxes::Caption(boxes::ButtonPanel(form, "BadgeButton", {0.82f, 0.55f, 0.13f, 0.1f}, Look::Field), "CLUB_SETTINGS_CHANGE");
    // Builds one row of previous button, value and next button. The buttons span 0.05 to 0.17 and
    // 0.83 to 0.95, the value 0.19 to 0.81. The label argument is the object name under which
    // ShowView writes the value.
    const auto stepper = [&](const char* label, const char* prev, const char* next, float bottom) {
        boxes::LiteralWhiteLabel(boxes::ButtonPanel(form, prev, {0.05f, bottom, 0.12f, 0.09f}, Look::Field).GetGameObject(), "Label",
                                 {0.0f, 0.0f, 1.0f, 1.0f}).SetText("<");
        boxes::LiteralWhiteLabel(form, label, {0.19f, bottom, 0.62f, 0.09f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
        boxes::LiteralWhiteLabel(boxes::ButtonPanel(form, next, {0.83f, bottom, 0.12f, 0.09f}, Look::Field).GetGameObject(), "Label",
                                 {0.0f, 0.0f, 1.0f, 1.0f}).SetText(">");
    };
    stepper("JoinType", "PrevJoinType", "NextJoinType", 0.40f);
    stepper("Division", "PrevDivision", "NextDivision", 0.28f);
    boxes::LiteralWhiteLabel(form, "Error", {0.05f, 0.17f, 0.9f, 0.09f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    kiln::GameObject& submit = boxes::ButtonPanel(form, "SubmitButton", {0.2f, 0.02f, 0.6f, 0.13f}, Look::Submit).GetGameObject();
    boxes::LiteralWhiteLabel(submit, "Label", {0.0f, 0.0f, 1.0f, 1.0f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    // Has the same rectangle as the submit button, so a tap lands on the same spot in either
    // state. Its alpha is 0, and ShowView turns the object on and off as the form asks.
    boxes::ButtonPanel(form, "InvisibleButton", {0.2f, 0.02f, 0.6f, 0.13f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.0f});
    // Hidden until ShowView picks the open panel, so the two panels, which share one rectangle,
    // are not drawn over each other.
    form.SetActive(false);
}

}  // namespace

// Points into the static optional, so the pointer holds until the next LoadPalette. Callers here
// ask again each time and test for null, which means no palette.
const clubs_ui::ClubBadgePalette* GameClubBadgePalette() { return LoadedBadgePalette() ? &*LoadedBadgePalette() : nullptr; }

// Must run before the scenes that show these screens are built, since it only registers templates.
// The palette is loaded first; a refused file is logged and does not stop the registration.
void UseGameClubScreens(std::string paletteFile) {
    LoadPalette(paletteFile);
    UseGameClubChatPopups();
    UseGameClubProfilePopups();
    UseGameJoinedClubPopup();
    UseGameClubSettingsPopups();
    UseGameClubMessagePopups();
    UseGameClubLeagueScreens();
    UseGameClubAdvancedSearchPopup();
    // The builder runs later, when a scene is built. The generic parts come first because
    // BuildClubScreenParts looks up the Canvas they create.
    ScreenTemplates::UseScreen(ScreenNames::ClubScreen, [](kiln::GameObject& root) {
        BuildClubScreenTemplate<UIGameClubScreen>(root, ScreenNames::ClubScreen);
        BuildClubScreenParts(root);
    });
    ScreenTemplates::UseScreen(ScreenNames::ClubJoinCreateScreen, [](kiln::GameObject& root) {
        BuildClubScreenTemplate<UIGameClubJoinCreateScreen>(root, ScreenNames::ClubJoinCreateScreen);
        BuildClubJoinCreateParts(root);
        // Back goes home, as from the other main tabs: the screen before it may be the clubs
        // screen of the club just left, which would only send the player here again.
        root.GetComponent<UIGameClubJoinCreateScreen>()->SetBackAction(BackActionType::GoToScreen);
        // The target of the GoToScreen back action set above; the two settings belong together.
        root.GetComponent<UIGameClubJoinCreateScreen>()->SetBackButtonScreen(ScreenNames::HomeScreen);
    });
}

}  // namespace pitlune
