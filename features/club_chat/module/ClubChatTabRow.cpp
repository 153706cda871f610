#include "features/club_chat/module/ClubChatTabRow.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "app/QZEventCode.h"
#include "app/game/ClubEventCodes.h"
#include "app/game/Game.h"
#include "app/game/PlayerProfile.h"
#include "app/game/QZServerTimeProvider.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ui/UIClubChatRulesPopup.h"
#include "features/club_chat/module/ShareLoadoutOverlay.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "backend/sync/SessionState.h"
#include "features/clubs/game/ClubManagerReporting.h"
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubMemberModel.h"
#include "features/clubs/game/QZClubModel.h"
#include "features/clubs/module/ClubRows.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <chrono>
#include <optional>

namespace pitlune {

namespace {

namespace chat = Quarn::Clubs::Chat;
constexpr std::string_view kClubChatTabRowSection = "ClubChatTab";

chat::ClubChatManager* Chat() { return dynamic_cast<chat::ClubChatManager*>(Game::ClubChatManager()); }
QZ::Clubs::QZClubManager* Clubs() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

std::optional<chat::PlayerClub> PlayerClub() {
    QZ::Clubs::QZClubManager* clubs = Clubs();
    if (clubs == nullptr || !clubs->IsUserInClub()) return std::nullopt;
    chat::PlayerClub club{clubs->ClubId(), std::string()};
    if (const auto* model = dynamic_cast<const ::QZClubModel*>(clubs->UserClub()->Club.get()))
        club.region = model->Region.value_or("");
    return club;
}

bool IsClubMember(const base::Guid& player) {
    QZ::Clubs::QZClubManager* clubs = Clubs();
    if (clubs == nullptr || !clubs->IsUserInClub()) return false;
    return clubs->UserClub()->ClubMembers().count(player) > 0;
}

// A sender as the chat's rows name him: a member of the player's club as the club lists him
// now, else one the chat met before (a member since gone, from the club's notices); none when
// neither knows him.
std::shared_ptr<chat::QZChatMemberModel> ChatMember(chat::ClubChatManager& manager, const base::Guid& id) {
    if (QZ::Clubs::QZClubManager* clubs = Clubs(); clubs != nullptr && clubs->IsUserInClub()) {
        const auto members = clubs->UserClub()->ClubMembers();
        if (const auto found = members.find(id); found != members.end() && found->second != nullptr) {
            auto member = std::make_shared<chat::QZChatMemberModel>();
            member->QuarnId = id;
            member->DisplayName = found->second->DisplayName;
            member->SocialId = found->second->SocialId;
            member->Region = found->second->Region;
            member->Role = found->second->Role;
            if (const auto* game = dynamic_cast<const QZClubMemberModel*>(found->second.get())) {
                member->ProfileFrame = game->ProfileFrame;
                member->PitPassProId = game->PitPassProId;
            }
            return member;
        }
    }
    return std::dynamic_pointer_cast<chat::QZChatMemberModel>(manager.MessagesProvider().CachedClubMemberProvider().TryGetMember(id));
}

chat::SenderHeader SenderHeaderOf(chat::ClubChatManager& manager, base::Guid ownId, const chat::MessageViewModel& model) {
    chat::SenderFacts facts;
    facts.ownId = ownId;
    if (const auto profile = Game::PlayerProfile()) facts.ownName = profile->UserName();
    const auto member = ChatMember(manager, model.QuarnId);
    return chat::MakeSenderHeader(model, member.get(), facts);
}

void OpenLoading() { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); }
void CloseLoading() { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); }

void OpenRules(const std::string& text, bool review) {
    QuarnScreenManager::OpenPopup(PopupNames::ClubChatRulesPopup, std::make_shared<chat::UIClubChatRulesPopupData>(text, review));
}

const ICurrentTimeProvider& ServerClock() {
    static const QZServerTimeProvider clock;
    return clock;
}

// What the loadout picker reads of the game: the session's unlocked slots, the loadouts row's
// active slot and its slots' loadouts, and the real clock its locked animation is paced by.
chat::ShareLoadoutOverlayServices ShareLoadoutServices() {
    chat::ShareLoadoutOverlayServices s;
    s.unlockedSlots = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->LoadoutSlotsUnlocked : 1;
    };
    s.activeSlot = [] {
        const auto* loadouts = dynamic_cast<const rows::SavedLoadouts*>(Game::LoadoutManager());
        return loadouts != nullptr ? loadouts->ActiveIndex() : 0;
    };
    s.loadoutAt = [](int32_t slot) -> std::optional<TeamLoadoutData> {
        auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
        const TeamLoadout* loadout = loadouts != nullptr ? loadouts->Manager().TryGetLoadoutAtIndex(slot) : nullptr;
        if (loadout == nullptr) return std::nullopt;
        return loadout->Data;
    };
    s.realTime = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    return s;
}

chat::ClubScreenChatTabServices TabServices(chat::ClubChatManager& manager) {
    chat::ClubScreenChatTabServices s;
    s.manager = &manager;
    s.time = &ServerClock();
    s.canAccessClubChat = PlayerMayUseClubChat;
    // The player's own rows are told by his id; a save whose id is no GUID (or none) owns none.
    if (SaveManager::HasInstance() && SaveManager::Current() != nullptr) {
        s.ownId = base::Guid::TryParse(SaveManager::Current()->m_quarnId).value_or(base::Guid());
    }
    s.localise = [](const std::string& key) { return Game::Localise(key); };
    s.senderHeader = [&manager, ownId = s.ownId](const chat::MessageViewModel& model) { return SenderHeaderOf(manager, ownId, model); };
    s.roleText = [](int32_t role) {
        return QZ::Clubs::QZClubRoleExtensions::ToLocalisedString(static_cast<QZ::Clubs::QZClubRole>(role),
                                                                    [](std::string_view key) { return Game::Localise(std::string(key)); });
    };
    // The members come over the club socket or REST after the history may have shown.
    s.senderChanges = {QZEventCode::ProfileDataChanged, ClubEventCode::Club_MembersReceived, ClubEventCode::Club_MemberRoleChanged};
    s.openLoading = OpenLoading;
    s.closeLoading = CloseLoading;
    s.openRules = OpenRules;
    s.menu.playerClub = PlayerClub;
    s.menu.isClubMember = IsClubMember;
    // The player profile popup is the profile screens' own; it opens without a profile here.
    s.menu.openMemberProfile = [](const base::Guid& member) {
        QZLogUtil::Log(kClubChatTabRowSection, "profile of " + member.ToString());
        QuarnScreenManager::OpenPopup(PopupNames::PlayerProfilePopup);
    };
    // A message the backend recorded as reported also reports its sender to the game's club
    // reporting, whose player report sends nothing (the backend takes no player reports).
    s.menu.openReport = [](chat::ViewModelPtr model, chat::ClubChatReportType type, std::function<void()> reported) {
        const base::Guid sender = model != nullptr ? model->QuarnId : base::Guid();
        auto onReported = [sender, reported = std::move(reported)] {
            if (Quarn::Clubs::Reporting::ClubManagerReporting* reporting = GameClubReporting())
                reporting->ReportPlayer(sender, Quarn::Clubs::Reporting::DTOs::PlayerReportType::Other);
            if (reported) reported();
        };
        QuarnScreenManager::OpenPopup(PopupNames::ClubPopup_ReportPlayer,
                                      std::make_shared<chat::ReportMessageReviewData>(std::move(model), type, std::move(onReported)));
    };
    // This build has no platform keyboard: the text button opens a headless one, which the
    // player's typing reaches through ClubPlatformCalls, as the search field's does. The loadout
    // button stays hidden (no share-loadout overlay in this build).
    s.openKeyboard = [](const std::string& text, int32_t limit, bool) -> std::shared_ptr<kiln::IKeyboard> {
        auto keyboard = std::make_shared<HeadlessClubKeyboard>(text, limit);
        ClubPlatformCalls::Get().keyboards.push_back(keyboard);
        return keyboard;
    };
    return s;
}

kiln::GameObject& Stretched(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

// The popup root as every popup of the client has it.
void PopupRoot(kiln::GameObject& root) {
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = Stretched(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    template_boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
}

// The rules popup's look: its backdrop and its two buttons (one of them shown at a time).
constexpr kiln::Color kRulesBackdrop{0.12f, 0.14f, 0.2f, 0.97f};
constexpr kiln::Color kRulesAccept{0.15f, 0.55f, 0.3f, 1.0f};
constexpr kiln::Color kRulesBack{0.35f, 0.37f, 0.45f, 1.0f};

// The backdrop with the rules text, and below it the accept button (for acceptance) or the back
// button (for reading again), which the popup binds.
void BuildRulesPopup(kiln::GameObject& root) {
    PopupRoot(root);
    kiln::GameObject& canvas = *root.FindChild("Canvas");
    auto& popup = root.AddComponent<chat::UIClubChatRulesPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubChatRulesPopup);
    kiln::GameObject& panel = template_boxes::Panel(canvas, "Backdrop", {0.08f, 0.15f, 0.84f, 0.7f}, kRulesBackdrop);
    popup.m_termsAndConditionsLabel = &template_boxes::WhiteLabel(panel, "Rules", {0.05f, 0.3f, 0.9f, 0.65f});
    kiln::Button& accept = template_boxes::ButtonPanel(panel, "AcceptButton", {0.25f, 0.05f, 0.5f, 0.18f}, kRulesAccept);
    template_boxes::Caption(accept, "CLUB_CHAT_RULES_ACCEPT");
    kiln::Button& back = template_boxes::ButtonPanel(panel, "BackButton", {0.25f, 0.05f, 0.5f, 0.18f}, kRulesBack);
    template_boxes::Caption(back, "CLUB_CHAT_RULES_BACK");
    popup.m_acceptRulesButtonRoot = &accept.GetGameObject();
    popup.m_backButtonRoot = &back.GetGameObject();
    popup.m_makeServices = [] {
        chat::ChatRulesPopupServices services;
        services.acceptRules = [](std::function<void()> ok, chat::FailureCallback no) {
            if (chat::ClubChatManager* manager = Chat()) return manager->AcceptTermAndConditions(std::move(ok), std::move(no));
            no(-1, "The chat is not reachable.");
        };
        services.openLoading = OpenLoading;
        services.closeLoading = CloseLoading;
        services.rulesAccepted = [] {
            if (auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get()))
                collector->ChatRulesAccept();
        };
        return services;
    };
}

void BuildReportPopup(kiln::GameObject& root) {
    PopupRoot(root);
    chat::BuildReportMessageReviewPopup(root, [] {
        chat::ReportPopupServices services;
        services.requests.report = [](const base::Guid& club, const std::string& region, base::DateTime time,
                                      const base::Guid& message, chat::ClubChatReportType type, std::function<void()> ok,
                                      chat::FailureCallback no) {
            if (chat::ClubChatManager* manager = Chat()) return manager->ReportMessage(club, region, time, message, type, ok, no);
            no(-1, "The chat is not reachable.");
        };
        services.requests.rulesText = [](std::function<void(const std::string&)> ok, chat::FailureCallback no) {
            if (chat::ClubChatManager* manager = Chat()) return manager->GetTermsAndConditionsLocKey(ok, no);
            no(-1, "The chat is not reachable.");
        };
        services.openLoading = OpenLoading;
        services.closeLoading = CloseLoading;
        services.openRules = OpenRules;
        services.playerClub = PlayerClub;
        return services;
    });
}

}  // namespace

void UseGameClubChatPopups() {
    ScreenTemplates::UsePopup(PopupNames::ClubChatRulesPopup, BuildRulesPopup);
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_ReportPlayer, BuildReportPopup);
}

GameClubChatTab::~GameClubChatTab() { Destroy(); }

void GameClubChatTab::Open(kiln::GameObject& screenRoot) {
    if (m_tab.Get() == nullptr) {
        chat::ClubChatManager* manager = Chat();
        if (manager == nullptr) {
            QZLogUtil::Log(kClubChatTabRowSection, "No club chat in this game: the chat tab stays empty.");
            return;
        }
        // In the screen's body, as the other tabs' panels: the club's header above it and the tab
        // buttons below stay in sight and in reach.
        kiln::GameObject* body = screenRoot.FindChild("Canvas/Body");
        if (body == nullptr) body = screenRoot.FindChild("Canvas");
        kiln::GameObject& object = screenRoot.GetEngine().CreateGameObject("ClubScreenChatOverlay", body ? body : &screenRoot);
        // The loadout picker lies on the tab's canvas, made with the tab; the tab's loadout
        // button shows it and the tab's overlays' hiding hides it.
        auto picker = std::make_shared<chat::UIQZClubChatShareLoadoutOverlay*>(nullptr);
        chat::ClubScreenChatTabServices services = TabServices(*manager);
        services.openShareLoadout = [picker] {
            if (*picker == nullptr) return;
            (*picker)->GetGameObject().SetActive(true);
            (*picker)->Refresh();
        };
        services.hideShareLoadout = [picker] {
            if (*picker != nullptr) (*picker)->GetGameObject().SetActive(false);
        };
        services.shareLoadoutShown = [picker] { return *picker != nullptr && (*picker)->GetGameObject().IsActiveSelf(); };
        m_tab = &chat::BuildClubScreenChatTab(object, std::move(services));
        kiln::GameObject* canvas = object.FindChild("Canvas");
        *picker = &chat::BuildShareLoadoutOverlay(canvas != nullptr ? *canvas : object);
        (*picker)->Init(ShareLoadoutServices(), std::make_shared<QZLogger>(chat::UIQZClubChatShareLoadoutOverlay::k_logSectionName));
    }
    m_tab.Get()->GetGameObject().SetActive(true);
    m_tab.Get()->Show();
}

void GameClubChatTab::Close() {
    if (chat::UIClubScreenChatTab* tab = m_tab.Get()) {
        tab->Hide();
        tab->GetGameObject().SetActive(false);
    }
}

void GameClubChatTab::Destroy() {
    if (chat::UIClubScreenChatTab* tab = m_tab.Get()) {
        tab->Hide();
        tab->GetGameObject().GetEngine().Destroy(&tab->GetGameObject());
    }
    m_tab = nullptr;
}

}  // namespace pitlune
